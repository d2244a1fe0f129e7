// Files over POSIX, with paths in the Windows shape described in files.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/linux/module_table.h"
#include "platform/linux/posix_path.h"
#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {

BOOL DeleteFileA(LPCSTR lpFileName) {
  std::string posix;
  if (lpFileName == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ToPosixPath(lpFileName, &posix)) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat status;
  if (stat(posix.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(posix.c_str()) != 0) {
    ::SetLastError(LastErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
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
  std::string path = "Z:" + std::string(target, static_cast<size_t>(length));
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  if (lpFilename == nullptr || nSize == 0) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Too long: cut short, terminated, and the buffer's size returned, as
  // Windows XP and later do.
  if (path.size() >= nSize) {
    std::memcpy(lpFilename, path.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

int _access(const char* path, int mode) {
  std::string posix;
  if (path == nullptr || (mode & ~6) != 0) {
    errno = EINVAL;
    return -1;
  }
  if (!ToPosixPath(path, &posix)) {
    errno = ENOENT;
    return -1;
  }
  int how = F_OK;
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  return access(posix.c_str(), how) == 0 ? 0 : -1;
}

int _open(const char* filename, int oflag, int pmode) {
  constexpr int kKnownFlags = _O_RDWR | _O_CREAT | _O_BINARY;
  std::string posix;
  if (filename == nullptr || (oflag & ~kKnownFlags) != 0) {
    errno = EINVAL;
    return -1;
  }
  if (!ToPosixPath(filename, &posix)) {
    errno = ENOENT;
    return -1;
  }
  int flags = O_CLOEXEC;
  if (oflag & _O_RDWR) flags |= O_RDWR;
  mode_t permission = 0;
  if (oflag & _O_CREAT) {
    flags |= O_CREAT;
    // Windows knows only "read-only or not"; readable by all as there.
    if (pmode & _S_IREAD) permission |= 0444;
    if (pmode & _S_IWRITE) permission |= 0222;
  }
  // _O_BINARY: POSIX never translates line ends.
  return open(posix.c_str(), flags, permission);
}

LONG _lseek(int fd, LONG offset, int origin) {
  off_t position = lseek(fd, offset, origin);
  if (position < 0) return -1;
  if (position > 0x7FFFFFFF) {
    errno = EINVAL;
    return -1;
  }
  return static_cast<LONG>(position);
}

int _write(int fd, const void* buffer, unsigned int count) {
  ssize_t written = write(fd, buffer, count);
  return written < 0 ? -1 : static_cast<int>(written);
}

int _close(int fd) { return close(fd) == 0 ? 0 : -1; }

}  // namespace standin
}  // namespace tv
