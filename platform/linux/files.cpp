// Files over POSIX, with paths in the Windows shape described in files.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/linux/module_table.h"
#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {
namespace {

// The POSIX path a Windows-shaped path stands for. Fails, with the last
// error set, for a null path, one too long for the 8-bit functions, or one
// on another drive.
bool ToPosixPath(const char* path, std::string* posix) {
  if (path == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string text(path);
  if (text.size() >= MAX_PATH) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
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

// A handle is its descriptor moved up past the values that mean "no handle"
// (null, INVALID_HANDLE_VALUE), so that neither is ever a descriptor's.
constexpr intptr_t kHandleBase = 0x1000;

HANDLE HandleFromDescriptor(int fd) { return reinterpret_cast<HANDLE>(kHandleBase + fd); }

// The handle's descriptor, or -1 with ERROR_INVALID_HANDLE set for what is no
// file handle.
int DescriptorFromHandle(HANDLE handle) {
  const intptr_t value = reinterpret_cast<intptr_t>(handle);
  if (value < kHandleBase || value - kHandleBase > 0x7FFFFFFF) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  return static_cast<int>(value - kHandleBase);
}

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  constexpr DWORD kKnownFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  if (dwDesiredAccess != GENERIC_WRITE || dwCreationDisposition != CREATE_NEW ||
      (dwFlagsAndAttributes & ~kKnownFlags) != 0 || lpSecurityAttributes != nullptr ||
      hTemplateFile != nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string posix;
  if (!ToPosixPath(lpFileName, &posix)) return INVALID_HANDLE_VALUE;
  // O_EXCL never follows a link, dangling or not; O_NOFOLLOW says so once more.
  const int fd = open(posix.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    FailWithErrno();
    return INVALID_HANDLE_VALUE;
  }
  return HandleFromDescriptor(fd);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten == nullptr || lpOverlapped != nullptr ||
      (lpBuffer == nullptr && nNumberOfBytesToWrite != 0)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpNumberOfBytesWritten = 0;
  const int fd = DescriptorFromHandle(hFile);
  if (fd < 0) return FALSE;
  const char* bytes = static_cast<const char*>(lpBuffer);
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    const ssize_t written = write(fd, bytes + done, nNumberOfBytesToWrite - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that makes no progress is a full disk.
      if (written == 0) errno = ENOSPC;
      *lpNumberOfBytesWritten = done;
      return FailWithErrno();
    }
    done += static_cast<DWORD>(written);
  }
  *lpNumberOfBytesWritten = done;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  const int fd = DescriptorFromHandle(hFile);
  if (fd < 0) return FALSE;
  return fsync(fd) == 0 ? TRUE : FailWithErrno();
}

BOOL CloseHandle(HANDLE hObject) {
  const int fd = DescriptorFromHandle(hObject);
  if (fd < 0) return FALSE;
  // The descriptor is gone whatever close reports, as the handle is on Windows.
  return close(fd) == 0 ? TRUE : FailWithErrno();
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  std::string from;
  std::string to;
  if (!ToPosixPath(lpExistingFileName, &from) || !ToPosixPath(lpNewFileName, &to)) return FALSE;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    ::SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : LastErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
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

}  // namespace standin
}  // namespace tv
