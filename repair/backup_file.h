// The backup file: made by this run alone, written through the one handle
// that made it, and never written through a name. An earlier file of the same
// name is put aside, never overwritten, so that no record is lost.
#pragma once

#include <cstddef>

#include "platform/win32.h"

// Room for a backup path and its numbered names: a folder of up to 259
// characters with its backslash and the file name fit with room to spare.
constexpr size_t kBackupPathCapacity = 2 * MAX_PATH;

// What one run did in the backup's folder, so that a run that changed
// nothing can leave the folder as it found it.
struct BackupFolderChange {
  char path[kBackupPathCapacity];     // the backup's name; empty: nothing done
  char movedTo[kBackupPathCapacity];  // where the name's earlier holder went; empty: nowhere
  int created;                        // 1 when this run created the file at path
};

// Moves whatever holds the path (a file, a directory, a link) to the first
// free numbered name beside it ("dnsbckup.bak" -> "dnsbckup.1.bak",
// "dnsbckup.2.bak", ...), without replacing anything, then creates the file
// exclusively, refusing any name that exists, a link included. Returns the
// handle, open for writing and shared for reading only, or
// INVALID_HANDLE_VALUE when the name cannot be freed or the file made. The
// change records what was done either way.
HANDLE CreateBackupFile(const char* path, BackupFolderChange* change);

// Writes the text's bytes and CR LF through the handle. Returns 1 when every
// byte was written, 0 otherwise (and for a null text).
int AppendLineToFile(HANDLE hFile, const char* text);

// Flushes the file to its disk and closes the handle, which is closed in any
// case. Returns 1 when both succeeded: a close alone does not report a write
// that failed late, as it may on a network share.
int CloseBackupFile(HANDLE hFile);

// Removes the file this run created and gives the earlier holder of the name
// its name back; the change is cleared. Names are only removed and moved, so
// nothing is ever written through a link.
void UndoBackupFolderChange(BackupFolderChange* change);
