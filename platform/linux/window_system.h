// The window system of the build without Windows, drawn with Qt: the window
// operations (the stand-ins behind user_calls.h) and the dialog framework's
// backend (platform/afx/dialog_qt.cpp). The program loads it from a module
// beside the executable the first time it needs a window
// (window_module.cpp), so that a run without one maps no Qt library; the
// tests and the test-only programs link it in (window_system_linked.cpp).
// Either way the window table, the dialog framework and the resources exist
// once, in the executable, and the window system uses those.
#pragma once

#include <cstddef>

#include "platform/linux/user_calls.h"

class CDialog;

namespace tv::user {

// What the window system hands to the program.
struct WindowSystem {
  // The sizes it was built with: a module of another build is refused.
  size_t size;
  size_t callsSize;
  // The stand-ins of the window operations.
  const UserCalls* calls;
  // CDialog::DoModal's work.
  INT_PTR (*runModalDialog)(CDialog* dialog);
  // Ends Qt's application, if the window system started one.
  void (*endApplication)();
};

// CDialog::DoModal drawn with Qt (platform/afx/dialog_qt.cpp).
INT_PTR RunModalDialog(CDialog* dialog);

enum class WindowSystemState {
  kAvailable,    // loaded, or never needed
  kUnavailable,  // needed, and it could not be loaded: no window was shown
};

// Ends Qt's application if the window system started one; nothing when the
// program never needed a window (the process entry calls it last).
WindowSystemState EndWindowSystem();

// The one function the module exports, by this name: the window system
// drawn with Qt (window_system_qt.cpp).
constexpr char kWindowSystemEntry[] = "tolvane_window_system";

}  // namespace tv::user

extern "C" const tv::user::WindowSystem* tolvane_window_system();
