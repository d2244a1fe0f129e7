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

using Arguments = std::vector<std::wstring>;

struct SplitRow {
  const wchar_t* line;
  Arguments arguments;  // the program's name first
};

// Microsoft's documented examples, the program's name and the blanks.
const SplitRow kSplitRows[] = {
    {L"tolvane.exe", {L"tolvane.exe"}},
    {L"tolvane.exe /check", {L"tolvane.exe", L"/check"}},
    {L"  tolvane.exe", {L"", L"tolvane.exe"}},
    {L"\"C:\\Program Files\\tolvane.exe\" /log \"C:\\logs\\dns checks.log\"",
     {L"C:\\Program Files\\tolvane.exe", L"/log", L"C:\\logs\\dns checks.log"}},
    {L"C:\\a\"b c\"\\tolvane.exe x", {L"C:\\ab c\\tolvane.exe", L"x"}},
    {L"\"C:\\dir\\\"tolvane.exe x", {L"C:\\dir\\tolvane.exe", L"x"}},
    {L"t \t /check\t\t/log  x  ", {L"t", L"/check", L"/log", L"x"}},
    {L"t \"a b c\" d e", {L"t", L"a b c", L"d", L"e"}},
    {L"t \"ab\\\"c\" \"\\\\\" d", {L"t", L"ab\"c", L"\\", L"d"}},
    {L"t a\\\\\\b d\"e f\"g h", {L"t", L"a\\\\\\b", L"de fg", L"h"}},
    {L"t a\\\\\\\"b c d", {L"t", L"a\\\"b", L"c", L"d"}},
    {L"t a\\\\\\\\\"b c\" d e", {L"t", L"a\\\\b c", L"d", L"e"}},
    {L"t a\"b\"\" c d", {L"t", L"ab\"", L"c", L"d"}},
    {L"t /backup \"C:\\backups\\\\\"", {L"t", L"/backup", L"C:\\backups\\"}},
    {L"t /backup \"C:\\backups\\\" /log x", {L"t", L"/backup", L"C:\\backups\" /log x"}},
    {L"t \"\"", {L"t", L""}},
    {L"t \"unclosed /log x", {L"t", L"unclosed /log x"}},
    {L"", {L""}},
};

class SplitRows : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitRows, GiveTheArgumentsMicrosoftsRulesGive) {
  EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(Lines, SplitRows, ::testing::ValuesIn(kSplitRows));

TEST(SplitCommandLine, GivesNothingForNoLine) { EXPECT_TRUE(SplitCommandLine(nullptr).empty()); }

struct ParseRow {
  const char* name;
  SwitchSyntax syntax;
  Arguments arguments;  // after the program's name
  CommandLineKind kind;
  ScriptAction action;  // with kScript
  const wchar_t* log;     // with kScript: the log's path, or null for none
  const wchar_t* backup;  // with kScript: the backup folder, or null for none
  const wchar_t* error;   // with kUsageError: the reason
};

constexpr SwitchSyntax kWin = SwitchSyntax::kWindows;
constexpr SwitchSyntax kLin = SwitchSyntax::kLinux;
constexpr CommandLineKind kDialog = CommandLineKind::kDialog;
constexpr CommandLineKind kScript = CommandLineKind::kScript;
constexpr CommandLineKind kUsage = CommandLineKind::kUsage;
constexpr CommandLineKind kError = CommandLineKind::kUsageError;
constexpr ScriptAction kCheck = ScriptAction::kCheck;
constexpr ScriptAction kRepair = ScriptAction::kRepair;

std::ostream& operator<<(std::ostream& out, const ParseRow& row) { return out << row.name; }

const ParseRow kParseRows[] = {
    // Accepted, Windows.
    {"WinNothing", kWin, {}, kDialog, kCheck, nullptr, nullptr, nullptr},
    {"WinCheck", kWin, {L"/check"}, kScript, kCheck, nullptr, nullptr, nullptr},
    {"WinCheckDashUpper", kWin, {L"-CHECK"}, kScript, kCheck, nullptr, nullptr, nullptr},
    {"WinRepairMixedCase", kWin, {L"/RePair"}, kScript, kRepair, nullptr, nullptr, nullptr},
    {"WinCheckLog", kWin, {L"/check", L"/log", L"C:\\logs\\dns.log"}, kScript, kCheck, L"C:\\logs\\dns.log", nullptr,
     nullptr},
    {"WinLogFirst", kWin, {L"-Log", L"\\\\server\\share\\dns.log", L"-check"}, kScript, kCheck,
     L"\\\\server\\share\\dns.log", nullptr, nullptr},
    {"WinRepairAll", kWin, {L"/repair", L"/backup", L"D:\\old settings", L"/log", L"run.log"}, kScript, kRepair,
     L"run.log", L"D:\\old settings", nullptr},
    {"WinBackupFirst", kWin, {L"/BACKUP", L"D:\\b", L"/Repair"}, kScript, kRepair, nullptr, L"D:\\b", nullptr},
    {"WinUsage", kWin, {L"/?"}, kUsage, kCheck, nullptr, nullptr, nullptr},
    {"WinUsageDash", kWin, {L"-?"}, kUsage, kCheck, nullptr, nullptr, nullptr},
    // Rejected, Windows.
    {"WinUnknown", kWin, {L"/chek"}, kError, kCheck, nullptr, nullptr, L"unknown switch: /chek"},
    {"WinDoubleDash", kWin, {L"--check"}, kError, kCheck, nullptr, nullptr, L"unknown switch: --check"},
    {"WinSlashAlone", kWin, {L"/"}, kError, kCheck, nullptr, nullptr, L"unknown switch: /"},
    {"WinColonValue", kWin, {L"/check", L"/log:x.log"}, kError, kCheck, nullptr, nullptr,
     L"unknown switch: /log:x.log"},
    {"WinHelpWord", kWin, {L"/help"}, kError, kCheck, nullptr, nullptr, L"unknown switch: /help"},
    {"WinStrayWord", kWin, {L"/check", L"now"}, kError, kCheck, nullptr, nullptr, L"unexpected argument: now"},
    {"WinEmptyWord", kWin, {L"/check", L""}, kError, kCheck, nullptr, nullptr, L"unexpected argument: "},
    {"WinLogWithoutFile", kWin, {L"/check", L"/log"}, kError, kCheck, nullptr, nullptr, L"/log needs a file"},
    {"WinLogBeforeSwitch", kWin, {L"/log", L"/check"}, kError, kCheck, nullptr, nullptr, L"/log needs a file"},
    {"WinLogEmptyFile", kWin, {L"/check", L"/log", L""}, kError, kCheck, nullptr, nullptr, L"/log needs a file"},
    {"WinBackupWithoutFolder", kWin, {L"/repair", L"/backup"}, kError, kCheck, nullptr, nullptr,
     L"/backup needs a folder"},
    {"WinBackupWithCheck", kWin, {L"/check", L"/backup", L"D:\\b"}, kError, kCheck, nullptr, nullptr,
     L"/backup goes with /repair only"},
    {"WinBothActions", kWin, {L"/check", L"/repair"}, kError, kCheck, nullptr, nullptr,
     L"/check and /repair exclude each other"},
    {"WinLogAlone", kWin, {L"/log", L"x.log"}, kError, kCheck, nullptr, nullptr, L"no action: give /check or /repair"},
    {"WinBackupAlone", kWin, {L"/backup", L"D:\\b"}, kError, kCheck, nullptr, nullptr,
     L"no action: give /check or /repair"},
    {"WinCheckTwice", kWin, {L"/check", L"-CHECK"}, kError, kCheck, nullptr, nullptr, L"/check is given twice"},
    {"WinLogTwice", kWin, {L"/check", L"/log", L"a", L"/log", L"b"}, kError, kCheck, nullptr, nullptr,
     L"/log is given twice"},
    {"WinUsageWithCheck", kWin, {L"/?", L"/check"}, kError, kCheck, nullptr, nullptr, L"/? stands alone"},
    {"WinCheckWithUsage", kWin, {L"/check", L"/?"}, kError, kCheck, nullptr, nullptr, L"/? stands alone"},
    {"WinUsageTwice", kWin, {L"/?", L"/?"}, kError, kCheck, nullptr, nullptr, L"/? is given twice"},
    // Accepted, Linux.
    {"LinNothing", kLin, {}, kDialog, kCheck, nullptr, nullptr, nullptr},
    {"LinCheck", kLin, {L"--check"}, kScript, kCheck, nullptr, nullptr, nullptr},
    {"LinRepair", kLin, {L"--repair"}, kScript, kRepair, nullptr, nullptr, nullptr},
    {"LinCheckLog", kLin, {L"--check", L"--log", L"/var/log/dns.log"}, kScript, kCheck, L"/var/log/dns.log", nullptr,
     nullptr},
    {"LinLogEquals", kLin, {L"--log=/var/log/dns checks.log", L"--check"}, kScript, kCheck,
     L"/var/log/dns checks.log", nullptr, nullptr},
    {"LinLogDashFile", kLin, {L"--check", L"--log", L"-x.log"}, kScript, kCheck, L"-x.log", nullptr, nullptr},
    {"LinRepairAll", kLin, {L"--repair", L"--backup=/srv/b", L"--log", L"run.log"}, kScript, kRepair, L"run.log",
     L"/srv/b", nullptr},
    {"LinHelp", kLin, {L"--help"}, kUsage, kCheck, nullptr, nullptr, nullptr},
    // Rejected, Linux.
    {"LinWindowsSwitch", kLin, {L"/check"}, kError, kCheck, nullptr, nullptr, L"unexpected argument: /check"},
    {"LinSingleDash", kLin, {L"-check"}, kError, kCheck, nullptr, nullptr, L"unexpected argument: -check"},
    {"LinUpperCase", kLin, {L"--CHECK"}, kError, kCheck, nullptr, nullptr, L"unknown switch: --CHECK"},
    {"LinDoubleDashAlone", kLin, {L"--"}, kError, kCheck, nullptr, nullptr, L"unknown switch: --"},
    {"LinQuestionMark", kLin, {L"--?"}, kError, kCheck, nullptr, nullptr, L"unknown switch: --?"},
    {"LinCheckWithValue", kLin, {L"--check=yes"}, kError, kCheck, nullptr, nullptr, L"--check takes no value"},
    {"LinLogWithoutFile", kLin, {L"--check", L"--log"}, kError, kCheck, nullptr, nullptr, L"--log needs a file"},
    {"LinLogEqualsEmpty", kLin, {L"--check", L"--log="}, kError, kCheck, nullptr, nullptr, L"--log needs a file"},
    {"LinLogBeforeSwitch", kLin, {L"--log", L"--check"}, kError, kCheck, nullptr, nullptr, L"--log needs a file"},
    {"LinBackupWithCheck", kLin, {L"--check", L"--backup", L"/srv/b"}, kError, kCheck, nullptr, nullptr,
     L"--backup goes with --repair only"},
    {"LinBothActions", kLin, {L"--repair", L"--check"}, kError, kCheck, nullptr, nullptr,
     L"--check and --repair exclude each other"},
    {"LinLogAlone", kLin, {L"--log", L"x"}, kError, kCheck, nullptr, nullptr, L"no action: give --check or --repair"},
    {"LinRepairTwice", kLin, {L"--repair", L"--repair"}, kError, kCheck, nullptr, nullptr,
     L"--repair is given twice"},
    {"LinHelpWithCheck", kLin, {L"--check", L"--help"}, kError, kCheck, nullptr, nullptr, L"--help stands alone"},
    {"LinStrayWord", kLin, {L"--check", L"x"}, kError, kCheck, nullptr, nullptr, L"unexpected argument: x"},
};

class ParseRows : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParseRows, ReadTheRequestOrSayWhyNot) {
  const ParseRow& row = GetParam();
  const ParsedCommandLine parsed = ParseCommandLine(row.arguments, row.syntax);
  ASSERT_EQ(parsed.kind, row.kind) << (parsed.error.empty() ? "" : "error: ") << std::string(parsed.error.begin(), parsed.error.end());
  if (row.kind == kError) {
    EXPECT_EQ(parsed.error, row.error);
    return;
  }
  EXPECT_TRUE(parsed.error.empty());
  if (row.kind != kScript) return;
  EXPECT_EQ(parsed.request.action, row.action);
  EXPECT_EQ(parsed.request.hasLog, row.log != nullptr);
  EXPECT_EQ(parsed.request.logPath, row.log != nullptr ? row.log : L"");
  EXPECT_EQ(parsed.request.hasBackup, row.backup != nullptr);
  EXPECT_EQ(parsed.request.backupFolder, row.backup != nullptr ? row.backup : L"");
}

INSTANTIATE_TEST_SUITE_P(Forms, ParseRows, ::testing::ValuesIn(kParseRows),
                         tv::test::RowName());

}  // namespace
}  // namespace tv
