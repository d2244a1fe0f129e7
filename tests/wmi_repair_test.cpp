// The WMI pass and the replacement list, against the scriptable WMI: which
// adapters it may change, and what they say afterwards.
#include "repair/wmi_repair.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_wmi.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::wstring kRogue = L"85.255.112.5";
// The default replacement: a rogue list is replaced whole by these two servers, in this order.
const std::vector<std::wstring> kReplacement = {L"8.8.8.8", L"8.8.4.4"};

// Each adapter's interface is named after its path.
FakeAdapter Adapter(const std::wstring& path, std::vector<std::optional<std::wstring>> servers,
                    ServerListForm form = ServerListForm::StringArray) {
  FakeAdapter adapter;
  adapter.relativePath = path;
  // The path in braces is the interface name that EveryInterface and the records built from kA and
  // kB use to match an adapter.
  adapter.settingId = L"{" + path + L"}";
  adapter.servers = std::move(servers);
  adapter.form = form;
  return adapter;
}

// Relative paths of three adapters; the pass's method calls are identified by them.
const std::wstring kA = L"Win32_NetworkAdapterConfiguration.Index=1";
const std::wstring kB = L"Win32_NetworkAdapterConfiguration.Index=2";
const std::wstring kC = L"Win32_NetworkAdapterConfiguration.Index=3";

// Interfaces a backup records, by name, with the default replacement and a
// setting in the registry that is not rogue.
std::vector<RecordedInterface> Records(const std::vector<std::wstring>& names) {
  std::vector<RecordedInterface> records;
  for (const std::wstring& name : names) {
    RecordedInterface record;
    record.name = name;
    // With no choice and no DHCP list, ReplacementFor gives the default replacement, which the
    // pass tests expect to be kReplacement.
    record.replacement = ReplacementFor(nullptr, ScreenedServers(), nullptr);
    records.push_back(record);
  }
  return records;
}

// A backup that records every adapter's interface.
std::vector<RecordedInterface> EveryInterface(const FakeWmi& wmi) {
  std::vector<std::wstring> names;
  for (const FakeAdapter& adapter : wmi.adapters) names.push_back(adapter.settingId);
  return Records(names);
}

// The pass over a copy of the records.
int Repair(std::vector<RecordedInterface> recorded, int* pChanged = nullptr, int* pRebootRequired = nullptr,
           HRESULT* pFailure = nullptr) {
  // recorded is taken by value because RepairThroughWmi writes into the records; WmiChoiceTest
  // reads their routes back afterwards.
  return RepairThroughWmi(recorded, pChanged, pRebootRequired, pFailure);
}

std::vector<std::wstring> PathsOf(const std::vector<ExecMethodCall>& calls) {
  std::vector<std::wstring> paths;
  for (const ExecMethodCall& call : calls) paths.push_back(call.path);
  return paths;
}

// ---- Passes that go through every adapter ----------------------------------

struct PassCase {
  const char* name;
  std::vector<FakeAdapter> adapters;
  int result;
  // Relative paths in the order SetDNSServerSearchOrder was called on them.
  std::vector<std::wstring> methodCalledOn;
  int changed;
  int rebootRequired = 0;
};

// hr is ExecMethod's result, output says whether an output object comes back, and returnValue is
// the method's ReturnValue. The rows use 1 as done-with-reboot, 84 as a refusal that sends the
// interface to the registry, and 70 or 91 as errors.
FakeAdapter WithExec(FakeAdapter adapter, HRESULT hr, bool output, LONG returnValue) {
  adapter.execResult = hr;
  adapter.handsBackOutput = output;
  adapter.returnValue = returnValue;
  return adapter;
}

// A server-list SAFEARRAY whose lower bound is not 0, so the pass must index from that bound.
FakeAdapter WithLowerBound(FakeAdapter adapter, LONG lowerBound) {
  adapter.lowerBound = lowerBound;
  return adapter;
}

class WmiPassTest : public ::testing::TestWithParam<PassCase> {};

// The counters start at -1, so a pass that never writes them fails the check. Every row also
// requires COM to be left exactly once and the fake to report no imbalance.
TEST_P(WmiPassTest, ChangesExactlyTheRogueAdapters) {
  const PassCase& c = GetParam();
  FakeWmi wmi;
  wmi.adapters = c.adapters;
  int changed = -1;
  int rebootRequired = -1;

  EXPECT_EQ(Repair(EveryInterface(wmi), &changed, &rebootRequired), c.result);

  EXPECT_EQ(PathsOf(wmi.execCalls), c.methodCalledOn);
  EXPECT_EQ(changed, c.changed);
  EXPECT_EQ(rebootRequired, c.rebootRequired);
  for (const ExecMethodCall& call : wmi.execCalls) {
    EXPECT_EQ(call.method, L"SetDNSServerSearchOrder");
    EXPECT_EQ(call.servers, kReplacement) << "the whole list gives way to the two servers";
  }
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
  EXPECT_EQ(wmi.coUninitializeCalls, 1);
}

// Result 1 means no adapter was left rogue. A failed method on one adapter turns it to 0, but
// later adapters are still tried: MethodCallFailsOnOneAdapter calls kA then kB and counts 1. Lists
// that are not string arrays give no call, while null elements and text that is not an address are
// skipped within a list.
INSTANTIATE_TEST_SUITE_P(
    Adapters, WmiPassTest,
    ::testing::Values(
        PassCase{.name = "NoAdapterAtAll", .adapters = {}, .result = 1, .methodCalledOn = {}, .changed = 0},
        PassCase{.name = "NoRogueEntry",
                 .adapters = {Adapter(kA, {L"10.0.0.1", L"8.8.8.8"})},
                 .result = 1,
                 .methodCalledOn = {},
                 .changed = 0},
        PassCase{.name = "RogueBesideAnOrdinaryResolver",
                 .adapters = {Adapter(kA, {L"10.0.0.1", kRogue})},
                 .result = 1,
                 .methodCalledOn = {kA},
                 .changed = 1},
        PassCase{.name = "TwoRogueEntriesChangeTheAdapterOnce",
                 .adapters = {Adapter(kA, {kRogue, L"85.255.112.6"})},
                 .result = 1,
                 .methodCalledOn = {kA},
                 .changed = 1},
        PassCase{.name = "NullListIsSkipped",
                 .adapters = {Adapter(kA, {}, ServerListForm::Null)},
                 .result = 1,
                 .methodCalledOn = {},
                 .changed = 0},
        PassCase{.name = "MissingListIsSkipped",
                 .adapters = {Adapter(kA, {kRogue}, ServerListForm::Empty)},
                 .result = 1,
                 .methodCalledOn = {},
                 .changed = 0},
        PassCase{.name = "SingleStringIsNoList",
                 .adapters = {Adapter(kA, {kRogue}, ServerListForm::SingleString)},
                 .result = 1,
                 .methodCalledOn = {},
                 .changed = 0},
        PassCase{.name = "IntegerArrayIsNoList",
                 .adapters = {Adapter(kA, {kRogue}, ServerListForm::IntegerArray)},
                 .result = 1,
                 .methodCalledOn = {},
                 .changed = 0},
        PassCase{.name = "EmptyArray", .adapters = {Adapter(kA, {})}, .result = 1, .methodCalledOn = {}, .changed = 0},
        PassCase{.name = "NullElementIsSkipped",
                 .adapters = {Adapter(kA, {std::nullopt, kRogue})},
                 .result = 1,
                 .methodCalledOn = {kA},
                 .changed = 1},
        PassCase{.name = "TextThatIsNoAddressIsPassedOver",
                 .adapters = {Adapter(kA, {L"abc", L"", kRogue})},
                 .result = 1,
                 .methodCalledOn = {kA},
                 .changed = 1},
        PassCase{.name = "LowerBoundOtherThanZero",
                 .adapters = {WithLowerBound(Adapter(kA, {kRogue}), 5)},
                 .result = 1,
                 .methodCalledOn = {kA},
                 .changed = 1},
        PassCase{.name = "SeveralRogueAdaptersInEnumerationOrder",
                 .adapters = {Adapter(kA, {kRogue}), Adapter(kB, {L"10.0.0.1"}), Adapter(kC, {L"64.28.191.255"})},
                 .result = 1,
                 .methodCalledOn = {kA, kC},
                 .changed = 2},
        PassCase{.name = "DoneWithRebootNeededCountsAsChanged",
                 .adapters = {WithExec(Adapter(kA, {kRogue}), S_OK, true, 1)},
                 .result = 1,
                 .methodCalledOn = {kA},
                 .changed = 1,
                 .rebootRequired = 1},
        PassCase{
            .name = "OneAdapterOfSeveralNeedsAReboot",
            .adapters = {Adapter(kA, {kRogue}), WithExec(Adapter(kB, {kRogue}), S_OK, true, 1), Adapter(kC, {kRogue})},
            .result = 1,
            .methodCalledOn = {kA, kB, kC},
            .changed = 3,
            .rebootRequired = 1},
        // Only a change that took counts towards the reboot.
        PassCase{.name = "ARebootAnswerIsNoChangeWhenTheCallFailed",
                 .adapters = {WithExec(Adapter(kA, {kRogue}), WBEM_E_FAILED, true, 1)},
                 .result = 0,
                 .methodCalledOn = {kA},
                 .changed = 0,
                 .rebootRequired = 0},
        // A method that fails leaves the rogue resolver: the pass goes on to
        // the next adapter, but its result says so.
        PassCase{.name = "MethodCallFailsOnOneAdapter",
                 .adapters = {WithExec(Adapter(kA, {kRogue}), WBEM_E_FAILED, false, 0), Adapter(kB, {kRogue})},
                 .result = 0,
                 .methodCalledOn = {kA, kB},
                 .changed = 1},
        PassCase{.name = "MethodReportsAnError",
                 .adapters = {WithExec(Adapter(kA, {kRogue}), S_OK, true, 70)},
                 .result = 0,
                 .methodCalledOn = {kA},
                 .changed = 0},
        PassCase{.name = "MethodHandsBackNoOutput",
                 .adapters = {WithExec(Adapter(kA, {kRogue}), S_OK, false, 0)},
                 .result = 0,
                 .methodCalledOn = {kA},
                 .changed = 0},
        PassCase{.name = "MethodFailsForEveryRogueAdapter",
                 .adapters = {WithExec(Adapter(kA, {kRogue}), WBEM_E_FAILED, false, 0),
                              WithExec(Adapter(kB, {kRogue}), S_OK, true, 91)},
                 .result = 0,
                 .methodCalledOn = {kA, kB},
                 .changed = 0}),
    RowName());

// Counts WideCharToMultiByte calls made through the system-call table while CountConversion is
// installed.
int g_conversions = 0;
int WINAPI CountConversion(UINT cp, DWORD flags, LPCWCH wide, int wideCount, LPSTR text, int textCount, LPCCH fallback,
                           LPBOOL usedFallback) {
  ++g_conversions;
  // Forwards to the real conversion, so the pass sees ordinary results.
  return kDefaultSystemCalls.WideCharToMultiByte(cp, flags, wide, wideCount, text, textCount, fallback, usedFallback);
}

// The second and third entries, one of them also rogue, are never converted. A scan that read the
// whole list would count at least 5.
TEST(RepairThroughWmi, StopsExaminingAListAtItsFirstRogueEntry) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue, L"85.255.112.6", L"10.0.0.1"})};
  g_conversions = 0;
  ScopedSystemCall guard(g_systemCalls.WideCharToMultiByte, &CountConversion);

  EXPECT_EQ(Repair(EveryInterface(wmi)), 1);

  EXPECT_EQ(g_conversions, 3) << "the list's first entry, then the two servers it reads back";
}

// Every rogue adapter gets its own GetMethod and SpawnInstance. The fake's first adapter ends up
// holding the two replacement servers.
TEST(RepairThroughWmi, EachRogueAdapterGetsAFreshInputInstance) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue}), Adapter(kB, {kRogue})};

  ASSERT_EQ(Repair(EveryInterface(wmi)), 1);

  ASSERT_EQ(wmi.execCalls.size(), 2u);
  EXPECT_NE(wmi.execCalls[0].inParamsSerial, wmi.execCalls[1].inParamsSerial);
  EXPECT_EQ(wmi.Calls(WmiStep::GetMethod), 2);
  EXPECT_EQ(wmi.Calls(WmiStep::SpawnInstance), 2);
  EXPECT_EQ(wmi.adapters[0].servers.size(), 2u);
}

// The change pass and then a second query that reads the lists back. The class object outlives
// both enumerators and is released after the second one's last Next. The services, the locator and
// COM itself go last.
TEST(RepairThroughWmi, ReleasesInTheReverseOrderOfCreation) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue})};

  ASSERT_EQ(Repair(EveryInterface(wmi)), 1);

  EXPECT_THAT(wmi.log,
              ElementsAre("CoInitializeEx", "CoInitializeSecurity", "CoCreateInstance", "ConnectServer",
                          "CoSetProxyBlanket", "ExecQuery", "GetObject", "Next", "ExecMethod", "Release adapter0",
                          "Release inSignature", "Release inParams", "Release outParams", "Next", "Release enumerator",
                          "ExecQuery", "Next", "Release adapter0", "Next", "Release class", "Release enumerator",
                          "Release services", "Release locator", "CoUninitialize"));
}

TEST(RepairThroughWmi, AFailureOnALaterAdapterKeepsTheEarlierChange) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue}), Adapter(kB, {kRogue})};
  // The second lock is on B's list, after A has already been changed.
  wmi.Fail(WmiStep::SafeArrayAccessData, E_UNEXPECTED, 2);
  int changed = 0;

  // The later failure ends the pass with 0, but A's change is still counted and B gets no call.
  EXPECT_EQ(Repair(EveryInterface(wmi), &changed), 0);

  EXPECT_EQ(changed, 1);
  EXPECT_EQ(PathsOf(wmi.execCalls), std::vector<std::wstring>{kA});
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

// ---- Every failure that ends the pass, one table -----------------------------

// The step that fails (its first call unless a row says otherwise), and how
// often COM was left: once whenever it was joined.
struct FailureCase {
  const char* name;
  WmiStep step;
  // Which call of the step fails, counted from 1 across the whole pass.
  int nth = 1;
  bool givesNothing = false;  // succeeds without handing an object back
  // 0 only when CoInitializeEx itself fails, since COM was never joined.
  int coUninitialize = 1;
  // What the pass reports for the log: the failed call's HRESULT; none for
  // a call that gives none (a string, a conversion) or failed without one.
  HRESULT failure = E_FAIL;
};

class WmiFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A's list is ordinary and B's is rogue, so a step's later calls can land on B, as in
// NextOnTheSecondAdapter. No row may reach ExecMethod.
TEST_P(WmiFailureTest, EndsWithZeroAndReleasesEverything) {
  const FailureCase& c = GetParam();
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {L"10.0.0.1"}), Adapter(kB, {kRogue})};
  if (c.givesNothing) {
    wmi.HandBackNothing(c.step, c.nth);
  } else {
    wmi.Fail(c.step, E_FAIL, c.nth);
  }

  // A value that no row expects, so every row shows that the pass wrote failure.
  HRESULT failure = 7;
  EXPECT_EQ(Repair(EveryInterface(wmi), nullptr, nullptr, &failure), 0);

  // A step that succeeds but hands nothing back fails no call, so the pass reports S_OK.
  EXPECT_EQ(failure, c.givesNothing ? S_OK : c.failure) << std::hex << failure;
  EXPECT_GE(wmi.Calls(c.step), c.nth) << "the failure was reached";
  EXPECT_THAT(wmi.execCalls, IsEmpty());
  EXPECT_EQ(wmi.coUninitializeCalls, c.coUninitialize);
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

// SysAllocString calls of a pass, in order: 1 namespace, 2 query language,
// 3 query, 4 class name, 5 method name, 6 the rogue adapter's path copy, 7
// and 8 its replacement servers.
INSTANTIATE_TEST_SUITE_P(
    Steps, WmiFailureTest,
    ::testing::Values(
        FailureCase{.name = "CoInitializeEx", .step = WmiStep::CoInitializeEx, .coUninitialize = 0},
        FailureCase{.name = "CoInitializeSecurity", .step = WmiStep::CoInitializeSecurity},
        FailureCase{.name = "CoCreateInstance", .step = WmiStep::CoCreateInstance},
        FailureCase{.name = "CoCreateInstanceGivesNoLocator", .step = WmiStep::CoCreateInstance, .givesNothing = true},
        FailureCase{.name = "NamespaceString", .step = WmiStep::SysAllocString, .failure = S_OK},
        FailureCase{.name = "ConnectServer", .step = WmiStep::ConnectServer},
        FailureCase{.name = "ConnectServerGivesNoServices", .step = WmiStep::ConnectServer, .givesNothing = true},
        FailureCase{.name = "CoSetProxyBlanket", .step = WmiStep::CoSetProxyBlanket},
        FailureCase{.name = "QueryLanguageConversion", .step = WmiStep::MultiByteToWideChar, .failure = S_OK},
        FailureCase{.name = "QueryConversion", .step = WmiStep::MultiByteToWideChar, .nth = 2, .failure = S_OK},
        FailureCase{.name = "QueryLanguageString", .step = WmiStep::SysAllocString, .nth = 2, .failure = S_OK},
        FailureCase{.name = "QueryString", .step = WmiStep::SysAllocString, .nth = 3, .failure = S_OK},
        FailureCase{.name = "ExecQuery", .step = WmiStep::ExecQuery},
        FailureCase{.name = "ExecQueryGivesNoEnumerator", .step = WmiStep::ExecQuery, .givesNothing = true},
        FailureCase{.name = "ClassNameString", .step = WmiStep::SysAllocString, .nth = 4, .failure = S_OK},
        FailureCase{.name = "MethodNameString", .step = WmiStep::SysAllocString, .nth = 5, .failure = S_OK},
        FailureCase{.name = "GetObject", .step = WmiStep::GetObject},
        FailureCase{.name = "GetObjectGivesNoClass", .step = WmiStep::GetObject, .givesNothing = true},
        FailureCase{
            .name = "ReplacementFirstString", .step = WmiStep::SysAllocString, .nth = 7, .failure = E_OUTOFMEMORY},
        FailureCase{
            .name = "ReplacementSecondString", .step = WmiStep::SysAllocString, .nth = 8, .failure = E_OUTOFMEMORY},
        FailureCase{.name = "ReplacementArray", .step = WmiStep::SafeArrayCreateVector, .failure = E_OUTOFMEMORY},
        FailureCase{.name = "ReplacementFirstElement", .step = WmiStep::SafeArrayPutElement},
        FailureCase{.name = "ReplacementSecondElement", .step = WmiStep::SafeArrayPutElement, .nth = 2},
        FailureCase{.name = "Next", .step = WmiStep::Next},
        FailureCase{.name = "NextCountsOneButGivesNone", .step = WmiStep::Next, .givesNothing = true},
        FailureCase{.name = "NextOnTheSecondAdapter", .step = WmiStep::Next, .nth = 2},
        FailureCase{.name = "LowerBound", .step = WmiStep::SafeArrayGetLBound},
        FailureCase{.name = "UpperBound", .step = WmiStep::SafeArrayGetUBound},
        FailureCase{.name = "Lock", .step = WmiStep::SafeArrayAccessData},
        FailureCase{.name = "LockGivesNoData", .step = WmiStep::SafeArrayAccessData, .givesNothing = true},
        FailureCase{.name = "Unlock", .step = WmiStep::SafeArrayUnaccessData},
        FailureCase{.name = "RelativePathRead", .step = WmiStep::GetRelativePath},
        FailureCase{.name = "RelativePathHasNoString", .step = WmiStep::GetRelativePath, .givesNothing = true},
        FailureCase{.name = "RelativePathCopy", .step = WmiStep::SysAllocString, .nth = 6, .failure = S_OK},
        FailureCase{.name = "GetMethod", .step = WmiStep::GetMethod},
        FailureCase{.name = "GetMethodGivesNoSignature", .step = WmiStep::GetMethod, .givesNothing = true},
        FailureCase{.name = "SpawnInstance", .step = WmiStep::SpawnInstance},
        FailureCase{.name = "SpawnInstanceGivesNoInstance", .step = WmiStep::SpawnInstance, .givesNothing = true},
        FailureCase{.name = "Put", .step = WmiStep::Put}),
    RowName());

// The pass goes on to the next adapter; the lists read back afterwards still
// show the one it could not read.
TEST(RepairThroughWmi, UnreadableServerListIsSkippedNotFatal) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue}), Adapter(kB, {kRogue})};
  // A failed GetServerList skips only A, unlike a failed lock, which ends the pass. The result is
  // still 0 because A keeps its rogue server.
  wmi.Fail(WmiStep::GetServerList, WBEM_E_FAILED, 1);

  EXPECT_EQ(Repair(EveryInterface(wmi)), 0);

  EXPECT_EQ(PathsOf(wmi.execCalls), std::vector<std::wstring>{kB});
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

// ---- Only what the backup records, and only what reads back repaired ----------

struct GuardCase {
  const char* name;
  std::vector<FakeAdapter> adapters;
  std::vector<std::wstring> recorded;  // the interfaces the backup holds rows for
  // Extra failures set up on the fake before the pass; null when there are none.
  std::function<void(FakeWmi&)> arrange = nullptr;
  int result;
  std::vector<std::wstring> methodCalledOn;
  int changed;
};

class WmiGuardTest : public ::testing::TestWithParam<GuardCase> {};

// Records name interfaces, not adapters, so an adapter whose settingId matches no record is never
// changed. Any rogue list still read back afterwards, whether changed or not, makes the result 0.
TEST_P(WmiGuardTest, ChangesOnlyRecordedAdaptersAndSucceedsOnlyWhenNoneIsRogueAfterwards) {
  const GuardCase& c = GetParam();
  FakeWmi wmi;
  wmi.adapters = c.adapters;
  if (c.arrange) c.arrange(wmi);
  int changed = -1;

  EXPECT_EQ(Repair(Records(c.recorded), &changed), c.result);

  EXPECT_EQ(PathsOf(wmi.execCalls), c.methodCalledOn);
  EXPECT_EQ(changed, c.changed);
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
  EXPECT_EQ(wmi.coUninitializeCalls, 1);
}

FakeAdapter WithSetting(FakeAdapter adapter, const std::wstring& settingId) {
  adapter.settingId = settingId;
  return adapter;
}

FakeAdapter KeepingItsServers(FakeAdapter adapter) {
  // The fake keeps the old list after a successful method, so the read-back still finds the rogue
  // server.
  adapter.keepsServers = true;
  return adapter;
}

// Matching ignores case but not length: {0A0B-cdef} matches {0a0b-CDEF}, while {0A0B} matches
// neither {0A0B}x nor {0A0. An empty settingId matches nothing, not even an empty record. A second
// ExecQuery or lock failing after the change keeps the change counted but gives 0.
INSTANTIATE_TEST_SUITE_P(Adapters, WmiGuardTest,
                         ::testing::Values(
                             // An adapter added since the backup, or one the backup could not
                             // record: it stays, and the repair fails.
                             GuardCase{.name = "ARogueAdapterWithoutARecordedInterface",
                                       .adapters = {Adapter(kA, {kRogue}), Adapter(kB, {kRogue})},
                                       .recorded = {L"{" + kA + L"}"},
                                       .result = 0,
                                       .methodCalledOn = {kA},
                                       .changed = 1},
                             GuardCase{.name = "NothingRecorded",
                                       .adapters = {Adapter(kA, {kRogue})},
                                       .recorded = {},
                                       .result = 0,
                                       .methodCalledOn = {},
                                       .changed = 0},
                             GuardCase{.name = "AnOrdinaryAdapterNeedsNoRecord",
                                       .adapters = {Adapter(kA, {kRogue}), Adapter(kB, {L"10.0.0.1"})},
                                       .recorded = {L"{" + kA + L"}"},
                                       .result = 1,
                                       .methodCalledOn = {kA},
                                       .changed = 1},
                             // Key names compare as the registry compares them.
                             GuardCase{.name = "TheRecordInAnotherCase",
                                       .adapters = {WithSetting(Adapter(kA, {kRogue}), L"{0A0B-cdef}")},
                                       .recorded = {L"{0a0b-CDEF}"},
                                       .result = 1,
                                       .methodCalledOn = {kA},
                                       .changed = 1},
                             GuardCase{.name = "ARecordOfAnotherLength",
                                       .adapters = {WithSetting(Adapter(kA, {kRogue}), L"{0A0B}")},
                                       .recorded = {L"{0A0B}x", L"{0A0"},
                                       .result = 0,
                                       .methodCalledOn = {},
                                       .changed = 0},
                             GuardCase{.name = "NoSettingId",
                                       .adapters = {WithSetting(Adapter(kA, {kRogue}), L"")},
                                       .recorded = {L""},
                                       .result = 0,
                                       .methodCalledOn = {},
                                       .changed = 0},
                             GuardCase{.name = "SettingIdUnreadable",
                                       .adapters = {Adapter(kA, {kRogue}), Adapter(kB, {kRogue})},
                                       .recorded = {L"{" + kA + L"}", L"{" + kB + L"}"},
                                       .arrange = [](FakeWmi& w) { w.Fail(WmiStep::GetSettingId, WBEM_E_FAILED, 1); },
                                       .result = 0,
                                       .methodCalledOn = {kB},
                                       .changed = 1},
                             // The method says done, but the list reads as before.
                             GuardCase{.name = "AChangeThatDoesNotReadBack",
                                       .adapters = {KeepingItsServers(Adapter(kA, {kRogue})), Adapter(kB, {kRogue})},
                                       .recorded = {L"{" + kA + L"}", L"{" + kB + L"}"},
                                       .result = 0,
                                       .methodCalledOn = {kA, kB},
                                       .changed = 2},
                             GuardCase{.name = "TheListsCannotBeReadAgain",
                                       .adapters = {Adapter(kA, {kRogue})},
                                       .recorded = {L"{" + kA + L"}"},
                                       .arrange = [](FakeWmi& w) { w.Fail(WmiStep::ExecQuery, WBEM_E_FAILED, 2); },
                                       .result = 0,
                                       .methodCalledOn = {kA},
                                       .changed = 1},
                             GuardCase{.name = "AListCannotBeReadAgain",
                                       .adapters = {Adapter(kA, {kRogue})},
                                       .recorded = {L"{" + kA + L"}"},
                                       .arrange = [](FakeWmi& w) { w.Fail(WmiStep::SafeArrayAccessData, E_FAIL, 2); },
                                       .result = 0,
                                       .methodCalledOn = {kA},
                                       .changed = 1}),
                         RowName());

// ---- The product's own COM, which has no WMI -------------------------------

TEST(RepairThroughWmi, FailsHonestlyWithoutWmiAndLeavesCom) {
  int changed = -1;
  int rebootRequired = -1;
  // With no records and no fake, the pass still writes 0 to both counters before it fails.
  EXPECT_EQ(Repair({}, &changed, &rebootRequired), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(rebootRequired, 0);
  // Still in the multithreaded model, COM would refuse another one.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  // Leaves the apartment that the check just joined.
  CoUninitialize();
}

// ---- What the choice of replacement gives, and what WMI cannot change --------

// A recorded interface with the replacement the choice makes from its
// settings; rogue says whether its setting in the registry names a rogue
// resolver.
RecordedInterface Record(const std::wstring& name, const DnsChoice& choice, const std::wstring& nameServer,
                         std::optional<std::wstring> dhcpNameServer = std::nullopt, bool rogue = true) {
  RecordedInterface record;
  record.name = name;
  // rogue describes the registry setting and is independent of what the adapter's WMI list shows.
  record.rogue = rogue;
  const ScreenedServers own = ScreenServers(nameServer.data(), nameServer.size());
  ScreenedServers dhcp;
  if (dhcpNameServer) dhcp = ScreenServers(dhcpNameServer->data(), dhcpNameServer->size());
  // The DHCP list is screened only when one is given; a null pointer tells ReplacementFor that
  // there is none.
  record.replacement = ReplacementFor(&choice, own, dhcpNameServer ? &dhcp : nullptr);
  return record;
}

DnsChoice Choice(DnsChoiceKind kind, const std::wstring& servers = L"") {
  DnsChoice choice;
  choice.kind = kind;
  choice.servers = servers;
  return choice;
}

FakeAdapter WithDhcpServers(FakeAdapter adapter, std::vector<std::optional<std::wstring>> servers) {
  adapter.dhcpServers = std::move(servers);
  return adapter;
}

FakeAdapter ReadingBackAs(FakeAdapter adapter, std::vector<std::optional<std::wstring>> servers) {
  // The list the fake shows after a successful method, in place of the servers that were sent.
  adapter.listAfterwards = std::move(servers);
  return adapter;
}

using enum RepairRoute;
using Servers = std::vector<std::wstring>;

struct ChoiceCase {
  const char* name;
  std::vector<FakeAdapter> adapters;
  std::vector<RecordedInterface> recorded;
  std::function<void(FakeWmi&)> arrange = nullptr;
  int result;
  // Each method call's argument: the servers, or "null" for a null list.
  std::vector<Servers> arguments;
  int changed;
  std::vector<RepairRoute> routes;  // of the recorded interfaces afterwards
  // Expected reboot count; most rows need none.
  int rebootRequired = 0;
};

class WmiChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// Calls RepairThroughWmi on a local copy, so the routes it writes into the records can be read
// back.
TEST_P(WmiChoiceTest, GivesEachAdapterItsReplacementAndLeavesTheRestToTheRegistry) {
  const ChoiceCase& c = GetParam();
  FakeWmi wmi;
  wmi.adapters = c.adapters;
  if (c.arrange) c.arrange(wmi);
  std::vector<RecordedInterface> recorded = c.recorded;
  int changed = -1;
  int rebootRequired = -1;

  EXPECT_EQ(RepairThroughWmi(recorded, &changed, &rebootRequired), c.result);

  std::vector<Servers> arguments;
  // A null list is shown as the single string null, so it can share one comparison with server
  // lists.
  for (const ExecMethodCall& call : wmi.execCalls) arguments.push_back(call.nullList ? Servers{L"null"} : call.servers);
  EXPECT_EQ(arguments, c.arguments);
  EXPECT_EQ(changed, c.changed);
  EXPECT_EQ(rebootRequired, c.rebootRequired);
  std::vector<RepairRoute> routes;
  for (const RecordedInterface& record : recorded) routes.push_back(record.route);
  EXPECT_EQ(routes, c.routes);
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
  EXPECT_EQ(wmi.coUninitializeCalls, 1);
}

const std::wstring kIfA = L"{" + kA + L"}";
const std::wstring kIfB = L"{" + kB + L"}";
const std::wstring kRogueAndOrdinary = kRogue + L",10.0.0.1 10.0.0.2";

// In KeepWithNothingLeftLeavesTheAdapter, A's static setting is empty, so Keep has nothing to
// send. A gets no call and route kShown, B gets its two ordinary servers, and the pass returns 0
// because A stays rogue. In NotIpEnabledGoesToTheRegistry, ReturnValue 84 sends A to kRegistry
// without counting it as changed, and the pass still returns 1.
INSTANTIATE_TEST_SUITE_P(
    Choices, WmiChoiceTest,
    ::testing::Values(
        ChoiceCase{.name = "AListGoesAsAnArrayInItsOrder",
                   .adapters = {Adapter(kA, {kRogue})},
                   .recorded = {Record(kIfA, Choice(DnsChoiceKind::kList, L"9.9.9.9,1.1.1.1,10.0.0.1"), kRogue)},
                   .result = 1,
                   .arguments = {{L"9.9.9.9", L"1.1.1.1", L"10.0.0.1"}},
                   .changed = 1,
                   .routes = {kWmi}},
        ChoiceCase{.name = "KeepGivesTheOtherServersOfTheStaticSetting",
                   .adapters = {Adapter(kA, {kRogue, L"10.0.0.1", L"10.0.0.2"})},
                   .recorded = {Record(kIfA, Choice(DnsChoiceKind::kKeep), kRogueAndOrdinary)},
                   .result = 1,
                   .arguments = {{L"10.0.0.1", L"10.0.0.2"}},
                   .changed = 1,
                   .routes = {kWmi}},
        // DHCP's rogue servers behind an empty static setting: nothing to keep.
        ChoiceCase{.name = "KeepWithNothingLeftLeavesTheAdapter",
                   .adapters = {Adapter(kA, {kRogue}), Adapter(kB, {kRogue})},
                   .recorded = {Record(kIfA, Choice(DnsChoiceKind::kKeep), L"", kRogue),
                                Record(kIfB, Choice(DnsChoiceKind::kKeep), kRogueAndOrdinary)},
                   .result = 0,
                   .arguments = {{L"10.0.0.1", L"10.0.0.2"}},
                   .changed = 1,
                   .routes = {kShown, kWmi}},
        ChoiceCase{.name = "DhcpSendsANullList",
                   .adapters = {WithDhcpServers(Adapter(kA, {kRogue}), {L"10.0.0.5", L"10.0.0.6"})},
                   .recorded = {Record(kIfA, Choice(DnsChoiceKind::kDhcp), kRogue, L"10.0.0.5 10.0.0.6")},
                   .result = 1,
                   .arguments = {{L"null"}},
                   .changed = 1,
                   .routes = {kWmi}},
        ChoiceCase{.name = "DhcpWithRogueDhcpServersLeavesTheAdapter",
                   .adapters = {WithDhcpServers(Adapter(kA, {kRogue}), {L"10.0.0.5", kRogue})},
                   .recorded = {Record(kIfA, Choice(DnsChoiceKind::kDhcp), kRogue, L"10.0.0.5," + kRogue)},
                   .result = 0,
                   .arguments = {},
                   .changed = 0,
                   .routes = {kShown}},
        ChoiceCase{.name = "DhcpWithoutDhcpServersLeavesTheAdapter",
                   .adapters = {Adapter(kA, {kRogue})},
                   .recorded = {Record(kIfA, Choice(DnsChoiceKind::kDhcp), kRogue)},
                   .result = 0,
                   .arguments = {},
                   .changed = 0,
                   .routes = {kShown}},
        // Read back, a change counts only as the servers the choice put in
        // effect, even when no rogue one is left.
        ChoiceCase{.name = "AListThatReadsBackOtherwise",
                   .adapters = {ReadingBackAs(Adapter(kA, {kRogue}), {L"8.8.8.8", L"8.8.4.4"})},
                   .recorded = {Record(kIfA, Choice(DnsChoiceKind::kList, L"1.1.1.1"), kRogue)},
                   .result = 0,
                   .arguments = {{L"1.1.1.1"}},
                   .changed = 1,
                   .routes = {kWmi}},
        ChoiceCase{.name = "DhcpThatReadsBackOtherServers",
                   .adapters = {WithDhcpServers(Adapter(kA, {kRogue}), {L"10.0.0.9"})},
                   .recorded = {Record(kIfA, Choice(DnsChoiceKind::kDhcp), kRogue, L"10.0.0.5")},
                   .result = 0,
                   .arguments = {{L"null"}},
                   .changed = 1,
                   .routes = {kWmi}},
        // An adapter that is not IP-enabled (disconnected) refuses with 84:
        // its setting goes to the registry, and its list, unchanged until a
        // restart, is not held against the pass.
        ChoiceCase{.name = "NotIpEnabledGoesToTheRegistry",
                   .adapters = {WithExec(Adapter(kA, {kRogue}), S_OK, true, 84), Adapter(kB, {kRogue})},
                   .recorded = {Record(kIfA, DnsChoice(), kRogue), Record(kIfB, DnsChoice(), kRogue)},
                   .result = 1,
                   .arguments = {kReplacement, kReplacement},
                   .changed = 1,
                   .routes = {kRegistry, kWmi}},
        // What the registry says of a disconnected adapter counts, even where
        // WMI shows it no servers.
        ChoiceCase{.name = "ARogueSettingOfAnAdapterWithoutAList",
                   .adapters = {WithExec(Adapter(kA, {}, ServerListForm::Null), S_OK, true, 84)},
                   .recorded = {Record(kIfA, DnsChoice(), kRogue)},
                   .result = 1,
                   .arguments = {kReplacement},
                   .changed = 0,
                   .routes = {kRegistry}},
        ChoiceCase{.name = "AnOrdinarySettingIsLeftAlone",
                   .adapters = {Adapter(kA, {L"10.0.0.1"})},
                   .recorded = {Record(kIfA, DnsChoice(), L"10.0.0.1", std::nullopt, false)},
                   .result = 1,
                   .arguments = {},
                   .changed = 0,
                   .routes = {kShown}},
        // An interface whose adapter was removed keeps its key.
        ChoiceCase{.name = "ARogueSettingNoAdapterShowsGoesToTheRegistry",
                   .adapters = {Adapter(kB, {L"10.0.0.1"})},
                   .recorded = {Record(kIfA, DnsChoice(), kRogue),
                                Record(kIfB, DnsChoice(), L"10.0.0.1", std::nullopt, false)},
                   .result = 1,
                   .arguments = {},
                   .changed = 0,
                   .routes = {kRegistry, kShown}},
        ChoiceCase{.name = "ARogueSettingNoAdapterShowsWithNothingToKeep",
                   .adapters = {},
                   .recorded = {Record(kIfA, Choice(DnsChoiceKind::kKeep), kRogue)},
                   .result = 0,
                   .arguments = {},
                   .changed = 0,
                   .routes = {kNone}},
        // Which adapter shows it cannot be known.
        ChoiceCase{.name = "NoneForTheRegistryWhenAnAdapterNamesNoInterface",
                   .adapters = {WithSetting(Adapter(kB, {L"10.0.0.1"}), L"")},
                   .recorded = {Record(kIfA, DnsChoice(), kRogue)},
                   .result = 0,
                   .arguments = {},
                   .changed = 0,
                   .routes = {kNone}},
        ChoiceCase{.name = "NoneForTheRegistryAfterAFailedPass",
                   .adapters = {WithExec(Adapter(kA, {kRogue}), S_OK, true, 84), Adapter(kB, {L"10.0.0.1"})},
                   .recorded = {Record(kIfA, DnsChoice(), kRogue), Record(kIfB, DnsChoice(), kRogue)},
                   .arrange = [](FakeWmi& w) { w.Fail(WmiStep::SafeArrayAccessData, E_FAIL, 2); },
                   .result = 0,
                   .arguments = {kReplacement},
                   .changed = 0,
                   .routes = {kShown, kNone}}),
    RowName());

// ---- The replacement list --------------------------------------------------

TEST(BuildReplacementDnsArray, MakesAZeroBasedArrayOfTheTwoServers) {
  // Constructed first so that the strings and arrays built below are counted and checked for
  // balance.
  FakeWmi wmi;
  VARIANT value;
  VariantInit(&value);

  ASSERT_EQ(BuildReplacementDnsArray(&value), S_OK);

  EXPECT_EQ(value.vt, VT_ARRAY | VT_BSTR);
  LONG lower = -1;
  LONG upper = -1;
  // Bounds 0 and 1: a zero-based vector of exactly two elements.
  EXPECT_EQ(SafeArrayGetLBound(value.parray, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(value.parray, 1, &upper), S_OK);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(ReadStringArray(value), kReplacement);
  // Clearing must free the array and both strings, or Imbalances below reports them.
  EXPECT_EQ(VariantClear(&value), S_OK);
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

TEST(BuildReplacementDnsArray, RefusesANullOrFilledVariant) {
  FakeWmi wmi;
  EXPECT_EQ(BuildReplacementDnsArray(nullptr), E_INVALIDARG);
  VARIANT value;
  VariantInit(&value);
  // A variant that already holds a value is refused and left exactly as it was, with nothing
  // allocated.
  value.vt = VT_I4;
  value.lVal = 7;

  EXPECT_EQ(BuildReplacementDnsArray(&value), E_INVALIDARG);

  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 7);
  EXPECT_EQ(wmi.Calls(WmiStep::SysAllocString), 0);
}

struct BuildFailure {
  const char* name;
  WmiStep step;
  int nth = 1;
  // E_OUTOFMEMORY when a string or the array cannot be made; a SafeArrayPutElement failure passes
  // its own HRESULT through.
  HRESULT expected;
};

class BuildFailureTest : public ::testing::TestWithParam<BuildFailure> {};

TEST_P(BuildFailureTest, LeavesTheVariantEmptyAndNothingAllocated) {
  const BuildFailure& c = GetParam();
  FakeWmi wmi;
  // Every row fails its step with DISP_E_BADINDEX, so a row expecting E_OUTOFMEMORY shows that
  // allocation failures are reported as that code instead.
  wmi.Fail(c.step, DISP_E_BADINDEX, c.nth);
  VARIANT value;
  VariantInit(&value);

  EXPECT_EQ(BuildReplacementDnsArray(&value), c.expected);

  // On any failure the variant stays VT_EMPTY, and everything made before the failure has been
  // freed.
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BuildFailureTest,
    ::testing::Values(
        BuildFailure{.name = "FirstString", .step = WmiStep::SysAllocString, .expected = E_OUTOFMEMORY},
        BuildFailure{.name = "SecondString", .step = WmiStep::SysAllocString, .nth = 2, .expected = E_OUTOFMEMORY},
        BuildFailure{.name = "Array", .step = WmiStep::SafeArrayCreateVector, .expected = E_OUTOFMEMORY},
        BuildFailure{.name = "FirstElement", .step = WmiStep::SafeArrayPutElement, .expected = DISP_E_BADINDEX},
        BuildFailure{
            .name = "SecondElement", .step = WmiStep::SafeArrayPutElement, .nth = 2, .expected = DISP_E_BADINDEX}),
    RowName());

TEST(BuildDnsServerArray, MakesOneElementPerServerInOrder) {
  FakeWmi wmi;
  for (const Servers& servers : {Servers{L"10.0.0.1"}, Servers{L"9.9.9.9", L"1.1.1.1", L"10.0.0.1"}}) {
    std::wstring joined;
    // The servers are joined with commas, so BuildDnsServerArray must split them back into the
    // same elements in the same order; a single server gives a one-element array.
    for (const std::wstring& server : servers) joined += (joined.empty() ? L"" : L",") + server;
    VARIANT value;
    VariantInit(&value);

    ASSERT_EQ(BuildDnsServerArray(&value, joined), S_OK);

    EXPECT_EQ(ReadStringArray(value), servers);
    EXPECT_EQ(VariantClear(&value), S_OK);
  }
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

}  // namespace
}  // namespace tv::test
