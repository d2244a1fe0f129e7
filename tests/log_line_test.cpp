// The log's header and records, against golden lines.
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

TEST(LogHeader, NamesEveryFieldInOrder) {
  EXPECT_EQ(FormatLogHeader("\r\n"),
            "time\thost\taction\tverdict\tresolvers\trogue\toutcome\texit\tbackup\tversion\tdns\terror\r\n");
  EXPECT_EQ(FormatLogHeader("\n"),
            "time\thost\taction\tverdict\tresolvers\trogue\toutcome\texit\tbackup\tversion\tdns\terror\n");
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
      .outcome = {Outcome::kNone, 0},
      .backup = "",
      .version = "1.0.0.1"},
     "\r\n",
     "2024-05-01T07:08:09Z\tPC-0042\tcheck\tclean\t8.8.8.8,8.8.4.4\t\tnone\t0\t\t1.0.0.1\tdefault\t\r\n"},
    {"AffectedCheck",
     {.time = At(2012, 7, 9, 4, 0, 0),
      .host = "PC-0042",
      .action = ScriptAction::kCheck,
      .verdict = Verdict::kAffected,
      .resolvers = {"85.255.112.36", "8.8.8.8", "64.28.176.1"},
      .rogue = {"85.255.112.36", "64.28.176.1"},
      .outcome = {Outcome::kNone, 1},
      .backup = "",
      .version = "1.0.0.1"},
     "\r\n",
     "2012-07-09T04:00:00Z\tPC-0042\tcheck\taffected\t85.255.112.36,8.8.8.8,64.28.176.1\t85.255.112.36,64.28.176.1\t"
     "none\t1\t\t1.0.0.1\tdefault\t\r\n"},
    // The resolvers in use could not be read: the system's word for why.
    {"UnreadableRepairWithItsError",
     {.time = At(2024, 12, 31, 23, 59, 59),
      .host = "PC-0042",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kUnreadable,
      .resolvers = {},
      .rogue = {},
      .outcome = {Outcome::kNone, 2},
      .backup = "",
      .version = "1.0.0.1",
      .error = ERROR_NO_DATA},
     "\r\n",
     "2024-12-31T23:59:59Z\tPC-0042\trepair\tunreadable\t\t\tnone\t2\t\t1.0.0.1\tdefault\t0x000000E8\r\n"},
    {"RebootWithBackupPathWithSpaces",
     {.time = At(2024, 5, 1, 12, 34, 56),
      .host = "PC-0042",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kAffected,
      .resolvers = {"85.255.112.36"},
      .rogue = {"85.255.112.36"},
      .outcome = {Outcome::kReboot, 3010},
      .backup = "C:\\Documents and Settings\\admin\\dns backups\\dnsbckup.bak",
      .version = "1.0.0.1"},
     "\r\n",
     "2024-05-01T12:34:56Z\tPC-0042\trepair\taffected\t85.255.112.36\t85.255.112.36\treboot\t3010\t"
     "C:\\Documents and Settings\\admin\\dns backups\\dnsbckup.bak\t1.0.0.1\tdefault\t\r\n"},
    // A failed repair with what the system said (an HRESULT, all 32 bits),
    // and the resolvers asked for in place of the rogue ones.
    {"FailedRepairLinuxLineEnd",
     {.time = At(2024, 5, 1, 12, 34, 56),
      .host = "build-host",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kAffected,
      .resolvers = {"85.255.112.36"},
      .rogue = {"85.255.112.36"},
      .outcome = {Outcome::kFailed, 1},
      .backup = "",
      .version = "2.10.0.3",
      .dns = "9.9.9.9,149.112.112.112",
      .error = 0x80041002},
     "\n",
     "2024-05-01T12:34:56Z\tbuild-host\trepair\taffected\t85.255.112.36\t85.255.112.36\tfailed\t1\t\t2.10.0.3\t"
     "9.9.9.9,149.112.112.112\t0x80041002\n"},
    {"Utf8HostAndPath",
     {.time = At(2024, 5, 1, 12, 34, 56),
      .host = "B\xC3\x9CRO-7",
      .action = ScriptAction::kRepair,
      .verdict = Verdict::kAffected,
      .resolvers = {"85.255.112.36"},
      .rogue = {"85.255.112.36"},
      .outcome = {Outcome::kRepaired, 0},
      .backup = "D:\\Sicherung \xC3\xA4\\dnsbckup.bak",
      .version = "1.0.0.1",
      .dns = "keep"},
     "\r\n",
     "2024-05-01T12:34:56Z\tB\xC3\x9CRO-7\trepair\taffected\t85.255.112.36\t85.255.112.36\trepaired\t0\t"
     "D:\\Sicherung \xC3\xA4\\dnsbckup.bak\t1.0.0.1\tkeep\t\r\n"},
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
      .outcome = {Outcome::kRepaired, 0},
      .backup = "D:\\B\xC3\x9CRO\xC2\xA0\xC2\x85x\\dnsbckup.bak\xC2\x9F",
      .version = "1.0.0.1",
      .dns = "dhcp\xC2\x85"},
     "\r\n",
     "2024-05-01T12:34:56Z\t?PC?\trepair\taffected\t1?2,?\t85.255.112.36\trepaired\t0\t"
     "D:\\B\xC3\x9CRO\xC2\xA0?x\\dnsbckup.bak?\t1.0.0.1\tdhcp?\t\r\n"},
};

class GoldenRows : public ::testing::TestWithParam<GoldenRow> {};

TEST_P(GoldenRows, FormatTheLineExactly) {
  EXPECT_EQ(FormatLogLine(GetParam().record, GetParam().lineEnd), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Lines, GoldenRows, ::testing::ValuesIn(kRows), tv::test::RowName());

// What would end a field or the line, open a quoted field, or part a list's
// items becomes '?' in every text field, wherever it stands: first, last,
// alone, or twice in a row. No reader then needs quoting.
struct CellRow {
  const char* name;
  std::string text;
  std::string cell;  // as a text field holds it
  std::string item;  // as a list's item holds it
};

const CellRow kCellRows[] = {
    {"Tab", "a\tb", "a?b", "a?b"},
    {"CarriageReturn", "a\rb", "a?b", "a?b"},
    {"LineFeed", "a\nb", "a?b", "a?b"},
    {"CrLf", "a\r\nb", "a??b", "a??b"},
    {"Quote", "a\"b", "a?b", "a?b"},
    {"QuotedWhole", "\"x\"", "?x?", "?x?"},
    {"First", "\tx", "?x", "?x"},
    {"Last", "x\n", "x?", "x?"},
    {"Alone", "\"", "?", "?"},
    {"OtherControls",
     "a\x01\x1F\x7F"
     "b",
     "a???b", "a???b"},
    // The last character of a field is looked at too.
    {"ControlLast", "x\x1F", "x?", "x?"},
    {"DeleteLast", "x\x7F", "x?", "x?"},
    // Only a list's items lose their commas: a text field keeps them.
    {"Comma", "a,b", "a,b", "a?b"},
    {"CommaLast", "x,", "x,", "x?"},
    {"Ordinary", "C:\\dns backups\\dnsbckup.bak", "C:\\dns backups\\dnsbckup.bak", "C:\\dns backups\\dnsbckup.bak"},
};

// The record with the text in every field that holds a text of its own.
RunRecord WithText(const std::string& text) {
  RunRecord record;
  record.time = At(2024, 5, 1, 12, 34, 56);
  record.host = text;
  record.action = ScriptAction::kRepair;
  record.verdict = Verdict::kAffected;
  record.resolvers = {text, "8.8.8.8"};
  record.rogue = {text};
  record.outcome = {Outcome::kFailed, 1};
  record.backup = text;
  record.version = text;
  record.dns = text;
  return record;
}

class CellRows : public ::testing::TestWithParam<CellRow> {};

TEST_P(CellRows, NeverEndAFieldOrTheLineNorOpenAQuote) {
  const CellRow& row = GetParam();
  const std::string& c = row.cell;
  const std::string& i = row.item;
  EXPECT_EQ(FormatLogLine(WithText(row.text), "\r\n"), "2024-05-01T12:34:56Z\t" + c + "\trepair\taffected\t" + i +
                                                           ",8.8.8.8\t" + i + "\tfailed\t1\t" + c + "\t" + c + "\t" +
                                                           c + "\t\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cells, CellRows, ::testing::ValuesIn(kCellRows), tv::test::RowName());

}  // namespace
}  // namespace tv
