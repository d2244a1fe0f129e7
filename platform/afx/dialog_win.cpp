// CDialog::DoModal on Windows: a real Win32 dialog made by the dialog
// manager from the compiled template, with the program's own modal loop.
//
// The dialog manager runs the dialog (DialogBoxParamW): it disables the
// owner, keeps the result that EndDialog gives and destroys the window at
// the end. As soon as its loop dispatches the first message, the dialog
// takes over with a loop of its own that shows every message to
// PreTranslateMessage before IsDialogMessageW sees it, the order the
// framework promises; when EndDialog has hidden the window, that loop
// returns and the dialog manager's loop ends the dialog.
//
// Messages reach the wrapper objects through a subclassed window procedure
// (AfxWndProc); the dialog manager's own procedure stays underneath as the
// default processing (m_pfnSuper), so Default() in a handler does exactly
// what the platform would have done.
#include "platform/afx/afx.h"

namespace {

const wchar_t kSuperProcProp[] = L"tolvane.afx.super";

UINT RunLoopMessage() {
  static const UINT message = RegisterWindowMessageW(L"tolvane.afx.modal-loop");
  return message;
}

WNDPROC SuperProc(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetPropW(hwnd, kSuperProcProp)); }

// The loop of one dialog; runs inside the dialog manager's.
void RunModalLoop(HWND hwnd) {
  if (!IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNORMAL);
  MSG msg;
  // EndDialog hides the window; nothing else in the program does.
  while (IsWindow(hwnd) && IsWindowVisible(hwnd)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT is for the dialog manager's loop (it ends the dialog) and
      // every loop outside it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (got == -1) return;
    if (AfxPreTranslateMessage(hwnd, &msg)) continue;
    if (IsDialogMessageW(hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// In front of AfxWndProc: starts the modal loop, and lets go of the window
// (wrappers and subclass) while its children still exist.
LRESULT CALLBACK DialogWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC super = SuperProc(hwnd);
  if (message == RunLoopMessage()) {
    RunModalLoop(hwnd);
    return 0;
  }
  if (message == WM_DESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    RemovePropW(hwnd, kSuperProcProp);
    AfxForgetWindow(hwnd);
    return CallWindowProcW(super, hwnd, message, wParam, lParam);
  }
  return AfxWndProc(hwnd, message, wParam, lParam);
}

// The dialog procedure proper handles WM_INITDIALOG only: binds the dialog
// object, puts the subclass in place, runs OnInitDialog (through the
// object's WindowProc) and asks for the modal loop. Every later message has
// been through the object already and arrives here only as the default
// processing, so the answer is "not handled".
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_INITDIALOG || CWnd::FromHandlePermanent(hwnd) != nullptr) return FALSE;
  CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
  if (!dialog->Attach(hwnd)) return FALSE;
  const LONG_PTR super = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DialogWndProc));
  SetPropW(hwnd, kSuperProcProp, reinterpret_cast<HANDLE>(super));
  dialog->m_pfnSuper = reinterpret_cast<WNDPROC>(super);
  // Posted before OnInitDialog runs would put it ahead of what OnInitDialog
  // posts (its font changes); posted after, those go first.
  CWnd* window = dialog;  // WindowProc is public as CWnd's
  const BOOL focusDefault = static_cast<BOOL>(window->WindowProc(WM_INITDIALOG, wParam, lParam));
  if (IsWindow(hwnd)) PostMessageW(hwnd, RunLoopMessage(), 0, 0);
  return focusDefault;
}

// A dialog without a parent is owned by the application's main window, as
// long as that is another window than the dialog itself.
HWND OwnerFor(const CDialog* dialog) {
  if (dialog->m_pParentWnd) return dialog->m_pParentWnd->GetSafeHwnd();
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_pMainWnd || app->m_pMainWnd == dialog) return nullptr;
  HWND main = app->m_pMainWnd->GetSafeHwnd();
  return main && IsWindow(main) ? main : nullptr;
}

}  // namespace

INT_PTR CDialog::DoModal() {
  AfxPushModalDialog(this);
  const INT_PTR result = DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), OwnerFor(this),
                                         &DialogProc, reinterpret_cast<LPARAM>(this));
  AfxPopModalDialog();
  // Should the window have gone without WM_DESTROY reaching us.
  if (m_hWnd) AfxForgetWindow(m_hWnd);
  return result;
}
