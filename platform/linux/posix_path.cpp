#include "platform/linux/posix_path.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "platform/linux/text_codec.h"
#include "platform/win32.h"

namespace tv {
namespace {

// The longest path in the "\\?\" form, in characters.
constexpr size_t kLongestPath = 32767;

// The checks both widths share; the length counts characters of the width
// the caller was given, as Windows counts them.
bool Refused(bool null, size_t length, bool longForm) {
  if (null) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return true;
  }
  if (length == 0) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return true;
  }
  if (length >= (longForm ? kLongestPath : MAX_PATH)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return true;
  }
  return false;
}

bool Translate(std::string text, bool longForm, std::string* posix) {
  if (longForm) {
    text.erase(0, 4);
    // A drive's path is all this system has; a share's is not here.
    if (text.size() < 3 || text[1] != ':' || text[2] != '\\') {
      ::SetLastError(ERROR_PATH_NOT_FOUND);
      return false;
    }
  }
  if (text.size() >= 2 && text[1] == ':') {
    if (text[0] != 'Z' && text[0] != 'z') {
      ::SetLastError(ERROR_PATH_NOT_FOUND);
      return false;
    }
    text.erase(0, 2);
  }
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  *posix = text;
  return true;
}

}  // namespace

bool ToPosixPath(const char* path, std::string* posix) {
  if (Refused(path == nullptr, path != nullptr ? std::strlen(path) : 0, false)) return false;
  return Translate(path, false, posix);
}

bool ToPosixPath(const wchar_t* path, std::string* posix) {
  const size_t length = path != nullptr ? std::wcslen(path) : 0;
  const bool longForm = length >= 4 && std::wcsncmp(path, L"\\\\?\\", 4) == 0;
  if (Refused(path == nullptr, length, longForm)) return false;
  return Translate(BytesFromWide(path, length), longForm, posix);
}

std::string WindowsPathFromPosix(const std::string& posix) {
  std::string path = "Z:" + posix;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

DWORD LastErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC: return ERROR_DISK_FULL;
    case EDQUOT: return ERROR_DISK_FULL;
    case EIO: return ERROR_IO_DEVICE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_ACCESS_DENIED;
  }
}

BOOL FailWithErrno() {
  ::SetLastError(LastErrorFromErrno(errno));
  return FALSE;
}

}  // namespace tv
