// Whole files read and written, and what a folder holds, with nothing of a
// test framework: the unit tests and the fuzz targets share them.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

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

}  // namespace tv::test
