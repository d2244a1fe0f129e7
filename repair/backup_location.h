// Where a repair writes its backup: one 16-bit value, built and checked once,
// with one rule for its length. Any folder name the file system takes will
// do, at any length the system's file functions take.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win32.h"

// The backup file's name.
extern const WCHAR BackupFileName[];

// The longest path the file functions take, in UTF-16 units with its NUL, in
// the "\\?\" form that lifts the 260-unit limit.
constexpr size_t kLongestPath = 32767;
// Room for the numbered names an earlier backup moves to: "." and up to four
// digits before the extension.
constexpr size_t kNumberRoom = 5;

struct BackupLocation {
  std::wstring path;      // the backup's full path, as people read it
  std::wstring longPath;  // the same in the "\\?\" form, which every file call takes
};

enum class LocationFault {
  kNone,
  kNoFolder,  // the executable's path is not available, or the folder is no existing folder
  kTooLong,   // the backup's path, or a numbered name of it, would not fit kLongestPath
};

// The backup beside the executable.
LocationFault LocateBackupBesideProgram(BackupLocation* location);

// The backup in an existing folder, named as a person gave it: relative to
// the current directory or full, with or without a closing backslash.
LocationFault LocateBackupIn(const std::wstring& folder, BackupLocation* location);

// The executable's directory, with its closing backslash, at any length.
// Returns 0 without writing when the destination is null, the path is not
// available, or it holds no backslash.
int GetModuleDirectory(std::wstring* destination);
