// Files by name over POSIX, with paths in the Windows shape described in
// posix_path.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/linux/module_table.h"
#include "platform/linux/posix_path.h"
#include "platform/linux/syscalls.h"
#include "platform/linux/text_codec.h"

namespace tv {
namespace standin {

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  std::string from;
  std::string to;
  if (!ToPosixPath(lpExistingFileName, &from) || !ToPosixPath(lpNewFileName, &to)) return FALSE;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    ::SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : LastErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  std::string posix;
  if (!ToPosixPath(lpFileName, &posix)) return FALSE;
  struct stat status;
  if (lstat(posix.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // unlink removes a link itself, never what it points to.
  return unlink(posix.c_str()) == 0 ? TRUE : FailWithErrno();
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  if (hModule != nullptr && hModule != ExecutableHandle()) {
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  char target[4096];
  ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
  if (length <= 0) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::wstring path = WideFromBytes(WindowsPathFromPosix(std::string(target, static_cast<size_t>(length))));
  if (lpFilename == nullptr || nSize == 0) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Too long: cut short, terminated, and the buffer's size returned, as
  // Windows XP and later do.
  if (path.size() >= nSize) {
    std::wmemcpy(lpFilename, path.data(), nSize - 1);
    lpFilename[nSize - 1] = L'\0';
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::wmemcpy(lpFilename, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

}  // namespace standin
}  // namespace tv
