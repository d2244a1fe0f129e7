// The WMI pass and the replacement list, against the scriptable WMI.
#include "repair/wmi_repair.h"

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

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::wstring kRogue = L"85.255.112.5";
const std::vector<std::wstring> kReplacement = {L"8.8.8.8", L"8.8.4.4"};

FakeAdapter Adapter(const std::wstring& path, std::vector<std::optional<std::wstring>> servers,
                    ServerListForm form = ServerListForm::StringArray) {
  FakeAdapter adapter;
  adapter.relativePath = path;
  adapter.servers = std::move(servers);
  adapter.form = form;
  return adapter;
}

const std::wstring kA = L"Win32_NetworkAdapterConfiguration.Index=1";
const std::wstring kB = L"Win32_NetworkAdapterConfiguration.Index=2";
const std::wstring kC = L"Win32_NetworkAdapterConfiguration.Index=3";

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
  std::vector<std::wstring> methodCalledOn;
  int changed;
  int rebootRequired = 0;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

FakeAdapter WithExec(FakeAdapter adapter, HRESULT hr, bool output, LONG returnValue) {
  adapter.execResult = hr;
  adapter.handsBackOutput = output;
  adapter.returnValue = returnValue;
  return adapter;
}

FakeAdapter WithLowerBound(FakeAdapter adapter, LONG lowerBound) {
  adapter.lowerBound = lowerBound;
  return adapter;
}

class WmiPassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(WmiPassTest, ChangesExactlyTheRogueAdapters) {
  const PassCase& c = GetParam();
  FakeWmi wmi;
  wmi.adapters = c.adapters;
  int changed = -1;
  int rebootRequired = -1;

  EXPECT_EQ(RepairThroughWmi(&changed, &rebootRequired), c.result);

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

INSTANTIATE_TEST_SUITE_P(
    Adapters, WmiPassTest,
    ::testing::Values(
        PassCase{"NoAdapterAtAll", {}, 1, {}, 0},
        PassCase{"NoRogueEntry", {Adapter(kA, {L"10.0.0.1", L"8.8.8.8"})}, 1, {}, 0},
        PassCase{"RogueBesideAnOrdinaryResolver", {Adapter(kA, {L"10.0.0.1", kRogue})}, 1, {kA}, 1},
        PassCase{"TwoRogueEntriesChangeTheAdapterOnce", {Adapter(kA, {kRogue, L"85.255.112.6"})}, 1,
                 {kA}, 1},
        PassCase{"NullListIsSkipped", {Adapter(kA, {}, ServerListForm::Null)}, 1, {}, 0},
        PassCase{"MissingListIsSkipped", {Adapter(kA, {kRogue}, ServerListForm::Empty)}, 1, {}, 0},
        PassCase{"SingleStringIsNoList", {Adapter(kA, {kRogue}, ServerListForm::SingleString)}, 1,
                 {}, 0},
        PassCase{"IntegerArrayIsNoList", {Adapter(kA, {kRogue}, ServerListForm::IntegerArray)}, 1,
                 {}, 0},
        PassCase{"EmptyArray", {Adapter(kA, {})}, 1, {}, 0},
        PassCase{"NullElementIsSkipped", {Adapter(kA, {std::nullopt, kRogue})}, 1, {kA}, 1},
        PassCase{"TextThatIsNoAddressIsPassedOver", {Adapter(kA, {L"abc", L"", kRogue})}, 1, {kA}, 1},
        PassCase{"LowerBoundOtherThanZero", {WithLowerBound(Adapter(kA, {kRogue}), 5)}, 1, {kA}, 1},
        PassCase{"SeveralRogueAdaptersInEnumerationOrder",
                 {Adapter(kA, {kRogue}), Adapter(kB, {L"10.0.0.1"}), Adapter(kC, {L"64.28.191.255"})},
                 1, {kA, kC}, 2},
        PassCase{"DoneWithRebootNeededCountsAsChanged",
                 {WithExec(Adapter(kA, {kRogue}), S_OK, true, 1)}, 1, {kA}, 1, 1},
        PassCase{"OneAdapterOfSeveralNeedsAReboot",
                 {Adapter(kA, {kRogue}), WithExec(Adapter(kB, {kRogue}), S_OK, true, 1),
                  Adapter(kC, {kRogue})},
                 1, {kA, kB, kC}, 3, 1},
        // Only a change that took counts towards the reboot.
        PassCase{"ARebootAnswerIsNoChangeWhenTheCallFailed",
                 {WithExec(Adapter(kA, {kRogue}), WBEM_E_FAILED, true, 1)}, 0, {kA}, 0, 0},
        // A method that fails leaves the rogue resolver: the pass goes on to
        // the next adapter, but its result says so.
        PassCase{"MethodCallFailsOnOneAdapter",
                 {WithExec(Adapter(kA, {kRogue}), WBEM_E_FAILED, false, 0), Adapter(kB, {kRogue})},
                 0, {kA, kB}, 1},
        PassCase{"MethodReportsAnError", {WithExec(Adapter(kA, {kRogue}), S_OK, true, 70)}, 0, {kA},
                 0},
        PassCase{"MethodHandsBackNoOutput", {WithExec(Adapter(kA, {kRogue}), S_OK, false, 0)}, 0,
                 {kA}, 0},
        PassCase{"MethodFailsForEveryRogueAdapter",
                 {WithExec(Adapter(kA, {kRogue}), WBEM_E_FAILED, false, 0),
                  WithExec(Adapter(kB, {kRogue}), S_OK, true, 91)},
                 0, {kA, kB}, 0}),
    RowName());

int g_conversions = 0;
int WINAPI CountConversion(UINT cp, DWORD flags, LPCWCH wide, int wideCount, LPSTR text,
                           int textCount, LPCCH fallback, LPBOOL usedFallback) {
  ++g_conversions;
  return kDefaultSystemCalls.WideCharToMultiByte(cp, flags, wide, wideCount, text, textCount,
                                                 fallback, usedFallback);
}

TEST(RepairThroughWmi, StopsExaminingAListAtItsFirstRogueEntry) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue, L"85.255.112.6", L"10.0.0.1"})};
  g_conversions = 0;
  ScopedSystemCall guard(g_systemCalls.WideCharToMultiByte, &CountConversion);

  EXPECT_EQ(RepairThroughWmi(), 1);

  EXPECT_EQ(g_conversions, 1);
}

TEST(RepairThroughWmi, EachRogueAdapterGetsAFreshInputInstance) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue}), Adapter(kB, {kRogue})};

  ASSERT_EQ(RepairThroughWmi(), 1);

  ASSERT_EQ(wmi.execCalls.size(), 2u);
  EXPECT_NE(wmi.execCalls[0].inParamsSerial, wmi.execCalls[1].inParamsSerial);
  EXPECT_EQ(wmi.Calls(WmiStep::GetMethod), 2);
  EXPECT_EQ(wmi.Calls(WmiStep::SpawnInstance), 2);
  EXPECT_EQ(wmi.adapters[0].servers.size(), 2u);
}

TEST(RepairThroughWmi, ReleasesInTheReverseOrderOfCreation) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue})};

  ASSERT_EQ(RepairThroughWmi(), 1);

  EXPECT_THAT(wmi.log,
              ElementsAre("CoInitializeEx", "CoInitializeSecurity", "CoCreateInstance",
                          "ConnectServer", "CoSetProxyBlanket", "ExecQuery", "GetObject", "Next",
                          "ExecMethod", "Release adapter0", "Release inSignature",
                          "Release inParams", "Release outParams", "Next", "Release class",
                          "Release enumerator", "Release services", "Release locator",
                          "CoUninitialize"));
}

TEST(RepairThroughWmi, AFailureOnALaterAdapterKeepsTheEarlierChange) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue}), Adapter(kB, {kRogue})};
  wmi.Fail(WmiStep::SafeArrayAccessData, E_UNEXPECTED, 2);
  int changed = 0;

  EXPECT_EQ(RepairThroughWmi(&changed), 0);

  EXPECT_EQ(changed, 1);
  EXPECT_EQ(PathsOf(wmi.execCalls), std::vector<std::wstring>{kA});
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

// ---- Every failure that ends the pass, one table -----------------------------

struct FailureCase {
  const char* name;
  WmiStep step;
  int nth;
  bool nothing;  // succeeds without handing an object back
  int coUninitialize;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WmiFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(WmiFailureTest, EndsWithZeroAndReleasesEverything) {
  const FailureCase& c = GetParam();
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {L"10.0.0.1"}), Adapter(kB, {kRogue})};
  if (c.nothing) {
    wmi.HandBackNothing(c.step, c.nth);
  } else {
    wmi.Fail(c.step, E_FAIL, c.nth);
  }

  EXPECT_EQ(RepairThroughWmi(), 0);

  EXPECT_GE(wmi.Calls(c.step), c.nth) << "the failure was reached";
  EXPECT_THAT(wmi.execCalls, IsEmpty());
  EXPECT_EQ(wmi.coUninitializeCalls, c.coUninitialize);
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

// SysAllocString calls of a pass, in order: 1 namespace, 2 query language,
// 3 query, 4 class name, 5 method name, 6 and 7 the replacement servers,
// 8 the rogue adapter's path copy.
INSTANTIATE_TEST_SUITE_P(
    Steps, WmiFailureTest,
    ::testing::Values(
        FailureCase{"CoInitializeEx", WmiStep::CoInitializeEx, 1, false, 0},
        FailureCase{"CoInitializeSecurity", WmiStep::CoInitializeSecurity, 1, false, 1},
        FailureCase{"CoCreateInstance", WmiStep::CoCreateInstance, 1, false, 1},
        FailureCase{"CoCreateInstanceGivesNoLocator", WmiStep::CoCreateInstance, 1, true, 1},
        FailureCase{"NamespaceString", WmiStep::SysAllocString, 1, false, 1},
        FailureCase{"ConnectServer", WmiStep::ConnectServer, 1, false, 1},
        FailureCase{"ConnectServerGivesNoServices", WmiStep::ConnectServer, 1, true, 1},
        FailureCase{"CoSetProxyBlanket", WmiStep::CoSetProxyBlanket, 1, false, 1},
        FailureCase{"QueryLanguageConversion", WmiStep::MultiByteToWideChar, 1, false, 1},
        FailureCase{"QueryConversion", WmiStep::MultiByteToWideChar, 2, false, 1},
        FailureCase{"QueryLanguageString", WmiStep::SysAllocString, 2, false, 1},
        FailureCase{"QueryString", WmiStep::SysAllocString, 3, false, 1},
        FailureCase{"ExecQuery", WmiStep::ExecQuery, 1, false, 1},
        FailureCase{"ExecQueryGivesNoEnumerator", WmiStep::ExecQuery, 1, true, 1},
        FailureCase{"ClassNameString", WmiStep::SysAllocString, 4, false, 1},
        FailureCase{"MethodNameString", WmiStep::SysAllocString, 5, false, 1},
        FailureCase{"GetObject", WmiStep::GetObject, 1, false, 1},
        FailureCase{"GetObjectGivesNoClass", WmiStep::GetObject, 1, true, 1},
        FailureCase{"ReplacementFirstString", WmiStep::SysAllocString, 6, false, 1},
        FailureCase{"ReplacementSecondString", WmiStep::SysAllocString, 7, false, 1},
        FailureCase{"ReplacementArray", WmiStep::SafeArrayCreateVector, 1, false, 1},
        FailureCase{"ReplacementFirstElement", WmiStep::SafeArrayPutElement, 1, false, 1},
        FailureCase{"ReplacementSecondElement", WmiStep::SafeArrayPutElement, 2, false, 1},
        FailureCase{"Next", WmiStep::Next, 1, false, 1},
        FailureCase{"NextCountsOneButGivesNone", WmiStep::Next, 1, true, 1},
        FailureCase{"NextOnTheSecondAdapter", WmiStep::Next, 2, false, 1},
        FailureCase{"LowerBound", WmiStep::SafeArrayGetLBound, 1, false, 1},
        FailureCase{"UpperBound", WmiStep::SafeArrayGetUBound, 1, false, 1},
        FailureCase{"Lock", WmiStep::SafeArrayAccessData, 1, false, 1},
        FailureCase{"LockGivesNoData", WmiStep::SafeArrayAccessData, 1, true, 1},
        FailureCase{"Unlock", WmiStep::SafeArrayUnaccessData, 1, false, 1},
        FailureCase{"RelativePathRead", WmiStep::GetRelativePath, 1, false, 1},
        FailureCase{"RelativePathHasNoString", WmiStep::GetRelativePath, 1, true, 1},
        FailureCase{"RelativePathCopy", WmiStep::SysAllocString, 8, false, 1},
        FailureCase{"GetMethod", WmiStep::GetMethod, 1, false, 1},
        FailureCase{"GetMethodGivesNoSignature", WmiStep::GetMethod, 1, true, 1},
        FailureCase{"SpawnInstance", WmiStep::SpawnInstance, 1, false, 1},
        FailureCase{"SpawnInstanceGivesNoInstance", WmiStep::SpawnInstance, 1, true, 1},
        FailureCase{"Put", WmiStep::Put, 1, false, 1}),
    RowName());

TEST(RepairThroughWmi, UnreadableServerListIsSkippedNotFatal) {
  FakeWmi wmi;
  wmi.adapters = {Adapter(kA, {kRogue}), Adapter(kB, {kRogue})};
  wmi.Fail(WmiStep::GetServerList, WBEM_E_FAILED, 1);

  EXPECT_EQ(RepairThroughWmi(), 1);

  EXPECT_EQ(PathsOf(wmi.execCalls), std::vector<std::wstring>{kB});
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

// ---- The product's own COM, which has no WMI -------------------------------

TEST(RepairThroughWmi, FailsHonestlyWithoutWmiAndLeavesCom) {
  int changed = -1;
  int rebootRequired = -1;
  EXPECT_EQ(RepairThroughWmi(&changed, &rebootRequired), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(rebootRequired, 0);
  // Still in the multithreaded model, COM would refuse another one.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  CoUninitialize();
}

// ---- The replacement list --------------------------------------------------

TEST(BuildReplacementDnsArray, MakesAZeroBasedArrayOfTheTwoServers) {
  FakeWmi wmi;
  VARIANT value;
  VariantInit(&value);

  ASSERT_EQ(BuildReplacementDnsArray(&value), S_OK);

  EXPECT_EQ(value.vt, VT_ARRAY | VT_BSTR);
  LONG lower = -1;
  LONG upper = -1;
  EXPECT_EQ(SafeArrayGetLBound(value.parray, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(value.parray, 1, &upper), S_OK);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(ReadStringArray(value), kReplacement);
  EXPECT_EQ(VariantClear(&value), S_OK);
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

TEST(BuildReplacementDnsArray, RefusesANullOrFilledVariant) {
  FakeWmi wmi;
  EXPECT_EQ(BuildReplacementDnsArray(nullptr), E_INVALIDARG);
  VARIANT value;
  VariantInit(&value);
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
  int nth;
  HRESULT expected;
};
void PrintTo(const BuildFailure& c, std::ostream* os) { *os << c.name; }

class BuildFailureTest : public ::testing::TestWithParam<BuildFailure> {};

TEST_P(BuildFailureTest, LeavesTheVariantEmptyAndNothingAllocated) {
  const BuildFailure& c = GetParam();
  FakeWmi wmi;
  wmi.Fail(c.step, DISP_E_BADINDEX, c.nth);
  VARIANT value;
  VariantInit(&value);

  EXPECT_EQ(BuildReplacementDnsArray(&value), c.expected);

  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_THAT(wmi.Imbalances(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BuildFailureTest,
    ::testing::Values(BuildFailure{"FirstString", WmiStep::SysAllocString, 1, E_OUTOFMEMORY},
                      BuildFailure{"SecondString", WmiStep::SysAllocString, 2, E_OUTOFMEMORY},
                      BuildFailure{"Array", WmiStep::SafeArrayCreateVector, 1, E_OUTOFMEMORY},
                      BuildFailure{"FirstElement", WmiStep::SafeArrayPutElement, 1, DISP_E_BADINDEX},
                      BuildFailure{"SecondElement", WmiStep::SafeArrayPutElement, 2,
                                   DISP_E_BADINDEX}),
    RowName());

}  // namespace
}  // namespace tv::test
