// The folder the benchmarks write their files in: made for this run, in
// memory when the machine has a tmpfs, so that a walk times the product's
// writes and not a disk.
#pragma once

#include <string>

namespace tv::bench {

// Makes the folder under /dev/shm when that is a tmpfs, else under $TMPDIR
// or /tmp. False when none can be made.
bool MakeScratchFolder();

// Removes the folder with everything in it.
void RemoveScratchFolder();

// The folder's POSIX path; empty before it is made.
const std::string& ScratchFolder();

// Where it lies, in words, for the run's context: "tmpfs" or "disk".
const char* ScratchFolderKind();

// The same folder as the product sees it: "Z:" and backslashes.
std::string ScratchFolderAsWindowsPath();

}  // namespace tv::bench
