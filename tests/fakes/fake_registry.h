// An in-memory registry holding the TCP/IP interfaces key, installed in the
// registry slots of the system-call table for the guard's lifetime. The
// 16-bit functions see the same names and data, each byte one character
// (ASCII in tests); they may open keys to read only (KEY_READ).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/current_double.h"
#include "support/registry_import.h"
#include "support/scoped_system_call.h"

namespace tv::test {

// REG_SZ data as the registry stores them: the text and its NUL.
inline std::string Sz(const std::string& text) { return text + std::string(1, '\0'); }
// REG_MULTI_SZ data: each string with its NUL, and one NUL more.
inline std::string MultiSz(const std::vector<std::string>& strings) {
  std::string data;
  for (const std::string& text : strings) data += Sz(text);
  return data + std::string(1, '\0');
}

// One subkey of the Interfaces key, in enumeration order.
struct FakeInterface {
  std::string name;
  std::optional<std::string> nameServer;  // the value's raw data bytes; none: no value
  LONG openResult = ERROR_SUCCESS;        // what opening this subkey answers
  LONG queryResult = ERROR_SUCCESS;       // a failure to force on reading NameServer
  LONG setResult = ERROR_SUCCESS;         // what writing the value answers
  DWORD nameServerType = REG_SZ;
  std::optional<std::string> dhcpNameServer = std::nullopt;  // DhcpNameServer's data; none: no value
  DWORD dhcpNameServerType = REG_SZ;
  LONG dhcpQueryResult = ERROR_SUCCESS;  // a failure to force on reading DhcpNameServer
};

struct FakeRegistryWrite {
  std::string interfaceName;
  std::string valueName;
  DWORD type;
  std::string data;
};

class FakeRegistry : public CurrentDouble<FakeRegistry> {
 public:
  std::vector<FakeInterface> interfaces;
  LONG openInterfacesResult = ERROR_SUCCESS;
  // Enumeration answers enumFailCode at enumFailIndex instead of a name.
  DWORD enumFailIndex = 0xFFFFFFFF;
  LONG enumFailCode = ERROR_SUCCESS;
  // Called before every value query (probe: no data buffer) and before
  // every write takes effect, to change the registry or look at the world
  // at that moment.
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
    int interfaceIndex;  // -1: the Interfaces key itself
  };
  const Handle* Lookup(HKEY key) const;
  HKEY Issue(int interfaceIndex);
  // The first interface whose name matches, ignoring case, as a search in
  // order would find it; -1 for none.
  int FindInterface(const char* name);
  void IndexNames();
  size_t NameHash(const char* name) const;

  static LONG WINAPI Open(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
  static LONG WINAPI Enum(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPSTR, LPDWORD, PFILETIME);
  static LONG WINAPI Query(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
  static LONG WINAPI Set(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD);
  static LONG WINAPI Close(HKEY);
  static LONG WINAPI OpenW(HKEY, LPCWSTR, DWORD, REGSAM, PHKEY);
  static LONG WINAPI EnumW(HKEY, DWORD, LPWSTR, LPDWORD, LPDWORD, LPWSTR, LPDWORD, PFILETIME);
  static LONG WINAPI QueryW(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
  // What both widths share: the name as bytes, and the function's name for
  // the problems found.
  static LONG OpenKey(HKEY, const char* name, PHKEY, const char* function);
  static LONG EnumKey(HKEY, DWORD, std::string* name, DWORD capacity, bool optionalOutputs, const char* function);
  static LONG QueryValue(HKEY, const char* name, bool reserved, LPDWORD, const std::string** data, const char* function,
                         bool probe);

  // A walk holds two keys at most, so a list of them is as fast as any.
  std::vector<Handle> open_;
  // Where each name's first interface is, in a table addressed by a hash of
  // the name as strcasecmp folds it: opening a subkey is one look-up, as in a
  // real registry, so that a walk over thousands of interfaces times the walk
  // and not this double. The names stay in interfaces; a slot holds a
  // position only. Taken anew at each open of the Interfaces key and after a
  // test's callback, which may have renamed interfaces.
  struct NameSlot {
    size_t hash;
    size_t interfaceIndex;
  };
  std::vector<NameSlot> byName_;
  unsigned char fold_[256];
  bool byNameStale_ = true;
  uintptr_t nextHandle_ = 0x5000;
  ScopedSystemCalls slots_{
      {g_systemCalls.RegOpenKeyExA, &Open},     {g_systemCalls.RegEnumKeyExA, &Enum},
      {g_systemCalls.RegQueryValueExA, &Query}, {g_systemCalls.RegSetValueExA, &Set},
      {g_systemCalls.RegCloseKey, &Close},      {g_systemCalls.RegOpenKeyExW, &OpenW},
      {g_systemCalls.RegEnumKeyExW, &EnumW},    {g_systemCalls.RegQueryValueExW, &QueryW},
  };
};

// Whether the row is the interface's NameServer: its key names the interface,
// in any case, as an importer finds keys.
bool IsNameServerRowOf(const ImportedValue& row, const std::string& interfaceName);

// The interfaces as an import of the rows would leave them: a string row sets
// "NameServer" to that REG_SZ, a deletion removes it. False, with the reason,
// for a row that is not an interface's NameServer.
bool ImportRows(const std::vector<ImportedValue>& rows, std::vector<FakeInterface>* interfaces, std::string* error);

// NameServer of an interface, type and bytes, for comparing registries: "-"
// for none.
std::string NameServerOf(const FakeInterface& item);
std::vector<std::string> NameServers(const std::vector<FakeInterface>& interfaces);

}  // namespace tv::test
