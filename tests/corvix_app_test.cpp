// Start-up: the scan, then the main dialog or the failure message box.
#include "app/corvix_app.h"

#include "platform/linux/resolver_config.h"
#include "resources/resource.h"
#include "support/dialog_driver.h"
#include "support/repair_double.h"
#include "support/resolver_file.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"
#include "support/scripted_system.h"
#include "support/temp_directory.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

INITCOMMONCONTROLSEX g_commonControls{};
int g_commonControlCalls = 0;
// Counts each call and keeps a copy of the structure passed, then forwards to the default call so
// start-up gets its real result. It dereferences controls, so it takes only non-null input.
BOOL RecordingInitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) {
  ++g_commonControlCalls;
  g_commonControls = *controls;
  return kDefaultSystemCalls.InitCommonControlsEx(controls);
}

// What start-up showed: the modal windows it opened, in order.
struct Shown {
  std::vector<SeenModal> windows;
  INT_PTR dialogResult = 0;
  // Captured while the dialog is still open, because after DoModal returns m_pMainWnd is null, as
  // ScanPasses checks.
  bool mainWindowWasTheDialog = false;
};

class CorvixAppTest : public ::testing::Test {
 protected:
  // The count is global and outlives each test, so it is reset here; otherwise the "exactly once"
  // and "never" checks would add up across tests.
  void SetUp() override { g_commonControlCalls = 0; }

  void UseResolvers(const std::string& text) { resolvers_.Write(text); }

  // Runs InitInstance; every modal window it opens is recorded and then
  // closed: message boxes with their button, the dialog with its close box.
  BOOL RunInitInstance(Shown* shown) {
    // InitInstance does not return until its modal windows close, so a 10 ms timer in their event
    // loop is the only way to see and close them. It must start before InitInstance.
    QTimer watcher;
    watcher.setInterval(10);
    // The timer fires many times while one window is open; remembering the last one handled
    // records each window once.
    QWidget* handled = nullptr;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal == handled) return;
      handled = modal;
      SeenModal seen = Describe(modal);
      if (qobject_cast<QMessageBox*>(modal) != nullptr) {
        shown->windows.push_back(seen);
        PressFirstButton(modal);
        return;
      }
      // Any modal window that is not a message box is taken as the main dialog, so
      // AfxGetModalDialog must give it here. Its status text is read before close() ends it.
      CDialog* dialog = AfxGetModalDialog();
      seen.text = QString::fromStdWString(TextOf(::GetDlgItem(dialog->m_hWnd, IDC_STATUS_TEXT)));
      shown->mainWindowWasTheDialog = theApp.m_pMainWnd == dialog;
      shown->windows.push_back(seen);
      modal->close();
    });
    watcher.start();
    return theApp.InitInstance();
  }

  TempDirectory directory_;
  ScopedResolverFile resolvers_;
  // The command line, "tolvane" unless a test says otherwise.
  ScriptedSystem system_;
  // Swaps InitCommonControlsEx for the recorder for as long as the fixture lives.
  ScopedSystemCall<decltype(g_systemCalls.InitCommonControlsEx)> commonControls_{g_systemCalls.InitCommonControlsEx,
                                                                                 &RecordingInitCommonControlsEx};
};

TEST_F(CorvixAppTest, TheApplicationObjectIsTheFrameworksOne) {
  EXPECT_EQ(AfxGetApp(), &theApp);
  EXPECT_EQ(theApp.m_pszAppName, nullptr);
}

struct ScanCase {
  const char* name;
  const char* resolvers;
  UINT statusText;
};

class ScanPasses : public CorvixAppTest, public ::testing::WithParamInterface<ScanCase> {};

// InitInstance returns FALSE even after a normal scan and dialog, so the process ends once the
// dialog closes.
TEST_P(ScanPasses, ShowsTheDialogWithTheVerdictAndReturnsFalse) {
  UseResolvers(GetParam().resolvers);
  Shown shown;
  EXPECT_EQ(RunInitInstance(&shown), FALSE);
  ASSERT_EQ(shown.windows.size(), 1u);
  EXPECT_EQ(shown.windows[0].className, "QDialog") << "the main dialog, no message box";
  EXPECT_EQ(shown.windows[0].text.toStdWString(), ResourceString(GetParam().statusText));
  EXPECT_TRUE(shown.mainWindowWasTheDialog);
  EXPECT_EQ(theApp.m_pMainWnd, nullptr) << "the dialog is gone with DoModal";
  EXPECT_EQ(AfxGetModalDialog(), nullptr);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0) << "no window remains";
  // Start-up's own steps before the scan.
  EXPECT_EQ(g_commonControlCalls, 1);
  // The exact fields start-up passes are pinned as they stand.
  EXPECT_EQ(g_commonControls.dwSize, 8u);
  EXPECT_EQ(g_commonControls.dwICC, 0xFFu);
  EXPECT_STREQ(theApp.m_pszRegistryKey, L"Local AppWizard-Generated Applications");
}

INSTANTIATE_TEST_SUITE_P(Verdicts, ScanPasses,
                         ::testing::Values(ScanCase{"NotAffected", "nameserver 192.0.2.1\n", IDS_NOT_AFFECTED},
                                           ScanCase{"Affected", "nameserver 192.0.2.1\nnameserver 85.255.112.9\n",
                                                    IDS_AFFECTED}),
                         RowName());

TEST_F(CorvixAppTest, FailedScanShowsOnlyTheErrorBox) {
  // A resolver file that does not exist makes the scan fail before any dialog.
  SetResolverConfigPaths((directory_.path() + "/missing.conf").c_str(), nullptr, nullptr);
  Shown shown;
  EXPECT_EQ(RunInitInstance(&shown), FALSE);
  ASSERT_EQ(shown.windows.size(), 1u);
  EXPECT_EQ(shown.windows[0].className, "QMessageBox");
  EXPECT_EQ(shown.windows[0].text.toStdWString(), ResourceString(IDS_REPAIR_FAILED));
  EXPECT_EQ(shown.windows[0].title.toStdWString(), L"Velmora DNS Repair Tool");
  EXPECT_EQ(shown.windows[0].icon, QMessageBox::Critical);
  EXPECT_EQ(shown.windows[0].buttons, 1);
  EXPECT_EQ(shown.windows[0].parent, nullptr) << "no owner window";
}

struct CommandLineCase {
  const char* name;
  const wchar_t* commandLine;
  int exitCode;
};

class CommandLines : public CorvixAppTest, public ::testing::WithParamInterface<CommandLineCase> {};

// The scripted road itself is command_line_start_test's and
// scripted_run_test's; here, that start-up takes it instead of the dialogs
// and ends the process with its exit code.
TEST_P(CommandLines, RunWithoutAnyWindowAndEndWithTheirExitCode) {
  // Holds a listed rogue address, so "--check" ends with 1 as its row expects.
  UseResolvers("nameserver 85.255.112.9\n");
  g_scripted.commandLine = GetParam().commandLine;
  Shown shown;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Output is captured and dropped only to keep the console text out of the test's output; its
  // content is command_line_start_test's.
  EXPECT_EQ(RunInitInstance(&shown), FALSE);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(shown.windows.empty());
  EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
  EXPECT_EQ(g_commonControlCalls, 0) << "nothing of the dialogs' start-up";
  // ExitInstance hands back the exit code the scripted run left, not the dialog's 0.
  EXPECT_EQ(theApp.ExitInstance(), GetParam().exitCode);
  EXPECT_EQ(g_scripted.calls.front(), "GetCommandLineW");

  // The next start without arguments is the dialog's again, and ends with 0.
  g_scripted.commandLine = L"tolvane";
  // shown.windows is still empty from the scripted run, so a size of 1 means this run showed
  // exactly the dialog.
  EXPECT_EQ(RunInitInstance(&shown), FALSE);
  EXPECT_EQ(shown.windows.size(), 1u);
  // Ending with 0 shows that the scripted run's exit code does not carry over into the next start.
  EXPECT_EQ(theApp.ExitInstance(), 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, CommandLines,
                         ::testing::Values(CommandLineCase{"Check", L"tolvane --check", 1},
                                           CommandLineCase{"UsageError", L"tolvane --check --check", 64},
                                           CommandLineCase{"Help", L"tolvane --help", 0}),
                         RowName());

TEST_F(CorvixAppTest, FailedScanWithoutModuleHandleShowsNothing) {
  SetResolverConfigPaths((directory_.path() + "/missing.conf").c_str(), nullptr, nullptr);
  AfxGetResourceHandle();
  // With GetModuleHandleW failing, the failed scan shows no message box at all.
  ScopedSystemCall module(g_systemCalls.GetModuleHandleW, &NoExecutableHandle);
  Shown shown;
  EXPECT_EQ(RunInitInstance(&shown), FALSE);
  EXPECT_TRUE(shown.windows.empty());
}

}  // namespace
}  // namespace tv::test
