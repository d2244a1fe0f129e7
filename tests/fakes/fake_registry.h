// An in-memory registry holding the TCP/IP interfaces key, installed in the
// registry slots of the system-call table for the guard's lifetime. It
// answers the registry's 16-bit functions: names and string data are wide
// text, written in the tests as UTF-8 (the code page of this build).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "platform/linux/text_codec.h"
#include "support/current_double.h"
#include "support/registry_import.h"
#include "support/scoped_system_call.h"

namespace tv::test {

// A value's data as the registry's 16-bit functions hand it out, in units
// (the bytes are its units' bytes). REG_SZ data: the text and its NUL.
inline std::wstring Sz(const std::wstring& text) { return text + std::wstring(1, L'\0'); }
inline std::wstring Sz(const std::string& utf8) { return Sz(WideFromBytes(utf8)); }
inline std::wstring Sz(const char* utf8) { return Sz(std::string(utf8)); }
// Units without a NUL of their own.
inline std::wstring Units(const std::string& utf8) { return WideFromBytes(utf8); }
// REG_MULTI_SZ data: each string with its NUL, and one NUL more.
inline std::wstring MultiSz(const std::vector<std::string>& strings) {
  std::wstring data;
  for (const std::string& text : strings) data += Sz(text);
  return data + std::wstring(1, L'\0');
}

// One subkey of the Interfaces key, in enumeration order.
struct FakeInterface {
  std::string name;                                      // UTF-8
  std::optional<std::wstring> nameServer;                // the value's data; none: no value
  LONG openResult = ERROR_SUCCESS;                       // what opening this subkey answers
  LONG queryResult = ERROR_SUCCESS;                      // a failure to force on reading NameServer
  LONG setResult = ERROR_SUCCESS;                        // what writing the value answers
  bool setIgnored = false;                               // a write reports success and changes nothing
  std::optional<std::wstring> setStores = std::nullopt;  // a write reports success and stores this instead
  DWORD nameServerType = REG_SZ;
  std::optional<std::wstring> dhcpNameServer = std::nullopt;  // DhcpNameServer's data; none: no value
  DWORD dhcpNameServerType = REG_SZ;
  LONG dhcpQueryResult = ERROR_SUCCESS;  // a failure to force on reading DhcpNameServer
};

struct FakeRegistryWrite {
  std::string interfaceName;
  std::string valueName;
  DWORD type;
  std::wstring data;
};

class FakeRegistry : public CurrentDouble<FakeRegistry> {
 public:
  std::vector<FakeInterface> interfaces;
  LONG openInterfacesResult = ERROR_SUCCESS;
  LONG infoResult = ERROR_SUCCESS;  // what RegQueryInfoKeyW answers on the Interfaces key
  // Enumeration answers enumFailCode at enumFailIndex instead of a name.
  DWORD enumFailIndex = 0xFFFFFFFF;
  LONG enumFailCode = ERROR_SUCCESS;
  // Called before every enumeration step, before every value query (probe:
  // no data buffer) and before every write takes effect, to change the
  // registry (interfaces removed or added included) or look at the world at
  // that moment.
  std::function<void(DWORD index)> beforeEnum;
  std::function<void(FakeInterface& item, const std::string& valueName, bool probe)> beforeQuery;
  std::function<void(const FakeRegistryWrite& write)> beforeSet;

  int opens = 0;
  int closes = 0;
  std::vector<FakeRegistryWrite> writes;
  // Every way the caller broke the registry's contract, in words.
  std::vector<std::string> problems;

  int OpenKeys() const { return static_cast<int>(open_.size()); }

 private:
  struct Handle {
    HKEY key;
    bool interfacesKey;
    std::string name;  // an interface's key: the interface's name
  };
  const Handle* Lookup(HKEY key) const;
  HKEY Issue(bool interfacesKey, const std::string& name);
  // The first interface whose name matches, ignoring case, as a search in
  // order would find it; -1 for none.
  int FindInterface(const std::string& name);
  void IndexNames();
  size_t NameHash(const std::string& name) const;
  // The interface an open key stands for; null, with a problem noted when
  // the key is no interface's, when it was removed since it was opened.
  FakeInterface* InterfaceOf(HKEY key, const char* call, LONG* status);

  static LONG WINAPI Open(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
  static LONG WINAPI Info(HKEY, LPWSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD,
                          PFILETIME);
  static LONG WINAPI Enum(HKEY, DWORD, LPWSTR, LPDWORD, LPDWORD, LPWSTR, LPDWORD, PFILETIME);
  static LONG WINAPI Query(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
  static LONG WINAPI Set(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD);
  static LONG WINAPI Close(HKEY);

  // A walk holds two keys at most, so a list of them is as fast as any.
  std::vector<Handle> open_;
  // Where each name's first interface is, in a table addressed by a hash of
  // the name with its ASCII letters folded: opening a subkey is one look-up,
  // as in a real registry, so that a walk over thousands of interfaces times
  // the walk and not this double. The names stay in interfaces; a slot holds
  // a position only. Taken anew at each open of the Interfaces key and after
  // a test's callback, which may have renamed interfaces.
  struct NameSlot {
    size_t hash;
    size_t interfaceIndex;
  };
  std::vector<NameSlot> byName_;
  bool byNameStale_ = true;
  // The Interfaces key's last-write time, taken anew on the same occasions.
  FILETIME lastWrite_ = {0, 0};
  bool lastWriteStale_ = true;
  void MarkStale() {
    byNameStale_ = true;
    lastWriteStale_ = true;
  }
  uintptr_t nextHandle_ = 0x5000;
  ScopedSystemCalls slots_{
      {g_systemCalls.RegOpenKeyExW, &Open}, {g_systemCalls.RegQueryInfoKeyW, &Info},
      {g_systemCalls.RegEnumKeyExW, &Enum}, {g_systemCalls.RegQueryValueExW, &Query},
      {g_systemCalls.RegSetValueExW, &Set}, {g_systemCalls.RegCloseKey, &Close},
  };
};

// Whether the row is the interface's NameServer: its key names the interface,
// in any case, as an importer finds keys.
bool IsNameServerRowOf(const ImportedValue& row, const std::string& interfaceName);

// The interfaces as an import of the rows would leave them: a string row sets
// "NameServer" to that REG_SZ, its text read through the system's code page
// (the live conversion, a test's own included), a deletion removes it. False, with the reason,
// for a row that is not an interface's NameServer.
bool ImportRows(const std::vector<ImportedValue>& rows, std::vector<FakeInterface>* interfaces, std::string* error);

// NameServer of an interface, type and units, for comparing registries: "-"
// for none. Units outside printable ASCII are written as \u{XXXX}, so that
// no two values read alike.
std::string NameServerOf(const FakeInterface& item);
std::vector<std::string> NameServers(const std::vector<FakeInterface>& interfaces);
// Units as NameServerOf writes them.
std::string Described(const std::wstring& units);

// 8-bit text as an importer reads it: through the system's code page (the
// live conversion, a test's own included).
std::wstring AnsiText(const std::string& bytes);

}  // namespace tv::test
