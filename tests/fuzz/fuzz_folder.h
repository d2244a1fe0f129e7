// What the fuzz targets that write files share: a folder of the process's
// own under $TMPDIR (or /tmp), removed with everything in it when the
// process ends, and the way a target reports a broken rule.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tv::fuzz {

// Says what broke and aborts, which libFuzzer records as a finding.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// Removes what the folder holds, folders inside it included, and keeps it.
inline void EmptyFolder(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      EmptyFolder(path);
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }
  closedir(dir);
}

inline std::string& FuzzFolderPath() {
  static std::string path;
  return path;
}

// Makes the folder, once per process, and gives its path; fails with
// `purpose` in the message when it cannot be made.
inline const std::string& MakeFuzzFolder(const std::string& purpose) {
  std::string& folder = FuzzFolderPath();
  if (!folder.empty()) return folder;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tolvane-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Fail("no folder for " + purpose);
  folder = pattern;
  std::atexit([] {
    EmptyFolder(FuzzFolderPath());
    rmdir(FuzzFolderPath().c_str());
  });
  return folder;
}

}  // namespace tv::fuzz
