/*
 * Plays COM and WMI for a caller that sets an adapter's DNS server list. The static fakes take the
 * place of COM set-up, BSTR, SAFEARRAY, variant and code-page calls, while the fake objects form a
 * chain: CoCreateInstance gives a locator, its ConnectServer a services object, whose ExecQuery
 * enumerator hands out one object per FakeAdapter and whose GetObject, GetMethod, SpawnInstance
 * and Put lead to ExecMethod, which applies the request to the adapter with that relative path.
 * Most steps pass through Inject, which counts calls per step and fails, or empties, the call a
 * rule names. Objects, strings, arrays, handed-out values and locks are booked as made and given
 * back, and Imbalances reports what is left.
 */
#include "fakes/fake_wmi.h"

#include <utility>

namespace tv::test {

// Shared books of each fake COM object: a label for messages, a reference count starting at 1 for
// the reference handed to the caller, and a serial in order of making. The world keeps owning
// objects after their count reaches zero, so a further Release is noted rather than touching freed
// memory.
struct FakeWmi::Object {
  virtual ~Object() = default;
  std::string label;
  LONG refs = 1;
  int serial = 0;

  ULONG AddRefImpl() { return static_cast<ULONG>(++refs); }
  ULONG ReleaseImpl() {
    // At zero or below the count stays as it is and 0 comes back, with nothing logged.
    if (refs <= 0) {
      FakeWmi::Current().Problem("Release of " + label + " without a reference");
      return 0;
    }
    // Each counted Release is logged, so tests can check its order against the other logged calls.
    FakeWmi::Current().log.push_back("Release " + label);
    return static_cast<ULONG>(--refs);
  }
};

namespace {

FakeWmi& World() { return FakeWmi::Current(); }

// The world owns the object through Make and the caller gets the raw pointer; serials count up
// across all kinds, so execCalls can tell which input-parameters instance was used.
template <typename T>
T* Create(const std::string& label) {
  auto object = std::make_unique<T>();
  T* raw = object.get();
  raw->label = label;
  raw->serial = World().nextSerial++;
  World().Make(std::move(object));
  return raw;
}

// Null never matches, so a missing BSTR fails a check instead of being dereferenced.
bool Is(const BSTR text, const wchar_t* expected) { return text != nullptr && std::wstring(text) == expected; }

void Check(bool ok, const std::string& what) {
  if (!ok) World().Problem(what);
}

// The end of every call that hands an object back: the step's injection
// fails it, or lets it succeed without an object, or the object is made.
template <typename Interface, typename Make>
HRESULT HandBack(WmiStep step, Interface** out, Make make) {
  *out = nullptr;
  // *out is already null here, so both injected outcomes leave null; only without a rule for this
  // call is the object made and booked.
  const auto injection = World().Inject(step);
  if (injection.fail) return injection.hr;
  if (injection.nothing) return S_OK;
  *out = make();
  return S_OK;
}

// IUnknown for a fake of one interface.
#define FAKE_UNKNOWN(Interface)                                                  \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {   \
    if (ppv == nullptr) return E_POINTER;                                        \
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_##Interface)) { \
      *ppv = static_cast<Interface*>(this);                                      \
      AddRefImpl();                                                              \
      return S_OK;                                                               \
    }                                                                            \
    *ppv = nullptr;                                                              \
    return E_NOINTERFACE;                                                        \
  }                                                                              \
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }             \
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

// A method the program has no business calling.
#define FAKE_UNUSED(name, ...)                           \
  HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override { \
    World().Problem("unexpected call of " #name);        \
    return E_NOTIMPL;                                    \
  }

// Which part of the method-call chain a class object plays; it decides which Get names answer and
// which of GetMethod, SpawnInstance and Put are expected on it.
enum class Role { Class, Adapter, InSignature, InParams, OutParams };

// One type serves the class, adapters, the input signature and both parameter objects.
// adapterIndex points into the world's adapters, so an adapter's answers are read at each Get and
// follow changes a test makes to that adapter.
class FakeClassObject final : public IWbemClassObject, public FakeWmi::Object {
 public:
  Role role = Role::Class;
  size_t adapterIndex = 0;
  std::vector<std::wstring> servers;  // input parameters: what was put
  bool put = false;
  bool nullList = false;  // a null list was put
  LONG returnValue = 0;   // output parameters

  FAKE_UNKNOWN(IWbemClassObject)

  static FakeClassObject* Made(const std::string& label, Role role) {
    FakeClassObject* object = Create<FakeClassObject>(label);
    object->role = role;
    return object;
  }

  // The variant must arrive VT_EMPTY, as after VariantInit; strings and arrays put into it are
  // booked as handed out, so the caller has to VariantClear it.
  HRESULT STDMETHODCALLTYPE Get(LPCWSTR wszName, LONG lFlags, VARIANT* pVal, CIMTYPE* pType, LONG* plFlavor) override {
    FakeWmi& world = World();
    Check(lFlags == 0 && pType == nullptr && plFlavor == nullptr, "Get with flags, type or flavour");
    if (wszName == nullptr || pVal == nullptr) return WBEM_E_INVALID_PARAMETER;
    Check(pVal->vt == VT_EMPTY, "Get into a variant that was not initialised");
    const std::wstring name(wszName);
    if (role == Role::Adapter && name == L"DNSServerSearchOrder") return GetServerList(pVal);
    if (role == Role::Adapter && name == L"__RELPATH") {
      const auto injection = world.Inject(WmiStep::GetRelativePath);
      if (injection.fail) return injection.hr;
      // A nothing answer stands for a property without value: VT_NULL with success.
      if (injection.nothing) {
        pVal->vt = VT_NULL;
        return S_OK;
      }
      pVal->vt = VT_BSTR;
      pVal->bstrVal = world.HandOutString(world.adapters[adapterIndex].relativePath);
      return S_OK;
    }
    if (role == Role::Adapter && name == L"SettingID") {
      const auto injection = world.Inject(WmiStep::GetSettingId);
      if (injection.fail) return injection.hr;
      const std::wstring& settingId = world.adapters[adapterIndex].settingId;
      // An empty settingId answers VT_NULL as well, whatever the injection.
      if (injection.nothing || settingId.empty()) {
        pVal->vt = VT_NULL;
        return S_OK;
      }
      pVal->vt = VT_BSTR;
      pVal->bstrVal = world.HandOutString(settingId);
      return S_OK;
    }
    if (role == Role::OutParams && name == L"ReturnValue") {
      const auto injection = world.Inject(WmiStep::GetReturnValue);
      if (injection.fail) return injection.hr;
      pVal->vt = VT_I4;
      pVal->lVal = returnValue;
      return S_OK;
    }
    // Any other name, or a known name on the wrong role, is noted and not found.
    world.Problem("Get of an unexpected property");
    return WBEM_E_NOT_FOUND;
  }

  // The checks are noted even when the injection then fails the call; after a failure the object
  // stays unfilled, so a later ExecMethod with it notes missing input parameters.
  HRESULT STDMETHODCALLTYPE Put(LPCWSTR wszName, LONG lFlags, VARIANT* pVal, CIMTYPE Type) override {
    FakeWmi& world = World();
    Check(role == Role::InParams, "Put on an object that is no input-parameters instance");
    Check(wszName != nullptr && std::wstring(wszName) == L"DNSServerSearchOrder", "Put of another parameter");
    Check(lFlags == 0 && Type == 0, "Put with flags or type");
    // A string array, or a null list, which asks for DHCP's servers.
    Check(pVal != nullptr && (pVal->vt == (VT_ARRAY | VT_BSTR) || pVal->vt == VT_NULL),
          "Put of neither a string array nor a null list");
    const auto injection = world.Inject(WmiStep::Put);
    if (injection.fail) return injection.hr;
    // ReadStringArray gives an empty list for VT_NULL, so nullList is what tells a null list from
    // an empty array.
    if (pVal != nullptr) servers = ReadStringArray(*pVal);
    nullList = pVal != nullptr && pVal->vt == VT_NULL;
    put = true;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetMethod(LPCWSTR wszName, LONG lFlags, IWbemClassObject** ppInSignature,
                                      IWbemClassObject** ppOutSignature) override {
    Check(role == Role::Class, "GetMethod on an object that is not the class");
    Check(wszName != nullptr && std::wstring(wszName) == L"SetDNSServerSearchOrder", "GetMethod of another method");
    Check(lFlags == 0 && ppOutSignature == nullptr, "GetMethod with flags or output signature");
    if (ppInSignature == nullptr) return WBEM_E_INVALID_PARAMETER;
    // Each successful GetMethod makes a fresh input signature carrying one reference for the
    // caller.
    return HandBack(WmiStep::GetMethod, ppInSignature, [] { return Made("inSignature", Role::InSignature); });
  }

  HRESULT STDMETHODCALLTYPE SpawnInstance(LONG lFlags, IWbemClassObject** ppNewInstance) override {
    Check(role == Role::InSignature, "SpawnInstance on an object that is no input signature");
    Check(lFlags == 0, "SpawnInstance with flags");
    if (ppNewInstance == nullptr) return WBEM_E_INVALID_PARAMETER;
    return HandBack(WmiStep::SpawnInstance, ppNewInstance, [] { return Made("inParams", Role::InParams); });
  }

  FAKE_UNUSED(GetQualifierSet, IWbemQualifierSet**)
  FAKE_UNUSED(Delete, LPCWSTR)
  FAKE_UNUSED(GetNames, LPCWSTR, LONG, VARIANT*, SAFEARRAY**)
  FAKE_UNUSED(BeginEnumeration, LONG)
  FAKE_UNUSED(Next, LONG, BSTR*, VARIANT*, CIMTYPE*, LONG*)
  FAKE_UNUSED(EndEnumeration)
  FAKE_UNUSED(GetPropertyQualifierSet, LPCWSTR, IWbemQualifierSet**)
  FAKE_UNUSED(Clone, IWbemClassObject**)
  FAKE_UNUSED(GetObjectText, LONG, BSTR*)
  FAKE_UNUSED(SpawnDerivedClass, LONG, IWbemClassObject**)
  FAKE_UNUSED(CompareTo, LONG, IWbemClassObject*)
  FAKE_UNUSED(GetPropertyOrigin, LPCWSTR, BSTR*)
  FAKE_UNUSED(InheritsFrom, LPCWSTR)
  FAKE_UNUSED(PutMethod, LPCWSTR, LONG, IWbemClassObject*, IWbemClassObject*)
  FAKE_UNUSED(DeleteMethod, LPCWSTR)
  FAKE_UNUSED(BeginMethodEnumeration, LONG)
  FAKE_UNUSED(NextMethod, LONG, BSTR*, IWbemClassObject**, IWbemClassObject**)
  FAKE_UNUSED(EndMethodEnumeration)
  FAKE_UNUSED(GetMethodQualifierSet, LPCWSTR, IWbemQualifierSet**)
  FAKE_UNUSED(GetMethodOrigin, LPCWSTR, BSTR*)

 private:
  // The variant's shape follows adapter.form: Empty leaves it VT_EMPTY, Null sets VT_NULL,
  // SingleString a BSTR of the first server (empty when there is none or it is absent), and the
  // array forms a vector starting at adapter.lowerBound. Arrays are made with the real calls and
  // booked as handed out, so SafeArrayDestroy refuses them and only VariantClear settles them.
  HRESULT GetServerList(VARIANT* pVal) {
    FakeWmi& world = World();
    const auto injection = world.Inject(WmiStep::GetServerList);
    if (injection.fail) return injection.hr;
    const FakeAdapter& adapter = world.adapters[adapterIndex];
    const ULONG count = static_cast<ULONG>(adapter.servers.size());
    switch (adapter.form) {
      case ServerListForm::Empty: return S_OK;
      case ServerListForm::Null: pVal->vt = VT_NULL; return S_OK;
      case ServerListForm::SingleString:
        pVal->vt = VT_BSTR;
        pVal->bstrVal = world.HandOutString(count > 0 && adapter.servers[0] ? *adapter.servers[0] : L"");
        return S_OK;
      case ServerListForm::IntegerArray: {
        SAFEARRAY* array = kDefaultSystemCalls.SafeArrayCreateVector(VT_I4, adapter.lowerBound, count);
        // Each element gets the same integer; element 0 of pvData is the one at lowerBound,
        // whatever that bound is.
        for (ULONG i = 0; i < count; ++i) static_cast<LONG*>(array->pvData)[i] = 0x55FF7005;
        pVal->vt = VT_ARRAY | VT_I4;
        pVal->parray = world.HandOutArray(array);
        return S_OK;
      }
      case ServerListForm::StringArray: {
        SAFEARRAY* array = kDefaultSystemCalls.SafeArrayCreateVector(VT_BSTR, adapter.lowerBound, count);
        for (ULONG i = 0; i < count; ++i) {
          // An absent server leaves its element as the array was created.
          if (adapter.servers[i]) {
            static_cast<BSTR*>(array->pvData)[i] = kDefaultSystemCalls.SysAllocString(adapter.servers[i]->c_str());
          }
        }
        pVal->vt = VT_ARRAY | VT_BSTR;
        pVal->parray = world.HandOutArray(array);
        return S_OK;
      }
    }
    // Reached only for a form value outside the enumeration; the variant stays as passed.
    return S_OK;
  }
};

// Hands out one adapter object per Next, in the order of world.adapters; position only grows, so
// each adapter comes once per enumerator.
class FakeEnumerator final : public IEnumWbemClassObject, public FakeWmi::Object {
 public:
  size_t position = 0;

  FAKE_UNKNOWN(IEnumWbemClassObject)

  HRESULT STDMETHODCALLTYPE Next(LONG lTimeout, ULONG uCount, IWbemClassObject** apObjects,
                                 ULONG* puReturned) override {
    FakeWmi& world = World();
    world.log.push_back("Next");
    // Other arguments are noted but still served.
    Check(lTimeout == WBEM_INFINITE && uCount == 1, "Next without an unlimited wait for one object");
    if (apObjects == nullptr || puReturned == nullptr) return WBEM_E_INVALID_PARAMETER;
    *apObjects = nullptr;
    *puReturned = 0;
    const auto injection = world.Inject(WmiStep::Next);
    if (injection.fail) return injection.hr;
    // A nothing answer claims one object returned while the slot stays null.
    if (injection.nothing) {
      *puReturned = 1;
      return S_OK;
    }
    // The injection was counted above, so the call that ends the walk counts as a Next too.
    if (position >= world.adapters.size()) return WBEM_S_FALSE;
    FakeClassObject* adapter = FakeClassObject::Made("adapter" + std::to_string(position), Role::Adapter);
    adapter->adapterIndex = position++;
    *apObjects = adapter;
    *puReturned = 1;
    return S_OK;
  }

  FAKE_UNUSED(Reset)
  FAKE_UNUSED(NextAsync, ULONG, IWbemObjectSink*)
  FAKE_UNUSED(Clone, IEnumWbemClassObject**)
  FAKE_UNUSED(Skip, LONG, ULONG)
};

class FakeServices final : public IWbemServices, public FakeWmi::Object {
 public:
  FAKE_UNKNOWN(IWbemServices)

  HRESULT STDMETHODCALLTYPE ExecQuery(const BSTR strQueryLanguage, const BSTR strQuery, LONG lFlags, IWbemContext* pCtx,
                                      IEnumWbemClassObject** ppEnum) override {
    FakeWmi& world = World();
    world.log.push_back("ExecQuery");
    Check(Is(strQueryLanguage, L"WQL") && world.IsLiveString(strQueryLanguage), "query language");
    Check(Is(strQuery, L"SELECT * FROM Win32_NetworkAdapterConfiguration") && world.IsLiveString(strQuery),
          "query text");
    Check(lFlags == WBEM_FLAG_FORWARD_ONLY && pCtx == nullptr, "query flags or context");
    if (ppEnum == nullptr) return WBEM_E_INVALID_PARAMETER;
    return HandBack(WmiStep::ExecQuery, ppEnum, [] { return Create<FakeEnumerator>("enumerator"); });
  }

  HRESULT STDMETHODCALLTYPE GetObject(const BSTR strObjectPath, LONG lFlags, IWbemContext* pCtx,
                                      IWbemClassObject** ppObject, IWbemCallResult** ppCallResult) override {
    FakeWmi& world = World();
    world.log.push_back("GetObject");
    // Is compares exactly, so the path must have this spelling and case.
    Check(Is(strObjectPath, L"Win32_NetWorkAdapterConfiguration") && world.IsLiveString(strObjectPath), "class path");
    Check(lFlags == 0 && pCtx == nullptr && ppCallResult == nullptr, "GetObject with flags, context or call result");
    if (ppObject == nullptr) return WBEM_E_INVALID_PARAMETER;
    return HandBack(WmiStep::GetObject, ppObject, [] { return FakeClassObject::Made("class", Role::Class); });
  }

  HRESULT STDMETHODCALLTYPE ExecMethod(const BSTR strObjectPath, const BSTR strMethodName, LONG lFlags,
                                       IWbemContext* pCtx, IWbemClassObject* pInParams, IWbemClassObject** ppOutParams,
                                       IWbemCallResult** ppCallResult) override {
    FakeWmi& world = World();
    world.log.push_back("ExecMethod");
    Check(world.IsLiveString(strObjectPath) && world.IsLiveString(strMethodName),
          "ExecMethod path or method name is not the caller's own BSTR");
    Check(Is(strMethodName, L"SetDNSServerSearchOrder"), "ExecMethod of another method");
    Check(lFlags == 0 && pCtx == nullptr && ppCallResult == nullptr, "ExecMethod with flags, context or call result");
    // An object not made by this fake gives null here, and the check below notes it.
    auto* in = dynamic_cast<FakeClassObject*>(pInParams);
    Check(in != nullptr && in->role == Role::InParams && in->put, "ExecMethod without filled input parameters");
    // Recorded before the output slot and path are checked, so even a rejected call shows in
    // execCalls with its path, method, servers, null-list flag and the input instance's serial.
    world.execCalls.push_back({strObjectPath != nullptr ? strObjectPath : L"",
                               strMethodName != nullptr ? strMethodName : L"",
                               in != nullptr ? in->servers : std::vector<std::wstring>(), in != nullptr && in->nullList,
                               in != nullptr ? in->serial : 0});
    if (ppOutParams == nullptr) return WBEM_E_INVALID_PARAMETER;
    *ppOutParams = nullptr;
    FakeAdapter* adapter = nullptr;
    // No break: if several adapters share the path, the last one is used.
    for (FakeAdapter& candidate : world.adapters) {
      if (strObjectPath != nullptr && candidate.relativePath == strObjectPath) adapter = &candidate;
    }
    if (adapter == nullptr) {
      world.Problem("ExecMethod on an unknown object path");
      return WBEM_E_NOT_FOUND;
    }
    // A failing execResult returns before any change, so the adapter keeps its servers and no
    // output comes back.
    if (FAILED(adapter->execResult)) return adapter->execResult;
    // A return value of 0 or 1 makes the call take effect unless keepsServers; listAfterwards wins
    // over the request, then a null list takes dhcpServers, then the servers that were put.
    if ((adapter->returnValue == 0 || adapter->returnValue == 1) && !adapter->keepsServers) {
      if (adapter->listAfterwards) {
        adapter->servers = *adapter->listAfterwards;
      } else if (world.execCalls.back().nullList) {
        adapter->servers = adapter->dhcpServers;
      } else {
        adapter->servers.assign(world.execCalls.back().servers.begin(), world.execCalls.back().servers.end());
      }
    }
    // Without handsBackOutput the call succeeds with null output parameters.
    if (adapter->handsBackOutput) {
      FakeClassObject* out = FakeClassObject::Made("outParams", Role::OutParams);
      out->returnValue = adapter->returnValue;
      *ppOutParams = out;
    }
    // execResult does not fail here, so a success code other than S_OK passes through.
    return adapter->execResult;
  }

  FAKE_UNUSED(OpenNamespace, const BSTR, LONG, IWbemContext*, IWbemServices**, IWbemCallResult**)
  FAKE_UNUSED(CancelAsyncCall, IWbemObjectSink*)
  FAKE_UNUSED(QueryObjectSink, LONG, IWbemObjectSink**)
  FAKE_UNUSED(GetObjectAsync, const BSTR, LONG, IWbemContext*, IWbemObjectSink*)
  FAKE_UNUSED(PutClass, IWbemClassObject*, LONG, IWbemContext*, IWbemCallResult**)
  FAKE_UNUSED(PutClassAsync, IWbemClassObject*, LONG, IWbemContext*, IWbemObjectSink*)
  FAKE_UNUSED(DeleteClass, const BSTR, LONG, IWbemContext*, IWbemCallResult**)
  FAKE_UNUSED(DeleteClassAsync, const BSTR, LONG, IWbemContext*, IWbemObjectSink*)
  FAKE_UNUSED(CreateClassEnum, const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**)
  FAKE_UNUSED(CreateClassEnumAsync, const BSTR, LONG, IWbemContext*, IWbemObjectSink*)
  FAKE_UNUSED(PutInstance, IWbemClassObject*, LONG, IWbemContext*, IWbemCallResult**)
  FAKE_UNUSED(PutInstanceAsync, IWbemClassObject*, LONG, IWbemContext*, IWbemObjectSink*)
  FAKE_UNUSED(DeleteInstance, const BSTR, LONG, IWbemContext*, IWbemCallResult**)
  FAKE_UNUSED(DeleteInstanceAsync, const BSTR, LONG, IWbemContext*, IWbemObjectSink*)
  FAKE_UNUSED(CreateInstanceEnum, const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**)
  FAKE_UNUSED(CreateInstanceEnumAsync, const BSTR, LONG, IWbemContext*, IWbemObjectSink*)
  FAKE_UNUSED(ExecQueryAsync, const BSTR, const BSTR, LONG, IWbemContext*, IWbemObjectSink*)
  FAKE_UNUSED(ExecNotificationQuery, const BSTR, const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**)
  FAKE_UNUSED(ExecNotificationQueryAsync, const BSTR, const BSTR, LONG, IWbemContext*, IWbemObjectSink*)
  FAKE_UNUSED(ExecMethodAsync, const BSTR, const BSTR, LONG, IWbemContext*, IWbemClassObject*, IWbemObjectSink*)
};

// The services object last made, so CoSetProxyBlanket can check it is called on exactly that
// object; FakeWmi's constructor resets it for each test.
IUnknown* g_servicesProxy = nullptr;

class FakeLocator final : public IWbemLocator, public FakeWmi::Object {
 public:
  FAKE_UNKNOWN(IWbemLocator)

  HRESULT STDMETHODCALLTYPE ConnectServer(const BSTR strNetworkResource, const BSTR strUser, const BSTR strPassword,
                                          const BSTR strLocale, LONG lSecurityFlags, const BSTR strAuthority,
                                          IWbemContext* pCtx, IWbemServices** ppNamespace) override {
    FakeWmi& world = World();
    world.log.push_back("ConnectServer");
    Check(Is(strNetworkResource, L"ROOT\\CIMV2"), "namespace");
    Check(world.IsLiveString(strNetworkResource), "namespace is not the caller's own BSTR");
    Check(strUser == nullptr && strPassword == nullptr && strLocale == nullptr && strAuthority == nullptr &&
              lSecurityFlags == 0 && pCtx == nullptr,
          "ConnectServer with another identity, flags or context");
    if (ppNamespace == nullptr) return WBEM_E_INVALID_PARAMETER;
    return HandBack(WmiStep::ConnectServer, ppNamespace, [] {
      FakeServices* services = Create<FakeServices>("services");
      g_servicesProxy = static_cast<IWbemServices*>(services);
      return services;
    });
  }
};

}  // namespace

FakeWmi::FakeWmi() { g_servicesProxy = nullptr; }

FakeWmi::~FakeWmi() = default;

// Rules key on the step and the 1-based number of its call: Fail(WmiStep::Next, hr, 2) fails only
// the second Next, and one step may carry several rules.
void FakeWmi::Fail(WmiStep step, HRESULT hr, int nth) { rules_.insert({step, {nth, false, hr}}); }

void FakeWmi::HandBackNothing(WmiStep step, int nth) { rules_.insert({step, {nth, true, S_OK}}); }

int FakeWmi::Calls(WmiStep step) const {
  auto it = calls_.find(step);
  return it == calls_.end() ? 0 : it->second;
}

// Counts every call of the step, injected or not, then takes the first rule for that call number;
// with none, a value-initialised Injection comes back and the caller goes on normally.
FakeWmi::Injection FakeWmi::Inject(WmiStep step) {
  const int call = ++calls_[step];
  auto range = rules_.equal_range(step);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.nth == call) return {!it->second.nothing, it->second.nothing, it->second.hr};
  }
  return {};
}

FakeWmi::Object* FakeWmi::Make(std::unique_ptr<Object> object) {
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

// Uses the real allocator, so the string is absent from strings_ and SysFreeString of it is noted
// as not the caller's; only VariantClear removes it from handedOut_.
BSTR FakeWmi::HandOutString(const std::wstring& text) {
  BSTR value = kDefaultSystemCalls.SysAllocString(text.c_str());
  handedOut_.insert(value);
  return value;
}

SAFEARRAY* FakeWmi::HandOutArray(SAFEARRAY* array) {
  handedOut_.insert(array);
  return array;
}

// Problems noted during the run come first; then each object must end at zero references, each
// string and array the caller made must be freed, each handed-out value cleared, each lock undone,
// and each successful CoInitializeEx matched by one CoUninitialize.
std::vector<std::string> FakeWmi::Imbalances() const {
  std::vector<std::string> found = problems_;
  for (const auto& object : objects_) {
    if (object->refs != 0) {
      found.push_back(object->label + " left with " + std::to_string(object->refs) + " references");
    }
  }
  if (!strings_.empty()) found.push_back(std::to_string(strings_.size()) + " strings not freed");
  if (!arrays_.empty()) found.push_back(std::to_string(arrays_.size()) + " arrays not destroyed");
  if (!handedOut_.empty()) {
    found.push_back(std::to_string(handedOut_.size()) + " values from WMI not cleared");
  }
  for (const auto& lock : locks_) {
    if (lock.second != 0) found.push_back("an array left locked");
  }
  if (coUninitializeCalls != successfulCoInitializeCalls) {
    found.push_back("COM joined " + std::to_string(successfulCoInitializeCalls) + " times, left " +
                    std::to_string(coUninitializeCalls) + " times");
  }
  return found;
}

HRESULT FakeWmi::CoInitializeExFake(LPVOID pvReserved, DWORD dwCoInit) {
  FakeWmi& world = World();
  world.log.push_back("CoInitializeEx");
  Check(pvReserved == nullptr && dwCoInit == COINIT_MULTITHREADED, "CoInitializeEx not multithreaded");
  const auto injection = world.Inject(WmiStep::CoInitializeEx);
  // A failed CoInitializeEx is not counted, so the caller must not CoUninitialize after it.
  if (injection.fail) return injection.hr;
  ++world.successfulCoInitializeCalls;
  return S_OK;
}

HRESULT FakeWmi::CoInitializeSecurityFake(PSECURITY_DESCRIPTOR pSecDesc, LONG cAuthSvc,
                                          SOLE_AUTHENTICATION_SERVICE* asAuthSvc, void* pReserved1, DWORD dwAuthnLevel,
                                          DWORD dwImpLevel, void* pAuthList, DWORD dwCapabilities, void* pReserved3) {
  FakeWmi& world = World();
  world.log.push_back("CoInitializeSecurity");
  // Security set-up is expected while COM is joined: more successful initialisations than
  // uninitialisations so far.
  Check(world.successfulCoInitializeCalls > world.coUninitializeCalls, "CoInitializeSecurity outside COM");
  Check(pSecDesc == nullptr && cAuthSvc == -1 && asAuthSvc == nullptr && pReserved1 == nullptr &&
            dwAuthnLevel == RPC_C_AUTHN_LEVEL_DEFAULT && dwImpLevel == RPC_C_IMP_LEVEL_IMPERSONATE &&
            pAuthList == nullptr && dwCapabilities == EOAC_NONE && pReserved3 == nullptr,
        "CoInitializeSecurity arguments");
  const auto injection = world.Inject(WmiStep::CoInitializeSecurity);
  // Wrong arguments are only noted; the call succeeds unless a rule fails it.
  return injection.fail ? injection.hr : S_OK;
}

HRESULT FakeWmi::CoCreateInstanceFake(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                      LPVOID* ppv) {
  FakeWmi& world = World();
  world.log.push_back("CoCreateInstance");
  Check(IsEqualGUID(rclsid, CLSID_WbemLocator) && IsEqualGUID(riid, IID_IWbemLocator) && pUnkOuter == nullptr &&
            dwClsContext == CLSCTX_INPROC_SERVER,
        "CoCreateInstance of something else than an in-process WMI locator");
  // A null slot returns before HandBack, so that call is not counted for injection.
  if (ppv == nullptr) return E_POINTER;
  return HandBack(WmiStep::CoCreateInstance, ppv,
                  [] { return static_cast<IWbemLocator*>(Create<FakeLocator>("locator")); });
}

HRESULT FakeWmi::CoSetProxyBlanketFake(IUnknown* pProxy, DWORD dwAuthnSvc, DWORD dwAuthzSvc, OLECHAR* pServerPrincName,
                                       DWORD dwAuthnLevel, DWORD dwImpLevel, RPC_AUTH_IDENTITY_HANDLE pAuthInfo,
                                       DWORD dwCapabilities) {
  FakeWmi& world = World();
  world.log.push_back("CoSetProxyBlanket");
  // Must be the IWbemServices pointer of the services object last made, not the locator.
  Check(pProxy != nullptr && pProxy == g_servicesProxy, "CoSetProxyBlanket on another object");
  Check(dwAuthnSvc == RPC_C_AUTHN_WINNT && dwAuthzSvc == RPC_C_AUTHZ_NONE && pServerPrincName == nullptr &&
            dwAuthnLevel == RPC_C_AUTHN_LEVEL_CALL && dwImpLevel == RPC_C_IMP_LEVEL_IMPERSONATE &&
            pAuthInfo == nullptr && dwCapabilities == EOAC_NONE,
        "CoSetProxyBlanket arguments");
  const auto injection = world.Inject(WmiStep::CoSetProxyBlanket);
  return injection.fail ? injection.hr : S_OK;
}

void FakeWmi::CoUninitializeFake() {
  FakeWmi& world = World();
  world.log.push_back("CoUninitialize");
  // Counted unconditionally, so a call without a matching successful initialisation shows in
  // Imbalances.
  ++world.coUninitializeCalls;
}

BSTR FakeWmi::SysAllocStringFake(const OLECHAR* psz) {
  FakeWmi& world = World();
  const auto injection = world.Inject(WmiStep::SysAllocString);
  // Both injected answers look like an allocation failure: null.
  if (injection.fail || injection.nothing) return nullptr;
  BSTR value = kDefaultSystemCalls.SysAllocString(psz);
  if (value != nullptr) world.strings_.insert(value);
  return value;
}

void FakeWmi::SysFreeStringFake(BSTR bstrString) {
  FakeWmi& world = World();
  if (bstrString == nullptr) return;
  // Only strings from SysAllocStringFake are the caller's; freeing a WMI-handed string, or one
  // already freed, is noted and skipped.
  if (world.strings_.erase(bstrString) == 0) {
    world.Problem("SysFreeString of a string the caller does not own");
    return;
  }
  kDefaultSystemCalls.SysFreeString(bstrString);
}

SAFEARRAY* FakeWmi::SafeArrayCreateVectorFake(VARTYPE vt, LONG lLbound, ULONG cElements) {
  FakeWmi& world = World();
  const auto injection = world.Inject(WmiStep::SafeArrayCreateVector);
  if (injection.fail || injection.nothing) return nullptr;
  SAFEARRAY* array = kDefaultSystemCalls.SafeArrayCreateVector(vt, lLbound, cElements);
  // Booked only when made, so a real failure leaves nothing to destroy.
  if (array != nullptr) world.arrays_.insert(array);
  return array;
}

HRESULT FakeWmi::SafeArrayPutElementFake(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  const auto injection = World().Inject(WmiStep::SafeArrayPutElement);
  if (injection.fail) return injection.hr;
  return kDefaultSystemCalls.SafeArrayPutElement(psa, rgIndices, pv);
}

HRESULT FakeWmi::SafeArrayDestroyFake(SAFEARRAY* psa) {
  FakeWmi& world = World();
  // Arrays handed out by WMI are not the caller's and are refused here; VariantClear settles them.
  if (world.arrays_.count(psa) == 0) {
    world.Problem("SafeArrayDestroy of an array the caller does not own");
    return E_INVALIDARG;
  }
  const HRESULT hr = kDefaultSystemCalls.SafeArrayDestroy(psa);
  // A failed real destroy, as on a locked array, leaves it booked, so Imbalances still reports it.
  if (SUCCEEDED(hr)) world.arrays_.erase(psa);
  return hr;
}

HRESULT FakeWmi::SafeArrayGetLBoundFake(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  Check(nDim == 1, "SafeArrayGetLBound of another dimension");
  const auto injection = World().Inject(WmiStep::SafeArrayGetLBound);
  if (injection.fail) return injection.hr;
  return kDefaultSystemCalls.SafeArrayGetLBound(psa, nDim, plLbound);
}

HRESULT FakeWmi::SafeArrayGetUBoundFake(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  Check(nDim == 1, "SafeArrayGetUBound of another dimension");
  const auto injection = World().Inject(WmiStep::SafeArrayGetUBound);
  if (injection.fail) return injection.hr;
  return kDefaultSystemCalls.SafeArrayGetUBound(psa, nDim, plUbound);
}

// A nothing answer succeeds and counts the lock but gives null data, so the caller must still
// unaccess the array.
HRESULT FakeWmi::SafeArrayAccessDataFake(SAFEARRAY* psa, void** ppvData) {
  FakeWmi& world = World();
  const auto injection = world.Inject(WmiStep::SafeArrayAccessData);
  if (injection.fail) return injection.hr;
  const HRESULT hr = kDefaultSystemCalls.SafeArrayAccessData(psa, ppvData);
  if (SUCCEEDED(hr)) {
    // locks_ counts nesting per array; Imbalances wants each count back at zero.
    ++world.locks_[psa];
    if (injection.nothing) *ppvData = nullptr;
  }
  return hr;
}

// An injected failure still unlocks, so that only the report is wrong and the
// array can be destroyed afterwards.
HRESULT FakeWmi::SafeArrayUnaccessDataFake(SAFEARRAY* psa) {
  FakeWmi& world = World();
  const auto injection = world.Inject(WmiStep::SafeArrayUnaccessData);
  const HRESULT hr = kDefaultSystemCalls.SafeArrayUnaccessData(psa);
  if (SUCCEEDED(hr)) --world.locks_[psa];
  return injection.fail ? injection.hr : hr;
}

HRESULT FakeWmi::VariantClearFake(VARIANTARG* pvarg) {
  FakeWmi& world = World();
  // The content pointer is read before clearing, since VariantClear empties the variant.
  const void* content = nullptr;
  if (pvarg != nullptr && (pvarg->vt & VT_ARRAY)) content = pvarg->parray;
  if (pvarg != nullptr && pvarg->vt == VT_BSTR) content = pvarg->bstrVal;
  const HRESULT hr = kDefaultSystemCalls.VariantClear(pvarg);
  if (SUCCEEDED(hr) && content != nullptr) {
    // Whichever book holds the pointer loses it, looked up in this order: caller's arrays, values
    // from WMI, caller's strings.
    if (world.arrays_.erase(content) == 0 && world.handedOut_.erase(content) == 0) {
      world.strings_.erase(content);
    }
  }
  return hr;
}

int FakeWmi::MultiByteToWideCharFake(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                                     LPWSTR lpWideCharStr, int cchWideChar) {
  FakeWmi& world = World();
  Check(CodePage == CP_ACP, "a conversion in another code page than ANSI");
  const auto injection = world.Inject(WmiStep::MultiByteToWideChar);
  // Both injected answers give 0, the conversion's failure result.
  if (injection.fail || injection.nothing) return 0;
  return kDefaultSystemCalls.MultiByteToWideChar(CodePage, dwFlags, lpMultiByteStr, cbMultiByte, lpWideCharStr,
                                                 cchWideChar);
}

// Reads elements straight from pvData in the first dimension, without locking or bound calls; null
// elements become empty strings, and anything but a string array, VT_NULL included, gives an empty
// list.
std::vector<std::wstring> ReadStringArray(const VARIANT& value) {
  std::vector<std::wstring> result;
  if (value.vt != (VT_ARRAY | VT_BSTR) || value.parray == nullptr) return result;
  const SAFEARRAY& array = *value.parray;
  for (ULONG i = 0; i < array.rgsabound[0].cElements; ++i) {
    BSTR element = static_cast<BSTR*>(array.pvData)[i];
    result.push_back(element != nullptr ? element : L"");
  }
  return result;
}

}  // namespace tv::test
