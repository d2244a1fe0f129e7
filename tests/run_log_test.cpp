// The log of scripted runs on disk: what a run appends to what earlier runs
// left, in one write and under the file's lock, and what it opens.
#include "app/run_log.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

// A header of two fields, with either line end.
const std::string kHeader = "time\thost\n";
const std::string kHeaderCrLf = "time\thost\r\n";

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

HANDLE OpenToReadAndAppend(const std::string& path) {
  return CreateFileW(Wide(path).c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The calls of the log's lock, reads and writes, in order.
std::vector<std::string> g_calls;
OVERLAPPED g_lockedAt;
DWORD g_lockedLength = 0;

BOOL WINAPI RecordedLockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high,
                               LPOVERLAPPED overlapped) {
  g_calls.push_back(flags == LOCKFILE_EXCLUSIVE_LOCK ? "LockFileEx exclusive, waiting" : "LockFileEx other");
  g_lockedAt = *overlapped;
  g_lockedLength = high == 0 ? low : 0;
  return kDefaultSystemCalls.LockFileEx(file, flags, reserved, low, high, overlapped);
}

BOOL WINAPI RecordedUnlockFileEx(HANDLE file, DWORD reserved, DWORD low, DWORD high, LPOVERLAPPED overlapped) {
  const bool same = overlapped->Offset == g_lockedAt.Offset && overlapped->OffsetHigh == g_lockedAt.OffsetHigh &&
                    high == 0 && low == g_lockedLength;
  g_calls.push_back(same ? "UnlockFileEx" : "UnlockFileEx of another range");
  return kDefaultSystemCalls.UnlockFileEx(file, reserved, low, high, overlapped);
}

BOOL WINAPI RecordedReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped) {
  g_calls.push_back("ReadFile");
  return kDefaultSystemCalls.ReadFile(file, buffer, size, read, overlapped);
}

BOOL WINAPI RecordedWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  g_calls.push_back("WriteFile");
  return kDefaultSystemCalls.WriteFile(file, buffer, size, written, overlapped);
}

class RecordedLog {
 public:
  RecordedLog() { g_calls.clear(); }

 private:
  ScopedSystemCalls slots_{
      {g_systemCalls.LockFileEx, &RecordedLockFileEx},
      {g_systemCalls.UnlockFileEx, &RecordedUnlockFileEx},
      {g_systemCalls.ReadFile, &RecordedReadFile},
      {g_systemCalls.WriteFile, &RecordedWriteFile},
  };
};

size_t Count(const std::string& call) {
  size_t count = 0;
  for (const std::string& made : g_calls) count += made == call ? 1 : 0;
  return count;
}

struct AppendRow {
  const char* name;
  std::string before;  // what earlier runs left
  const char* lineEnd;
  std::string after;
};

const AppendRow kAppendRows[] = {
    {"NewLog", "", "\n", kHeader + "next\n"},
    {"NewLogCrLf", "", "\r\n", kHeaderCrLf + "next\r\n"},
    {"AfterTheHeaderAlone", kHeader, "\n", kHeader + "next\n"},
    {"AfterAWholeLine", kHeader + "one\n", "\n", kHeader + "one\nnext\n"},
    {"AfterAWholeLineCrLf", kHeaderCrLf + "one\r\n", "\r\n", kHeaderCrLf + "one\r\nnext\r\n"},
    {"AfterACutLine", kHeader + "on", "\n", kHeader + "on\t\nnext\n"},
    {"AfterACutLineCrLf", kHeaderCrLf + "on", "\r\n", kHeaderCrLf + "on\t\r\nnext\r\n"},
    // Cut between its CR and its LF: not ended either.
    {"BetweenCrAndLf", kHeaderCrLf + "one\r", "\r\n", kHeaderCrLf + "one\r\t\r\nnext\r\n"},
    // The first run's header and line were cut short (a full disk): the
    // header is made whole, never ended as a cut line, which would leave a
    // first line that is no header.
    {"AHeaderCutShort", "time\th", "\n", kHeader + "next\n"},
    {"AHeaderCutAtOneByte", "t", "\n", kHeader + "next\n"},
    {"AHeaderWithoutItsLineEnd", "time\thost", "\n", kHeader + "next\n"},
    {"AHeaderCutBetweenCrAndLf", "time\thost\r", "\r\n", kHeaderCrLf + "next\r\n"},
};

class AppendRows : public ::testing::TestWithParam<AppendRow> {};

TEST_P(AppendRows, WriteWhatTheLogLacksAndTheLineInOneWriteUnderTheLock) {
  const AppendRow& row = GetParam();
  const std::string header = row.lineEnd == std::string("\n") ? kHeader : kHeaderCrLf;
  TempDirectory dir;
  const std::string path = dir.File("run.log");
  if (!row.before.empty()) WriteWholeFile(path, row.before);
  HANDLE log = OpenToReadAndAppend(path);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  {
    RecordedLog recorded;
    EXPECT_EQ(AppendRunLine(log, header, std::string("next") + row.lineEnd, row.lineEnd), LogAppending::kAppended);
  }
  EXPECT_EQ(Count("WriteFile"), 1u) << "one write: lines of runs at once never interleave";
  ASSERT_GE(g_calls.size(), 3u);
  EXPECT_EQ(g_calls.front(), "LockFileEx exclusive, waiting") << "nothing is read before the lock is held";
  EXPECT_EQ(g_calls[g_calls.size() - 2], "WriteFile");
  EXPECT_EQ(g_calls.back(), "UnlockFileEx") << "written before the lock is given up";
  EXPECT_TRUE(CloseHandle(log));
  EXPECT_EQ(ReadWholeFile(path), row.after);
}

INSTANTIATE_TEST_SUITE_P(Logs, AppendRows, ::testing::ValuesIn(kAppendRows), RowName());

// The lock covers one byte far beyond any log's end: Windows' locks keep
// everyone else from reading the range, and readers of the log must never
// meet them.
TEST(AppendRunLine, LocksAByteNoLogReaches) {
  TempDirectory dir;
  HANDLE log = OpenToReadAndAppend(dir.File("run.log"));
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  {
    RecordedLog recorded;
    EXPECT_EQ(AppendRunLine(log, kHeader, "next\n", "\n"), LogAppending::kAppended);
  }
  EXPECT_EQ(g_lockedLength, 1u);
  EXPECT_GE(g_lockedAt.OffsetHigh, 0x40000000u) << "at least 2^62 bytes in";
  EXPECT_LT(g_lockedAt.OffsetHigh, 0x80000000u) << "a positive offset, whoever reads it as signed";
  EXPECT_EQ(Count("UnlockFileEx"), 1u);
  EXPECT_TRUE(CloseHandle(log));
}

// Whatever is no log of ours is left as it is: a file of someone else's, a
// log of the other line end, or one a person edited the header of.
struct ForeignRow {
  const char* name;
  std::string content;
};

const ForeignRow kForeignRows[] = {
    {"SomeText", "Dear diary\n"},
    {"OneByte", "x"},
    {"AnEmptyFirstLine", "\ntime\thost\n"},
    {"TheOtherLineEnd", "time\thost\r\nnext\r\n"},
    {"AFieldMore", "time\thost\tmore\n"},
    {"TheOldKeyValueLines", "time=2024-05-01T12:34:56Z\thost=PC-0042\n"},
    {"AHeaderCutAndEnded", "time\tho\t\nnext\n"},
};

class ForeignRows : public ::testing::TestWithParam<ForeignRow> {};

TEST_P(ForeignRows, AreNoLogAndStayUnchanged) {
  TempDirectory dir;
  const std::string path = dir.File("run.log");
  WriteWholeFile(path, GetParam().content);
  HANDLE log = INVALID_HANDLE_VALUE;
  EXPECT_EQ(OpenRunLog(Wide(path), kHeader, &log), LogOpening::kNotALog);
  EXPECT_EQ(log, INVALID_HANDLE_VALUE);
  // A run that opened it as a log, before someone else put this in its
  // place, writes nothing either.
  log = OpenToReadAndAppend(path);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  {
    RecordedLog recorded;
    EXPECT_EQ(AppendRunLine(log, kHeader, "next\n", "\n"), LogAppending::kNotALog);
  }
  EXPECT_EQ(Count("WriteFile"), 0u);
  EXPECT_EQ(g_calls.back(), "UnlockFileEx");
  EXPECT_TRUE(CloseHandle(log));
  EXPECT_EQ(ReadWholeFile(path), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignRows, ::testing::ValuesIn(kForeignRows), RowName());

TEST(OpenRunLog, TakesAnEmptyFileOrALogOrAHeaderCutShortAndLooksUnderTheLock) {
  TempDirectory dir;
  for (const std::string& content : {std::string(), kHeader, kHeader + "one\n" + "tw", std::string("time\tho")}) {
    const std::string path = dir.File("run.log");
    WriteWholeFile(path, content);
    HANDLE log = INVALID_HANDLE_VALUE;
    {
      RecordedLog recorded;
      EXPECT_EQ(OpenRunLog(Wide(path), kHeader, &log), LogOpening::kOpened) << content;
    }
    EXPECT_EQ(g_calls.front(), "LockFileEx exclusive, waiting");
    EXPECT_EQ(g_calls.back(), "UnlockFileEx") << "the lock is not kept through the run";
    EXPECT_GE(Count("ReadFile"), 1u);
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(log));
    EXPECT_EQ(ReadWholeFile(path), content) << "opening writes nothing";
  }
}

TEST(OpenRunLog, OpensAFileToReadAndAppendAndCreatesAMissingOne) {
  TempDirectory dir;
  const std::string path = dir.File("new.log");
  HANDLE log = INVALID_HANDLE_VALUE;
  ASSERT_EQ(OpenRunLog(Wide(path), kHeader, &log), LogOpening::kOpened);
  EXPECT_EQ(ReadWholeFile(path), "");
  EXPECT_EQ(AppendRunLine(log, kHeader, "a\n", "\n"), LogAppending::kAppended);
  EXPECT_EQ(AppendRunLine(log, kHeader, "b\n", "\n"), LogAppending::kAppended);
  EXPECT_TRUE(CloseHandle(log));
  EXPECT_EQ(ReadWholeFile(path), kHeader + "a\nb\n");
}

TEST(OpenRunLog, LeavesNothingOpenForWhatIsNoFile) {
  HANDLE log = nullptr;
  EXPECT_EQ(OpenRunLog(L"/dev/null", kHeader, &log), LogOpening::kNotAFile);
  EXPECT_EQ(log, INVALID_HANDLE_VALUE);
  TempDirectory dir;
  EXPECT_EQ(OpenRunLog(Wide(dir.path()), kHeader, &log), LogOpening::kFailed);
  EXPECT_EQ(log, INVALID_HANDLE_VALUE);
}

BOOL WINAPI FailingLockFileEx(HANDLE, DWORD, DWORD, DWORD, DWORD, LPOVERLAPPED) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

// Without the lock nothing is decided: a log on a file system that cannot
// lock is no log the run can keep whole.
TEST(RunLog, ALockThatFailsLeavesTheFileAsItWasAndSaysWhy) {
  TempDirectory dir;
  const std::string path = dir.File("run.log");
  ScopedSystemCall failing(g_systemCalls.LockFileEx, &FailingLockFileEx);
  HANDLE log = INVALID_HANDLE_VALUE;
  EXPECT_EQ(OpenRunLog(Wide(path), kHeader, &log), LogOpening::kFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(log, INVALID_HANDLE_VALUE);
  log = OpenToReadAndAppend(path);
  ASSERT_NE(log, INVALID_HANDLE_VALUE);
  EXPECT_EQ(AppendRunLine(log, kHeader, "next\n", "\n"), LogAppending::kFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_TRUE(CloseHandle(log));
  EXPECT_EQ(ReadWholeFile(path), "");
}

// Two first runs at once: the second run, in a process of its own, appends
// while the first has looked at the empty log and not yet written. Under
// the lock it waits, then finds the first one's header.
std::string g_racePath;
bool g_raced = false;

BOOL WINAPI ReadWhileAnotherRunAppends(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped) {
  const BOOL result = kDefaultSystemCalls.ReadFile(file, buffer, size, read, overlapped);
  if (g_raced) return result;
  g_raced = true;
  const pid_t second = fork();
  if (second == 0) {
    alarm(20);
    HANDLE own = OpenToReadAndAppend(g_racePath);
    const bool ok = own != INVALID_HANDLE_VALUE &&
                    AppendRunLine(own, kHeader, "second\n", "\n") == LogAppending::kAppended && CloseHandle(own);
    _exit(ok ? 0 : 1);
  }
  // Time enough for the second run to write, were it not held up.
  for (int wait = 0; wait < 30 && second > 0; ++wait) {
    if (waitpid(second, nullptr, WNOHANG) == second) break;
    usleep(10 * 1000);
  }
  return result;
}

TEST(AppendRunLine, TwoFirstRunsAtOnceGiveOneHeaderBeforeEveryLine) {
  TempDirectory dir;
  g_racePath = dir.File("run.log");
  g_raced = false;
  HANDLE first = OpenToReadAndAppend(g_racePath);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  {
    ScopedSystemCall racing(g_systemCalls.ReadFile, &ReadWhileAnotherRunAppends);
    EXPECT_EQ(AppendRunLine(first, kHeader, "first\n", "\n"), LogAppending::kAppended);
  }
  EXPECT_TRUE(CloseHandle(first));
  int status = -1;
  // Reaped already when it was not held up; else it ends now.
  while (wait(&status) > 0) {
  }
  EXPECT_EQ(ReadWholeFile(g_racePath), kHeader + "first\nsecond\n");
}

}  // namespace
}  // namespace tv::test
