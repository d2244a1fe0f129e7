// A scriptable WMI on the local machine: a locator, the services of
// ROOT\CIMV2, the adapter configurations in enumeration order and their
// SetDNSServerSearchOrder method, installed with COM's and OLE Automation's
// slots of the system-call table for the guard's lifetime.
//
// Every step can be made to fail, or to succeed without handing an object
// back. The fake keeps the books of what it hands out and of what the code
// under test allocates through the table (COM references, strings, arrays,
// array locks, COM itself) and checks the arguments of every call against
// what the program must pass; Imbalances() lists whatever is left over or
// was done wrong.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/current_double.h"
#include "support/scoped_system_call.h"

namespace tv::test {

enum class WmiStep {
  CoInitializeEx,
  CoInitializeSecurity,
  CoCreateInstance,
  ConnectServer,
  CoSetProxyBlanket,
  ExecQuery,
  GetObject,
  Next,
  GetServerList,    // the adapter's "DNSServerSearchOrder"
  GetRelativePath,  // the adapter's "__RELPATH"; "nothing" gives a null value
  GetSettingId,     // the adapter's "SettingID"; "nothing" gives a null value
  GetMethod,
  SpawnInstance,
  Put,
  GetReturnValue,  // the output parameters' "ReturnValue"
  SysAllocString,
  SafeArrayCreateVector,
  SafeArrayPutElement,
  SafeArrayGetLBound,
  SafeArrayGetUBound,
  SafeArrayAccessData,  // "nothing" gives a null data pointer
  SafeArrayUnaccessData,
  MultiByteToWideChar,
};

// How an adapter's "DNSServerSearchOrder" reads.
enum class ServerListForm { StringArray, Null, Empty, SingleString, IntegerArray };

struct FakeAdapter {
  std::wstring relativePath;
  std::wstring settingId;  // its interface's key name; empty: a null value
  ServerListForm form = ServerListForm::StringArray;
  std::vector<std::optional<std::wstring>> servers;  // nullopt: a null element
  // The servers DHCP gives it: its list after the method took a null list.
  std::vector<std::optional<std::wstring>> dhcpServers;
  LONG lowerBound = 0;
  // The method call on this adapter.
  HRESULT execResult = S_OK;
  bool handsBackOutput = true;
  LONG returnValue = 0;
  bool keepsServers = false;  // the method reports its answer and the list stays as it was
  // The method reports its answer and the list reads so, whatever it was asked.
  std::optional<std::vector<std::optional<std::wstring>>> listAfterwards = std::nullopt;
};

struct ExecMethodCall {
  std::wstring path;
  std::wstring method;
  std::vector<std::wstring> servers;  // the argument's DNSServerSearchOrder
  bool nullList;                      // the argument was a null list: back to DHCP
  int inParamsSerial;                 // which input-parameters instance came
};

class FakeWmi : public CurrentDouble<FakeWmi> {
 public:
  FakeWmi();
  ~FakeWmi();  // where Object is complete

  std::vector<FakeAdapter> adapters;

  // The nth call (from 1) of the step fails with the code, or succeeds
  // without an object.
  void Fail(WmiStep step, HRESULT hr, int nth = 1);
  void HandBackNothing(WmiStep step, int nth = 1);

  int Calls(WmiStep step) const;
  int coUninitializeCalls = 0;
  int successfulCoInitializeCalls = 0;
  std::vector<ExecMethodCall> execCalls;
  // Releases and the pass's main calls, in order, e.g. "Release locator".
  std::vector<std::string> log;

  // Leftover references, strings, arrays, locks and COM initialisations, and
  // every argument that broke the contract. Empty when all is balanced.
  std::vector<std::string> Imbalances() const;

  // Bookkeeping for the fake's objects; used by the fake itself.
  struct Object;
  void Problem(const std::string& text) { problems_.push_back(text); }
  struct Injection {
    bool fail = false;
    bool nothing = false;
    HRESULT hr = S_OK;
  };
  Injection Inject(WmiStep step);
  Object* Make(std::unique_ptr<Object> object);
  BSTR HandOutString(const std::wstring& text);
  SAFEARRAY* HandOutArray(SAFEARRAY* array);
  bool IsLiveString(BSTR text) const { return strings_.count(text) != 0; }
  int nextSerial = 1;

 private:
  struct Rule {
    int nth;
    bool nothing;
    HRESULT hr;
  };
  std::map<WmiStep, int> calls_;
  std::multimap<WmiStep, Rule> rules_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::set<const void*> strings_;    // allocated through the table, not yet freed
  std::set<const void*> arrays_;     // created through the table, not yet destroyed
  std::set<const void*> handedOut_;  // variant contents the fake gave, not yet cleared
  std::map<const void*, int> locks_;
  std::vector<std::string> problems_;

  static HRESULT WINAPI CoInitializeExFake(LPVOID, DWORD);
  static HRESULT WINAPI CoInitializeSecurityFake(PSECURITY_DESCRIPTOR, LONG, SOLE_AUTHENTICATION_SERVICE*, void*, DWORD,
                                                 DWORD, void*, DWORD, void*);
  static HRESULT WINAPI CoCreateInstanceFake(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
  static HRESULT WINAPI CoSetProxyBlanketFake(IUnknown*, DWORD, DWORD, OLECHAR*, DWORD, DWORD, RPC_AUTH_IDENTITY_HANDLE,
                                              DWORD);
  static void WINAPI CoUninitializeFake();
  static BSTR WINAPI SysAllocStringFake(const OLECHAR*);
  static void WINAPI SysFreeStringFake(BSTR);
  static SAFEARRAY* WINAPI SafeArrayCreateVectorFake(VARTYPE, LONG, ULONG);
  static HRESULT WINAPI SafeArrayPutElementFake(SAFEARRAY*, LONG*, void*);
  static HRESULT WINAPI SafeArrayDestroyFake(SAFEARRAY*);
  static HRESULT WINAPI SafeArrayGetLBoundFake(SAFEARRAY*, UINT, LONG*);
  static HRESULT WINAPI SafeArrayGetUBoundFake(SAFEARRAY*, UINT, LONG*);
  static HRESULT WINAPI SafeArrayAccessDataFake(SAFEARRAY*, void**);
  static HRESULT WINAPI SafeArrayUnaccessDataFake(SAFEARRAY*);
  static HRESULT WINAPI VariantClearFake(VARIANTARG*);
  static int WINAPI MultiByteToWideCharFake(UINT, DWORD, LPCCH, int, LPWSTR, int);
  ScopedSystemCalls slots_{
      {g_systemCalls.CoInitializeEx, &CoInitializeExFake},
      {g_systemCalls.CoInitializeSecurity, &CoInitializeSecurityFake},
      {g_systemCalls.CoCreateInstance, &CoCreateInstanceFake},
      {g_systemCalls.CoSetProxyBlanket, &CoSetProxyBlanketFake},
      {g_systemCalls.CoUninitialize, &CoUninitializeFake},
      {g_systemCalls.SysAllocString, &SysAllocStringFake},
      {g_systemCalls.SysFreeString, &SysFreeStringFake},
      {g_systemCalls.SafeArrayCreateVector, &SafeArrayCreateVectorFake},
      {g_systemCalls.SafeArrayPutElement, &SafeArrayPutElementFake},
      {g_systemCalls.SafeArrayDestroy, &SafeArrayDestroyFake},
      {g_systemCalls.SafeArrayGetLBound, &SafeArrayGetLBoundFake},
      {g_systemCalls.SafeArrayGetUBound, &SafeArrayGetUBoundFake},
      {g_systemCalls.SafeArrayAccessData, &SafeArrayAccessDataFake},
      {g_systemCalls.SafeArrayUnaccessData, &SafeArrayUnaccessDataFake},
      {g_systemCalls.VariantClear, &VariantClearFake},
      {g_systemCalls.MultiByteToWideChar, &MultiByteToWideCharFake},
  };
};

// Reads a string array the way WMI would copy it, without the table.
std::vector<std::wstring> ReadStringArray(const VARIANT& value);

}  // namespace tv::test
