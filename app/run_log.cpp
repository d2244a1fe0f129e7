#include "app/run_log.h"

#include "platform/write_whole.h"

namespace tv {
namespace {

// Append-only access: every write lands at the end of the file whatever else
// writes to it, and since each run writes its line with one call, lines never
// interleave. Many PCs logging into one file on a share must not lock each
// other out; reading shows whether the file is a log, and a line an earlier
// run left cut short.
HANDLE Open(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Closes, keeping the last error of what went wrong before.
void CloseKeepingError(HANDLE log) {
  const DWORD error = GetLastError();
  CloseHandle(log);
  SetLastError(error);
}

// The file's lock, held while the run decides what to write and writes it.
// It covers one byte far beyond any log's end: Windows keeps every other
// handle from reading and writing a locked range, and readers of the log
// (an administrator merging logs) must never meet the lock, only the other
// runs that lock the same byte.
class LogLock {
 public:
  explicit LogLock(HANDLE log) : log_(log) {
    place_.Offset = 0xFFFFFFFE;
    place_.OffsetHigh = 0x7FFFFFFF;
    locked_ = LockFileEx(log_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place_) != FALSE;
  }
  ~LogLock() {
    if (!locked_) return;
    const DWORD error = GetLastError();
    UnlockFileEx(log_, 0, 1, 0, &place_);
    SetLastError(error);
  }
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;

  explicit operator bool() const { return locked_; }

 private:
  HANDLE log_;
  OVERLAPPED place_ = {};
  bool locked_ = false;
};

enum class LogStart { kLog, kNotALog, kUnreadable };

// What the file lacks of the header: all of it when empty, the rest of a
// header cut short, nothing when it begins with the header whole.
LogStart MissingHeader(HANDLE log, const std::string& header, std::string* missing) {
  LARGE_INTEGER start;
  start.QuadPart = 0;
  if (!SetFilePointerEx(log, start, nullptr, FILE_BEGIN)) return LogStart::kUnreadable;
  // As much as the header's length; less only at the file's end.
  std::string begins(header.size(), '\0');
  size_t got = 0;
  while (got < begins.size()) {
    DWORD read = 0;
    if (!ReadFile(log, &begins[got], static_cast<DWORD>(begins.size() - got), &read, nullptr)) {
      return LogStart::kUnreadable;
    }
    if (read == 0) break;
    got += read;
  }
  if (header.compare(0, got, begins, 0, got) != 0) return LogStart::kNotALog;
  *missing = header.substr(got);
  return LogStart::kLog;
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

LogOpening OpenRunLog(const std::wstring& path, const std::string& header, HANDLE* log) {
  *log = Open(path);
  if (*log == INVALID_HANDLE_VALUE) return LogOpening::kFailed;
  LogOpening opening = LogOpening::kOpened;
  if (GetFileType(*log) != FILE_TYPE_DISK) {
    opening = LogOpening::kNotAFile;
  } else {
    const LogLock lock(*log);
    std::string missing;
    const LogStart start = lock ? MissingHeader(*log, header, &missing) : LogStart::kUnreadable;
    if (start == LogStart::kUnreadable) opening = LogOpening::kFailed;
    if (start == LogStart::kNotALog) opening = LogOpening::kNotALog;
  }
  if (opening != LogOpening::kOpened) {
    CloseKeepingError(*log);
    *log = INVALID_HANDLE_VALUE;
  }
  return opening;
}

LogAppending AppendRunLine(HANDLE log, const std::string& header, const std::string& line, const char* lineEnd) {
  const LogLock lock(log);
  if (!lock) return LogAppending::kFailed;
  std::string text;
  switch (MissingHeader(log, header, &text)) {
    case LogStart::kLog: break;
    case LogStart::kNotALog: return LogAppending::kNotALog;
    case LogStart::kUnreadable: return LogAppending::kFailed;
  }
  // A header cut short is completed; after a whole one, a cut line ended.
  if (text.empty() && EndsInsideALine(log)) text = '\t' + std::string(lineEnd);
  text += line;
  return WriteWhole(log, text.data(), text.size()) ? LogAppending::kAppended : LogAppending::kFailed;
}

}  // namespace tv
