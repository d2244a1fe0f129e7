// Drives modal dialogs from inside their own modal loop: a test schedules a
// script, runs DoModal, and the script looks at the dialog and clicks or
// types as a user would. Modal windows a click opens (message boxes, the
// about box) are dealt with by a watcher armed before the click.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/afx/afx.h"
#include "platform/linux/syscalls.h"
#include "platform/linux/user_calls.h"
#include "platform/linux/window_registry.h"
#include "support/no_executable_handle.h"

namespace tv::test {

// The result DoModal returns when a script left its dialog open.
constexpr INT_PTR kAbandoned = -77;

inline QWidget* Widget(HWND hwnd) { return hwnd != nullptr ? hwnd->widget.data() : nullptr; }

inline HWND Control(const CDialog& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }

inline std::wstring TextOf(HWND hwnd) {
  WCHAR buffer[1024];
  ::GetWindowTextW(hwnd, buffer, 1024);
  return buffer;
}

inline std::wstring ResourceString(UINT id) {
  WCHAR buffer[260];
  ::LoadStringW(::GetModuleHandleW(nullptr), id, buffer, 260);
  return buffer;
}

inline RECT WindowRect(HWND hwnd) {
  RECT rect{};
  ::GetWindowRect(hwnd, &rect);
  return rect;
}

// The control's rectangle in its dialog's client coordinates.
inline RECT ClientRectOf(HWND control) {
  QWidget* widget = Widget(control);
  return RECT{widget->x(), widget->y(), widget->x() + widget->width(), widget->y() + widget->height()};
}

inline LOGFONTW FontOf(HWND hwnd) {
  LOGFONTW logFont{};
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
  ::GetObjectW(font, sizeof logFont, &logFont);
  return logFont;
}

// Lets the event loop deliver what is queued (posted messages among it).
inline void Drain() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

inline void Click(HWND button) { QTest::mouseClick(Widget(button), Qt::LeftButton); }

// Types a key at whatever has the focus in the dialog, as the keyboard would.
inline void Key(const CDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr || target->window() != Widget(dialog.m_hWnd)) target = Widget(dialog.m_hWnd);
  QTest::keyClick(target, key, modifiers);
}

// One key of a typed sequence: a character ('r', 'R') the keyboard produces
// as text, or a Qt key without text (Tab, Space).
struct Stroke {
  int key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

inline void Type(const CDialog& dialog, const Stroke& stroke) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr || target->window() != Widget(dialog.m_hWnd)) target = Widget(dialog.m_hWnd);
  if (stroke.key < 0x80) {
    QTest::keyClick(target, static_cast<char>(stroke.key), stroke.modifiers);
  } else {
    QTest::keyClick(target, static_cast<Qt::Key>(stroke.key), stroke.modifiers);
  }
}

// Runs the dialog modally with the script running inside its loop once the
// dialog is up. A dialog the script leaves open is ended with kAbandoned,
// which fails the test, so that no test hangs.
inline INT_PTR RunModal(CDialog& dialog, const std::function<void()>& script) {
  bool started = false;
  QTimer timer;  // gone with this call, so it never fires into a later one
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (AfxGetModalDialog() != &dialog || !::IsWindow(dialog.m_hWnd)) return;  // never shown
    started = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Widget(dialog.m_hWnd)));
    script();
    Drain();
    if (::IsWindow(dialog.m_hWnd) && !dialog.m_hWnd->ended) {
      ADD_FAILURE() << "the script left the dialog open";
      ::EndDialog(dialog.m_hWnd, kAbandoned);
    }
  });
  timer.start(0);
  return dialog.DoModal();
}

// What a watcher saw of one modal window.
struct SeenModal {
  bool seen = false;
  QString className;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QWidget* parent = nullptr;
};

// What a modal window shows: its class, title and owner, and for a message
// box its text, icon and number of buttons.
inline SeenModal Describe(QWidget* modal) {
  SeenModal seen;
  seen.seen = true;
  seen.className = modal->metaObject()->className();
  seen.title = modal->windowTitle();
  seen.parent = modal->parentWidget();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = static_cast<int>(box->buttons().size());
  }
  return seen;
}

// Polls for a modal window other than `except`, records it and hands it to
// `act` (which must close it). Arm it before the action that opens the window.
class ModalWatcher {
 public:
  ModalWatcher(QWidget* except, std::function<void(QWidget*)> act) : except_(except), act_(std::move(act)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  const SeenModal& seen() const { return seen_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == except_ || seen_.seen) return;
    seen_ = Describe(modal);
    timer_.stop();
    act_(modal);
  }

  QWidget* except_;
  std::function<void(QWidget*)> act_;
  QTimer timer_;
  SeenModal seen_;
};

// Closes a message box with its first button.
inline void PressFirstButton(QWidget* modal) {
  auto* box = qobject_cast<QMessageBox*>(modal);
  if (box != nullptr && !box->buttons().isEmpty()) {
    box->buttons().first()->click();
  } else {
    modal->close();
  }
}

}  // namespace tv::test
