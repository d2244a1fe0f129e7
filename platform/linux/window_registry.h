// The window records behind HWND, HMENU, HICON, HFONT and HDC in the build
// without Windows, and the handles of each kind that are alive, shared by the
// window stand-ins (the *_qt.cpp files here) and the Qt dialog backend
// (platform/afx/dialog_qt.cpp). A window is a Qt widget plus what Windows
// keeps with a window: its control id, style, text, font, icons, system menu
// and window procedure.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "platform/win32.h"

class QEventLoop;

enum class WindowKind { kDialog, kButton, kStatic };

struct HWND__ {
  WindowKind kind = WindowKind::kStatic;
  QPointer<QWidget> widget;
  HWND parent = nullptr;
  int id = 0;
  DWORD style = 0;
  std::wstring text;        // as the program set it, "&" mnemonics included
  WNDPROC proc = nullptr;   // null: DefWindowProcW handles everything
  HFONT font = nullptr;     // WM_SETFONT / WM_GETFONT
  HICON icon = nullptr;     // STM_SETICON
  HICON bigIcon = nullptr;  // WM_SETICON
  HICON smallIcon = nullptr;
  HMENU systemMenu = nullptr;
  std::vector<HWND> children;  // in creation (= tab) order
  // Modal state of a dialog.
  bool ended = false;
  INT_PTR result = 0;
  QEventLoop* modalLoop = nullptr;
};

struct HMENU__ {
  struct Item {
    UINT flags;
    UINT_PTR id;
    std::wstring text;
  };
  std::vector<Item> items;
};

struct HICON__ {
  QPixmap pixmap;
  bool shared = false;
  UINT resourceId = 0;
};

struct HFONT__ {
  LOGFONTW logFont;
};

struct HDC__ {
  HWND hwnd;
};

namespace tv::user {

// Makes the record of a widget; the widget stays owned by Qt (its parent).
HWND CreateWindowRecord(WindowKind kind, QWidget* widget, HWND parent, int id, DWORD style);
// Forgets a window and its children, drops their queued messages and deletes
// the system menu. Deletes no widget.
void DestroyWindowRecord(HWND hwnd);
bool IsLiveWindow(HWND hwnd);
// The window a widget belongs to (the widget's own or its nearest ancestor's).
HWND WindowOf(const QObject* object);

// The Qt font Windows would draw a LOGFONTW with, and its text in Qt's
// spelling (mnemonics for buttons; prefixes stripped for statics).
QFont QtFont(const LOGFONTW& logFont);
QString QtText(HWND hwnd, const std::wstring& text);
QPixmap PixmapOf(HICON icon);

// The modal loop's hook for every message that passes through the queue
// (posted messages): returns TRUE to consume the message. Hooks nest with the
// modal loops; the innermost one is asked.
typedef BOOL (*MessageHook)(MSG* msg, void* context);
void PushMessageHook(MessageHook hook, void* context);
void PopMessageHook();
// Asks the innermost hook about a message; FALSE when there is none.
BOOL RunMessageHook(MSG* msg);
// Queues a message for the event loop; false without a QApplication.
bool PostToQueue(const MSG& msg);

// The handles of one kind that are alive: the stand-in that hands them out
// adds and removes each (windows here, icons in user32_resources_qt.cpp,
// fonts in gdi32_qt.cpp, device contexts in user32_paint_qt.cpp), and every
// stand-in asks before it uses one, so that a destroyed or made-up handle is
// refused. Made once and never destroyed, so that no order of destruction at
// exit matters.
template <typename Handle>
std::set<Handle>& LiveHandles() {
  static auto* handles = new std::set<Handle>;
  return *handles;
}

template <typename Handle>
bool IsLive(Handle handle) {
  return handle != nullptr && LiveHandles<Handle>().count(handle) != 0;
}

}  // namespace tv::user
