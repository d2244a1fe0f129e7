// Bytes and wide text in the build without Windows.
#include "platform/linux/text_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "support/row_name.h"

namespace {

using tv::test::PrintTo;

struct CodecRow {
  const char* name;
  std::string bytes;
  std::wstring wide;
};

// Valid UTF-8 decodes to its characters; every byte of a sequence that is
// not valid UTF-8 becomes a unit of its own in U+DC80..U+DCFF.
const CodecRow kRows[] = {
    {"Ascii", "C:\\logs\\run.log", L"C:\\logs\\run.log"},
    {"TwoBytes", "caf\xC3\xA9", L"caf\u00E9"},
    {"ThreeBytes", "\xE2\x82\xAC", L"\u20AC"},
    {"FourBytes", "\xF0\x9F\x98\x80", L"\U0001F600"},
    {"Latin1Byte", "caf\xE9", std::wstring(L"caf") + wchar_t(0xDCE9)},
    {"Overlong", "\xC0\xAF", std::wstring() + wchar_t(0xDCC0) + wchar_t(0xDCAF)},
    {"EncodedSurrogate", "\xED\xA0\x80", std::wstring() + wchar_t(0xDCED) + wchar_t(0xDCA0) + wchar_t(0xDC80)},
    {"PastU10FFFF", "\xF4\x90\x80\x80",
     std::wstring() + wchar_t(0xDCF4) + wchar_t(0xDC90) + wchar_t(0xDC80) + wchar_t(0xDC80)},
    {"CutShort", "a\xE2\x82", std::wstring(L"a") + wchar_t(0xDCE2) + wchar_t(0xDC82)},
    {"LeadWithoutFollower", "\xC3(", std::wstring() + wchar_t(0xDCC3) + L"("},
    {"NulInside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
};

class CodecRows : public ::testing::TestWithParam<CodecRow> {};

TEST_P(CodecRows, DecodesAndEncodesBackExactly) {
  EXPECT_EQ(tv::WideFromBytes(GetParam().bytes), GetParam().wide);
  EXPECT_EQ(tv::BytesFromWide(GetParam().wide), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, CodecRows, ::testing::ValuesIn(kRows), tv::test::RowName());

TEST(TextCodec, UnitsThatAreNoCharacterBecomeTheReplacementCharacter) {
  const std::wstring wide = std::wstring(L"a") + wchar_t(0xD800) + wchar_t(0xDC7F) + wchar_t(0x110000);
  EXPECT_EQ(tv::BytesFromWide(wide), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
