#include "detect/name_server_text.h"

namespace {

template <typename Char>
bool IsSeparator(Char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\0';
}

char Narrow(char c) { return c; }
char Narrow(wchar_t c) { return static_cast<unsigned long>(c) < 0x80 ? static_cast<char>(c) : '?'; }

template <typename Char>
std::vector<std::string> Split(const Char* text, size_t length) {
  std::vector<std::string> addresses;
  if (text == nullptr) return addresses;
  size_t at = 0;
  while (at < length) {
    if (IsSeparator(text[at])) {
      ++at;
      continue;
    }
    std::string address;
    for (; at < length && !IsSeparator(text[at]); ++at) address += Narrow(text[at]);
    addresses.push_back(address);
  }
  return addresses;
}

}  // namespace

std::vector<std::string> SplitNameServers(const char* text, size_t length) { return Split(text, length); }

std::vector<std::string> SplitNameServers(const wchar_t* text, size_t length) { return Split(text, length); }

bool SeparatesNameServers(wchar_t c) { return IsSeparator(c); }

char NarrowNameServerText(wchar_t c) { return Narrow(c); }
