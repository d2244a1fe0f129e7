// Files by handle over POSIX file descriptors, with paths in the Windows
// shape described in files.h.
#include "platform/linux/file_handles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/posix_path.h"
#include "platform/linux/syscalls.h"
#include "platform/linux/text_codec.h"

struct _OVERLAPPED {};

namespace tv {
namespace standin {
namespace {

struct FileHandle {
  int fd;
};

std::set<HANDLE>& LiveHandles() {
  static auto* handles = new std::set<HANDLE>;
  return *handles;
}

FileHandle* FileOf(HANDLE handle) {
  return LiveHandles().count(handle) != 0 ? static_cast<FileHandle*>(handle) : nullptr;
}

// The POSIX path of a wide Windows-shaped path; false (with the last error
// set) when there is none.
bool PosixPathOf(LPCWSTR path, std::string* posix) {
  if (path == nullptr || *path == L'\0') {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (!ToPosixPath(BytesFromWide(path, std::wcslen(path)).c_str(), posix)) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

// The open(2) access flags for a Windows access mask; -1 for rights this
// stand-in does not grant. Append-only access is O_APPEND: every write goes
// to the end, as Windows does for a handle with FILE_APPEND_DATA alone.
int AccessFlags(DWORD access) {
  constexpr DWORD kKnown = GENERIC_READ | GENERIC_WRITE | FILE_APPEND_DATA;
  if (access == 0 || (access & ~kKnown) != 0) return -1;
  const bool read = (access & GENERIC_READ) != 0;
  const bool write = (access & (GENERIC_WRITE | FILE_APPEND_DATA)) != 0;
  int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if ((access & FILE_APPEND_DATA) != 0 && (access & GENERIC_WRITE) == 0) flags |= O_APPEND;
  return flags;
}

// Opens, creating when the disposition says so; *existed tells whether the
// file was there before. -1 with errno set on failure.
int OpenWithDisposition(const std::string& path, int flags, DWORD disposition, bool* existed) {
  constexpr mode_t kMode = 0666;
  *existed = false;
  switch (disposition) {
    case CREATE_NEW:
      return open(path.c_str(), flags | O_CREAT | O_EXCL, kMode);
    case OPEN_EXISTING:
      *existed = true;
      return open(path.c_str(), flags);
    case TRUNCATE_EXISTING:
      *existed = true;
      return open(path.c_str(), flags | O_TRUNC);
    case OPEN_ALWAYS:
    case CREATE_ALWAYS: {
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
    default:
      errno = EINVAL;
      return -1;
  }
}

}  // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition,
                   DWORD, HANDLE) {
  // POSIX has no share modes: whatever the caller lets others do, they can.
  std::string posix;
  if (!PosixPathOf(lpFileName, &posix)) return INVALID_HANDLE_VALUE;
  const int flags = AccessFlags(dwDesiredAccess);
  if (flags < 0) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  bool existed = false;
  const int fd = OpenWithDisposition(posix, flags | O_CLOEXEC, dwCreationDisposition, &existed);
  if (fd < 0) {
    ::SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : LastErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // A folder opens only with backup semantics on Windows, which this
  // program never asks for.
  struct stat status;
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    close(fd);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = new FileHandle{fd};
  LiveHandles().insert(handle);
  const bool reportsExisting = dwCreationDisposition == OPEN_ALWAYS || dwCreationDisposition == CREATE_ALWAYS;
  ::SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  FileHandle* file = FileOf(hFile);
  if (file == nullptr) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite != 0)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const char* bytes = static_cast<const char*>(lpBuffer);
  DWORD written = 0;
  while (written < nNumberOfBytesToWrite) {
    const ssize_t count = write(file->fd, bytes + written, nNumberOfBytesToWrite - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      ::SetLastError(count < 0 ? LastErrorFromErrno(errno) : ERROR_ACCESS_DENIED);
      if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = written;
      return FALSE;
    }
    written += static_cast<DWORD>(count);
  }
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = written;
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  FileHandle* file = FileOf(hObject);
  if (file == nullptr) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  LiveHandles().erase(hObject);
  const int result = close(file->fd);
  delete file;
  return result == 0 ? TRUE : FALSE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  std::string posix;
  if (!PosixPathOf(lpFileName, &posix)) return INVALID_FILE_ATTRIBUTES;
  struct stat status;
  if (stat(posix.c_str(), &status) != 0) {
    ::SetLastError(LastErrorFromErrno(errno));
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
      ::SetLastError(LastErrorFromErrno(errno));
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
