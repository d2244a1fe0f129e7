// A fresh directory for one test's files, removed with its files afterwards.
#pragma once

#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/whole_files.h"

namespace tv::test {

// A path of this machine as the program sees it: "Z:" and backslashes.
inline std::string WindowsPathOf(const std::string& posix) {
  std::string text = "Z:" + posix;
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = ::testing::TempDir() + "tolvane-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // Removes everything inside, directories and links included (links
  // themselves, never what they point to).
  ~TempDirectory() {
    if (path_.empty()) return;
    nftw(
        path_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return std::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The directory, and a file in it, as the program sees them.
  std::string WindowsPath() const { return WindowsPathOf(path_); }
  std::string WindowsFile(const std::string& name) const { return WindowsPath() + "\\" + name; }

 private:
  std::string path_;
};

}  // namespace tv::test
