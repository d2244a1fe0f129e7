// Bytes and wide text in the build without Windows, and the code-page
// conversions that stand on them.
#include "platform/linux/text_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/syscalls.h"

#include "support/row_name.h"

namespace {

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

// The Windows-named conversions: both code pages are UTF-8 here.
TEST(CodePageConversions, TakeTheAnsiCodePageAndUtf8AsUtf8) {
  for (UINT codePage : {static_cast<UINT>(CP_ACP), static_cast<UINT>(CP_UTF8)}) {
    SCOPED_TRACE(codePage);
    const wchar_t wide[] = L"Z:\\caf\u00E9";
    char bytes[16] = {};
    ASSERT_EQ(WideCharToMultiByte(codePage, 0, wide, -1, nullptr, 0, nullptr, nullptr), 9);
    ASSERT_EQ(WideCharToMultiByte(codePage, 0, wide, -1, bytes, sizeof bytes, nullptr, nullptr), 9);
    EXPECT_STREQ(bytes, "Z:\\caf\xC3\xA9");
    wchar_t back[16] = {};
    ASSERT_EQ(MultiByteToWideChar(codePage, 0, bytes, -1, nullptr, 0), 8);
    ASSERT_EQ(MultiByteToWideChar(codePage, 0, bytes, -1, back, 16), 8);
    EXPECT_STREQ(back, wide);
  }
}

TEST(CodePageConversions, FailWithoutRoomOrWithADefaultCharacter) {
  char bytes[4];
  BOOL usedDefault = FALSE;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"caf\u00E9", -1, bytes, sizeof bytes, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // As on a Windows whose code page is UTF-8: no default character for it.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a", -1, bytes, sizeof bytes, nullptr, &usedDefault), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WideCharToMultiByte(1252, 0, L"a", -1, bytes, sizeof bytes, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
