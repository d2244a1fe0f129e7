// 8-bit formatting on Linux: the table the Windows build runs under Wine
// too, so both write the same bytes.
#include "platform/format_text.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "format_text_cases.h"
#include "support/row_name.h"

namespace {

using tv::cases::FormatTextCase;
using tv::cases::kBufferSize;

class FormatTextTest : public ::testing::TestWithParam<FormatTextCase> {};

TEST_P(FormatTextTest, WritesTheWholeTextOrNothing) {
  const FormatTextCase& c = GetParam();
  char buffer[kBufferSize];
  std::memset(buffer, '#', sizeof buffer);
  buffer[kBufferSize - 1] = '\0';
  const std::string before(buffer);

  EXPECT_EQ(c.format(buffer, c.capacity), c.result);
  EXPECT_EQ(std::string(buffer), c.text != nullptr ? std::string(c.text) : before);
  // Nothing beyond the capacity it was given.
  if (c.capacity < kBufferSize - 1) {
    EXPECT_EQ(std::string(buffer + c.capacity), before.substr(c.capacity));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTextTest, ::testing::ValuesIn(tv::cases::kFormatTextCases),
                         tv::test::RowName());

}  // namespace
