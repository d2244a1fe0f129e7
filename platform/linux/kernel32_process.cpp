// The command line from the arguments Linux started the process with, the
// host name as the computer's name, and the system clock in UTC.
#include "platform/linux/kernel32_process.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/linux/syscalls.h"
#include "platform/linux/text_codec.h"

namespace tv {
namespace {

bool NeedsQuotes(const std::wstring& argument) {
  return argument.empty() || argument.find_first_of(L" \t\n\v\"") != std::wstring::npos;
}

// An argument in quotes: backslashes count only before a quote, so a run of
// them is doubled there (and before the closing quote), and a quote of the
// argument's own is escaped by one more.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// The arguments of this process, as Linux started it.
std::vector<std::wstring> OwnArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::wstring> arguments;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    arguments.push_back(WideFromBytes(bytes.substr(start, end - start)));
    start = end + 1;
  }
  return arguments;
}

}  // namespace

std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += L' ';
    if (i == 0) {
      // A quoted program name ends at its closing quote and knows no
      // escapes: quotes around it are enough, and one of its own cannot be
      // written at all.
      std::wstring name;
      for (wchar_t c : arguments[0]) {
        if (c != L'"') name += c;
      }
      line += NeedsQuotes(name) ? L"\"" + name + L"\"" : name;
    } else {
      line += NeedsQuotes(arguments[i]) ? Quoted(arguments[i]) : arguments[i];
    }
  }
  return line;
}

namespace standin {

LPWSTR GetCommandLineW() {
  // Made once and kept for the process's life, as Windows keeps its own.
  static std::wstring* line = new std::wstring(JoinCommandLine(OwnArguments()));
  return line->data();
}

BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
  if (nSize == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const std::wstring name = WideFromBytes(host);
  if (lpBuffer == nullptr || *nSize <= name.size()) {
    *nSize = static_cast<DWORD>(name.size() + 1);
    ::SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::wmemcpy(lpBuffer, name.c_str(), name.size() + 1);
  *nSize = static_cast<DWORD>(name.size());
  return TRUE;
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  if (lpSystemTime == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  lpSystemTime->wYear = static_cast<WORD>(utc.tm_year + 1900);
  lpSystemTime->wMonth = static_cast<WORD>(utc.tm_mon + 1);
  lpSystemTime->wDayOfWeek = static_cast<WORD>(utc.tm_wday);
  lpSystemTime->wDay = static_cast<WORD>(utc.tm_mday);
  lpSystemTime->wHour = static_cast<WORD>(utc.tm_hour);
  lpSystemTime->wMinute = static_cast<WORD>(utc.tm_min);
  lpSystemTime->wSecond = static_cast<WORD>(utc.tm_sec);
  lpSystemTime->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

}  // namespace standin
}  // namespace tv
