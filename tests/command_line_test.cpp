// The command line of a scripted run: splitting a Windows command line, and
// reading the switches in either platform's syntax.
#include "app/command_line.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace tv {
namespace {

using tv::test::PrintTo;

using Arguments = std::vector<std::wstring>;

// One row for SplitCommandLine: a raw command line and the whole argument vector expected from it.
// Rows compare the vector as a whole, so the count matters as much as each text.
struct SplitRow {
  const char* name;
  const wchar_t* line;
  // Even the empty line expects one element, an empty program name (EmptyLine gives {L""}), and
  // leading blanks give an empty first element too; only a null line yields an empty vector.
  Arguments arguments;  // the program's name first
};

// Microsoft's documented examples, the program's name and the blanks.
const SplitRow kSplitRows[] = {
    {"ProgramAlone", L"tolvane.exe", {L"tolvane.exe"}},
    {"OneSwitch", L"tolvane.exe /check", {L"tolvane.exe", L"/check"}},
    {"BlanksBeforeTheProgram", L"  tolvane.exe", {L"", L"tolvane.exe"}},
    {"QuotedProgramAndLog",
     L"\"C:\\Program Files\\tolvane.exe\" /log \"C:\\logs\\dns checks.log\"",
     {L"C:\\Program Files\\tolvane.exe", L"/log", L"C:\\logs\\dns checks.log"}},
    // CreateProcess ends a quoted program name at its closing quote, whatever
    // follows, and any other at the first blank; neither knows escapes.
    {"QuotedProgramThenASwitch", L"\"C:\\tools\\tolvane.exe\"/check", {L"C:\\tools\\tolvane.exe", L"/check"}},
    {"QuotedProgramThenAQuotedLog",
     L"\"C:\\tolvane.exe\"\"/log\" \"C:\\dns checks.log\"-check",
     {L"C:\\tolvane.exe", L"/log", L"C:\\dns checks.log-check"}},
    {"QuotedProgramThenBlanks", L"\"C:\\my tools\\tolvane.exe\" \t/check", {L"C:\\my tools\\tolvane.exe", L"/check"}},
    {"UnclosedQuotedProgram", L"\"C:\\tools\\tolvane.exe /check", {L"C:\\tools\\tolvane.exe /check"}},
    {"EmptyQuotedProgram", L"\"\"/check", {L"", L"/check"}},
    {"QuotesInsideAnUnquotedProgramName", L"C:\\a\"b c\"\\tolvane.exe x", {L"C:\\a\"b", L"c\\tolvane.exe x"}},
    {"BackslashBeforeTheProgramsClosingQuote", L"\"C:\\dir\\\"tolvane.exe x", {L"C:\\dir\\", L"tolvane.exe", L"x"}},
    {"TabsAndBlanks", L"t \t /check\t\t/log  x  ", {L"t", L"/check", L"/log", L"x"}},
    {"QuotedArgument", L"t \"a b c\" d e", {L"t", L"a b c", L"d", L"e"}},
    {"EscapedQuoteAndEscapedBackslash", L"t \"ab\\\"c\" \"\\\\\" d", {L"t", L"ab\"c", L"\\", L"d"}},
    {"BackslashesBeforeNoQuote", L"t a\\\\\\b d\"e f\"g h", {L"t", L"a\\\\\\b", L"de fg", L"h"}},
    {"OddBackslashesBeforeAQuote", L"t a\\\\\\\"b c d", {L"t", L"a\\\"b", L"c", L"d"}},
    {"EvenBackslashesBeforeAQuote", L"t a\\\\\\\\\"b c\" d e", {L"t", L"a\\\\b c", L"d", L"e"}},
    {"DoubledQuoteInsideQuotes", L"t a\"b\"\" c d", {L"t", L"ab\"", L"c", L"d"}},
    {"FolderEndingInAnEscapedBackslash", L"t /backup \"C:\\backups\\\\\"", {L"t", L"/backup", L"C:\\backups\\"}},
    {"FolderEndingInAnEscapedQuote",
     L"t /backup \"C:\\backups\\\" /log x",
     {L"t", L"/backup", L"C:\\backups\" /log x"}},
    {"EmptyQuotes", L"t \"\"", {L"t", L""}},
    {"UnclosedQuote", L"t \"unclosed /log x", {L"t", L"unclosed /log x"}},
    {"EmptyLine", L"", {L""}},
};

// No fixture state: each row runs alone, with only its line and its expected vector.
class SplitRows : public ::testing::TestWithParam<SplitRow> {};

// Worked rules from the rows: backslashes before no quote stay literal ("a\\\b" is kept as is).
// Three backslashes then a quote give one backslash and a literal quote ("a\"b"). Four then a
// quote give two backslashes, and the quote opens a quoted part, so "a\\\\\"b c\"" becomes "a\\b
// c". The program's name follows other rules: it ends at its closing quote or first blank, with no
// escapes.
TEST_P(SplitRows, GiveTheArgumentsMicrosoftsRulesGive) {
  // EXPECT_EQ on the vectors fails on any extra or missing argument, such as an empty one left by
  // trailing blanks in TabsAndBlanks.
  EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().arguments);
}

// The fourth argument is gtest's name generator. gtest wants every generated name unique and made
// only of letters, digits and underscores, so a new row needs a fresh name of that form.
INSTANTIATE_TEST_SUITE_P(Lines, SplitRows, ::testing::ValuesIn(kSplitRows), tv::test::RowName());

// Null is not the empty line: nullptr gives no arguments at all, while L"" gives one empty program
// name.
TEST(SplitCommandLine, GivesNothingForNoLine) { EXPECT_TRUE(SplitCommandLine(nullptr).empty()); }

// One row for ParseCommandLine: the syntax and the arguments after the program's name go in, and
// the kind comes out. The later fields are read only for the kind their comments name, and their
// defaults let kDialog and kUsage rows leave them out.
struct ParseRow {
  const char* name;
  SwitchSyntax syntax;
  Arguments arguments;  // after the program's name
  CommandLineKind kind;
  // Rows of any kind but kScript never have this read, so its default of kCheck means nothing for
  // them.
  ScriptAction action = ScriptAction::kCheck;  // with kScript
  // Null means no log: the test then wants hasLog false and logPath empty. A non-null value wants
  // hasLog true and exactly this path.
  const wchar_t* log = nullptr;                // with kScript: the log's path, or null for none
  // Same pairing as the log: null wants hasBackup false and an empty backupFolder.
  const wchar_t* backup = nullptr;             // with kScript: the backup folder, or null for none
  // Compared character for character, trailing text included: an empty stray word gives
  // "unexpected argument: " ending in a blank.
  const wchar_t* error = nullptr;              // with kUsageError: the reason
};

using enum CommandLineKind;
using enum ScriptAction;
// Short names that keep each row on few lines.
constexpr SwitchSyntax kWin = SwitchSyntax::kWindows;
constexpr SwitchSyntax kLin = SwitchSyntax::kLinux;
// kError is only another name for kUsageError; the test body compares kinds with it, so both
// spellings stand for one value.
constexpr CommandLineKind kError = kUsageError;

// What the rows pin down: Windows switches ignore case and take "/" or "-"; Linux takes only
// lowercase "--" words and also "--name=value". A value after the log switch is taken even when it
// starts with "-" ("-x.log"), but a known switch there is not taken ("/log /check" needs a file).
// The usage switch must stand alone, and any switch given twice is refused.
const ParseRow kParseRows[] = {
    // Accepted, Windows.
    {.name = "WinNothing", .syntax = kWin, .arguments = {}, .kind = kDialog},
    {.name = "WinCheck", .syntax = kWin, .arguments = {L"/check"}, .kind = kScript, .action = kCheck},
    {.name = "WinCheckDashUpper", .syntax = kWin, .arguments = {L"-CHECK"}, .kind = kScript, .action = kCheck},
    {.name = "WinRepairMixedCase", .syntax = kWin, .arguments = {L"/RePair"}, .kind = kScript, .action = kRepair},
    {.name = "WinCheckLog",
     .syntax = kWin,
     .arguments = {L"/check", L"/log", L"C:\\logs\\dns.log"},
     .kind = kScript,
     .action = kCheck,
     .log = L"C:\\logs\\dns.log"},
    {.name = "WinLogFirst",
     .syntax = kWin,
     .arguments = {L"-Log", L"\\\\server\\share\\dns.log", L"-check"},
     .kind = kScript,
     .action = kCheck,
     .log = L"\\\\server\\share\\dns.log"},
    {.name = "WinRepairAll",
     .syntax = kWin,
     .arguments = {L"/repair", L"/backup", L"D:\\old settings", L"/log", L"run.log"},
     .kind = kScript,
     .action = kRepair,
     .log = L"run.log",
     .backup = L"D:\\old settings"},
    {.name = "WinBackupFirst",
     .syntax = kWin,
     .arguments = {L"/BACKUP", L"D:\\b", L"/Repair"},
     .kind = kScript,
     .action = kRepair,
     .backup = L"D:\\b"},
    {.name = "WinUsage", .syntax = kWin, .arguments = {L"/?"}, .kind = kUsage},
    {.name = "WinUsageDash", .syntax = kWin, .arguments = {L"-?"}, .kind = kUsage},
    // Rejected, Windows.
    {.name = "WinUnknown", .syntax = kWin, .arguments = {L"/chek"}, .kind = kError, .error = L"unknown switch: /chek"},
    {.name = "WinDoubleDash",
     .syntax = kWin,
     .arguments = {L"--check"},
     .kind = kError,
     .error = L"unknown switch: --check"},
    {.name = "WinSlashAlone", .syntax = kWin, .arguments = {L"/"}, .kind = kError, .error = L"unknown switch: /"},
    {.name = "WinColonValue",
     .syntax = kWin,
     .arguments = {L"/check", L"/log:x.log"},
     .kind = kError,
     .error = L"unknown switch: /log:x.log"},
    {.name = "WinHelpWord", .syntax = kWin, .arguments = {L"/help"}, .kind = kError, .error = L"unknown switch: /help"},
    {.name = "WinStrayWord",
     .syntax = kWin,
     .arguments = {L"/check", L"now"},
     .kind = kError,
     .error = L"unexpected argument: now"},
    {.name = "WinEmptyWord",
     .syntax = kWin,
     .arguments = {L"/check", L""},
     .kind = kError,
     .error = L"unexpected argument: "},
    {.name = "WinLogWithoutFile",
     .syntax = kWin,
     .arguments = {L"/check", L"/log"},
     .kind = kError,
     .error = L"/log needs a file"},
    {.name = "WinLogBeforeSwitch",
     .syntax = kWin,
     .arguments = {L"/log", L"/check"},
     .kind = kError,
     .error = L"/log needs a file"},
    {.name = "WinLogEmptyFile",
     .syntax = kWin,
     .arguments = {L"/check", L"/log", L""},
     .kind = kError,
     .error = L"/log needs a file"},
    {.name = "WinBackupWithoutFolder",
     .syntax = kWin,
     .arguments = {L"/repair", L"/backup"},
     .kind = kError,
     .error = L"/backup needs a folder"},
    {.name = "WinBackupWithCheck",
     .syntax = kWin,
     .arguments = {L"/check", L"/backup", L"D:\\b"},
     .kind = kError,
     .error = L"/backup goes with /repair only"},
    {.name = "WinBothActions",
     .syntax = kWin,
     .arguments = {L"/check", L"/repair"},
     .kind = kError,
     .error = L"/check and /repair exclude each other"},
    {.name = "WinLogAlone",
     .syntax = kWin,
     .arguments = {L"/log", L"x.log"},
     .kind = kError,
     .error = L"no action: give /check or /repair"},
    {.name = "WinBackupAlone",
     .syntax = kWin,
     .arguments = {L"/backup", L"D:\\b"},
     .kind = kError,
     .error = L"no action: give /check or /repair"},
    {.name = "WinCheckTwice",
     .syntax = kWin,
     .arguments = {L"/check", L"-CHECK"},
     .kind = kError,
     .error = L"/check is given twice"},
    {.name = "WinLogTwice",
     .syntax = kWin,
     .arguments = {L"/check", L"/log", L"a", L"/log", L"b"},
     .kind = kError,
     .error = L"/log is given twice"},
    {.name = "WinUsageWithCheck",
     .syntax = kWin,
     .arguments = {L"/?", L"/check"},
     .kind = kError,
     .error = L"/? stands alone"},
    {.name = "WinCheckWithUsage",
     .syntax = kWin,
     .arguments = {L"/check", L"/?"},
     .kind = kError,
     .error = L"/? stands alone"},
    {.name = "WinUsageTwice",
     .syntax = kWin,
     .arguments = {L"/?", L"/?"},
     .kind = kError,
     .error = L"/? is given twice"},
    // Accepted, Linux.
    {.name = "LinNothing", .syntax = kLin, .arguments = {}, .kind = kDialog},
    {.name = "LinCheck", .syntax = kLin, .arguments = {L"--check"}, .kind = kScript, .action = kCheck},
    {.name = "LinRepair", .syntax = kLin, .arguments = {L"--repair"}, .kind = kScript, .action = kRepair},
    {.name = "LinCheckLog",
     .syntax = kLin,
     .arguments = {L"--check", L"--log", L"/var/log/dns.log"},
     .kind = kScript,
     .action = kCheck,
     .log = L"/var/log/dns.log"},
    {.name = "LinLogEquals",
     .syntax = kLin,
     .arguments = {L"--log=/var/log/dns checks.log", L"--check"},
     .kind = kScript,
     .action = kCheck,
     .log = L"/var/log/dns checks.log"},
    {.name = "LinLogDashFile",
     .syntax = kLin,
     .arguments = {L"--check", L"--log", L"-x.log"},
     .kind = kScript,
     .action = kCheck,
     .log = L"-x.log"},
    {.name = "LinRepairAll",
     .syntax = kLin,
     .arguments = {L"--repair", L"--backup=/srv/b", L"--log", L"run.log"},
     .kind = kScript,
     .action = kRepair,
     .log = L"run.log",
     .backup = L"/srv/b"},
    {.name = "LinHelp", .syntax = kLin, .arguments = {L"--help"}, .kind = kUsage},
    // Rejected, Linux.
    {.name = "LinWindowsSwitch",
     .syntax = kLin,
     .arguments = {L"/check"},
     .kind = kError,
     .error = L"unexpected argument: /check"},
    {.name = "LinSingleDash",
     .syntax = kLin,
     .arguments = {L"-check"},
     .kind = kError,
     .error = L"unexpected argument: -check"},
    {.name = "LinUpperCase",
     .syntax = kLin,
     .arguments = {L"--CHECK"},
     .kind = kError,
     .error = L"unknown switch: --CHECK"},
    {.name = "LinDoubleDashAlone",
     .syntax = kLin,
     .arguments = {L"--"},
     .kind = kError,
     .error = L"unknown switch: --"},
    {.name = "LinQuestionMark", .syntax = kLin, .arguments = {L"--?"}, .kind = kError, .error = L"unknown switch: --?"},
    {.name = "LinCheckWithValue",
     .syntax = kLin,
     .arguments = {L"--check=yes"},
     .kind = kError,
     .error = L"--check takes no value"},
    {.name = "LinLogWithoutFile",
     .syntax = kLin,
     .arguments = {L"--check", L"--log"},
     .kind = kError,
     .error = L"--log needs a file"},
    {.name = "LinLogEqualsEmpty",
     .syntax = kLin,
     .arguments = {L"--check", L"--log="},
     .kind = kError,
     .error = L"--log needs a file"},
    {.name = "LinLogBeforeSwitch",
     .syntax = kLin,
     .arguments = {L"--log", L"--check"},
     .kind = kError,
     .error = L"--log needs a file"},
    {.name = "LinBackupWithCheck",
     .syntax = kLin,
     .arguments = {L"--check", L"--backup", L"/srv/b"},
     .kind = kError,
     .error = L"--backup goes with --repair only"},
    {.name = "LinBothActions",
     .syntax = kLin,
     .arguments = {L"--repair", L"--check"},
     .kind = kError,
     .error = L"--check and --repair exclude each other"},
    {.name = "LinLogAlone",
     .syntax = kLin,
     .arguments = {L"--log", L"x"},
     .kind = kError,
     .error = L"no action: give --check or --repair"},
    {.name = "LinRepairTwice",
     .syntax = kLin,
     .arguments = {L"--repair", L"--repair"},
     .kind = kError,
     .error = L"--repair is given twice"},
    {.name = "LinHelpWithCheck",
     .syntax = kLin,
     .arguments = {L"--check", L"--help"},
     .kind = kError,
     .error = L"--help stands alone"},
    {.name = "LinStrayWord",
     .syntax = kLin,
     .arguments = {L"--check", L"x"},
     .kind = kError,
     .error = L"unexpected argument: x"},
};

// Parameterised over ParseRow and holds no state between rows.
class ParseRows : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseRows, ReadTheRequestOrSayWhyNot) {
  const ParseRow& row = GetParam();
  // The arguments exclude the program's name, unlike SplitCommandLine's result, which has it
  // first.
  const ParsedCommandLine parsed = ParseCommandLine(row.arguments, row.syntax);
  // The kind is asserted first, so a wrong kind stops the row before the field checks. The message
  // adds the parser's error, with each wide character converted to char, which reads right only
  // for plain ASCII text.
  ASSERT_EQ(parsed.kind, row.kind) << (parsed.error.empty() ? "" : "error: ")
                                   << std::string(parsed.error.begin(), parsed.error.end());
  // For a usage error only the reason is checked; the request's fields are left unchecked.
  if (row.kind == kError) {
    EXPECT_EQ(parsed.error, row.error);
    return;
  }
  // Every accepted form, dialog and usage included, must leave the error text empty.
  EXPECT_TRUE(parsed.error.empty());
  // kDialog and kUsage carry no request, so their rows end here.
  if (row.kind != kScript) return;
  EXPECT_EQ(parsed.request.action, row.action);
  // hasLog and logPath are checked apart, so a request that sets one without the other fails.
  EXPECT_EQ(parsed.request.hasLog, row.log != nullptr);
  EXPECT_EQ(parsed.request.logPath, row.log != nullptr ? row.log : L"");
  EXPECT_EQ(parsed.request.hasBackup, row.backup != nullptr);
  EXPECT_EQ(parsed.request.backupFolder, row.backup != nullptr ? row.backup : L"");
}

// Same name rules as the split rows: each ParseRow name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, ParseRows, ::testing::ValuesIn(kParseRows), tv::test::RowName());

}  // namespace
}  // namespace tv
