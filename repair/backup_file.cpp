#include "repair/backup_file.h"

#include <cstring>

#include "platform/format_text.h"

namespace {

// Numbered names are tried up to this number; a folder holding all of them
// is left alone, and the backup fails.
constexpr unsigned long kLastNumber = 9999;
// ".", up to four digits.
constexpr size_t kNumberRoom = 5;

bool WriteWhole(HANDLE hFile, const char* bytes, size_t count) {
  DWORD written = 0;
  return WriteFile(hFile, bytes, static_cast<DWORD>(count), &written, nullptr) && written == count;
}

// Moves whatever holds the path to its first free numbered name, written to
// movedTo (left empty when nothing holds the path). False when something
// holds the path and could not be moved.
bool MoveAside(const char* path, char* movedTo) {
  const char* lastBackslash = std::strrchr(path, '\\');
  const char* name = lastBackslash != nullptr ? lastBackslash + 1 : path;
  const char* extension = std::strrchr(name, '.');
  if (extension == nullptr) extension = name + std::strlen(name);
  const int stemLength = static_cast<int>(extension - path);

  for (unsigned long number = 1; number <= kLastNumber; ++number) {
    char numbered[kBackupPathCapacity];
    if (FormatText(numbered, sizeof numbered, "%.*s.%lu%s", stemLength, path, number, extension) < 0) {
      return false;
    }
    if (MoveFileA(path, numbered)) {
      std::strcpy(movedTo, numbered);
      return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace

HANDLE CreateBackupFile(const char* path, BackupFolderChange* change) {
  change->path[0] = '\0';
  change->movedTo[0] = '\0';
  change->created = 0;
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  const size_t length = std::strlen(path);
  if (length + kNumberRoom >= kBackupPathCapacity) return INVALID_HANDLE_VALUE;
  std::memcpy(change->path, path, length + 1);

  if (!MoveAside(path, change->movedTo)) return INVALID_HANDLE_VALUE;
  // CREATE_NEW alone would follow a dangling link and create its target;
  // with FILE_FLAG_OPEN_REPARSE_POINT the link itself is the name that exists.
  HANDLE hFile = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (hFile != INVALID_HANDLE_VALUE) change->created = 1;
  return hFile;
}

int AppendLineToFile(HANDLE hFile, const char* text) {
  if (text == nullptr) return 0;
  return WriteWhole(hFile, text, std::strlen(text)) && WriteWhole(hFile, "\r\n", 2) ? 1 : 0;
}

int CloseBackupFile(HANDLE hFile) {
  const BOOL flushed = FlushFileBuffers(hFile);
  const BOOL closed = CloseHandle(hFile);
  return flushed && closed ? 1 : 0;
}

void UndoBackupFolderChange(BackupFolderChange* change) {
  if (change->created == 1) DeleteFileA(change->path);
  if (change->movedTo[0] != '\0') MoveFileA(change->movedTo, change->path);
  change->path[0] = '\0';
  change->movedTo[0] = '\0';
  change->created = 0;
}
