// The process's DLL search, restricted at start-up as far as kernel32 allows.
#include "platform/dll_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dll_search_calls.h"
#include "support/row_name.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

struct RestrictRow {
  const char* name;
  Kernel32DllSearch kernel32;
  std::vector<std::string> calls;  // everything that changed the search or loaded a library
  bool searchFlags;                // what later loads are told the loader has
};

class RestrictDllSearchRows : public ::testing::TestWithParam<RestrictRow> {};

TEST_P(RestrictDllSearchRows, RestrictsAsFarAsKernel32AllowsAndLoadsNothing) {
  DllSearchCalls record(GetParam().kernel32);
  RestrictDllSearch();
  EXPECT_EQ(record.calls(), GetParam().calls);
  EXPECT_EQ(LoaderSearchesSystemDirectoryOnly(), GetParam().searchFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Kernel32, RestrictDllSearchRows,
    ::testing::Values(
        RestrictRow{"Windows8OrKB2533623", {}, {"SetDefaultDllDirectories(0x800)"}, true},
        RestrictRow{
            "XpSp1ToSevenWithoutTheUpdate", {.hasSetDefaultDllDirectories = false}, {"SetDllDirectoryW(\"\")"}, false},
        // A refusal leaves the standard search in place: the fallback still
        // takes the current directory out of it.
        RestrictRow{"SetDefaultDllDirectoriesRefuses",
                    {.setDefaultDllDirectoriesFails = true},
                    {"SetDefaultDllDirectories(0x800)", "SetDllDirectoryW(\"\")"},
                    true},
        RestrictRow{"Windows2000", {.hasSetDefaultDllDirectories = false, .hasSetDllDirectoryW = false}, {}, false}),
    RowName());

HMODULE NoKernel32(LPCWSTR name) {
  return name != nullptr && std::wstring(name) == L"kernel32.dll" ? nullptr
                                                                  : kDefaultSystemCalls.GetModuleHandleW(name);
}

TEST(RestrictDllSearch, DoesNothingWithoutKernel32) {
  DllSearchCalls record(Kernel32DllSearch{});
  ScopedSystemCall module(g_systemCalls.GetModuleHandleW, &NoKernel32);
  RestrictDllSearch();
  EXPECT_TRUE(record.calls().empty());
  EXPECT_FALSE(LoaderSearchesSystemDirectoryOnly());
}

}  // namespace
}  // namespace tv::test
