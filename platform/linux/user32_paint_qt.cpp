// Device contexts and painting over Qt, for the build without Windows: a
// device context stands for its window only, since Qt paints the widgets
// itself.
#include "platform/linux/user_calls.h"
#include "platform/linux/window_registry.h"

namespace tv {
namespace standin {

HDC GetDC(HWND hWnd) {
  if (hWnd != nullptr && !user::IsLiveWindow(hWnd)) return nullptr;
  HDC dc = new HDC__{hWnd};
  user::LiveHandles<HDC>().insert(dc);
  return dc;
}

int ReleaseDC(HWND, HDC hDC) {
  if (hDC == nullptr || user::LiveHandles<HDC>().erase(hDC) == 0) return 0;
  delete hDC;
  return 1;
}

BOOL DrawIcon(HDC hDC, int, int, HICON hIcon) {
  // Qt paints no minimised window; there is nothing to draw on.
  return hDC != nullptr && user::IsLive(hIcon) ? TRUE : FALSE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (lpPaint == nullptr) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = ::GetDC(hWnd);
  if (lpPaint->hdc != nullptr) ::GetClientRect(hWnd, &lpPaint->rcPaint);
  return lpPaint->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint != nullptr && lpPaint->hdc != nullptr) ::ReleaseDC(hWnd, lpPaint->hdc);
  return TRUE;
}

}  // namespace standin
}  // namespace tv
