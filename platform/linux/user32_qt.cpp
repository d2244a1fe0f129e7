// Window operations over Qt widgets: texts, visibility, rectangles, messages,
// the system menu, dialog ends and message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "platform/linux/qt_application.h"
#include "platform/linux/user_calls.h"
#include "platform/linux/window_registry.h"

namespace tv {
namespace standin {
namespace {

using user::IsLiveWindow;

bool CheckWindow(HWND hWnd) {
  if (IsLiveWindow(hWnd) && hWnd->widget) return true;
  ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

RECT RectOf(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

void ApplyText(HWND hWnd) {
  QWidget* widget = hWnd->widget;
  QString text = user::QtText(hWnd, hWnd->text);
  if (hWnd->kind == WindowKind::kDialog) {
    widget->setWindowTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (hWnd->icon == nullptr) label->setText(text);
  }
}

// Windows sizes a top-level window frame included; Qt sizes its client.
void SetFrameSize(QWidget* window, int cx, int cy) {
  const QSize frame = window->frameGeometry().size() - window->size();
  window->setFixedSize(std::max(0, cx - frame.width()), std::max(0, cy - frame.height()));
}

void ApplyWindowIcon(HWND hWnd) {
  QIcon icon;
  if (hWnd->bigIcon != nullptr) icon.addPixmap(user::PixmapOf(hWnd->bigIcon));
  if (hWnd->smallIcon != nullptr) icon.addPixmap(user::PixmapOf(hWnd->smallIcon));
  hWnd->widget->setWindowIcon(icon);
}

// The default processing of the dialog window class: a close becomes the
// Cancel command, the system menu's Close a close.
LRESULT DefDialogMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM) {
  switch (Msg) {
    case WM_CLOSE:
      ::PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(hWnd, IDCANCEL)));
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) ::SendMessageW(hWnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_INITDIALOG: return TRUE;
    case DM_GETDEFID:
      for (HWND child : hWnd->children) {
        if (child->kind == WindowKind::kButton && (child->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
          return MAKELPARAM(child->id, DC_HASDEFID);
        }
      }
      return 0;
    default: return 0;
  }
}

}  // namespace

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (!CheckWindow(hWnd)) return FALSE;
  hWnd->text = lpString != nullptr ? lpString : L"";
  ApplyText(hWnd);
  return TRUE;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  lpString[0] = L'\0';
  if (!CheckWindow(hWnd)) return 0;
  int length = std::min(static_cast<int>(hWnd->text.size()), nMaxCount - 1);
  std::wmemcpy(lpString, hWnd->text.data(), static_cast<size_t>(length));
  lpString[length] = L'\0';
  return length;
}

int GetWindowTextLengthW(HWND hWnd) {
  if (!CheckWindow(hWnd)) return 0;
  return static_cast<int>(hWnd->text.size());
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  if (!CheckWindow(hWnd)) return FALSE;
  QWidget* widget = hWnd->widget;
  BOOL wasVisible = widget->isVisibleTo(widget->parentWidget()) || widget->isVisible();
  switch (nCmdShow) {
    case SW_HIDE: widget->hide(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: widget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: widget->showMaximized(); break;
    case SW_RESTORE: widget->showNormal(); break;
    default: widget->show(); break;
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND hWnd) { return CheckWindow(hWnd) && hWnd->widget->isVisible(); }

BOOL IsWindow(HWND hWnd) { return IsLiveWindow(hWnd) ? TRUE : FALSE; }

BOOL IsIconic(HWND hWnd) { return CheckWindow(hWnd) && hWnd->widget->isMinimized(); }

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr || !CheckWindow(hWnd)) return FALSE;
  QWidget* widget = hWnd->widget;
  if (widget->isWindow()) {
    *lpRect = RectOf(widget->frameGeometry());
  } else {
    *lpRect = RectOf(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
  }
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr || !CheckWindow(hWnd)) return FALSE;
  *lpRect = RECT{0, 0, hWnd->widget->width(), hWnd->widget->height()};
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  if (lpPoint == nullptr || !CheckWindow(hWnd)) return FALSE;
  QPoint origin = hWnd->widget->mapToGlobal(QPoint(0, 0));
  lpPoint->x -= origin.x();
  lpPoint->y -= origin.y();
  return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND, int X, int Y, int cx, int cy, UINT uFlags) {
  if (!CheckWindow(hWnd)) return FALSE;
  QWidget* widget = hWnd->widget;
  if (widget->isWindow()) {
    if (!(uFlags & SWP_NOSIZE)) SetFrameSize(widget, cx, cy);
    if (!(uFlags & SWP_NOMOVE)) widget->move(X, Y);
  } else {
    if (!(uFlags & SWP_NOSIZE)) widget->resize(cx, cy);
    if (!(uFlags & SWP_NOMOVE)) widget->move(X, Y);
  }
  if (uFlags & SWP_SHOWWINDOW) widget->show();
  if (uFlags & SWP_HIDEWINDOW) widget->hide();
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
  if (!CheckWindow(hWnd)) return FALSE;
  QWidget* widget = hWnd->widget;
  if (widget->isWindow()) {
    widget->move(X, Y);
    SetFrameSize(widget, nWidth, nHeight);
  } else {
    widget->setGeometry(X, Y, nWidth, nHeight);
  }
  return TRUE;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!CheckWindow(hDlg)) return nullptr;
  for (HWND child : hDlg->children) {
    if (child->id == nIDDlgItem) return child;
  }
  ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

HWND GetParent(HWND hWnd) { return CheckWindow(hWnd) ? hWnd->parent : nullptr; }

HWND SetFocus(HWND hWnd) {
  HWND previous = ::GetFocus();
  if (!CheckWindow(hWnd)) return nullptr;
  hWnd->widget->setFocus(Qt::OtherFocusReason);
  return previous;
}

HWND GetFocus() { return user::WindowOf(QApplication::focusWidget()); }

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!CheckWindow(hWnd)) return 0;
  if (hWnd->proc != nullptr) return hWnd->proc(hWnd, Msg, wParam, lParam);
  return ::DefWindowProcW(hWnd, Msg, wParam, lParam);
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!CheckWindow(hWnd)) return FALSE;
  MSG msg{};
  msg.hwnd = hWnd;
  msg.message = Msg;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return user::PostToQueue(msg) ? TRUE : FALSE;
}

LRESULT DispatchMessageW(const MSG* lpMsg) {
  if (lpMsg == nullptr || !IsLiveWindow(lpMsg->hwnd)) return 0;
  return ::SendMessageW(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (lpPrevWndFunc == nullptr) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!CheckWindow(hWnd)) return 0;
  switch (Msg) {
    case WM_SETTEXT: return ::SetWindowTextW(hWnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: return ::GetWindowTextW(hWnd, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return ::GetWindowTextLengthW(hWnd);
    case WM_SETFONT: {
      HFONT font = reinterpret_cast<HFONT>(wParam);
      hWnd->font = font;
      if (user::IsLive(font)) hWnd->widget->setFont(user::QtFont(font->logFont));
      if (LOWORD(lParam)) hWnd->widget->update();
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(hWnd->font);
    case WM_SETICON: {
      HICON& slot = wParam == ICON_BIG ? hWnd->bigIcon : hWnd->smallIcon;
      HICON previous = slot;
      slot = reinterpret_cast<HICON>(lParam);
      ApplyWindowIcon(hWnd);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? hWnd->bigIcon : hWnd->smallIcon);
    case STM_SETICON: {
      auto* label = qobject_cast<QLabel*>(hWnd->widget.data());
      if (label == nullptr || (hWnd->style & SS_TYPEMASK) != SS_ICON) return 0;
      HICON previous = hWnd->icon;
      hWnd->icon = reinterpret_cast<HICON>(wParam);
      if (user::IsLive(hWnd->icon)) {
        QPixmap pixmap = user::PixmapOf(hWnd->icon);
        label->setPixmap(pixmap);
        // An icon static takes the size of its icon, as on Windows.
        label->resize(pixmap.size());
      } else {
        label->clear();
      }
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(hWnd->icon);
    default: break;
  }
  if (hWnd->kind == WindowKind::kDialog) return DefDialogMessage(hWnd, Msg, wParam, lParam);
  return 0;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  if (!CheckWindow(hDlg) || hDlg->kind != WindowKind::kDialog) return FALSE;
  hDlg->ended = true;
  hDlg->result = nResult;
  if (hDlg->modalLoop != nullptr) hDlg->modalLoop->quit();
  return TRUE;
}

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
  if (!CheckWindow(hWnd) || !(hWnd->style & WS_SYSMENU)) return nullptr;
  if (bRevert) {
    delete hWnd->systemMenu;
    hWnd->systemMenu = nullptr;
    return nullptr;
  }
  if (hWnd->systemMenu == nullptr) {
    // What the window offers on its own; the program appends below it.
    hWnd->systemMenu = new HMENU__;
    hWnd->systemMenu->items.push_back({MF_STRING, SC_CLOSE, L"&Close\tAlt+F4"});
  }
  return hWnd->systemMenu;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  if (hMenu == nullptr) {
    ::SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  std::wstring text;
  if (!(uFlags & MF_SEPARATOR) && lpNewItem != nullptr) text = lpNewItem;
  hMenu->items.push_back({uFlags, uIDNewItem, text});
  return TRUE;
}

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  if (!user::EnsureApplication()) return 0;
  QWidget* owner = IsLiveWindow(hWnd) && hWnd->widget ? hWnd->widget->window() : nullptr;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (uType & MB_ICONMASK) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox box(icon, QString::fromWCharArray(lpCaption != nullptr ? lpCaption : L"Error"),
                  QString::fromWCharArray(lpText != nullptr ? lpText : L""), QMessageBox::NoButton, owner);
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* yes = nullptr;
  switch (uType & MB_TYPEMASK) {
    case MB_OKCANCEL:
      ok = box.addButton(QMessageBox::Ok);
      cancel = box.addButton(QMessageBox::Cancel);
      break;
    case MB_YESNO:
      yes = box.addButton(QMessageBox::Yes);
      box.setEscapeButton(box.addButton(QMessageBox::No));
      break;
    default:
      ok = box.addButton(QMessageBox::Ok);
      box.setEscapeButton(ok);
      break;
  }
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  if (clicked != nullptr && clicked == ok) return IDOK;
  if (clicked != nullptr && clicked == yes) return IDYES;
  if ((uType & MB_TYPEMASK) == MB_YESNO) return IDNO;
  if (cancel != nullptr) return IDCANCEL;
  return IDOK;
}

}  // namespace standin
}  // namespace tv
