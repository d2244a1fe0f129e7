#include "ui/dialog_views.h"

#include <cwchar>

#include "resources/resource.h"
#include "sysinfo/windows_edition.h"

namespace tv::ui {

MainView InitialView(int affected) {
  if (affected != 0) return MainView{IDI_RED_CROSS, IDS_AFFECTED, 0, IDS_REPAIR_BUTTON, false};
  return MainView{IDI_GREEN_CHECK, IDS_NOT_AFFECTED, 0, IDS_OK_BUTTON, true};
}

MainView RepairedView(int editionCode) {
  // Windows 2000 takes the new resolvers only after a restart.
  const UINT note = IsWindows2000Edition(editionCode) ? IDS_REBOOT_NOTE : 0;
  return MainView{IDI_GREEN_CHECK, IDS_REPAIR_SUCCEEDED, note, IDS_OK_BUTTON, true};
}

bool IsRepairCaption(LPCWSTR caption, LPCWSTR repairText) {
  if (caption == nullptr || repairText == nullptr) return false;
  return std::wcscmp(caption, repairText) == 0;
}

CompactLayout ComputeCompactLayout(const RECT& window, const RECT& button) {
  const int windowWidth = window.right - window.left;
  const int windowHeight = window.bottom - window.top;
  const int buttonWidth = button.right - button.left;
  const int buttonHeight = button.bottom - button.top;
  CompactLayout layout;
  layout.dialogWidth = windowWidth;
  layout.dialogHeight = windowHeight - kCompactShrink;
  layout.buttonX = windowWidth / 2 - buttonWidth / 2;
  layout.buttonY = button.top - kCompactShrink;
  layout.buttonWidth = buttonWidth;
  layout.buttonHeight = buttonHeight;
  return layout;
}

LONG BoldLabelHeight(int dpiX, int dpiY) {
  // A screen always reports a resolution; should one not, it counts as the
  // standard 96 rather than dividing by zero.
  const double scaleX = (dpiX > 0 ? dpiX : 96) / 96.0;
  return static_cast<LONG>(-::MulDiv(10, dpiY, 72) / scaleX);
}

bool CopyText(WCHAR* buffer, size_t capacity, LPCWSTR text) {
  if (buffer == nullptr || capacity == 0) return false;
  const size_t length = std::wcslen(text);
  if (length >= capacity) {
    buffer[0] = L'\0';
    return false;
  }
  std::wmemcpy(buffer, text, length + 1);
  return true;
}

void AppendText(WCHAR* buffer, size_t capacity, LPCWSTR text) {
  if (buffer == nullptr || capacity == 0) return;
  size_t used = std::wcslen(buffer);
  for (; used + 1 < capacity && *text != L'\0'; ++used, ++text) buffer[used] = *text;
  buffer[used] = L'\0';
}

}  // namespace tv::ui
