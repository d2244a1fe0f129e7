#include "fakes/fake_files.h"

namespace tv::test {

HANDLE FakeFiles::Create(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                         DWORD flags, HANDLE templateFile) {
  FakeFiles& self = Current();
  self.log.push_back(std::string("create ") + (path != nullptr ? path : "(null)"));
  if (self.createError != 0) {
    kDefaultSystemCalls.SetLastError(self.createError);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = kDefaultSystemCalls.CreateFileA(path, access, share, security, disposition, flags, templateFile);
  if (handle != INVALID_HANDLE_VALUE) ++self.creates;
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
  self.log.push_back("close");
  const BOOL closed = kDefaultSystemCalls.CloseHandle(file);
  if (closed) ++self.closes;
  if (closed && self.closeFails) {
    kDefaultSystemCalls.SetLastError(ERROR_IO_DEVICE);
    return FALSE;
  }
  return closed;
}

BOOL FakeFiles::Move(LPCSTR from, LPCSTR to) {
  FakeFiles& self = Current();
  const std::string entry =
      std::string("move ") + (from != nullptr ? from : "(null)") + " " + (to != nullptr ? to : "(null)");
  self.log.push_back(entry);
  if (self.beforeChange) self.beforeChange(entry);
  if (self.failingMove == -1 || ++self.moves_ == self.failingMove) {
    kDefaultSystemCalls.SetLastError(self.moveError);
    return FALSE;
  }
  return kDefaultSystemCalls.MoveFileA(from, to);
}

BOOL FakeFiles::Delete(LPCSTR path) {
  FakeFiles& self = Current();
  const std::string entry = std::string("delete ") + (path != nullptr ? path : "(null)");
  self.log.push_back(entry);
  if (self.beforeChange) self.beforeChange(entry);
  if (self.deleteFails) {
    kDefaultSystemCalls.SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return kDefaultSystemCalls.DeleteFileA(path);
}

}  // namespace tv::test
