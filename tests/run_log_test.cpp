// The log of scripted runs on disk: what a run appends to what earlier runs
// left, in one write, and what it opens.
#include "app/run_log.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/linux/syscalls.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

int g_writes = 0;

BOOL WINAPI CountedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  ++g_writes;
  return kDefaultSystemCalls.WriteFile(file, buffer, size, written, overlapped);
}

struct AppendRow {
  const char* name;
  std::string before;  // what earlier runs left
  const char* lineEnd;
  bool readable;  // the log was opened with a right to read
  std::string after;
};

const AppendRow kAppendRows[] = {
    {"NewLog", "", "\n", true, "next\n"},
    {"AfterAWholeLine", "one\n", "\n", true, "one\nnext\n"},
    {"AfterACutLine", "on", "\n", true, "on\t\nnext\n"},
    {"AfterACutLineCrLf", "on", "\r\n", true, "on\t\r\nnext\r\n"},
    {"AfterAWholeLineCrLf", "one\r\n", "\r\n", true, "one\r\nnext\r\n"},
    // Cut between its CR and its LF: not ended either.
    {"BetweenCrAndLf", "one\r", "\r\n", true, "one\r\t\r\nnext\r\n"},
    // A log that may only be appended to cannot be looked at.
    {"AfterACutLineUnread", "on", "\n", false, "onnext\n"},
};

class AppendRows : public ::testing::TestWithParam<AppendRow> {};

TEST_P(AppendRows, EndACutLineFirstInTheSameWrite) {
  const AppendRow& row = GetParam();
  TempDirectory dir;
  const std::string path = dir.File("run.log");
  if (!row.before.empty()) WriteWholeFile(path, row.before);
  const std::wstring wide(path.begin(), path.end());
  const DWORD access = row.readable ? GENERIC_READ | FILE_APPEND_DATA : FILE_APPEND_DATA;
  HANDLE log = CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  g_writes = 0;
  {
    ScopedSystemCall counted(g_systemCalls.WriteFile, &CountedWriteFile);
    EXPECT_TRUE(AppendRunLine(log, std::string("next") + row.lineEnd, row.lineEnd));
  }
  EXPECT_EQ(g_writes, 1) << "one write: lines of runs at once never interleave";
  EXPECT_TRUE(CloseHandle(log));
  EXPECT_EQ(ReadWholeFile(path), row.after);
}

INSTANTIATE_TEST_SUITE_P(Logs, AppendRows, ::testing::ValuesIn(kAppendRows), RowName());

TEST(OpenRunLog, OpensAFileToReadAndAppendAndCreatesAMissingOne) {
  TempDirectory dir;
  const std::string path = dir.File("new.log");
  HANDLE log = INVALID_HANDLE_VALUE;
  ASSERT_EQ(OpenRunLog(std::wstring(path.begin(), path.end()), &log), LogOpening::kOpened);
  EXPECT_TRUE(AppendRunLine(log, "a\n", "\n"));
  EXPECT_TRUE(AppendRunLine(log, "b\n", "\n"));
  EXPECT_TRUE(CloseHandle(log));
  EXPECT_EQ(ReadWholeFile(path), "a\nb\n");
}

TEST(OpenRunLog, LeavesNothingOpenForWhatIsNoFile) {
  HANDLE log = nullptr;
  EXPECT_EQ(OpenRunLog(L"/dev/null", &log), LogOpening::kNotAFile);
  EXPECT_EQ(log, INVALID_HANDLE_VALUE);
  TempDirectory dir;
  EXPECT_EQ(OpenRunLog(std::wstring(dir.path().begin(), dir.path().end()), &log), LogOpening::kFailed);
  EXPECT_EQ(log, INVALID_HANDLE_VALUE);
}

}  // namespace
}  // namespace tv::test
