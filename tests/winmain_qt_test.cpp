// The process entry of the build without Windows, run as the program runs it:
// the DLL search is restricted before the first library is loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/resolver_config.h"
#include "support/dll_search_calls.h"
#include "support/no_executable_handle.h"
#include "support/row_name.h"
#include "support/temp_directory.h"

// The entry's main, renamed for this test by the build.
int TolvaneEntry(int argc, char** argv);

namespace tv::test {
namespace {

using tv::test::PrintTo;

// The program's name alone, as a person starts it (the test's own arguments
// would be switches the program does not know).
LPWSTR WINAPI NoSwitches() {
  static wchar_t line[] = L"tolvane";
  return line;
}

struct EntryRow {
  const char* name;
  Kernel32DllSearch kernel32;
  std::vector<std::string> calls;
};

class EntryRows : public ::testing::TestWithParam<EntryRow> {};

TEST_P(EntryRows, RestrictsTheSearchBeforeTheFirstLoad) {
  TempDirectory directory;
  // A resolver file that is not there: the scan loads IP Helper and fails.
  const std::string missing = directory.path() + "/missing.conf";
  ::setenv("TOLVANE_RESOLV_CONF", missing.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  DllSearchCalls record(GetParam().kernel32);
  // Without the executable's handle a failed scan shows no message box, so
  // the entry runs to its end without a window to close.
  ScopedSystemCall module(g_systemCalls.GetModuleHandleW, &NoExecutableHandle);
  ScopedSystemCall commandLine(g_systemCalls.GetCommandLineW, &NoSwitches);
  char program[] = "tolvane";
  char* argv[] = {program, nullptr};
  EXPECT_EQ(TolvaneEntry(1, argv), 0);
  ::unsetenv("TOLVANE_RESOLV_CONF");
  SetResolverConfigPaths(nullptr, nullptr, nullptr);
  EXPECT_EQ(record.calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Kernel32, EntryRows,
    ::testing::Values(EntryRow{"Windows8OrKB2533623",
                               {},
                               {"SetDefaultDllDirectories(0x800)",
                                "LoadLibraryExW(C:\\Windows\\system32\\Iphlpapi.dll, 0x800)"}},
                      EntryRow{"XpSp1ToSevenWithoutTheUpdate",
                               {.hasSetDefaultDllDirectories = false},
                               {"SetDllDirectoryW(\"\")", "LoadLibraryExW(C:\\Windows\\system32\\Iphlpapi.dll, 0x8)"}},
                      // Nothing to restrict with: the program goes on as before.
                      EntryRow{"Windows2000",
                               {.hasSetDefaultDllDirectories = false, .hasSetDllDirectoryW = false},
                               {"LoadLibraryExW(C:\\Windows\\system32\\Iphlpapi.dll, 0x8)"}}),
    RowName());

}  // namespace
}  // namespace tv::test
