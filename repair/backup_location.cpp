#include "repair/backup_location.h"

#include <cwchar>

const WCHAR BackupFileName[] = L"dnsbckup.bak";

namespace {

const WCHAR kLongPrefix[] = L"\\\\?\\";
const WCHAR kLongSharePrefix[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const WCHAR* prefix) { return text.compare(0, wcslen(prefix), prefix) == 0; }

// The "\\?\" form of a full path, which the file functions take as it is:
// no 260-unit limit, no "." or ".." and no trailing blanks or dots dropped.
// Empty for a path that is not full.
std::wstring LongForm(const std::wstring& full) {
  if (StartsWith(full, kLongPrefix) || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return kLongSharePrefix + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return kLongPrefix + full;
  return std::wstring();
}

// The location of the backup in a full folder path (with or without its
// closing backslash); the folder's long form, for looking at it, too.
LocationFault Locate(const std::wstring& folder, BackupLocation* location, std::wstring* longFolder) {
  std::wstring path = folder;
  if (path.empty() || path.back() != L'\\') path += L'\\';
  path += BackupFileName;
  const std::wstring longPath = LongForm(path);
  if (longPath.empty()) return LocationFault::kNoFolder;
  if (longPath.size() + kNumberRoom + 1 > kLongestPath) return LocationFault::kTooLong;
  location->path = path;
  location->longPath = longPath;
  *longFolder = longPath.substr(0, longPath.size() - (sizeof BackupFileName / sizeof BackupFileName[0] - 1));
  return LocationFault::kNone;
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::wstring();
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return std::wstring();
  full.resize(length);
  return full;
}

}  // namespace

int GetModuleDirectory(std::wstring* destination) {
  if (destination == nullptr) return 0;
  // A path that fills the buffer may have been cut short: the buffer grows
  // until the path fits, up to the longest path there is.
  std::wstring path;
  DWORD length = 0;
  for (DWORD size = MAX_PATH;; size *= 2) {
    if (size > 2 * kLongestPath) return 0;
    path.assign(size, L'\0');
    length = GetModuleFileNameW(nullptr, &path[0], size);
    if (length == 0) return 0;
    if (length < size) break;
  }
  path.resize(length);
  const size_t lastBackslash = path.rfind(L'\\');
  if (lastBackslash == std::wstring::npos) return 0;
  *destination = path.substr(0, lastBackslash + 1);
  return 1;
}

LocationFault LocateBackupBesideProgram(BackupLocation* location) {
  std::wstring directory;
  if (GetModuleDirectory(&directory) == 0) return LocationFault::kNoFolder;
  std::wstring longFolder;
  return Locate(directory, location, &longFolder);
}

LocationFault LocateBackupIn(const std::wstring& folder, BackupLocation* location) {
  if (folder.empty()) return LocationFault::kNoFolder;
  const std::wstring full = FullPath(folder);
  if (full.empty()) return LocationFault::kNoFolder;
  BackupLocation found;
  std::wstring longFolder;
  const LocationFault fault = Locate(full, &found, &longFolder);
  if (fault != LocationFault::kNone) return fault;
  const DWORD attributes = GetFileAttributesW(longFolder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return LocationFault::kNoFolder;
  }
  *location = found;
  return LocationFault::kNone;
}
