// Files by handle over POSIX file descriptors, with paths in the Windows
// shape described in posix_path.h.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/kernel32_sync.h"
#include "platform/linux/posix_path.h"
#include "platform/linux/syscalls.h"
#include "platform/linux/text_codec.h"

namespace tv {
namespace standin {
namespace {

struct FileHandle {
  int fd;
  bool reads;                  // opened with a right to read
  bool writes;                 // opened with a right to write, or only to append
  bool deletes = false;        // opened with DELETE
  std::string path = {};       // the POSIX path it was opened by
  bool deleteOnClose = false;  // its disposition says delete
  bool locks = false;          // opened with a right to read or to write more than appends
  bool locked = false;         // holds its lock
  bool standard = false;       // one of the process's standard handles, kept when closed
};

// The rights of a descriptor the process was started with.
FileHandle* HandleOfDescriptor(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return nullptr;
  const int mode = flags & O_ACCMODE;
  auto* file = new FileHandle{fd, mode != O_WRONLY, mode != O_RDONLY};
  file->locks = true;
  file->standard = true;
  return file;
}

// One write(2) that never raises SIGPIPE: a pipe without a reader fails it
// with EPIPE instead, and the signal that the write raised for this thread
// is taken back before the thread's mask is restored, unless one was
// waiting already.
ssize_t WriteWithoutSigpipe(int fd, const char* bytes, size_t size) {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t waiting;
  sigpending(&waiting);
  const bool waitedBefore = sigismember(&waiting, SIGPIPE) == 1;
  sigset_t old;
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  const ssize_t written = write(fd, bytes, size);
  const int error = errno;
  if (written < 0 && error == EPIPE && !waitedBefore) {
    const timespec now = {0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return written;
}

// Every handle from a create that has not been closed yet: a closed or made-up
// handle is refused instead of reaching a descriptor that may since belong to
// something else.
std::set<HANDLE>& LiveHandles() {
  static auto* handles = new std::set<HANDLE>;
  return *handles;
}

// The file of a live handle, or null with ERROR_INVALID_HANDLE set.
FileHandle* FileOf(HANDLE handle) {
  if (LiveHandles().count(handle) == 0) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return static_cast<FileHandle*>(handle);
}

// The open(2) flags for a request, or -1 for what this stand-in does not
// provide. Append-only access is O_APPEND: every write goes to the end, as
// Windows does for a handle with FILE_APPEND_DATA alone. A request for no
// more than DELETE and FILE_READ_ATTRIBUTES opens the name itself (O_PATH).
int OpenFlags(DWORD access, LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flagsAndAttributes,
              HANDLE templateFile) {
  constexpr DWORD kDataAccess = GENERIC_READ | GENERIC_WRITE | FILE_APPEND_DATA;
  constexpr DWORD kKnownAccess = kDataAccess | DELETE | FILE_READ_ATTRIBUTES;
  constexpr DWORD kKnownFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
  if (access == 0 || (access & ~kKnownAccess) != 0 || (flagsAndAttributes & ~kKnownFlags) != 0 || security != nullptr ||
      templateFile != nullptr || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
    return -1;
  }
  // Windows truncates only through a handle that may write the whole file.
  if (disposition == TRUNCATE_EXISTING && (access & GENERIC_WRITE) == 0) return -1;
  const bool nameOnly = (access & kDataAccess) == 0;
  if (nameOnly && disposition != OPEN_EXISTING) return -1;
  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & (GENERIC_WRITE | FILE_APPEND_DATA)) != 0;
  // Non-blocking, so that a FIFO never holds the open up.
  int flags = (nameOnly ? O_PATH : read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
  if ((access & FILE_APPEND_DATA) != 0 && (access & GENERIC_WRITE) == 0) flags |= O_APPEND;
  // O_EXCL never follows a link, dangling or not; O_NOFOLLOW keeps every
  // other disposition from following one either.
  if ((flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) != 0) flags |= O_NOFOLLOW;
  return flags;
}

// Opens, creating when the disposition says so; *existed tells whether the
// file was there before. -1 with errno set on failure. A new file may be
// written by its owner only.
int OpenWithDisposition(const std::string& path, int flags, DWORD disposition, bool* existed) {
  constexpr mode_t kMode = 0644;
  *existed = false;
  switch (disposition) {
    case CREATE_NEW: return open(path.c_str(), flags | O_CREAT | O_EXCL, kMode);
    case OPEN_EXISTING: *existed = true; return open(path.c_str(), flags);
    case TRUNCATE_EXISTING: *existed = true; return open(path.c_str(), flags | O_TRUNC);
    default: {
      const int truncate = disposition == CREATE_ALWAYS ? O_TRUNC : 0;
      // Twice at most: a file made by someone else between the two calls is
      // then opened as an existing one.
      for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = open(path.c_str(), flags | truncate);
        if (fd >= 0 || errno != ENOENT) {
          *existed = fd >= 0;
          return fd;
        }
        fd = open(path.c_str(), flags | O_CREAT | O_EXCL, kMode);
        if (fd >= 0 || errno != EEXIST) return fd;
      }
      return -1;
    }
  }
}

// The create of both widths: the request checked, then the path, then the
// file opened as the disposition says.
template <typename Char>
HANDLE Create(const Char* name, DWORD access, LPSECURITY_ATTRIBUTES security, DWORD disposition,
              DWORD flagsAndAttributes, HANDLE templateFile) {
  const int flags = OpenFlags(access, security, disposition, flagsAndAttributes, templateFile);
  if (flags < 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string posix;
  if (!ToPosixPath(name, &posix)) return INVALID_HANDLE_VALUE;
  bool existed = false;
  const int fd = OpenWithDisposition(posix, flags, disposition, &existed);
  if (fd < 0) {
    FailWithErrno();
    return INVALID_HANDLE_VALUE;
  }
  // A folder opens only with backup semantics, as on Windows.
  struct stat status;
  if (fstat(fd, &status) != 0 || (S_ISDIR(status.st_mode) && (flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0)) {
    close(fd);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Opened without waiting; used as Windows uses what it opens, waiting.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  auto* file = new FileHandle{fd,
                              (access & GENERIC_READ) != 0,
                              (access & (GENERIC_WRITE | FILE_APPEND_DATA)) != 0,
                              (access & DELETE) != 0,
                              posix,
                              false};
  file->locks = (access & (GENERIC_READ | GENERIC_WRITE)) != 0;
  HANDLE handle = file;
  LiveHandles().insert(handle);
  const bool reportsExisting = disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS;
  ::SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

// POSIX has no share modes: whatever the caller lets others do, they can.
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                   HANDLE hTemplateFile) {
  return Create(lpFileName, dwDesiredAccess, lpSecurityAttributes, dwCreationDisposition, dwFlagsAndAttributes,
                hTemplateFile);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  // Without an OVERLAPPED the count is the only word on how much was written:
  // Windows requires it.
  if (lpNumberOfBytesWritten == nullptr || lpOverlapped != nullptr ||
      (lpBuffer == nullptr && nNumberOfBytesToWrite != 0)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpNumberOfBytesWritten = 0;
  const FileHandle* file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (!file->writes) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const char* bytes = static_cast<const char*>(lpBuffer);
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    const ssize_t written = WriteWithoutSigpipe(file->fd, bytes + done, nNumberOfBytesToWrite - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      *lpNumberOfBytesWritten = done;
      // Windows' word for a pipe whose reader has gone.
      if (written < 0 && errno == EPIPE) {
        ::SetLastError(ERROR_NO_DATA);
        return FALSE;
      }
      // A write that makes no progress is a full disk.
      if (written == 0) errno = ENOSPC;
      return FailWithErrno();
    }
    done += static_cast<DWORD>(written);
  }
  *lpNumberOfBytesWritten = done;
  return TRUE;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead == nullptr || lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead != 0)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpNumberOfBytesRead = 0;
  const FileHandle* file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (!file->reads) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  ssize_t got;
  do {
    got = read(file->fd, lpBuffer, nNumberOfBytesToRead);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return FailWithErrno();
  *lpNumberOfBytesRead = static_cast<DWORD>(got);
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
  const FileHandle* file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (dwMoveMethod > FILE_END) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET : dwMoveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  const off_t at = lseek(file->fd, static_cast<off_t>(liDistanceToMove.QuadPart), whence);
  if (at < 0) {
    // The method is known to be good, so EINVAL means a place before the start.
    if (errno == EINVAL) {
      ::SetLastError(ERROR_NEGATIVE_SEEK);
      return FALSE;
    }
    return FailWithErrno();
  }
  if (lpNewFilePointer != nullptr) lpNewFilePointer->QuadPart = at;
  return TRUE;
}

DWORD GetFileType(HANDLE hFile) {
  const FileHandle* file = FileOf(hFile);
  if (file == nullptr) return FILE_TYPE_UNKNOWN;
  struct stat status;
  if (fstat(file->fd, &status) != 0) {
    FailWithErrno();
    return FILE_TYPE_UNKNOWN;
  }
  // As on Windows, a type that is known, or unknown, is no error.
  ::SetLastError(ERROR_SUCCESS);
  if (S_ISREG(status.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(status.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  const FileHandle* file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  return fsync(file->fd) == 0 ? TRUE : FailWithErrno();
}

BOOL LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD /*nNumberOfBytesToLockLow*/,
                DWORD /*nNumberOfBytesToLockHigh*/, LPOVERLAPPED lpOverlapped) {
  if (lpOverlapped == nullptr || dwReserved != 0 ||
      (dwFlags & ~(LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK)) != 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FileHandle* file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (!file->locks) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const int operation = ((dwFlags & LOCKFILE_EXCLUSIVE_LOCK) != 0 ? LOCK_EX : LOCK_SH) |
                        ((dwFlags & LOCKFILE_FAIL_IMMEDIATELY) != 0 ? LOCK_NB : 0);
  int result;
  do {
    result = flock(file->fd, operation);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno == EWOULDBLOCK) {
      ::SetLastError(ERROR_LOCK_VIOLATION);
      return FALSE;
    }
    return FailWithErrno();
  }
  file->locked = true;
  return TRUE;
}

BOOL UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD /*nNumberOfBytesToUnlockLow*/,
                  DWORD /*nNumberOfBytesToUnlockHigh*/, LPOVERLAPPED lpOverlapped) {
  if (lpOverlapped == nullptr || dwReserved != 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  FileHandle* file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (!file->locked) {
    ::SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (flock(file->fd, LOCK_UN) != 0) return FailWithErrno();
  file->locked = false;
  return TRUE;
}

HANDLE GetStdHandle(DWORD nStdHandle) {
  int fd;
  switch (nStdHandle) {
    case STD_INPUT_HANDLE: fd = 0; break;
    case STD_OUTPUT_HANDLE: fd = 1; break;
    case STD_ERROR_HANDLE: fd = 2; break;
    default: ::SetLastError(ERROR_INVALID_HANDLE); return INVALID_HANDLE_VALUE;
  }
  // Made at the first call. A handle closed since stays closed, as on
  // Windows, where the process's record keeps the old value: its record is
  // kept too, so that no other handle ever takes that value.
  static HANDLE standard[3] = {};
  if (standard[fd] == nullptr) {
    FileHandle* file = HandleOfDescriptor(fd);
    if (file == nullptr) return nullptr;
    standard[fd] = file;
    LiveHandles().insert(file);
  }
  return standard[fd];
}

BOOL CloseHandle(HANDLE hObject) {
  if (CloseMutexHandle(hObject)) return TRUE;
  const FileHandle* file = FileOf(hObject);
  if (file == nullptr) return FALSE;
  const int fd = file->fd;
  bool deleted = true;
  if (file->deleteOnClose) {
    // The name goes only while it still names this file.
    struct stat open;
    struct stat named;
    deleted = fstat(fd, &open) == 0 && lstat(file->path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
              open.st_ino == named.st_ino && unlink(file->path.c_str()) == 0;
  }
  LiveHandles().erase(hObject);
  if (!file->standard) delete file;
  // The descriptor is gone whatever close reports, as the handle is on Windows.
  if (close(fd) != 0) return FailWithErrno();
  if (!deleted) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
  const FileHandle* file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (lpFileInformation == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat status;
  if (fstat(file->fd, &status) != 0) return FailWithErrno();
  *lpFileInformation = BY_HANDLE_FILE_INFORMATION();
  lpFileInformation->dwFileAttributes = S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  lpFileInformation->dwVolumeSerialNumber = static_cast<DWORD>(status.st_dev);
  const auto size = static_cast<unsigned long long>(status.st_size);
  lpFileInformation->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  lpFileInformation->nFileSizeLow = static_cast<DWORD>(size);
  lpFileInformation->nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
  const auto index = static_cast<unsigned long long>(status.st_ino);
  lpFileInformation->nFileIndexHigh = static_cast<DWORD>(index >> 32);
  lpFileInformation->nFileIndexLow = static_cast<DWORD>(index);
  return TRUE;
}

BOOL SetFileInformationByHandle(HANDLE hFile, FILE_INFO_BY_HANDLE_CLASS FileInformationClass, LPVOID lpFileInformation,
                                DWORD dwBufferSize) {
  FileHandle* file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (FileInformationClass != FileDispositionInfo) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (lpFileInformation == nullptr || dwBufferSize < sizeof(FILE_DISPOSITION_INFO)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!file->deletes) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  file->deleteOnClose = static_cast<const FILE_DISPOSITION_INFO*>(lpFileInformation)->DeleteFile != 0;
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  std::string posix;
  if (!ToPosixPath(lpFileName, &posix)) return INVALID_FILE_ATTRIBUTES;
  struct stat status;
  if (stat(posix.c_str(), &status) != 0) {
    FailWithErrno();
    return INVALID_FILE_ATTRIBUTES;
  }
  return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
  if (lpFileName == nullptr || *lpFileName == L'\0') {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring path(lpFileName);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  // The root of this system is drive Z:, as in GetModuleFileNameA; a path
  // on another drive is kept as it is, since it is already complete.
  std::wstring drive = L"Z:";
  if (path.size() >= 2 && path[1] == L':') {
    drive = path.substr(0, 2);
    path.erase(0, 2);
  }
  if (path.empty() || path[0] != L'\\') {
    char directory[4096];
    if (getcwd(directory, sizeof directory) == nullptr) {
      FailWithErrno();
      return 0;
    }
    std::wstring current = WideFromBytes(directory);
    for (wchar_t& c : current) {
      if (c == L'/') c = L'\\';
    }
    path = current + (current.back() == L'\\' ? L"" : L"\\") + path;
  }
  // "." and ".." and doubled separators go, as Windows makes them go; a
  // trailing separator stays.
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find(L'\\', start), path.size());
    const std::wstring part = path.substr(start, end - start);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::wstring full = drive;
  for (const std::wstring& part : parts) full += L"\\" + part;
  const bool trailing = path.back() == L'\\' || parts.empty();
  if (trailing) full += L"\\";
  if (nBufferLength <= full.size() || lpBuffer == nullptr) return static_cast<DWORD>(full.size() + 1);
  std::wmemcpy(lpBuffer, full.c_str(), full.size() + 1);
  if (lpFilePart != nullptr) *lpFilePart = trailing ? nullptr : lpBuffer + full.size() - parts.back().size();
  return static_cast<DWORD>(full.size());
}

}  // namespace standin
}  // namespace tv
