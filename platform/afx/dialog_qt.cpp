// CDialog::DoModal of the build without Windows, done by RunModalDialog
// (platform/linux/window_system.h): the dialog is built with Qt widgets from
// the same template the resource script compiles, laid out in pixels from
// dialog units of the template font, and run in a modal loop that shows every
// key and every queued message to PreTranslateMessage first and then does
// what the Windows dialog manager does with the keys left over.
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "platform/afx/afx.h"
#include "platform/linux/qt_application.h"
#include "platform/linux/resource_tables.h"
#include "platform/linux/window_registry.h"
#include "platform/linux/window_system.h"

namespace {

// The dialog window: closing it asks the program (WM_CLOSE) instead of
// hiding it, and a right click opens the window's menu, the stand-in for the
// system menu a window manager cannot extend.
class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(QWidget* owner) : QDialog(owner) {}
  HWND hwnd = nullptr;

  void ShowSystemMenu(const QPoint& globalPos) {
    HMENU menu = ::GetSystemMenu(hwnd, FALSE);
    if (menu == nullptr) return;
    QMenu popup(this);
    for (const HMENU__::Item& item : menu->items) {
      if (item.flags & MF_SEPARATOR) {
        popup.addSeparator();
        continue;
      }
      QAction* action = popup.addAction(QString::fromStdWString(item.text));
      action->setData(QVariant::fromValue(static_cast<qulonglong>(item.id)));
      action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    }
    QAction* chosen = popup.exec(globalPos);
    if (chosen != nullptr && ::IsWindow(hwnd)) {
      ::SendMessageW(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(chosen->data().toULongLong()),
                     MAKELPARAM(globalPos.x(), globalPos.y()));
    }
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (::IsWindow(hwnd) && !hwnd->ended) ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
  }
  void contextMenuEvent(QContextMenuEvent* event) override { ShowSystemMenu(event->globalPos()); }
  // Escape and Enter are the modal loop's (see KeyRouter); Qt's own
  // handling of them must not end the dialog behind the program's back.
  void reject() override {}
  void accept() override {}
};

WPARAM VirtualKey(const QKeyEvent* event) {
  const int key = event->key();
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WPARAM>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WPARAM>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<WPARAM>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    default: return 0;
  }
}

// The character after the first single "&" of a Windows caption ("&&" is an
// ampersand drawn as such); empty when the caption has none.
QString MnemonicOf(const std::wstring& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] != L'&') return QString::fromStdWString(text.substr(i + 1, 1));
    ++i;
  }
  return QString();
}

// Watches the keys aimed at one dialog while its modal loop runs.
class KeyRouter : public QObject {
 public:
  KeyRouter(DialogWidget* dialog, HWND hwnd) : dialog_(dialog), hwnd_(hwnd) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != dialog_) return false;
    // Only the first delivery, not the propagation to the parents.
    QWidget* focus = QApplication::focusWidget();
    if (widget != (focus != nullptr && focus->window() == dialog_ ? focus : dialog_)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    MSG msg = KeyMessage(widget, key);

    if (type == QEvent::ShortcutOverride) {
      // Qt asks this before it runs a shortcut (a button's mnemonic), so the
      // program sees mnemonic keys first too, as in a Windows message loop.
      pending_ = {true, key->key(), key->modifiers(), AfxPreTranslateMessage(hwnd_, &msg) != FALSE};
      if (!pending_.consumed) return false;
      event->accept();  // no shortcut: the key press follows, and is dropped
      return true;
    }
    bool consumed;
    if (pending_.valid && pending_.key == key->key() && pending_.modifiers == key->modifiers()) {
      consumed = pending_.consumed;
    } else {
      consumed = AfxPreTranslateMessage(hwnd_, &msg) != FALSE;
    }
    pending_.valid = false;
    if (consumed) return true;
    return DialogManagerKey(key, msg);
  }

 private:
  MSG KeyMessage(QWidget* widget, const QKeyEvent* key) const {
    MSG msg{};
    HWND target = tv::user::WindowOf(widget);
    msg.hwnd = target != nullptr ? target : hwnd_;
    msg.message = (key->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = VirtualKey(key);
    msg.lParam = 1 | (static_cast<LPARAM>(key->nativeScanCode() & 0xFF) << 16);
    return msg;
  }

  void Command(int id) {
    ::SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hwnd_, id)));
  }

  // What the Windows dialog manager does with a key the program left alone.
  bool DialogManagerKey(const QKeyEvent* key, const MSG& keyDown) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
      case Qt::Key_Escape:
        if (modifiers != Qt::NoModifier) return false;
        Command(IDCANCEL);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        if (modifiers != Qt::NoModifier) return false;
        HWND focus = ::GetFocus();
        if (focus != nullptr && focus->parent == hwnd_ && focus->kind == WindowKind::kButton) {
          Command(focus->id);
        } else {
          LRESULT defId = ::SendMessageW(hwnd_, DM_GETDEFID, 0, 0);
          Command(HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK);
        }
        return true;
      }
      case Qt::Key_F1: {
        if (modifiers != Qt::NoModifier) return false;
        HWND focus = ::GetFocus();
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = focus != nullptr ? focus->id : 0;
        info.hItemHandle = focus != nullptr ? static_cast<HANDLE>(focus) : static_cast<HANDLE>(hwnd_);
        ::SendMessageW(hwnd_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return true;
      }
      case Qt::Key_Space:
        if (modifiers != Qt::AltModifier) return false;
        dialog_->ShowSystemMenu(dialog_->mapToGlobal(QPoint(0, 0)));
        return true;
      case Qt::Key_F4:
        if (modifiers != Qt::AltModifier) return false;
        ::SendMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
      default: return MnemonicKey(key, keyDown);
    }
  }

  // A character typed without Alt or Ctrl is, as on Windows, a WM_CHAR the
  // program sees first and then the mnemonic of a shown, enabled button, the
  // first after the focus in template order, pressed as a click would. No
  // control of ours takes characters itself (buttons and statics only), so a
  // plain letter always means the mnemonic.
  bool MnemonicKey(const QKeyEvent* key, MSG msg) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = key->text();
    if (typed.size() != 1 || !typed[0].isPrint()) return false;
    msg.message = WM_CHAR;
    msg.wParam = typed[0].unicode();
    if (AfxPreTranslateMessage(hwnd_, &msg)) return true;
    HWND button = MnemonicButton(typed);
    if (button == nullptr) return false;
    ::SetFocus(button);
    Command(button->id);
    return true;
  }

  HWND MnemonicButton(const QString& typed) const {
    const std::vector<HWND>& controls = hwnd_->children;
    const HWND focus = ::GetFocus();
    size_t start = 0;
    for (size_t i = 0; i < controls.size(); ++i) {
      if (controls[i] == focus) start = i + 1;
    }
    for (size_t n = 0; n < controls.size(); ++n) {
      HWND control = controls[(start + n) % controls.size()];
      if (control->kind != WindowKind::kButton || !control->widget) continue;
      if (!control->widget->isVisible() || !control->widget->isEnabled()) continue;
      if (MnemonicOf(control->text).compare(typed, Qt::CaseInsensitive) == 0) return control;
    }
    return nullptr;
  }

  struct Pending {
    bool valid = false;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool consumed = false;
  };
  DialogWidget* dialog_;
  HWND hwnd_;
  Pending pending_;
};

BOOL PreTranslateQueued(MSG* msg, void* context) { return AfxPreTranslateMessage(static_cast<HWND>(context), msg); }

// Windows' dialog base units: the template font's average character width
// (of the 52 letters, rounded) and its height.
struct BaseUnits {
  int x;
  int y;
};

BaseUnits MeasureBaseUnits(const LOGFONTW& logFont) {
  QFontMetrics metrics(tv::user::QtFont(logFont));
  const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const BaseUnits& units, int x, int y, int cx, int cy) {
  return QRect(::MulDiv(x, units.x, 4), ::MulDiv(y, units.y, 8), ::MulDiv(cx, units.x, 4), ::MulDiv(cy, units.y, 8));
}

LOGFONTW TemplateLogFont(const tv::res::DialogTemplate& dialog) {
  LOGFONTW logFont{};
  HDC screen = ::GetDC(nullptr);
  logFont.lfHeight = -::MulDiv(dialog.pointSize, screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96, 72);
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  logFont.lfWeight = dialog.weight;
  logFont.lfItalic = dialog.italic;
  logFont.lfCharSet = dialog.charSet;
  std::wcsncpy(logFont.lfFaceName, dialog.fontFace, LF_FACESIZE - 1);
  return logFont;
}

QWidget* CreateControl(const tv::res::DialogControl& control, DialogWidget* parent, HWND hDlg, HFONT font,
                       const BaseUnits& units, HWND* pHwnd) {
  const bool isButton = std::string(control.windowClass) == "Button";
  QWidget* widget;
  HWND hwnd;
  if (isButton) {
    auto* button = new QPushButton(parent);
    button->setAutoDefault(false);
    button->setDefault((control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    button->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    widget = button;
    hwnd = tv::user::CreateWindowRecord(WindowKind::kButton, widget, hDlg, static_cast<int>(control.id), control.style);
    const int id = static_cast<int>(control.id);
    QObject::connect(button, &QAbstractButton::clicked, button, [hDlg, hwnd, id] {
      if (::IsWindow(hDlg)) {
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
      }
    });
  } else {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap((control.style & SS_TYPEMASK) != SS_ICON);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if ((control.style & SS_TYPEMASK) == SS_CENTER) horizontal = Qt::AlignHCenter;
    if ((control.style & SS_TYPEMASK) == SS_RIGHT) horizontal = Qt::AlignRight;
    label->setAlignment(horizontal | Qt::AlignTop);
    widget = label;
    hwnd = tv::user::CreateWindowRecord(WindowKind::kStatic, widget, hDlg, static_cast<int>(control.id), control.style);
  }
  widget->setGeometry(DialogUnitsToPixels(units, control.x, control.y, control.cx, control.cy));
  ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (control.text != nullptr) ::SetWindowTextW(hwnd, control.text);
  if (control.iconId != 0) {
    // Template icons are the system's shared copies at the standard size.
    HANDLE icon = ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(control.iconId), IMAGE_ICON, 0, 0,
                               LR_DEFAULTSIZE | LR_SHARED);
    ::SendMessageW(hwnd, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  widget->setVisible((control.style & WS_VISIBLE) != 0);
  *pHwnd = hwnd;
  return widget;
}

QWidget* OwnerWidget(CDialog* dialog) {
  HWND owner = dialog->m_pParentWnd != nullptr ? dialog->m_pParentWnd->m_hWnd : nullptr;
  if (owner == nullptr && AfxGetModalDialog() != nullptr) owner = AfxGetModalDialog()->m_hWnd;
  CWinApp* app = AfxGetApp();
  if (owner == nullptr && app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd != dialog) {
    owner = app->m_pMainWnd->m_hWnd;
  }
  return ::IsWindow(owner) && owner->widget ? owner->widget->window() : nullptr;
}

}  // namespace

INT_PTR tv::user::RunModalDialog(CDialog* pDialog) {
  const tv::res::DialogTemplate* dialog = tv::res::FindDialog(pDialog->m_nIDTemplate);
  if (dialog == nullptr || !tv::user::EnsureApplication() || pDialog->m_hWnd != nullptr) return -1;

  QWidget* owner = OwnerWidget(pDialog);
  auto* widget = new DialogWidget(owner);
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (dialog->style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
  if (dialog->style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  widget->setWindowFlags(flags);
  HWND hDlg = tv::user::CreateWindowRecord(WindowKind::kDialog, widget, nullptr, 0, dialog->style);
  widget->hwnd = hDlg;

  const LOGFONTW logFont = TemplateLogFont(*dialog);
  HFONT font = ::CreateFontIndirectW(&logFont);
  const BaseUnits units = MeasureBaseUnits(logFont);
  ::SendMessageW(hDlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SetWindowTextW(hDlg, dialog->caption);

  QWidget* previous = nullptr;
  HWND firstTabStop = nullptr;
  for (size_t i = 0; i < dialog->controlCount; ++i) {
    HWND control = nullptr;
    QWidget* child = CreateControl(dialog->controls[i], widget, hDlg, font, units, &control);
    if (dialog->controls[i].style & WS_TABSTOP) {
      if (previous != nullptr) QWidget::setTabOrder(previous, child);
      previous = child;
      if (firstTabStop == nullptr) firstTabStop = control;
    }
  }
  // Placed before the program sees it, so the rectangles it reads while
  // initialising are those of the shown window: centred on the owner or on
  // the screen.
  const QRect client = DialogUnitsToPixels(units, 0, 0, dialog->cx, dialog->cy);
  widget->setFixedSize(client.size());
  // A Windows dialog has its frame while it initialises, hidden; the native
  // window made now tells the frame's size where the platform knows it.
  widget->setWindowModality(Qt::ApplicationModal);
  widget->createWinId();
  QRect area = owner != nullptr
                   ? owner->frameGeometry()
                   : (QApplication::primaryScreen() != nullptr ? QApplication::primaryScreen()->availableGeometry()
                                                               : QRect(0, 0, 1024, 768));
  widget->move(area.center() - QPoint(client.width() / 2, client.height() / 2));

  hDlg->proc = AfxWndProc;
  pDialog->Attach(hDlg);
  AfxPushModalDialog(pDialog);
  tv::user::PushMessageHook(&PreTranslateQueued, hDlg);
  KeyRouter router(widget, hDlg);
  QApplication::instance()->installEventFilter(&router);

  const LRESULT setFocus = ::SendMessageW(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTabStop), 0);
  if (!hDlg->ended) {
    widget->show();
    widget->activateWindow();
    if (setFocus && firstTabStop != nullptr) ::SetFocus(firstTabStop);
    QEventLoop loop;
    hDlg->modalLoop = &loop;
    if (!hDlg->ended) loop.exec(QEventLoop::DialogExec);
    hDlg->modalLoop = nullptr;
  }
  const INT_PTR result = hDlg->result;

  QApplication::instance()->removeEventFilter(&router);
  tv::user::PopMessageHook();
  AfxPopModalDialog();
  widget->hide();
  AfxForgetWindow(hDlg);
  tv::user::DestroyWindowRecord(hDlg);
  delete widget;
  ::DeleteObject(font);
  return result;
}
