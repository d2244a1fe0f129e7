// The log line of a scripted run, against golden lines.
#include "app/log_line.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace tv {
namespace {

SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME time = {};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  time.wMilliseconds = 999;  // never shown
  return time;
}

struct GoldenRow {
  const char* name;
  RunRecord record;
  const char* lineEnd;
  std::string line;
};

std::ostream& operator<<(std::ostream& out, const GoldenRow& row) { return out << row.name; }

RunRecord Record(SYSTEMTIME time, const char* host, ScriptAction action, Verdict verdict,
                 std::vector<std::string> resolvers, std::vector<std::string> rogue, ScriptOutcome outcome,
                 const char* backup) {
  RunRecord record;
  record.time = time;
  record.host = host;
  record.action = action;
  record.verdict = verdict;
  record.resolvers = std::move(resolvers);
  record.rogue = std::move(rogue);
  record.outcome = outcome;
  record.backup = backup;
  return record;
}

const GoldenRow kRows[] = {
    {"CleanCheckEmptyRogue",
     Record(At(2024, 5, 1, 7, 8, 9), "PC-0042", ScriptAction::kCheck, Verdict::kClean, {"8.8.8.8", "8.8.4.4"}, {},
            {"none", 0}, ""),
     "\r\n",
     "time=2024-05-01T07:08:09Z\thost=PC-0042\taction=check\tverdict=clean\tresolvers=8.8.8.8,8.8.4.4\t"
     "rogue=\toutcome=none\texit=0\tbackup=\r\n"},
    {"AffectedCheck",
     Record(At(2012, 7, 9, 4, 0, 0), "PC-0042", ScriptAction::kCheck, Verdict::kAffected,
            {"85.255.112.36", "8.8.8.8", "64.28.176.1"}, {"85.255.112.36", "64.28.176.1"}, {"none", 1}, ""),
     "\r\n",
     "time=2012-07-09T04:00:00Z\thost=PC-0042\taction=check\tverdict=affected\t"
     "resolvers=85.255.112.36,8.8.8.8,64.28.176.1\trogue=85.255.112.36,64.28.176.1\toutcome=none\texit=1\t"
     "backup=\r\n"},
    {"UnreadableRepair",
     Record(At(2024, 12, 31, 23, 59, 59), "PC-0042", ScriptAction::kRepair, Verdict::kUnreadable, {}, {},
            {"none", 2}, ""),
     "\r\n",
     "time=2024-12-31T23:59:59Z\thost=PC-0042\taction=repair\tverdict=unreadable\tresolvers=\trogue=\t"
     "outcome=none\texit=2\tbackup=\r\n"},
    {"RebootWithBackupPathWithSpaces",
     Record(At(2024, 5, 1, 12, 34, 56), "PC-0042", ScriptAction::kRepair, Verdict::kAffected, {"85.255.112.36"},
            {"85.255.112.36"}, {"reboot", 3010}, "C:\\Documents and Settings\\admin\\dns backups\\dnsbckup.bak"),
     "\r\n",
     "time=2024-05-01T12:34:56Z\thost=PC-0042\taction=repair\tverdict=affected\tresolvers=85.255.112.36\t"
     "rogue=85.255.112.36\toutcome=reboot\texit=3010\t"
     "backup=C:\\Documents and Settings\\admin\\dns backups\\dnsbckup.bak\r\n"},
    {"FailedRepairLinuxLineEnd",
     Record(At(2024, 5, 1, 12, 34, 56), "build-host", ScriptAction::kRepair, Verdict::kAffected,
            {"85.255.112.36"}, {"85.255.112.36"}, {"failed", 1}, ""),
     "\n",
     "time=2024-05-01T12:34:56Z\thost=build-host\taction=repair\tverdict=affected\tresolvers=85.255.112.36\t"
     "rogue=85.255.112.36\toutcome=failed\texit=1\tbackup=\n"},
    {"Utf8HostAndPath",
     Record(At(2024, 5, 1, 12, 34, 56), "B\xC3\x9CRO-7", ScriptAction::kRepair, Verdict::kAffected,
            {"85.255.112.36"}, {"85.255.112.36"}, {"repaired", 0}, "D:\\Sicherung \xC3\xA4\\dnsbckup.bak"),
     "\r\n",
     "time=2024-05-01T12:34:56Z\thost=B\xC3\x9CRO-7\taction=repair\tverdict=affected\tresolvers=85.255.112.36\t"
     "rogue=85.255.112.36\toutcome=repaired\texit=0\tbackup=D:\\Sicherung \xC3\xA4\\dnsbckup.bak\r\n"},
    // Text that would end a field, the line, or a list's item.
    {"BreakingCharactersBecomeQuestionMarks",
     Record(At(2024, 5, 1, 12, 34, 56), "a\tb", ScriptAction::kRepair, Verdict::kAffected, {"1,2", "3\n4"},
            {"85.255.112.36"}, {"repaired", 0}, "/srv/new\nline\r/dnsbckup.bak"),
     "\n",
     "time=2024-05-01T12:34:56Z\thost=a?b\taction=repair\tverdict=affected\tresolvers=1?2,3?4\t"
     "rogue=85.255.112.36\toutcome=repaired\texit=0\tbackup=/srv/new?line?/dnsbckup.bak\n"},
};

class GoldenRows : public ::testing::TestWithParam<GoldenRow> {};

TEST_P(GoldenRows, FormatTheLineExactly) {
  EXPECT_EQ(FormatLogLine(GetParam().record, GetParam().lineEnd), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Lines, GoldenRows, ::testing::ValuesIn(kRows),
                         tv::test::RowName());

}  // namespace
}  // namespace tv
