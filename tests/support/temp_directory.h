// A fresh directory for one test's files, removed with its files afterwards,
// and small helpers to read and write whole files.
#pragma once

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tv::test {

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// What a folder holds, name by name: "file:" and the bytes, "dir", or
// "link:" and where the link points. Links are described, never followed.
inline std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return contents;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) continue;
    if (S_ISLNK(status.st_mode)) {
      char target[4096];
      const ssize_t length = readlink(path.c_str(), target, sizeof target);
      contents[name] = "link:" + std::string(target, length > 0 ? static_cast<size_t>(length) : 0);
    } else if (S_ISDIR(status.st_mode)) {
      contents[name] = "dir";
    } else {
      contents[name] = "file:" + ReadWholeFile(path);
    }
  }
  closedir(dir);
  return contents;
}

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
