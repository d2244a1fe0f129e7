// The backup file: made by this run alone, written through the one handle
// that made it, and never written through a name. An earlier file of the same
// name is put aside, never overwritten, so that no record is lost; and a run
// takes back only what is still its own: two runs may share one folder.
#pragma once

#include <string>

#include "platform/win32.h"

// Which file a name stood for when it was looked at: the volume's serial
// number and the file's index on it, whatever the file is called since.
struct FileIdentity {
  int known;  // 1 when the rest was read
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
};

// What one run did in the backup's folder, so that a run that changed
// nothing can leave the folder as it found it. Paths are in the "\\?\" form.
struct BackupFolderChange {
  std::wstring path;     // the backup's name; empty: nothing done
  std::wstring movedTo;  // where the name's earlier holder went; empty: nowhere
  FileIdentity moved;    // the earlier holder, as it was right after the move
  int created;           // 1 when this run created the file at path
  FileIdentity file;     // that file, as it was right after it was made
  // 1 when taking the change back found a name that no longer holds what
  // this run left there, or could not remove or move it: every file then
  // stays where it is, the change recorded as it was.
  int kept;
};

// Moves whatever holds the path (a file, a directory, a link) to the first
// free numbered name beside it ("dnsbckup.bak" -> "dnsbckup.1.bak",
// "dnsbckup.2.bak", ...), without replacing anything, then creates the file
// exclusively, refusing any name that exists, a link included. Returns the
// handle, open for writing and shared for reading only, or
// INVALID_HANDLE_VALUE when the name cannot be freed or the file made (or
// its identity not read). The change records what was done either way.
HANDLE CreateBackupFile(const std::wstring& path, BackupFolderChange* change);

// Writes the text's bytes and CR LF through the handle. Returns 1 when every
// byte was written, 0 otherwise (and for a null text).
int AppendLineToFile(HANDLE hFile, const char* text);

// Flushes the file to its disk and closes the handle, which is closed in any
// case. Returns 1 when both succeeded: a close alone does not report a write
// that failed late, as it may on a network share.
int CloseBackupFile(HANDLE hFile);

// Whether the backup's name still holds the file the run created: another
// run sharing the folder may have put it aside since. 1 when it does.
int HoldsOwnBackup(const BackupFolderChange& change);

// Puts the folder back as the run found it: removes the file the run created
// and gives the earlier holder of the name its name back, each only while it
// is still the one the run recorded (another run may have moved it since).
// The file is removed through a handle on the very file that was checked
// where the system can (Vista and later), else by its name right after the
// check. Returns 1, with the change cleared, when the folder is as it was;
// 0 when something had to stay (see kept).
int UndoBackupFolderChange(BackupFolderChange* change);
