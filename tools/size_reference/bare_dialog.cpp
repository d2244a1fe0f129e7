// The smallest dialog program: one modal dialog from a template, closed by
// its one button. Built by the shipping exe's toolchain, flags and link, it
// is what the C and C++ runtimes alone cost, the yardstick tools/exe-size.sh
// measures tolvane.exe against.
#include <windows.h>

namespace {

INT_PTR CALLBACK DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(hDlg, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
  return static_cast<int>(DialogBoxParamW(hInstance, MAKEINTRESOURCEW(1), nullptr, DialogProc, 0));
}
