// The log line of a scripted run, against golden lines.
#include "app/log_line.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace tv {
namespace {

using tv::test::PrintTo;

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

const GoldenRow kRows[] = {
    {"CleanCheckEmptyRogue",
     {.time = At(2024, 5, 1, 7, 8, 9),
      .host = "PC-0042",
      .action = ScriptAction::kCheck,
      .verdict = Verdict::kClean,
      .resolvers = {"8.8.8.8", "8.8.4.4"},
      .rogue = {},
      .outcome = {"none", 0},
      .backup = ""},
     "\r\n",
     "time=2024-05-01T07:08:09Z\thost=PC-0042\taction=check\tverdict=clean\tresolvers=8.8.8.8,8.8.4.4\t"
     "rogue=\toutcome=none\texit=0\tbackup=\r\n"},
    {"AffectedCheck",
     {.time = At(2012, 7, 9, 4, 0, 0),
      .host = "PC-0042",
      .action = ScriptAction::kCheck,
      .verdict = Verdict::kAffected,
      .resolvers = {"85.255.112.36", "8.8.8.8", "64.28.176.1"},
      .rogue = {"85.255.112.36", "64.28.176.1"},
      .outcome = {"none", 1},
      .backup = ""},
     "\r\n",
     "time=2012-07-09T04:00:00Z\thost=PC-0042\taction=check\tverdict=affected\t"
     "resolvers=85.255.112.36,8.8.8.8,64.28.176.1\trogue=85.255.112.36,64.28.176.1\toutcome=none\texit=1\t"
     "backup=\r\n"},
    {"UnreadableRepair",
     {.time = At(2024, 12, 31, 23, 59, 59),
      .host = "PC-0042",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kUnreadable,
      .resolvers = {},
      .rogue = {},
      .outcome = {"none", 2},
      .backup = ""},
     "\r\n",
     "time=2024-12-31T23:59:59Z\thost=PC-0042\taction=repair\tverdict=unreadable\tresolvers=\trogue=\t"
     "outcome=none\texit=2\tbackup=\r\n"},
    {"RebootWithBackupPathWithSpaces",
     {.time = At(2024, 5, 1, 12, 34, 56),
      .host = "PC-0042",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kAffected,
      .resolvers = {"85.255.112.36"},
      .rogue = {"85.255.112.36"},
      .outcome = {"reboot", 3010},
      .backup = "C:\\Documents and Settings\\admin\\dns backups\\dnsbckup.bak"},
     "\r\n",
     "time=2024-05-01T12:34:56Z\thost=PC-0042\taction=repair\tverdict=affected\tresolvers=85.255.112.36\t"
     "rogue=85.255.112.36\toutcome=reboot\texit=3010\t"
     "backup=C:\\Documents and Settings\\admin\\dns backups\\dnsbckup.bak\r\n"},
    {"FailedRepairLinuxLineEnd",
     {.time = At(2024, 5, 1, 12, 34, 56),
      .host = "build-host",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kAffected,
      .resolvers = {"85.255.112.36"},
      .rogue = {"85.255.112.36"},
      .outcome = {"failed", 1},
      .backup = ""},
     "\n",
     "time=2024-05-01T12:34:56Z\thost=build-host\taction=repair\tverdict=affected\tresolvers=85.255.112.36\t"
     "rogue=85.255.112.36\toutcome=failed\texit=1\tbackup=\n"},
    {"Utf8HostAndPath",
     {.time = At(2024, 5, 1, 12, 34, 56),
      .host = "B\xC3\x9CRO-7",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kAffected,
      .resolvers = {"85.255.112.36"},
      .rogue = {"85.255.112.36"},
      .outcome = {"repaired", 0},
      .backup = "D:\\Sicherung \xC3\xA4\\dnsbckup.bak"},
     "\r\n",
     "time=2024-05-01T12:34:56Z\thost=B\xC3\x9CRO-7\taction=repair\tverdict=affected\tresolvers=85.255.112.36\t"
     "rogue=85.255.112.36\toutcome=repaired\texit=0\tbackup=D:\\Sicherung \xC3\xA4\\dnsbckup.bak\r\n"},
    // Text that would end a field, the line, or a list's item.
    {"BreakingCharactersBecomeQuestionMarks",
     {.time = At(2024, 5, 1, 12, 34, 56),
      .host = "a\tb",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kAffected,
      .resolvers = {"1,2", "3\n4"},
      .rogue = {"85.255.112.36"},
      .outcome = {"repaired", 0},
      .backup = "/srv/new\nline\r/dnsbckup.bak"},
     "\n",
     "time=2024-05-01T12:34:56Z\thost=a?b\taction=repair\tverdict=affected\tresolvers=1?2,3?4\t"
     "rogue=85.255.112.36\toutcome=repaired\texit=0\tbackup=/srv/new?line?/dnsbckup.bak\n"},
    // The last character of each field, and of the line.
    {"ControlCharactersLast",
     {.time = At(2024, 5, 1, 12, 34, 56),
      .host = "PC-1\x1F",
      .action = ScriptAction::kCheck,
      .verdict = Verdict::kAffected,
      .resolvers = {"85.255.112.36\n", "8.8.8.8,"},
      .rogue = {"85.255.112.36\r"},
      .outcome = {"none", 1},
      .backup = "C:\\x\x7F"},
     "\n",
     "time=2024-05-01T12:34:56Z\thost=PC-1?\taction=check\tverdict=affected\tresolvers=85.255.112.36?,8.8.8.8?\t"
     "rogue=85.255.112.36?\toutcome=none\texit=1\tbackup=C:\\x?\n"},
    // U+0080 to U+009F (C2 80 to C2 9F) are controls too: NEL ends a line,
    // CSI steers a terminal. U+00A0 (C2 A0), and the bytes 80 to 9F inside
    // other characters (U+00DC is C3 9C), are not.
    {"C1ControlsBecomeQuestionMarks",
     {.time = At(2024, 5, 1, 12, 34, 56),
      .host = "\xC2\x80PC\xC2\x85",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kAffected,
      .resolvers = {"1\xC2\x9B"
                    "2",
                    "\xC2\x9F"},
      .rogue = {"85.255.112.36"},
      .outcome = {"repaired", 0},
      .backup = "D:\\B\xC3\x9CRO\xC2\xA0\xC2\x85x\\dnsbckup.bak\xC2\x9F"},
     "\r\n",
     "time=2024-05-01T12:34:56Z\thost=?PC?\taction=repair\tverdict=affected\tresolvers=1?2,?\t"
     "rogue=85.255.112.36\toutcome=repaired\texit=0\tbackup=D:\\B\xC3\x9CRO\xC2\xA0?x\\dnsbckup.bak?\r\n"},
};

class GoldenRows : public ::testing::TestWithParam<GoldenRow> {};

TEST_P(GoldenRows, FormatTheLineExactly) {
  EXPECT_EQ(FormatLogLine(GetParam().record, GetParam().lineEnd), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Lines, GoldenRows, ::testing::ValuesIn(kRows), tv::test::RowName());

}  // namespace
}  // namespace tv
