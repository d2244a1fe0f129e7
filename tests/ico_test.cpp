// The committed icon files: every group icon holds the images the program
// ships, in the order and format the resource compiler and the Linux build
// both read.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/resource.h"
#include "support/temp_directory.h"

namespace {

struct IconFileCase {
  int id;
  const char* file;
};

void PrintTo(const IconFileCase& c, std::ostream* os) { *os << c.file; }

constexpr IconFileCase kIconFiles[] = {
#define TV_ICON(id, file) {id, file},
#include "resources/icons.def"
#undef TV_ICON
};

std::vector<uint8_t> ReadAll(const std::string& path) {
  const std::string bytes = tv::test::ReadWholeFile(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

struct ExpectedImage {
  int size;
  int depth;
};

// Every depth from fewest colours up, each from the largest size down.
constexpr ExpectedImage kExpectedImages[15] = {{256, 4},  {48, 4},  {32, 4},  {24, 4},  {16, 4},  //
                                               {256, 8},  {48, 8},  {32, 8},  {24, 8},  {16, 8},  //
                                               {256, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32}};

size_t Stride(int width, int bits) { return static_cast<size_t>((width * bits + 31) / 32) * 4; }

class IcoFileTest : public ::testing::TestWithParam<IconFileCase> {};

TEST_P(IcoFileTest, DirectoryListsTheShippedImagesInOrder) {
  const std::vector<uint8_t> ico = ReadAll(std::string(TOLVANE_ICON_DIR) + "/" + GetParam().file);
  ASSERT_GE(ico.size(), 6u + 15 * 16) << GetParam().file;
  EXPECT_EQ(Le16(ico, 0), 0u);
  EXPECT_EQ(Le16(ico, 2), 1u) << "type: icon";
  ASSERT_EQ(Le16(ico, 4), 15u) << "image count";

  size_t expectedOffset = 6 + 15 * 16;
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const size_t entry = 6 + 16 * static_cast<size_t>(i);
    const ExpectedImage& want = kExpectedImages[i];
    EXPECT_EQ(ico[entry + 0], want.size == 256 ? 0 : want.size) << "width";
    EXPECT_EQ(ico[entry + 1], want.size == 256 ? 0 : want.size) << "height";
    EXPECT_EQ(ico[entry + 2], want.depth == 4 ? 16 : 0) << "colour count";
    EXPECT_EQ(ico[entry + 3], 0);
    EXPECT_EQ(Le16(ico, entry + 4), 1u) << "planes";
    EXPECT_EQ(Le16(ico, entry + 6), static_cast<uint32_t>(want.depth)) << "bits per pixel";
    const uint32_t bytes = Le32(ico, entry + 8);
    const uint32_t offset = Le32(ico, entry + 12);
    EXPECT_EQ(offset, expectedOffset) << "images follow each other";
    ASSERT_LE(size_t{offset} + bytes, ico.size());
    expectedOffset = size_t{offset} + bytes;

    if (want.size == 256) {
      static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
      ASSERT_GE(bytes, 33u);
      EXPECT_TRUE(std::equal(kPng, kPng + 8, ico.begin() + offset)) << "PNG signature";
      EXPECT_EQ(Be32(ico, offset + 12), 0x49484452u) << "IHDR first";
      EXPECT_EQ(Be32(ico, offset + 16), 256u);
      EXPECT_EQ(Be32(ico, offset + 20), 256u);
      EXPECT_EQ(ico[offset + 24], 8) << "8 bits a channel";
      EXPECT_EQ(ico[offset + 25], 6) << "RGBA";
    } else {
      ASSERT_GE(bytes, 40u);
      EXPECT_EQ(Le32(ico, offset), 40u) << "BITMAPINFOHEADER";
      EXPECT_EQ(Le32(ico, offset + 4), static_cast<uint32_t>(want.size));
      EXPECT_EQ(Le32(ico, offset + 8), static_cast<uint32_t>(2 * want.size)) << "colour image and mask";
      EXPECT_EQ(Le16(ico, offset + 12), 1u);
      EXPECT_EQ(Le16(ico, offset + 14), static_cast<uint32_t>(want.depth));
      EXPECT_EQ(Le32(ico, offset + 16), 0u) << "uncompressed";
      const size_t palette = want.depth == 32 ? 0 : (size_t{1} << want.depth) * 4;
      EXPECT_EQ(bytes, 40 + palette + Stride(want.size, want.depth) * want.size + Stride(want.size, 1) * want.size);
    }
  }
  EXPECT_EQ(expectedOffset, ico.size()) << "nothing after the last image";
}

INSTANTIATE_TEST_SUITE_P(ShippedIcons, IcoFileTest, ::testing::ValuesIn(kIconFiles), [](const auto& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
});

}  // namespace
