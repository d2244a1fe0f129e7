// Kernel32's conversions in the build without Windows: text between UTF-16
// and the code pages, and MulDiv's scaling of integers.
#include <gtest/gtest.h>

#include "platform/linux/syscalls.h"

namespace {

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

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  const struct {
    int number, numerator, denominator, result;
  } cases[] = {{10, 96, 72, 13}, {10, 97, 72, 13}, {10, 120, 72, 17}, {10, 192, 72, 27},
               {8, 96, 72, 11},  {1, 1, 2, 1},     {-1, 1, 2, -1},    {3, 1, 2, 2},
               {5, 1, -2, -3},   {7, 0, 3, 0},     {1, 1, 0, -1},     {0x7FFFFFFF, 2, 1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(::MulDiv(c.number, c.numerator, c.denominator), c.result)
        << c.number << "*" << c.numerator << "/" << c.denominator;
  }
}

}  // namespace
