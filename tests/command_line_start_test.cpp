// Start-up with a command line: what reaches the console and the exit code,
// in the order the calls are made, and that no Qt application ever starts.
// This test has no QApplication of its own, as the program has none before
// its first window.
#include "app/command_line_start.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>

#include "platform/linux/resource_tables.h"
#include "resources/resource.h"
#include "support/fresh_state.h"
#include "support/repair_double.h"
#include "support/resolver_file.h"
#include "support/scripted_system.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

class CommandLineStartTest : public ::testing::Test {
 protected:
  ~CommandLineStartTest() override {
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "a command line never starts Qt";
  }

  // Starts with the command line; the console's output is kept.
  bool Start(const std::wstring& commandLine, int* exitCode) {
    g_scripted.commandLine = commandLine;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const bool handled = StartFromCommandLine(exitCode);
    out = ::testing::internal::GetCapturedStdout();
    err = ::testing::internal::GetCapturedStderr();
    return handled;
  }

  FreshState<g_repair> repair_;
  TempDirectory dir;
  std::string log = dir.File("run.log");
  ScopedResolverFile resolvers;
  ScriptedSystem system;
  std::string out;
  std::string err;
};

TEST_F(CommandLineStartTest, NoArgumentsLeaveStartUpToTheDialog) {
  int exitCode = -1;
  EXPECT_FALSE(Start(L"/usr/bin/tolvane", &exitCode));
  EXPECT_EQ(exitCode, -1);
  EXPECT_EQ(g_scripted.calls, std::vector<std::string>{"GetCommandLineW"});
  EXPECT_EQ(out + err, "");
}

TEST_F(CommandLineStartTest, ReadsTheCommandLineThenOpensTheLogThenChecks) {
  resolvers.Write("nameserver 85.255.112.36\n");
  int exitCode = -1;
  ASSERT_TRUE(Start(L"tolvane --check --log \"" + std::wstring(log.begin(), log.end()) + L"\"", &exitCode));
  EXPECT_EQ(exitCode, 1);
  const std::vector<std::string> start = {"GetCommandLineW", "CreateFileW",  "GetFileType",
                                          "LockFileEx",      "UnlockFileEx", "LoadLibraryExW Iphlpapi.dll"};
  ASSERT_GE(g_scripted.calls.size(), start.size());
  EXPECT_EQ(std::vector<std::string>(g_scripted.calls.begin(), g_scripted.calls.begin() + start.size()), start);
  EXPECT_EQ(out, "affected: 85.255.112.36 is a rogue resolver\n");
  EXPECT_EQ(err, "");
  EXPECT_NE(ReadWholeFile(log).find("\tcheck\taffected\t"), std::string::npos);
  // The log's line is written, and the log closed, before the line for
  // people goes to the standard output (which stands for a file here).
  const std::vector<std::string> end = {"WriteFile", "UnlockFileEx", "CloseHandle", "GetFileType", "WriteFile"};
  EXPECT_EQ(std::vector<std::string>(g_scripted.calls.end() - end.size(), g_scripted.calls.end()), end);
}

// As Windows starts it: the quoted program's name ends at its quote. An
// unattended job that wrote no blank after it must not get the dialog.
TEST_F(CommandLineStartTest, ASwitchRightAfterTheQuotedProgramIsRead) {
  resolvers.Write("nameserver 8.8.8.8\n");
  int exitCode = -1;
  EXPECT_TRUE(Start(L"\"/opt/my tools/tolvane\"--check", &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(out, "clean: no rogue resolver among 8.8.8.8\n");
  EXPECT_EQ(err, "");
}

TEST_F(CommandLineStartTest, AUsageErrorSaysWhyAndDoesNothing) {
  int exitCode = -1;
  ASSERT_TRUE(Start(L"tolvane --check --log " + std::wstring(log.begin(), log.end()) + L" --chek", &exitCode));
  EXPECT_EQ(exitCode, 64);
  EXPECT_EQ(err, "tolvane: unknown switch: --chek\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(g_scripted.calls, std::vector<std::string>{"GetCommandLineW"});
  EXPECT_FALSE(FileExists(log));
}

TEST_F(CommandLineStartTest, ALogThatCannotBeOpenedEndsWithThree) {
  g_scripted.openError = ERROR_ACCESS_DENIED;
  int exitCode = -1;
  ASSERT_TRUE(Start(L"tolvane --repair --log /var/log/x.log", &exitCode));
  EXPECT_EQ(exitCode, 3);
  EXPECT_EQ(err, "tolvane: cannot open the log file /var/log/x.log (error 5)\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(g_repair.calls, 0);
}

TEST_F(CommandLineStartTest, HelpPrintsTheUsageAlone) {
  int exitCode = -1;
  ASSERT_TRUE(Start(L"tolvane --help", &exitCode));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(out, Narrow(res::FindString(IDS_USAGE_LINUX)));
  EXPECT_EQ(err, "");
  EXPECT_EQ(g_scripted.calls, std::vector<std::string>{"GetCommandLineW"});
}

// Both usage texts name every switch of their syntax, and fit the buffer
// they are loaded into.
TEST(UsageTexts, NameEverySwitch) {
  const std::wstring windows = res::FindString(IDS_USAGE);
  const std::wstring linuxUsage = res::FindString(IDS_USAGE_LINUX);
  for (const wchar_t* name :
       {L"/check", L"/repair", L"/backup", L"/dns", L"keep", L"dhcp", L"/log", L"/?", L"87", L"3010"}) {
    EXPECT_NE(windows.find(name), std::wstring::npos) << Narrow(name);
  }
  for (const wchar_t* name :
       {L"--check", L"--repair", L"--backup", L"--dns", L"keep", L"dhcp", L"--log", L"--help", L"64"}) {
    EXPECT_NE(linuxUsage.find(name), std::wstring::npos) << Narrow(name);
  }
  EXPECT_LT(windows.size(), 1024u);
  EXPECT_LT(linuxUsage.size(), 1024u);
}

}  // namespace
}  // namespace tv::test
