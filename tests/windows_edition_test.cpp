/*
 * Tests the Windows edition lookup, the XP-or-later check, the Windows 2000 edition set and the
 * 64-bit check against a faked Windows described by one FakeWindows value. FakeWindowsFixture puts
 * a row's FakeWindows into the shared g_windows for its lifetime. It also routes six
 * tv::g_systemCalls slots to the fakes here. The fakes answer from g_windows and write what they
 * were asked back into it: the record sizes tried, and the VerifyVersionInfoW arguments and call
 * count. A test therefore reads g_windows after the call under test, while its fixture is still
 * alive. Row tables pair a system with an expected answer, and SCOPED_TRACE names the failing row.
 */
#include "sysinfo/windows_edition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/fresh_state.h"
#include "support/scoped_system_call.h"

namespace {

// Which GetVersionExW record sizes the fake system fills. kExtended fills both the
// OSVERSIONINFOEXW and the OSVERSIONINFOW size, kPlainOnly fills only the OSVERSIONINFOW size, and
// kNone fills neither.
enum class Record { kExtended, kPlainOnly, kNone };
// Stored in the architecture field. When architecture holds it, FakeGetProcAddress returns null
// for GetNativeSystemInfo, so no architecture can be read at all.
constexpr int kNoNativeInfo = -1;  // the system lacks GetNativeSystemInfo

// The system a row describes, as the fakes below report it.
struct FakeWindows {
  DWORD platform = VER_PLATFORM_WIN32_NT;
  DWORD major = 0;
  DWORD minor = 0;
  BYTE productType = 0;
  WORD suite = 0;
  // FakeGetNativeSystemInfo reports this, cast to WORD, as wProcessorArchitecture.
  int architecture = PROCESSOR_ARCHITECTURE_INTEL;
  // FakeGetSystemMetrics returns this for SM_SERVERR2 only; every other metric reads 0.
  int r2 = 0;
  Record record = Record::kExtended;
  // False makes FakeGetModuleHandleW return null, but only for the exact, case-sensitive name
  // Kernel32.dll.
  bool kernel32 = true;
  // False makes FakeGetProcAddress return null for VerifyVersionInfoW, as on a system without it.
  bool verifyVersionInfo = true;
  // Any other value makes every VerifyVersionInfoW call fail with that error, before versions are
  // compared.
  DWORD verifyError = ERROR_OLD_WIN_VERSION;  // the last error of a "no" from VerifyVersionInfoW

  // Observations.
  std::vector<DWORD> recordSizes = {};
  // Counts FakeVerifyVersionInfoW calls, so rows that expect no comparison can check that it stays
  // 0.
  int verifyCalls = 0;
  // Copy of the last record passed to VerifyVersionInfoW; typeMask and conditionMask hold that
  // call's other two arguments.
  OSVERSIONINFOEXW threshold{};
  DWORD typeMask = 0;
  DWORDLONG conditionMask = 0;
};

// Shared by every fake and by the tests' checks. Only one fixture may be alive at a time, since
// each one fills this from its own row.
FakeWindows g_windows;

// Answers by the size the caller put in dwOSVersionInfoSize and logs every size, success or not,
// so the order of attempts can be checked. With kPlainOnly, a call with sizeof(OSVERSIONINFOEXW)
// fails with ERROR_INSUFFICIENT_BUFFER, and a retry with sizeof(OSVERSIONINFOW) succeeds.
BOOL FakeGetVersionExW(LPOSVERSIONINFOW info) {
  const DWORD size = info->dwOSVersionInfoSize;
  g_windows.recordSizes.push_back(size);
  // Any size other than the two record sizes fails like a refused one.
  const bool extended = size == sizeof(OSVERSIONINFOEXW) && g_windows.record == Record::kExtended;
  const bool plain = size == sizeof(OSVERSIONINFOW) && g_windows.record != Record::kNone;
  if (!extended && !plain) {
    tv::kDefaultSystemCalls.SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  info->dwMajorVersion = g_windows.major;
  info->dwMinorVersion = g_windows.minor;
  // The build number is fixed; no row varies it.
  info->dwBuildNumber = 1234;
  info->dwPlatformId = g_windows.platform;
  // Suite and product type are written only into the extended record, so a plain-only row's suite
  // and product type never reach the code under test. For example, Server52_PlainRecordOnly, an
  // Enterprise server, expects the same code as a bare 5.2 workstation on x86.
  if (extended) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
    ex->wSuiteMask = g_windows.suite;
    ex->wProductType = g_windows.productType;
  }
  return TRUE;
}

// Zeroes the whole SYSTEM_INFO first, so the architecture is the only field that carries row data.
void FakeGetNativeSystemInfo(LPSYSTEM_INFO info) {
  std::memset(info, 0, sizeof *info);
  info->wProcessorArchitecture = static_cast<WORD>(g_windows.architecture);
}

int FakeGetSystemMetrics(int index) { return index == SM_SERVERR2 ? g_windows.r2 : 0; }

HMODULE FakeGetModuleHandleW(LPCWSTR name) {
  // Any other name, or another spelling of this one, goes to the real call.
  if (!g_windows.kernel32 && name != nullptr && std::wstring(name) == L"Kernel32.dll") return nullptr;
  // The real module handle comes back, so FakeGetProcAddress can resolve functions from it.
  return tv::kDefaultSystemCalls.GetModuleHandleW(name);
}

FARPROC FakeGetProcAddress(HMODULE module, LPCSTR name) {
  // A null name is read as empty, so neither hidden name can match it and the real call still gets
  // the original pointer.
  const std::string wanted = name != nullptr ? name : "";
  if (wanted == "GetNativeSystemInfo" && g_windows.architecture == kNoNativeInfo) return nullptr;
  if (wanted == "VerifyVersionInfoW" && !g_windows.verifyVersionInfo) return nullptr;
  // Everything not hidden is resolved by the real GetProcAddress on the real module.
  return tv::kDefaultSystemCalls.GetProcAddress(module, name);
}

BOOL FakeVerifyVersionInfoW(LPOSVERSIONINFOEXW info, DWORD typeMask, DWORDLONG conditionMask) {
  ++g_windows.verifyCalls;
  g_windows.threshold = *info;
  g_windows.typeMask = typeMask;
  g_windows.conditionMask = conditionMask;
  // ERROR_OLD_WIN_VERSION doubles as the "no forced error" value, because it is the error a
  // genuine "no" leaves anyway.
  if (g_windows.verifyError != ERROR_OLD_WIN_VERSION) {
    tv::kDefaultSystemCalls.SetLastError(g_windows.verifyError);
    return FALSE;
  }
  const bool atLeast = g_windows.major > info->dwMajorVersion ||
                       (g_windows.major == info->dwMajorVersion && g_windows.minor >= info->dwMinorVersion);
  if (atLeast) return TRUE;
  tv::kDefaultSystemCalls.SetLastError(ERROR_OLD_WIN_VERSION);
  return FALSE;
}

// Installs the fakes with the row's system for its lifetime.
class FakeWindowsFixture : tv::test::FreshState<g_windows> {
 public:
  explicit FakeWindowsFixture(const FakeWindows& windows) : FreshState(windows) {}

 private:
  // The fakes forward to tv::kDefaultSystemCalls, not to these slots, while the slots are
  // replaced.
  tv::test::ScopedSystemCalls slots_{
      {tv::g_systemCalls.GetVersionExW, &FakeGetVersionExW},
      {tv::g_systemCalls.GetNativeSystemInfo, &FakeGetNativeSystemInfo},
      {tv::g_systemCalls.GetSystemMetrics, &FakeGetSystemMetrics},
      {tv::g_systemCalls.GetModuleHandleW, &FakeGetModuleHandleW},
      {tv::g_systemCalls.GetProcAddress, &FakeGetProcAddress},
      {tv::g_systemCalls.VerifyVersionInfoW, &FakeVerifyVersionInfoW},
  };
};

// Short names so that each row below fits on one line.
constexpr DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;
constexpr BYTE kWork = VER_NT_WORKSTATION;
constexpr BYTE kDc = VER_NT_DOMAIN_CONTROLLER;
constexpr BYTE kSrv = VER_NT_SERVER;
constexpr WORD kEnt = VER_SUITE_ENTERPRISE;
constexpr WORD kDtc = VER_SUITE_DATACENTER;
constexpr WORD kPers = VER_SUITE_PERSONAL;
constexpr WORD kBlade = VER_SUITE_BLADE;
constexpr int kX86 = PROCESSOR_ARCHITECTURE_INTEL;
constexpr int kIa64 = PROCESSOR_ARCHITECTURE_IA64;
constexpr int kAlpha64 = PROCESSOR_ARCHITECTURE_ALPHA64;
constexpr int kAmd64 = PROCESSOR_ARCHITECTURE_AMD64;
constexpr int kWow64 = PROCESSOR_ARCHITECTURE_IA32_ON_WIN64;
constexpr Record kEx = Record::kExtended;
constexpr Record kPlain = Record::kPlainOnly;
constexpr Record kNone = Record::kNone;

// A system, by its fields that differ from FakeWindows' defaults (NT, x86,
// the extended record, no suite, no R2 marker), and its edition code.
struct EditionRow {
  const char* name;
  FakeWindows windows;
  // The expected GetWindowsEditionCode result; 0 where the row matches no edition.
  int code;
};

// Rows that differ in a single field pin which field decides the code. An architecture that cannot
// be read expects the x86 code: Windows7_NoNativeInfo and Windows7_X86 both give 50032, while
// Alpha64 gives the same code as AMD64. On 5.2 x64 servers, Blade and R2 keep the Standard code
// 50007, while on Ia64 each gets its own.
const EditionRow kEditionRows[] = {
    {"Windows8_X64", {.major = 6, .minor = 2, .productType = kWork, .architecture = kAmd64}, 50035},
    {"Windows8_X86", {.major = 6, .minor = 2, .productType = kWork, .architecture = kX86}, 50034},
    {"Server2012_X64", {.major = 6, .minor = 2, .productType = kSrv, .architecture = kAmd64}, 50037},
    {"Server2012_DomainController_X86", {.major = 6, .minor = 2, .productType = kDc, .architecture = kX86}, 50036},
    {"Windows8_Wow64", {.major = 6, .minor = 2, .productType = kWork, .architecture = kWow64}, 50035},
    {"Windows7_X64", {.major = 6, .minor = 1, .productType = kWork, .architecture = kAmd64}, 50033},
    {"Windows7_X86", {.major = 6, .minor = 1, .productType = kWork, .architecture = kX86}, 50032},
    {"Server2008R2_X64", {.major = 6, .minor = 1, .productType = kSrv, .architecture = kAmd64}, 50031},
    {"Server2008R2_X86", {.major = 6, .minor = 1, .productType = kSrv, .architecture = kX86}, 50030},
    {"Windows7_Alpha64", {.major = 6, .minor = 1, .productType = kWork, .architecture = kAlpha64}, 50033},
    {"Windows7_NoNativeInfo", {.major = 6, .minor = 1, .productType = kWork, .architecture = kNoNativeInfo}, 50032},
    {"Vista_X86", {.major = 6, .minor = 0, .productType = kWork, .architecture = kX86}, 50001},
    {"Vista_X64", {.major = 6, .minor = 0, .productType = kWork, .architecture = kAmd64}, 50026},
    {"Vista_Ia64", {.major = 6, .minor = 0, .productType = kWork, .architecture = kIa64}, 50026},
    {"Server2008_X86", {.major = 6, .minor = 0, .productType = kSrv, .architecture = kX86}, 50002},
    {"Server2008_X64", {.major = 6, .minor = 0, .productType = kSrv, .architecture = kAmd64}, 50029},
    {"Version63_Unknown", {.major = 6, .minor = 3, .productType = kWork, .architecture = kAmd64}, 0},
    {"Version10_Unknown", {.major = 10, .minor = 0, .productType = kWork, .architecture = kAmd64}, 0},
    // 5.2 servers, by architecture; Datacenter before Enterprise before Blade.
    {"Server2003_Datacenter_Ia64",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kDtc, .architecture = kIa64},
     50003},
    {"Server2003_DatacenterAndEnterprise_Ia64",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kDtc | kEnt, .architecture = kIa64},
     50003},
    {"Server2003_Enterprise_Ia64",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kEnt, .architecture = kIa64},
     50004},
    {"Server2003_Standard_Ia64_R2",
     {.major = 5, .minor = 2, .productType = kSrv, .architecture = kIa64, .r2 = 1},
     50012},
    {"Server2003_Blade_Ia64",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kBlade, .architecture = kIa64},
     50014},
    {"Server2003_Datacenter_X64_DomainController",
     {.major = 5, .minor = 2, .productType = kDc, .suite = kDtc, .architecture = kAmd64},
     50005},
    {"Server2003_Enterprise_X64",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kEnt, .architecture = kAmd64},
     50006},
    {"Server2003_Standard_X64", {.major = 5, .minor = 2, .productType = kSrv, .architecture = kAmd64}, 50007},
    {"Server2003_Blade_X64",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kBlade, .architecture = kAmd64},
     50007},
    {"Server2003_Standard_X64_R2",
     {.major = 5, .minor = 2, .productType = kSrv, .architecture = kAmd64, .r2 = 1},
     50007},
    {"Server2003_AllSuites_X86",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kDtc | kEnt | kBlade, .architecture = kX86},
     50008},
    {"Server2003_EnterpriseAndBlade_X86",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kEnt | kBlade, .architecture = kX86},
     50009},
    {"Server2003_Blade_X86",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kBlade, .architecture = kX86},
     50010},
    {"Server2003_Standard_X86_DomainController",
     {.major = 5, .minor = 2, .productType = kDc, .architecture = kX86},
     50011},
    {"Server2003_Standard_X86_R2", {.major = 5, .minor = 2, .productType = kSrv, .architecture = kX86, .r2 = 1}, 50011},
    {"Server2003_Blade_Wow64",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kBlade, .architecture = kWow64},
     50010},
    {"Server2003_Standard_NoNativeInfo",
     {.major = 5, .minor = 2, .productType = kSrv, .architecture = kNoNativeInfo},
     50011},
    // 5.2 others: the R2 marker, then XP x64.
    {"Xp_X64_Version52", {.major = 5, .minor = 2, .productType = kWork, .architecture = kAmd64}, 50013},
    {"Workstation52_X64_R2", {.major = 5, .minor = 2, .productType = kWork, .architecture = kAmd64, .r2 = 1}, 50012},
    {"Workstation52_X86", {.major = 5, .minor = 2, .productType = kWork, .architecture = kX86}, 50014},
    {"Workstation52_X86_R2", {.major = 5, .minor = 2, .productType = kWork, .architecture = kX86, .r2 = 1}, 50012},
    {"Workstation52_NoNativeInfo",
     {.major = 5, .minor = 2, .productType = kWork, .architecture = kNoNativeInfo},
     50014},
    {"Server52_PlainRecordOnly",
     {.major = 5, .minor = 2, .productType = kSrv, .suite = kEnt, .architecture = kX86, .record = kPlain},
     50014},
    // 5.1
    {"Xp_X64_Version51", {.major = 5, .minor = 1, .productType = kWork, .architecture = kAmd64}, 50013},
    {"XpHome_X64", {.major = 5, .minor = 1, .productType = kWork, .suite = kPers, .architecture = kAmd64}, 50013},
    {"XpHome", {.major = 5, .minor = 1, .productType = kWork, .suite = kPers, .architecture = kX86}, 50015},
    {"XpProfessional", {.major = 5, .minor = 1, .productType = kWork, .architecture = kX86}, 50016},
    {"XpProfessional_NoNativeInfo",
     {.major = 5, .minor = 1, .productType = kWork, .architecture = kNoNativeInfo},
     50016},
    {"XpHome_PlainRecordOnly",
     {.major = 5, .minor = 1, .productType = kWork, .suite = kPers, .architecture = kX86, .record = kPlain},
     50016},
    // 5.0: only product types 1 to 3 are Windows 2000.
    {"Windows2000Professional", {.major = 5, .minor = 0, .productType = kWork, .architecture = kX86}, 50019},
    {"Windows2000DatacenterServer",
     {.major = 5, .minor = 0, .productType = kSrv, .suite = kDtc | kEnt, .architecture = kX86},
     50017},
    {"Windows2000AdvancedServer_DomainController",
     {.major = 5, .minor = 0, .productType = kDc, .suite = kEnt, .architecture = kX86},
     50018},
    {"Windows2000Server", {.major = 5, .minor = 0, .productType = kSrv, .architecture = kX86}, 50028},
    {"Windows2000_ProductType0", {.major = 5, .minor = 0, .productType = 0, .architecture = kX86}, 0},
    {"Windows2000_ProductType4", {.major = 5, .minor = 0, .productType = 4, .architecture = kX86}, 0},
    {"Windows2000_PlainRecordOnly",
     {.major = 5, .minor = 0, .productType = kSrv, .suite = kDtc, .architecture = kX86, .record = kPlain},
     0},
    {"Version53_Unknown", {.major = 5, .minor = 3, .productType = kWork, .architecture = kX86}, 0},
    // NT 4.0 and 3.51
    {"Nt4Workstation", {.major = 4, .minor = 0, .productType = kWork, .architecture = kX86}, 50020},
    {"Nt4ServerEnterprise", {.major = 4, .minor = 0, .productType = kSrv, .suite = kEnt, .architecture = kX86}, 50021},
    {"Nt4Server_DomainController", {.major = 4, .minor = 0, .productType = kDc, .architecture = kX86}, 50022},
    {"Nt4_PlainRecordOnly",
     {.major = 4, .minor = 0, .productType = kSrv, .suite = kEnt, .architecture = kX86, .record = kPlain},
     50020},
    {"Nt41_Unknown", {.major = 4, .minor = 1, .productType = kWork, .architecture = kX86, .record = kPlain}, 0},
    {"Nt351", {.major = 3, .minor = 51, .architecture = kNoNativeInfo, .record = kPlain}, 50027},
    {"Nt350_Unknown", {.major = 3, .minor = 50, .architecture = kNoNativeInfo, .record = kPlain}, 0},
    {"Nt2_Unknown", {.major = 2, .minor = 0, .architecture = kX86, .record = kPlain}, 0},
    // Windows 9x
    {"Windows95", {.platform = k9x, .major = 4, .minor = 0, .architecture = kNoNativeInfo, .record = kPlain}, 50023},
    {"Windows98", {.platform = k9x, .major = 4, .minor = 10, .architecture = kNoNativeInfo, .record = kPlain}, 50024},
    {"WindowsMe", {.platform = k9x, .major = 4, .minor = 90, .architecture = kNoNativeInfo, .record = kPlain}, 50025},
    {"Windows9x_Version420_Unknown",
     {.platform = k9x, .major = 4, .minor = 20, .architecture = kNoNativeInfo, .record = kPlain},
     0},
    {"Windows9x_Version5_Unknown",
     {.platform = k9x, .major = 5, .minor = 0, .architecture = kNoNativeInfo, .record = kPlain},
     0},
    // Other platforms, and a system that gives no version at all.
    {"Win32s", {.platform = VER_PLATFORM_WIN32s, .major = 4, .minor = 0, .architecture = kX86, .record = kPlain}, 0},
    {"UnknownPlatform",
     {.platform = 3, .major = 5, .minor = 1, .productType = kWork, .architecture = kX86, .record = kEx},
     0},
    {"NoVersionRecord", {.major = 5, .minor = 0, .productType = kWork, .architecture = kX86, .record = kNone}, 0},
};

// Each iteration builds and tears down its own fixture, so no row's state or observations leak
// into the next row.
TEST(WindowsEditionCode, FollowsTheCodeTable) {
  for (const EditionRow& row : kEditionRows) {
    SCOPED_TRACE(row.name);
    FakeWindowsFixture fixture(row.windows);
    EXPECT_EQ(GetWindowsEditionCode(), row.code);
  }
}

// A plain-only NT 4 system. The lookup must try the extended size first and then fall back to the
// plain size exactly once, with no further attempts.
TEST(WindowsEditionCode, AsksForTheExtendedRecordFirstThenThePlainOne) {
  FakeWindows windows;
  windows.major = 4;
  windows.record = kPlain;
  FakeWindowsFixture fixture(windows);
  GetWindowsEditionCode();
  const std::vector<DWORD> expected = {sizeof(OSVERSIONINFOEXW), sizeof(OSVERSIONINFOW)};
  EXPECT_EQ(g_windows.recordSizes, expected);
}

// The inner scope ends the NT fixture before the 98 one is made, so the two never write g_windows
// at the same time.
TEST(WindowsEditionCode, IsZeroOnNtWithoutKernel32ButNot9x) {
  FakeWindows nt;
  nt.major = 5;
  nt.productType = kWork;
  nt.kernel32 = false;
  {
    FakeWindowsFixture fixture(nt);
    EXPECT_EQ(GetWindowsEditionCode(), 0);
  }
  // The copy keeps kernel32 false, so only the platform and version differ from the NT case.
  FakeWindows windows98 = nt;
  windows98.platform = k9x;
  windows98.major = 4;
  windows98.minor = 10;
  FakeWindowsFixture fixture(windows98);
  EXPECT_EQ(GetWindowsEditionCode(), 50024);
}

// Checks every code from 50001 to 50037, the range the edition rows draw from, and 0.
TEST(Windows2000Editions, AreExactlyTheFourWindows2000Codes) {
  for (int code = 50001; code <= 50037; ++code) {
    const bool expected = code == 50017 || code == 50018 || code == 50019 || code == 50028;
    EXPECT_EQ(IsWindows2000Edition(code), expected) << code;
  }
  EXPECT_FALSE(IsWindows2000Edition(0));
}

// The row table expects true only for Ia64, Alpha64, AMD64 and IA32-on-Win64. ARM, ARM64, a hidden
// GetNativeSystemInfo and a missing Kernel32.dll all expect false.
TEST(IsNative64BitSystem, AnswersByTheNativeArchitecture) {
  const struct {
    const char* name;
    FakeWindows windows;
    bool expected;
  } rows[] = {
      {"X86", {.architecture = kX86}, false},
      {"Ia64", {.architecture = kIa64}, true},
      {"Alpha64", {.architecture = kAlpha64}, true},
      {"Amd64", {.architecture = kAmd64}, true},
      {"Wow64", {.architecture = kWow64}, true},
      {"Arm", {.architecture = PROCESSOR_ARCHITECTURE_ARM}, false},
      {"Arm64", {.architecture = PROCESSOR_ARCHITECTURE_ARM64}, false},
      {"NoNativeInfo", {.architecture = kNoNativeInfo}, false},
      {"Amd64WithoutKernel32", {.architecture = kAmd64, .kernel32 = false}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FakeWindowsFixture fixture(row.windows);
    EXPECT_EQ(IsNative64BitSystem(), row.expected);
  }
}

// Marks a row whose flag must keep the value it had before the call.
constexpr int kUntouched = -1;

struct XpRow {
  const char* name;
  FakeWindows windows;
  // True when the comparison was answered, whatever its outcome.
  bool result;
  int flag;              // kUntouched: as before the call
  DWORD thresholdMinor;  // 0: no comparison asked for
};

// The threshold is 5.1, or 5.2 on AMD64 and Ia64, and flag records whether the system meets it. In
// Version51OnX64, 5.1 against 5.2 fails, so the call still returns true but sets flag to 0. When
// no comparison can be made, the call returns false and leaves flag as it was.
const XpRow kXpRows[] = {
    {.name = "Windows2000", .windows = {.major = 5, .minor = 0}, .result = true, .flag = 0, .thresholdMinor = 1},
    {.name = "Xp", .windows = {.major = 5, .minor = 1}, .result = true, .flag = 1, .thresholdMinor = 1},
    {.name = "Windows7", .windows = {.major = 6, .minor = 1}, .result = true, .flag = 1, .thresholdMinor = 1},
    {.name = "Nt4",
     .windows = {.major = 4, .minor = 0, .architecture = kNoNativeInfo},
     .result = true,
     .flag = 0,
     .thresholdMinor = 1},
    {.name = "XpX64",
     .windows = {.major = 5, .minor = 2, .architecture = kAmd64},
     .result = true,
     .flag = 1,
     .thresholdMinor = 2},
    {.name = "Version51OnX64",
     .windows = {.major = 5, .minor = 1, .architecture = kAmd64},
     .result = true,
     .flag = 0,
     .thresholdMinor = 2},
    {.name = "Server2003Ia64",
     .windows = {.major = 5, .minor = 2, .architecture = kIa64},
     .result = true,
     .flag = 1,
     .thresholdMinor = 2},
    {.name = "WithoutVerifyVersionInfo",
     .windows = {.major = 5, .minor = 1, .verifyVersionInfo = false},
     .result = false,
     .flag = kUntouched,
     .thresholdMinor = 0},
    {.name = "WithoutKernel32",
     .windows = {.major = 5, .minor = 1, .kernel32 = false},
     .result = false,
     .flag = kUntouched,
     .thresholdMinor = 0},
    {.name = "ComparisonFails",
     .windows = {.major = 5, .minor = 1, .verifyError = ERROR_INVALID_PARAMETER},
     .result = false,
     .flag = kUntouched,
     .thresholdMinor = 1},
};

// Each row runs with the flag preset to 0 and then to 1, which tells an untouched flag apart from
// one written with the same value.
TEST(IsWindowsXpOrLater, ComparesWithXpOrWithItsSixtyFourBitVersion) {
  for (const XpRow& row : kXpRows) {
    SCOPED_TRACE(row.name);
    for (unsigned char prior : {0, 1}) {
      SCOPED_TRACE("prior flag " + std::to_string(prior));
      FakeWindowsFixture fixture(row.windows);
      unsigned char flag = prior;
      EXPECT_EQ(IsWindowsXpOrLater(&flag), row.result);
      EXPECT_EQ(flag, row.flag == kUntouched ? prior : row.flag);
      // No threshold means the call must fail before it reaches VerifyVersionInfoW.
      if (row.thresholdMinor == 0) {
        EXPECT_EQ(g_windows.verifyCalls, 0);
        continue;
      }
      // ASSERT ends the whole test rather than reading the threshold of a call that was never
      // made.
      ASSERT_EQ(g_windows.verifyCalls, 1);
      EXPECT_EQ(g_windows.threshold.dwOSVersionInfoSize, sizeof(OSVERSIONINFOEXW));
      EXPECT_EQ(g_windows.threshold.dwMajorVersion, 5u);
      EXPECT_EQ(g_windows.threshold.dwMinorVersion, row.thresholdMinor);
      EXPECT_EQ(g_windows.typeMask, static_cast<DWORD>(VER_MAJORVERSION | VER_MINORVERSION));
      // Rebuilt with the real VerSetConditionMask, so the check covers the conditions asked for
      // rather than their bit layout.
      EXPECT_EQ(g_windows.conditionMask,
                VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), VER_MINORVERSION,
                                    VER_GREATER_EQUAL));
    }
  }
}

TEST(IsWindowsXpOrLater, ReturnsFalseForANullFlagWithoutAskingTheSystem) {
  FakeWindows windows;
  windows.major = 5;
  windows.minor = 1;
  FakeWindowsFixture fixture(windows);
  EXPECT_FALSE(IsWindowsXpOrLater(nullptr));
  EXPECT_EQ(g_windows.verifyCalls, 0);
}

// Our own stand-ins, unfaked: this is no Windows, and they say so.
TEST(WindowsEditionOnLinux, IsZeroAndMakesNoVersionComparison) {
  EXPECT_EQ(GetWindowsEditionCode(), 0);
  // 0xAA is neither 0 nor 1, so any write to the flag shows up.
  unsigned char flag = 0xAA;
  EXPECT_FALSE(IsWindowsXpOrLater(&flag));
  EXPECT_EQ(flag, 0xAA);
#if defined(__x86_64__)
  // Only x86-64 and i386 builds check this; other builds check nothing here.
  EXPECT_TRUE(IsNative64BitSystem());
#elif defined(__i386__)
  EXPECT_FALSE(IsNative64BitSystem());
#endif
}

}  // namespace
