#include "repair/wmi_repair.h"

#include <utility>

#include "detect/rogue_dns_server.h"
#include "platform/scoped_handle.h"
#include "repair/replacement_dns_servers.h"

namespace {

const char kQueryLanguage[] = "WQL";
const char kQuery[] = "SELECT * FROM Win32_NetworkAdapterConfiguration";
const wchar_t kNamespace[] = L"ROOT\\CIMV2";
const wchar_t kClassPath[] = L"Win32_NetWorkAdapterConfiguration";
const wchar_t kServerList[] = L"DNSServerSearchOrder";
const wchar_t kRelativePath[] = L"__RELPATH";
const wchar_t kSettingId[] = L"SettingID";
const wchar_t kMethod[] = L"SetDNSServerSearchOrder";
const wchar_t kReturnValue[] = L"ReturnValue";

// What SetDNSServerSearchOrder answers for an adapter that is not
// IP-enabled (e.g. disconnected).
constexpr long long kNotIpEnabled = 84;

// Leaves COM, which the thread joined, when it goes.
struct ComJoined {
  ComJoined() = default;
  ComJoined(const ComJoined&) = delete;
  ComJoined& operator=(const ComJoined&) = delete;
  ~ComJoined() { CoUninitialize(); }
};

// What one pass holds from its set-up to its end, released newest first,
// then COM left; made only once COM is joined.
struct WmiPass {
  ComJoined joined;
  ScopedComPtr<IWbemLocator> locator;
  ScopedComPtr<IWbemServices> services;
  ScopedComPtr<IEnumWbemClassObject> enumerator;
  ScopedBstr methodName;
  ScopedBstr className;
  ScopedComPtr<IWbemClassObject> classObject;
  std::vector<RecordedInterface>* recorded = nullptr;
  // Every adapter's interface was known.
  bool everySettingRead = true;
  // The first call that failed, for the log.
  HRESULT failure = S_OK;

  // Keeps the first failure; says whether this call succeeded.
  bool Ok(HRESULT hr) {
    if (FAILED(hr) && SUCCEEDED(failure)) failure = hr;
    return SUCCEEDED(hr);
  }
  // A failed call hands back nothing we own, whatever it left in the slot.
  template <typename T>
  bool Obtained(HRESULT hr, ScopedComPtr<T>& object) {
    if (!Ok(hr)) object.release();
    return static_cast<bool>(object);
  }
};

enum class AdapterOutcome { NotRogue, Changed, ChangedRebootNeeded, NotIpEnabled, LeftRogue, Failed };

BSTR AnsiToBstr(const char* text) {
  WCHAR wide[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, MAX_PATH) == 0) return nullptr;
  return SysAllocString(wide);
}

bool RunQuery(WmiPass& pass) {
  const ScopedBstr language(AnsiToBstr(kQueryLanguage));
  if (!language) return false;
  const ScopedBstr query(AnsiToBstr(kQuery));
  if (!query) return false;
  const HRESULT hr =
      pass.services->ExecQuery(language.get(), query.get(), WBEM_FLAG_FORWARD_ONLY, nullptr, pass.enumerator.receive());
  return pass.Obtained(hr, pass.enumerator);
}

// ConnectServer takes a BSTR, so the namespace is made one for the call.
bool Connect(WmiPass& pass) {
  const ScopedBstr name(SysAllocString(kNamespace));
  if (!name) return false;
  const HRESULT hr =
      pass.locator->ConnectServer(name.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, pass.services.receive());
  return pass.Obtained(hr, pass.services);
}

// Everything up to the first adapter; what was obtained is in the pass.
bool SetUpPass(WmiPass& pass) {
  if (!pass.Ok(CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                    RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr))) {
    return false;
  }
  HRESULT hr = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                reinterpret_cast<LPVOID*>(pass.locator.receive()));
  if (!pass.Obtained(hr, pass.locator) || !Connect(pass)) return false;

  if (!pass.Ok(CoSetProxyBlanket(pass.services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                 RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE))) {
    return false;
  }
  if (!RunQuery(pass)) return false;

  pass.className.reset(SysAllocString(kClassPath));
  if (!pass.className) return false;
  pass.methodName.reset(SysAllocString(kMethod));
  if (!pass.methodName) return false;

  hr = pass.services->GetObject(pass.className.get(), 0, nullptr, pass.classObject.receive(), nullptr);
  return pass.Obtained(hr, pass.classObject);
}

// Reads one server list, its servers joined by commas, and tests its
// addresses until the first rogue one. False when the list cannot be read,
// which ends the pass.
bool ExamineServerList(WmiPass& pass, SAFEARRAY* psa, bool* pRogue, std::wstring* pServers) {
  LONG lower = 0;
  LONG upper = 0;
  if (!pass.Ok(SafeArrayGetLBound(psa, 1, &lower))) return false;
  if (!pass.Ok(SafeArrayGetUBound(psa, 1, &upper))) return false;
  BSTR* pElements = nullptr;
  if (!pass.Ok(SafeArrayAccessData(psa, reinterpret_cast<void**>(&pElements)))) return false;
  if (pElements == nullptr) {
    SafeArrayUnaccessData(psa);
    return false;
  }
  const long long count = static_cast<long long>(upper) - lower + 1;
  for (long long i = 0; i < count; ++i) {
    if (pElements[i] == nullptr) continue;
    if (!pServers->empty()) *pServers += L',';
    *pServers += pElements[i];
    if (*pRogue) continue;
    char address[MAX_PATH];
    if (WideCharToMultiByte(CP_ACP, 0, pElements[i], -1, address, MAX_PATH, nullptr, nullptr) == 0) {
      continue;
    }
    int found = 0;
    if (IsRogueDnsServer(&found, address) == 1 && found == 1) *pRogue = true;
  }
  return pass.Ok(SafeArrayUnaccessData(psa));
}

// What the method's own result says: 0 is done, 1 is done with a reboot
// needed; anything else, or no result, left the adapter as it was.
AdapterOutcome MethodOutcome(IWbemClassObject* pOutParams) {
  ScopedVariant result;
  long long returnValue = -1;
  if (SUCCEEDED(pOutParams->Get(kReturnValue, 0, result.get(), nullptr, nullptr))) {
    if (result->vt == VT_I4) returnValue = result->lVal;
    if (result->vt == VT_UI4) returnValue = result->ulVal;
  }
  if (returnValue == 0) return AdapterOutcome::Changed;
  if (returnValue == 1) return AdapterOutcome::ChangedRebootNeeded;
  if (returnValue == kNotIpEnabled) return AdapterOutcome::NotIpEnabled;
  return AdapterOutcome::LeftRogue;
}

// Key names compare as the registry compares them; the system's own are
// GUIDs in braces, which fold alike in every code page.
bool SameKeyName(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != L'\0'; ++i) {
    const wchar_t x = a[i] >= L'a' && a[i] <= L'z' ? a[i] - L'a' + L'A' : a[i];
    const wchar_t y = b[i] >= L'a' && b[i] <= L'z' ? b[i] - L'a' + L'A' : b[i];
    if (x != y) return false;
  }
  return i == a.size() && b[i] == L'\0';
}

// The recorded interface of the adapter (its "SettingID"); null when the
// backup holds no row for it, or the adapter names none.
RecordedInterface* RecordOf(WmiPass& pass, IWbemClassObject* pAdapter) {
  ScopedVariant setting;
  RecordedInterface* record = nullptr;
  if (SUCCEEDED(pAdapter->Get(kSettingId, 0, setting.get(), nullptr, nullptr)) && setting->vt == VT_BSTR &&
      setting->bstrVal != nullptr) {
    for (RecordedInterface& entry : *pass.recorded) {
      if (record == nullptr && SameKeyName(entry.name, setting->bstrVal)) record = &entry;
    }
  } else {
    pass.everySettingRead = false;
  }
  return record;
}

// The adapter's relative path, as a string of its own; null when it has none.
BSTR RelativePathOf(WmiPass& pass, IWbemClassObject* pAdapter) {
  ScopedVariant path;
  if (pass.Ok(pAdapter->Get(kRelativePath, 0, path.get(), nullptr, nullptr)) && path->vt == VT_BSTR &&
      path->bstrVal != nullptr) {
    return SysAllocString(path->bstrVal);
  }
  return nullptr;
}

// Gives one rogue adapter its replacement: its servers as an array, or a
// null list, which sends the adapter back to the servers DHCP gives. Takes
// the adapter over, and releases it before what the method was given.
AdapterOutcome ChangeServerList(WmiPass& pass, ScopedComPtr<IWbemClassObject>& adapter,
                                const ServerReplacement& replacement) {
  ScopedComPtr<IWbemClassObject> outParams;
  ScopedComPtr<IWbemClassObject> inParams;
  ScopedComPtr<IWbemClassObject> inSignature;
  const ScopedBstr path(RelativePathOf(pass, adapter.get()));
  const ScopedComPtr<IWbemClassObject> changed(std::move(adapter));
  if (!path) return AdapterOutcome::Failed;

  AdapterOutcome outcome = AdapterOutcome::Failed;
  ScopedVariant servers;
  if (replacement.toDhcp) servers.get()->vt = VT_NULL;
  if (pass.Obtained(pass.classObject->GetMethod(kMethod, 0, inSignature.receive(), nullptr), inSignature) &&
      pass.Obtained(inSignature->SpawnInstance(0, inParams.receive()), inParams) &&
      (replacement.toDhcp || pass.Ok(BuildDnsServerArray(servers.get(), replacement.servers))) &&
      pass.Ok(inParams->Put(kServerList, 0, servers.get(), 0))) {
    const HRESULT hr = pass.services->ExecMethod(path.get(), pass.methodName.get(), 0, nullptr, inParams.get(),
                                                 outParams.receive(), nullptr);
    outcome = pass.Obtained(hr, outParams) ? MethodOutcome(outParams.get()) : AdapterOutcome::LeftRogue;
  }
  return outcome;
}

// Reads the adapter's list: its servers, and whether one is rogue. A list
// that cannot be read or is no string array has nothing to test; false when
// a list's array cannot be read, which ends the pass.
bool ExamineAdapter(WmiPass& pass, IWbemClassObject* pAdapter, bool* pRogue, std::wstring* pServers) {
  ScopedVariant list;
  pAdapter->Get(kServerList, 0, list.get(), nullptr, nullptr);
  if (list->vt != (VT_ARRAY | VT_BSTR)) return true;
  return ExamineServerList(pass, list->parray, pRogue, pServers);
}

// The enumerator's next adapter; null at the end, with *pEnd set, or when
// it cannot be had.
IWbemClassObject* NextAdapter(WmiPass& pass, bool* pEnd) {
  IWbemClassObject* pAdapter = nullptr;
  ULONG returned = 0;
  *pEnd = false;
  if (!pass.Ok(pass.enumerator->Next(WBEM_INFINITE, 1, &pAdapter, &returned))) return nullptr;
  *pEnd = returned == 0;
  return *pEnd ? nullptr : pAdapter;
}

// Examines one adapter and changes it when rogue.
AdapterOutcome RepairAdapter(WmiPass& pass, ScopedComPtr<IWbemClassObject>& adapter) {
  bool rogue = false;
  std::wstring servers;
  if (!ExamineAdapter(pass, adapter.get(), &rogue, &servers)) return AdapterOutcome::Failed;
  RecordedInterface* record = RecordOf(pass, adapter.get());
  if (record != nullptr) {
    record->route = RepairRoute::kShown;
    // A setting the registry holds counts as much as the list WMI shows: an
    // adapter off the network uses it at its next connection.
    rogue = rogue || record->rogue;
  }
  if (!rogue) return AdapterOutcome::NotRogue;
  // An adapter whose setting the backup does not hold (one added since, or
  // one the backup could not record), or that its replacement would leave
  // without a resolver, stays as it is.
  if (record == nullptr || !record->replacement.usable) return AdapterOutcome::LeftRogue;
  const AdapterOutcome outcome = ChangeServerList(pass, adapter, record->replacement);
  if (outcome == AdapterOutcome::Changed || outcome == AdapterOutcome::ChangedRebootNeeded) {
    record->route = RepairRoute::kWmi;
  }
  if (outcome == AdapterOutcome::NotIpEnabled) record->route = RepairRoute::kRegistry;
  return outcome;
}

// Reads every adapter's list once more, through a query of its own. False
// when one still names a rogue resolver, one changed reads otherwise than
// its replacement, or the lists cannot be read. An adapter routed to the
// registry shows its new setting only after a restart; its write is read
// back there.
bool EveryListAsReplaced(WmiPass& pass) {
  pass.enumerator.reset();
  if (!RunQuery(pass)) return false;
  for (;;) {
    bool end = false;
    const ScopedComPtr<IWbemClassObject> adapter(NextAdapter(pass, &end));
    if (!adapter) return end;
    bool rogue = false;
    std::wstring servers;
    const bool listRead = ExamineAdapter(pass, adapter.get(), &rogue, &servers);
    const RecordedInterface* record = RecordOf(pass, adapter.get());
    if (!listRead) return false;
    const RepairRoute route = record != nullptr ? record->route : RepairRoute::kNone;
    if (route == RepairRoute::kRegistry) continue;
    if (rogue || (route == RepairRoute::kWmi && servers != record->replacement.servers)) return false;
  }
}

}  // namespace

HRESULT BuildDnsServerArray(VARIANT* pVariant, const std::wstring& servers) {
  if (pVariant == nullptr || pVariant->vt != VT_EMPTY) return E_INVALIDARG;
  ULONG count = 1;
  for (wchar_t c : servers) count += c == L',';
  ScopedSafeArray array(SafeArrayCreateVector(VT_BSTR, 0, count));
  if (!array) return E_OUTOFMEMORY;
  LONG index = 0;
  size_t start = 0;
  for (size_t at = 0; at <= servers.size(); ++at) {
    if (at < servers.size() && servers[at] != L',') continue;
    // The array stores a copy of the string.
    const ScopedBstr server(SysAllocString(servers.substr(start, at - start).c_str()));
    const HRESULT hr = !server ? E_OUTOFMEMORY : SafeArrayPutElement(array.get(), &index, server.get());
    if (FAILED(hr)) return hr;
    start = at + 1;
    ++index;
  }
  pVariant->vt = VT_ARRAY | VT_BSTR;
  pVariant->parray = array.release();
  return S_OK;
}

HRESULT BuildReplacementDnsArray(VARIANT* pVariant) {
  return BuildDnsServerArray(pVariant, std::wstring(ReplacementDnsServers[0]) + L"," + ReplacementDnsServers[1]);
}

int RepairThroughWmi(std::vector<RecordedInterface>& recorded, int* pChangedAdapters, int* pRebootRequired,
                     HRESULT* pFailure) {
  if (pChangedAdapters != nullptr) *pChangedAdapters = 0;
  if (pRebootRequired != nullptr) *pRebootRequired = 0;
  if (pFailure != nullptr) *pFailure = S_OK;
  const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (FAILED(joined)) {
    if (pFailure != nullptr) *pFailure = joined;
    return 0;
  }

  WmiPass pass;
  pass.recorded = &recorded;
  bool failed = !SetUpPass(pass);
  bool rogueLeft = false;
  bool rebootRequired = false;
  int changed = 0;
  while (!failed) {
    bool end = false;
    ScopedComPtr<IWbemClassObject> adapter(NextAdapter(pass, &end));
    if (!adapter) {
      failed = !end;
      break;
    }
    switch (RepairAdapter(pass, adapter)) {
      case AdapterOutcome::NotRogue:
      case AdapterOutcome::NotIpEnabled: break;
      case AdapterOutcome::Changed: ++changed; break;
      case AdapterOutcome::ChangedRebootNeeded:
        ++changed;
        rebootRequired = true;
        break;
      case AdapterOutcome::LeftRogue: rogueLeft = true; break;
      case AdapterOutcome::Failed: failed = true; break;
    }
  }
  for (RecordedInterface& entry : recorded) {
    // A pass that failed leaves the rest as it is.
    if (failed && entry.route == RepairRoute::kRegistry) entry.route = RepairRoute::kShown;
    if (failed || entry.route != RepairRoute::kNone || !entry.rogue) continue;
    // A rogue setting no adapter shows (one of an adapter removed, whose key
    // stays) is the registry's, once every adapter was seen for what it is.
    if (pass.everySettingRead && entry.replacement.usable) {
      entry.route = RepairRoute::kRegistry;
    } else {
      rogueLeft = true;
    }
  }
  // What was changed is read back: success is what the adapters say now.
  if (!failed && changed > 0 && !EveryListAsReplaced(pass)) rogueLeft = true;
  // What the pass holds goes, and COM is left, on the way out.
  if (pFailure != nullptr) *pFailure = pass.failure;
  if (pChangedAdapters != nullptr) *pChangedAdapters = changed;
  if (pRebootRequired != nullptr) *pRebootRequired = rebootRequired ? 1 : 0;
  return failed || rogueLeft ? 0 : 1;
}
