// Device contexts and painting over Qt, for the build without Windows: a
// device context stands for its window only, since Qt paints the widgets
// itself.
#include <set>

#include "platform/linux/user_calls.h"
#include "platform/linux/window_registry.h"

namespace tv {
namespace user {
namespace {

std::set<HDC>& LiveDcs() {
  static std::set<HDC>* dcs = new std::set<HDC>;
  return *dcs;
}

}  // namespace

bool IsLiveDc(HDC dc) { return dc != nullptr && LiveDcs().count(dc) != 0; }

}  // namespace user

namespace standin {

HDC GetDC(HWND hWnd) {
  if (hWnd != nullptr && !user::IsLiveWindow(hWnd)) return nullptr;
  HDC dc = new HDC__{hWnd};
  user::LiveDcs().insert(dc);
  return dc;
}

int ReleaseDC(HWND, HDC hDC) {
  if (hDC == nullptr || user::LiveDcs().erase(hDC) == 0) return 0;
  delete hDC;
  return 1;
}

BOOL DrawIcon(HDC hDC, int, int, HICON hIcon) {
  // Qt paints no minimised window; there is nothing to draw on.
  return hDC != nullptr && user::IsLiveIcon(hIcon) ? TRUE : FALSE;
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
