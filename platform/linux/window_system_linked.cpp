// The window system linked into the program, for the tests and the test-only
// programs: the dialog framework's modal dialog and the end of Qt's
// application go straight to the Qt-drawn ones, and the window table's
// defaults are the stand-ins themselves (user_calls.cpp).
#include "platform/afx/afx.h"
#include "platform/linux/qt_application.h"
#include "platform/linux/window_system.h"

INT_PTR CDialog::DoModal() { return tv::user::RunModalDialog(this); }

namespace tv::user {

WindowSystemState EndWindowSystem() {
  EndApplication();
  return WindowSystemState::kAvailable;
}

}  // namespace tv::user
