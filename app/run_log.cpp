#include "app/run_log.h"

namespace tv {
namespace {

// Append-only access: every write lands at the end of the file whatever else
// writes to it, and since each run writes its line with one call, lines never
// interleave. Many PCs logging into one file on a share must not lock each
// other out.
HANDLE Open(const std::wstring& path, DWORD access) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Whether the log's last byte could be read and is no line end.
bool EndsInsideALine(HANDLE log) {
  LARGE_INTEGER back;
  back.QuadPart = -1;
  char last = '\n';
  DWORD read = 0;
  return SetFilePointerEx(log, back, nullptr, FILE_END) && ReadFile(log, &last, 1, &read, nullptr) && read == 1 &&
         last != '\n';
}

}  // namespace

LogOpening OpenRunLog(const std::wstring& path, HANDLE* log) {
  // Reading shows a line an earlier run left cut short; a log that may only
  // be appended to is still written, without that look.
  *log = Open(path, GENERIC_READ | FILE_APPEND_DATA);
  if (*log == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) *log = Open(path, FILE_APPEND_DATA);
  if (*log == INVALID_HANDLE_VALUE) return LogOpening::kFailed;
  if (GetFileType(*log) != FILE_TYPE_DISK) {
    CloseHandle(*log);
    *log = INVALID_HANDLE_VALUE;
    return LogOpening::kNotAFile;
  }
  return LogOpening::kOpened;
}

bool AppendRunLine(HANDLE log, const std::string& line, const char* lineEnd) {
  const std::string text = EndsInsideALine(log) ? '\t' + (lineEnd + line) : line;
  const DWORD size = static_cast<DWORD>(text.size());
  DWORD written = 0;
  return WriteFile(log, text.data(), size, &written, nullptr) != FALSE && written == size;
}

}  // namespace tv
