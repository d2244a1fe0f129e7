#include "app/code_page_text.h"

namespace tv {

std::string NarrowText(UINT codePage, const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string bytes(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(codePage, 0, text.data(), length, &bytes[0], size, nullptr, nullptr) != size) {
    return std::string();
  }
  return bytes;
}

}  // namespace tv
