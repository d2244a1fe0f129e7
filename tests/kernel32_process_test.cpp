// The command line, the computer's name and the clock of the build without
// Windows.
#include "platform/linux/kernel32_process.h"

#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "platform/linux/syscalls.h"
#include "platform/linux/text_codec.h"
#include "support/row_name.h"

namespace {

using tv::test::PrintTo;

using Arguments = std::vector<std::wstring>;

// Each set of arguments, joined into a Windows command line, splits back into
// exactly the same arguments under Microsoft's rules.
struct RoundTrip {
  const char* name;
  Arguments arguments;
};

const RoundTrip kRoundTrips[] = {
    {"OneSwitch", {L"/usr/bin/tolvane", L"--check"}},
    {"BlanksInProgramAndLog", {L"/opt/my tools/tolvane", L"--log", L"/var/log/dns checks.log"}},
    {"EmptyArgument", {L"tolvane", L""}},
    {"Backslashes", {L"tolvane", L"a\\b", L"a\\\\b\\"}},
    {"TrailingBackslash", {L"tolvane", L"trailing backslash\\"}},
    {"Quotes", {L"tolvane", L"say \"hi\"", L"\\\"", L"\"\""}},
    {"BackslashesBeforeQuotes", {L"tolvane", L"a\\\"b c", L"x\\\\\"y"}},
    {"TabAndLineBreak", {L"tolvane", L"tab\there", L"new\nline"}},
    {"NonAscii", {L"tolvane", L"caf\u00E9"}},
};

class RoundTrips : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTrips, SplitBackIntoTheSameArguments) {
  const Arguments& arguments = GetParam().arguments;
  EXPECT_EQ(tv::SplitCommandLine(tv::JoinCommandLine(arguments).c_str()), arguments);
}

INSTANTIATE_TEST_SUITE_P(Arguments, RoundTrips, ::testing::ValuesIn(kRoundTrips), tv::test::RowName());

TEST(CommandLine, IsThisProcesssOwnArguments) {
  Arguments own;
  for (const std::string& argument : ::testing::internal::GetArgvs()) own.push_back(tv::WideFromBytes(argument));
  EXPECT_EQ(tv::SplitCommandLine(GetCommandLineW()), own);
  EXPECT_EQ(GetCommandLineW(), GetCommandLineW()) << "one line for the process's life";
}

TEST(ComputerName, IsTheHostNameAndTellsTheRoomItNeeds) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const std::wstring want = tv::WideFromBytes(host);
  wchar_t name[256];
  DWORD size = 256;
  ASSERT_TRUE(GetComputerNameW(name, &size));
  EXPECT_EQ(std::wstring(name, size), want);
  size = static_cast<DWORD>(want.size());
  EXPECT_FALSE(GetComputerNameW(name, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, want.size() + 1);
}

// Milliseconds since 1970 by the clock GetSystemTime reads. time() would
// not do: it reads a coarser clock, which may not yet have turned the second
// that the precise one already has.
long long NowInMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

TEST(SystemTime, IsNowInUtc) {
  const long long before = NowInMilliseconds();
  SYSTEMTIME now{};
  GetSystemTime(&now);
  const long long after = NowInMilliseconds();
  std::tm utc{};
  utc.tm_year = now.wYear - 1900;
  utc.tm_mon = now.wMonth - 1;
  utc.tm_mday = now.wDay;
  utc.tm_hour = now.wHour;
  utc.tm_min = now.wMinute;
  utc.tm_sec = now.wSecond;
  ASSERT_LT(now.wMilliseconds, 1000);
  const long long read = static_cast<long long>(timegm(&utc)) * 1000 + now.wMilliseconds;
  EXPECT_GE(read, before);
  EXPECT_LE(read, after);
  EXPECT_EQ(utc.tm_wday, now.wDayOfWeek) << "timegm fills the weekday in";
}

}  // namespace
