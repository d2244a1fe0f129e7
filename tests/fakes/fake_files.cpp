#include "fakes/fake_files.h"

#include <cstring>

#include "platform/linux/text_codec.h"

namespace tv::test {

std::string PathInBooks(LPCWSTR path) {
  if (path == nullptr) return "(null)";
  const std::string text = BytesFromWide(path);
  return text.compare(0, 4, "\\\\?\\") == 0 ? text.substr(4) : text;
}

HANDLE FakeFiles::Create(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE templateFile) {
  FakeFiles& self = Current();
  const bool writes = (access & (GENERIC_WRITE | FILE_APPEND_DATA)) != 0;
  self.log.push_back((writes ? "create " : "open ") + PathInBooks(path));
  const DWORD error = writes ? self.createError : self.openError;
  if (error != 0) {
    kDefaultSystemCalls.SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = kDefaultSystemCalls.CreateFileW(path, access, share, security, disposition, flags, templateFile);
  if (handle != INVALID_HANDLE_VALUE) {
    ++self.creates;
    self.handles_[handle] = writes;
  }
  return handle;
}

BOOL FakeFiles::Write(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
  FakeFiles& self = Current();
  const int number = ++self.writes;
  if (self.beforeChange) self.beforeChange("write");
  if (number == self.failingWrite) {
    if (self.shortWrite && written != nullptr) {
      const DWORD half = count / 2;
      const BOOL ok = kDefaultSystemCalls.WriteFile(file, buffer, half, written, overlapped);
      if (ok) self.bytesWritten += *written;
      return ok;
    }
    if (written != nullptr) *written = 0;
    kDefaultSystemCalls.SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  if (self.diskSpace >= 0 && self.bytesWritten + count > self.diskSpace) {
    const DWORD room = static_cast<DWORD>(self.diskSpace - self.bytesWritten);
    DWORD done = 0;
    if (room > 0) kDefaultSystemCalls.WriteFile(file, buffer, room, &done, overlapped);
    self.bytesWritten += done;
    if (written != nullptr) *written = done;
    kDefaultSystemCalls.SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  const BOOL ok = kDefaultSystemCalls.WriteFile(file, buffer, count, written, overlapped);
  if (ok && written != nullptr) self.bytesWritten += *written;
  return ok;
}

BOOL FakeFiles::Flush(HANDLE file) {
  FakeFiles& self = Current();
  ++self.flushes;
  self.log.push_back("flush");
  if (self.flushFails) {
    kDefaultSystemCalls.SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  return kDefaultSystemCalls.FlushFileBuffers(file);
}

BOOL FakeFiles::Close(HANDLE file) {
  FakeFiles& self = Current();
  const auto handle = self.handles_.find(file);
  if (handle == self.handles_.end()) return self.closeOther_(file);
  const bool writes = handle->second;
  self.handles_.erase(handle);
  self.log.push_back("close");
  // The handle is gone whatever the close reports.
  ++self.closes;
  const BOOL closed = kDefaultSystemCalls.CloseHandle(file);
  if (closed && writes && self.closeFails) {
    kDefaultSystemCalls.SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  return closed;
}

BOOL FakeFiles::Move(LPCWSTR from, LPCWSTR to) {
  FakeFiles& self = Current();
  const std::string entry = "move " + PathInBooks(from) + " " + PathInBooks(to);
  self.log.push_back(entry);
  if (self.beforeChange) self.beforeChange(entry);
  if (self.failingMove == -1 || ++self.moves_ == self.failingMove) {
    kDefaultSystemCalls.SetLastError(self.moveError);
    return FALSE;
  }
  return kDefaultSystemCalls.MoveFileW(from, to);
}

BOOL FakeFiles::Delete(LPCWSTR path) {
  FakeFiles& self = Current();
  const std::string entry = "delete " + PathInBooks(path);
  self.log.push_back(entry);
  if (self.beforeChange) self.beforeChange(entry);
  if (self.deleteFails) {
    kDefaultSystemCalls.SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return kDefaultSystemCalls.DeleteFileW(path);
}

BOOL FakeFiles::Identity(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
  FakeFiles& self = Current();
  const int number = ++self.identities;
  if (self.failingIdentity == -1 || number == self.failingIdentity) {
    kDefaultSystemCalls.SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  return kDefaultSystemCalls.GetFileInformationByHandle(file, information);
}

BOOL FakeFiles::SetInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS informationClass, LPVOID information,
                               DWORD size) {
  FakeFiles& self = Current();
  self.log.push_back("delete by handle");
  if (self.beforeChange) self.beforeChange("delete by handle");
  if (self.deleteFails) {
    kDefaultSystemCalls.SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return kDefaultSystemCalls.SetFileInformationByHandle(file, informationClass, information, size);
}

FARPROC FakeFiles::ProcAddress(HMODULE module, LPCSTR name) {
  if (Current().noHandleDeletion && name != nullptr && std::strcmp(name, "SetFileInformationByHandle") == 0) {
    kDefaultSystemCalls.SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return kDefaultSystemCalls.GetProcAddress(module, name);
}

}  // namespace tv::test
