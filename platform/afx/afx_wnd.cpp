// Window wrappers: the bindings between HWNDs and wrapper objects, the thin
// forwarders over the window operations, and the default processing.
#include <vector>

#include "platform/afx/afx.h"
#include "platform/afx/handle_map.h"

namespace {

// Wrappers bound by Attach (DDX_Control, the dialogs themselves).
HandleMap<HWND, CWnd*>& PermanentWindows() {
  static auto* windows = new HandleMap<HWND, CWnd*>;
  return *windows;
}

std::vector<CDialog*>& ModalDialogs() {
  static auto* dialogs = new std::vector<CDialog*>;
  return *dialogs;
}

}  // namespace

CWnd::~CWnd() {
  CWnd** bound = PermanentWindows().Find(m_hWnd);
  if (m_hWnd != nullptr && bound != nullptr && *bound == this) PermanentWindows().Erase(m_hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  CWnd** bound = PermanentWindows().Find(hWnd);
  return hWnd != nullptr && bound != nullptr ? *bound : nullptr;
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr || m_hWnd != nullptr || FromHandlePermanent(hWndNew) != nullptr) return FALSE;
  m_hWnd = hWndNew;
  PermanentWindows()[hWndNew] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != nullptr && FromHandlePermanent(hWnd) == this) PermanentWindows().Erase(hWnd);
  m_hWnd = nullptr;
  m_pfnSuper = nullptr;
  return hWnd;
}

void CWnd::SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }

void CWnd::GetWindowText(CString& rString) const {
  int length = ::GetWindowTextLengthW(m_hWnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int copied = ::GetWindowTextW(m_hWnd, &text[0], length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  rString.str() = text;
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

void CWnd::ScreenToClient(LPRECT lpRect) const {
  POINT topLeft = {lpRect->left, lpRect->top};
  POINT bottomRight = {lpRect->right, lpRect->bottom};
  ::ScreenToClient(m_hWnd, &topLeft);
  ::ScreenToClient(m_hWnd, &bottomRight);
  *lpRect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  return ::SetWindowPos(m_hWnd, pWndInsertAfter != nullptr ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

CFont* CWnd::GetFont() const {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
  return font != nullptr ? CFont::FromHandle(font) : nullptr;
}

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType) {
  if (lpszCaption == nullptr) {
    CWinApp* app = AfxGetApp();
    lpszCaption = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : L"Error";
  }
  return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  const MSG* saved = m_pCurrentMsg;
  m_pCurrentMsg = &msg;
  LRESULT result = 0;
  if (!OnCmdMsgMap(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  m_pCurrentMsg = saved;
  return result;
}

LRESULT CWnd::Default() {
  if (m_pCurrentMsg == nullptr) return 0;
  return DefWindowProc(m_pCurrentMsg->message, m_pCurrentMsg->wParam, m_pCurrentMsg->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != nullptr) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

void CWnd::OnPaint() { Default(); }

HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }

void CWnd::OnClose() { Default(); }

BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }

HICON CStatic::SetIcon(HICON hIcon) {
  return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (wnd == nullptr) return ::DefWindowProcW(hWnd, message, wParam, lParam);
  return wnd->WindowProc(message, wParam, lParam);
}

BOOL AfxPreTranslateMessage(HWND hWndStop, MSG* pMsg) {
  for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (wnd != nullptr && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hWnd == hWndStop) break;
  }
  return FALSE;
}

void AfxForgetWindow(HWND hWnd) {
  if (hWnd == nullptr) return;
  PermanentWindows().EraseIf([hWnd](HWND bound, CWnd* wnd) {
    if (bound != hWnd && ::GetParent(bound) != hWnd) return false;
    wnd->m_hWnd = nullptr;
    wnd->m_pfnSuper = nullptr;
    return true;
  });
}

CDialog* AfxGetModalDialog() { return ModalDialogs().empty() ? nullptr : ModalDialogs().back(); }

void AfxPushModalDialog(CDialog* pDialog) { ModalDialogs().push_back(pDialog); }

void AfxPopModalDialog() {
  if (!ModalDialogs().empty()) ModalDialogs().pop_back();
}
