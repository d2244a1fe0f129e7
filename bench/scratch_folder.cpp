#include "bench/scratch_folder.h"

#include <ftw.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdio>
#include <cstdlib>

#include "platform/linux/posix_path.h"

namespace tv::bench {
namespace {

std::string g_folder;
bool g_inMemory = false;

bool IsTmpfs(const char* path) {
  struct statfs status;
  return statfs(path, &status) == 0 && status.f_type == TMPFS_MAGIC;
}

}  // namespace

bool MakeScratchFolder() {
  std::string parent = "/dev/shm";
  g_inMemory = IsTmpfs(parent.c_str());
  if (!g_inMemory) {
    const char* tmpdir = std::getenv("TMPDIR");
    parent = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    g_inMemory = IsTmpfs(parent.c_str());
  }
  std::string pattern = parent + "/tolvane-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return false;
  g_folder = pattern;
  return true;
}

void RemoveScratchFolder() {
  if (g_folder.empty()) return;
  nftw(
      g_folder.c_str(), [](const char* path, const struct stat*, int, FTW*) { return std::remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
  g_folder.clear();
}

const std::string& ScratchFolder() { return g_folder; }

const char* ScratchFolderKind() { return g_inMemory ? "tmpfs" : "disk"; }

std::string ScratchFolderAsWindowsPath() { return WindowsPathFromPosix(g_folder); }

}  // namespace tv::bench
