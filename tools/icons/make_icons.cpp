// Draws the program's three icons and writes them as .ico files into the
// directory given on the command line. The file names are the resource
// list's own, so the generator and the resources cannot disagree.
//   make_icons <output directory>
#include <cstdio>
#include <string>

#include "resources/resource.h"
#include "tools/icons/artwork.h"
#include "tools/icons/ico.h"

namespace {

struct Target {
  int id;
  const char* file;
};

constexpr Target kTargets[] = {
#define TV_ICON(id, file) {id, file},
#include "resources/icons.def"
#undef TV_ICON
};

bool ArtworkFor(int id, tv::icons::Artwork* artwork) {
  switch (id) {
    case IDR_MAINFRAME: *artwork = tv::icons::Artwork::kEmblem; return true;
    case IDI_GREEN_CHECK: *artwork = tv::icons::Artwork::kGreenCheck; return true;
    case IDI_RED_CROSS: *artwork = tv::icons::Artwork::kRedCross; return true;
    default: return false;
  }
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  for (const Target& target : kTargets) {
    tv::icons::Artwork artwork;
    if (!ArtworkFor(target.id, &artwork)) {
      std::fprintf(stderr, "no artwork for icon %d\n", target.id);
      return 1;
    }
    const std::string path = std::string(argv[1]) + "/" + target.file;
    if (!WriteFile(path, tv::icons::BuildIcoFile([artwork](int size) { return tv::icons::Draw(artwork, size); }))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
