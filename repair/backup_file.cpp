#include "repair/backup_file.h"

#include <cstring>

#include "platform/proc_address.h"
#include "platform/write_whole.h"

namespace {

// Numbered names are tried up to this number; a folder holding all of them
// is left alone, and the backup fails.
constexpr unsigned long kLastNumber = 9999;

// Vista's, looked up at run time: Windows 2000 and XP have none.
typedef BOOL(WINAPI* SetFileInformationByHandleFn)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

FileIdentity IdentityOf(HANDLE hFile) {
  FileIdentity identity = {};
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(hFile, &information)) {
    identity = {1, information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
  }
  return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known == 1 && b.known == 1 && a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

// The name itself, whatever holds it (a file, a folder, a link, never what a
// link points to), opened only to be looked at or, with DELETE, removed.
HANDLE OpenName(const std::wstring& path, DWORD access, DWORD share) {
  return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileIdentity IdentityAt(const std::wstring& path) {
  HANDLE hName = OpenName(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (hName == INVALID_HANDLE_VALUE) return FileIdentity();
  const FileIdentity identity = IdentityOf(hName);
  CloseHandle(hName);
  return identity;
}

// "dnsbckup.bak" with the number: "dnsbckup.<number>.bak".
std::wstring NumberedName(const std::wstring& path, unsigned long number) {
  const size_t nameStart = path.rfind(L'\\') == std::wstring::npos ? 0 : path.rfind(L'\\') + 1;
  size_t extension = path.rfind(L'.');
  if (extension == std::wstring::npos || extension < nameStart) extension = path.size();
  WCHAR digits[12];
  WCHAR* first = digits + sizeof digits / sizeof digits[0];
  do {
    *--first = static_cast<WCHAR>(L'0' + number % 10);
    number /= 10;
  } while (number != 0);
  return path.substr(0, extension) + L'.' +
         std::wstring(first, static_cast<size_t>(digits + sizeof digits / sizeof digits[0] - first)) +
         path.substr(extension);
}

// Moves whatever holds the path to its first free numbered name, recorded in
// the change with what it moved (nothing when nothing holds the path). False
// when something holds the path and could not be moved.
bool MoveAside(const std::wstring& path, BackupFolderChange* change) {
  for (unsigned long number = 1; number <= kLastNumber; ++number) {
    const std::wstring numbered = NumberedName(path, number);
    if (MoveFileW(path.c_str(), numbered.c_str())) {
      change->movedTo = numbered;
      // Taken after the move: a rename may give the file another index (FAT).
      change->moved = IdentityAt(numbered);
      return change->moved.known == 1;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

// Whether the name still holds the file recorded.
bool StillHolds(const std::wstring& path, const FileIdentity& identity) { return SameFile(IdentityAt(path), identity); }

// Removes the file at the path, when it is the one recorded.
bool RemoveOwnFile(const std::wstring& path, const FileIdentity& identity) {
  // No FILE_SHARE_DELETE: nobody renames the file while it is looked at.
  HANDLE hFile = OpenName(path, DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  if (!SameFile(IdentityOf(hFile), identity)) {
    CloseHandle(hFile);
    return false;
  }
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  const auto setInformation =
      kernel32 == nullptr
          ? nullptr
          : ProcAddressAs<SetFileInformationByHandleFn>(GetProcAddress(kernel32, "SetFileInformationByHandle"));
  if (setInformation != nullptr) {
    // The very file that was checked goes when its handle closes.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    if (setInformation(hFile, FileDispositionInfo, &disposition, sizeof disposition)) {
      return CloseHandle(hFile) != FALSE;
    }
  }
  CloseHandle(hFile);
  return DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace

HANDLE CreateBackupFile(const std::wstring& path, BackupFolderChange* change) {
  *change = BackupFolderChange();
  if (path.empty()) return INVALID_HANDLE_VALUE;
  change->path = path;

  if (!MoveAside(path, change)) return INVALID_HANDLE_VALUE;
  // CREATE_NEW alone would follow a dangling link and create its target;
  // with FILE_FLAG_OPEN_REPARSE_POINT the link itself is the name that exists.
  HANDLE hFile = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;
  change->created = 1;
  change->file = IdentityOf(hFile);
  if (change->file.known != 1) {
    // A file that cannot be told from another's later is not written to.
    CloseHandle(hFile);
    return INVALID_HANDLE_VALUE;
  }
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

int HoldsOwnBackup(const BackupFolderChange& change) {
  return change.created == 1 && StillHolds(change.path, change.file) ? 1 : 0;
}

int UndoBackupFolderChange(BackupFolderChange* change) {
  if (change->kept == 1) return 0;
  const bool moved = !change->movedTo.empty();
  // Both names are checked before either is touched: when another run took
  // either of them over, every file stays.
  bool restored = !moved || StillHolds(change->movedTo, change->moved);
  if (restored && change->created == 1) restored = RemoveOwnFile(change->path, change->file);
  if (restored && moved) {
    restored =
        StillHolds(change->movedTo, change->moved) && MoveFileW(change->movedTo.c_str(), change->path.c_str()) != FALSE;
  }
  if (!restored) {
    change->kept = 1;
    return 0;
  }
  *change = BackupFolderChange();
  return 1;
}
