// 16-bit text in the system's code page only where it reads back exactly:
// under this build's UTF-8 code page and under one of one byte a character
// that writes what it lacks as a near character or "?".
#include "repair/exact_ansi_text.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "fakes/fake_code_page.h"
#include "support/row_name.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

struct TextCase {
  const char* name;
  bool singleByte;  // under the code page of one byte a character, else UTF-8
  std::wstring text;
  bool exact;
  std::string bytes;  // when exact
};

class ExactTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ExactTextTest, GivesBytesOnlyWhenTheyReadBackAlike) {
  const TextCase& c = GetParam();
  std::string bytes = "untouched";
  bool exact = false;
  if (c.singleByte) {
    FakeCodePage codePage;
    exact = ToAnsiExactly(c.text.data(), c.text.size(), &bytes);
  } else {
    exact = ToAnsiExactly(c.text.data(), c.text.size(), &bytes);
  }
  EXPECT_EQ(exact, c.exact);
  if (c.exact) {
    EXPECT_EQ(bytes, c.bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ExactTextTest,
                         ::testing::Values(TextCase{"Empty", false, L"", true, ""},
                                           TextCase{"Ascii", false, L"85.255.112.10", true, "85.255.112.10"},
                                           TextCase{"AnyCharacterInUtf8", false, L"\u0101\u4E00", true,
                                                    "\xC4\x81\xE4\xB8\x80"},
                                           TextCase{"ALoneSurrogateInUtf8", false, L"a\xD800", false, ""},
                                           TextCase{"ACharacterTheCodePageHas", true, L"caf\u00E9", true, "caf\xE9"},
                                           // Best fit would write "a": refused.
                                           TextCase{"ACharacterItOnlyApproximates", true, L"\u0101", false, ""},
                                           // The default character would stand in: refused.
                                           TextCase{"ACharacterItLacks", true, L"85.255.112.10,\u4E00", false, ""},
                                           TextCase{"AQuestionMarkOfItsOwn", true, L"?", true, "?"}),
                         RowName());

}  // namespace
}  // namespace tv::test
