#include "fakes/fake_registry.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <cwchar>

#include "support/backup_text.h"

namespace tv::test {

namespace {
const char kInterfacesPath[] = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

constexpr size_t kEmptySlot = static_cast<size_t>(-1);

// The fake's names and data hold one byte a character. A character beyond a
// byte becomes DEL, which no name of a test holds, so that it matches none.
std::string Bytes(const wchar_t* text) {
  std::string bytes;
  for (; *text != L'\0'; ++text) bytes += static_cast<unsigned long>(*text) < 0x100 ? static_cast<char>(*text) : '\x7F';
  return bytes;
}
std::wstring Wide(const std::string& bytes) {
  std::wstring text;
  for (char c : bytes) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return text;
}
}  // namespace

const FakeRegistry::Handle* FakeRegistry::Lookup(HKEY key) const {
  for (const Handle& handle : open_) {
    if (handle.key == key) return &handle;
  }
  return nullptr;
}

HKEY FakeRegistry::Issue(int interfaceIndex) {
  HKEY key = reinterpret_cast<HKEY>(nextHandle_);
  nextHandle_ += 0x10;
  open_.push_back({key, interfaceIndex});
  ++opens;
  return key;
}

// FNV-1a over the name, each byte lowered as strcasecmp lowers it, so that
// names it holds equal hash alike.
size_t FakeRegistry::NameHash(const char* name) const {
  size_t hash = 14695981039346656037ull;
  for (; *name != '\0'; ++name) hash = (hash ^ fold_[static_cast<unsigned char>(*name)]) * 1099511628211ull;
  return hash;
}

void FakeRegistry::IndexNames() {
  for (int c = 0; c < 256; ++c) fold_[c] = static_cast<unsigned char>(std::tolower(c));
  // At most half full, so every search ends at an empty slot.
  size_t capacity = 16;
  while (capacity < 2 * interfaces.size()) capacity *= 2;
  byName_.assign(capacity, NameSlot{0, kEmptySlot});
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < interfaces.size(); ++i) {
    const char* name = interfaces[i].name.c_str();
    const size_t hash = NameHash(name);
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      NameSlot& entry = byName_[slot];
      if (entry.interfaceIndex == kEmptySlot) {
        entry = {hash, i};
        break;
      }
      // A name met before is found there, as a search in order finds it.
      if (entry.hash == hash && strcasecmp(interfaces[entry.interfaceIndex].name.c_str(), name) == 0) break;
    }
  }
  byNameStale_ = false;
}

int FakeRegistry::FindInterface(const char* name) {
  if (byNameStale_) IndexNames();
  const size_t hash = NameHash(name);
  const size_t mask = byName_.size() - 1;
  for (size_t slot = hash & mask; byName_[slot].interfaceIndex != kEmptySlot; slot = (slot + 1) & mask) {
    const NameSlot& entry = byName_[slot];
    if (entry.hash == hash && entry.interfaceIndex < interfaces.size() &&
        strcasecmp(interfaces[entry.interfaceIndex].name.c_str(), name) == 0) {
      return static_cast<int>(entry.interfaceIndex);
    }
  }
  // Not as indexed: a test changed the names since. They decide as they are.
  for (size_t i = 0; i < interfaces.size(); ++i) {
    if (strcasecmp(interfaces[i].name.c_str(), name) == 0) {
      byNameStale_ = true;
      return static_cast<int>(i);
    }
  }
  return -1;
}

LONG FakeRegistry::OpenKey(HKEY hKey, const char* name, PHKEY phkResult, const char* function) {
  FakeRegistry& self = Current();
  if (phkResult == nullptr || name == nullptr) {
    self.problems.push_back(std::string(function) + " without a name or result slot");
    return ERROR_INVALID_PARAMETER;
  }
  *phkResult = nullptr;
  if (hKey == HKEY_LOCAL_MACHINE) {
    if (strcasecmp(name, kInterfacesPath) != 0) return ERROR_FILE_NOT_FOUND;
    if (self.openInterfacesResult != ERROR_SUCCESS) return self.openInterfacesResult;
    self.byNameStale_ = true;
    *phkResult = self.Issue(-1);
    return ERROR_SUCCESS;
  }
  const Handle* parent = self.Lookup(hKey);
  if (parent == nullptr || parent->interfaceIndex != -1) {
    self.problems.push_back(std::string(function) + " under a key that is not open");
    return ERROR_INVALID_HANDLE;
  }
  const int found = self.FindInterface(name);
  if (found < 0) return ERROR_FILE_NOT_FOUND;
  const FakeInterface& item = self.interfaces[static_cast<size_t>(found)];
  if (item.openResult != ERROR_SUCCESS) return item.openResult;
  *phkResult = self.Issue(found);
  return ERROR_SUCCESS;
}

LONG FakeRegistry::Open(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  FakeRegistry& self = Current();
  if (ulOptions != 0) self.problems.push_back("RegOpenKeyExA with options");
  if (samDesired != KEY_ALL_ACCESS) self.problems.push_back("RegOpenKeyExA without KEY_ALL_ACCESS");
  return OpenKey(hKey, lpSubKey, phkResult, "RegOpenKeyExA");
}

LONG FakeRegistry::OpenW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  FakeRegistry& self = Current();
  if (ulOptions != 0) self.problems.push_back("RegOpenKeyExW with options");
  if (samDesired != KEY_ALL_ACCESS && samDesired != KEY_READ) {
    self.problems.push_back("RegOpenKeyExW without KEY_ALL_ACCESS or KEY_READ");
  }
  const std::string name = lpSubKey != nullptr ? Bytes(lpSubKey) : std::string();
  return OpenKey(hKey, lpSubKey != nullptr ? name.c_str() : nullptr, phkResult, "RegOpenKeyExW");
}

LONG FakeRegistry::EnumKey(HKEY hKey, DWORD dwIndex, std::string* name, DWORD capacity, bool optionalOutputs,
                           const char* function) {
  FakeRegistry& self = Current();
  const Handle* handle = self.Lookup(hKey);
  if (handle == nullptr || handle->interfaceIndex != -1) {
    self.problems.push_back(std::string(function) + " on a key that is not the open Interfaces key");
    return ERROR_INVALID_HANDLE;
  }
  if (optionalOutputs) self.problems.push_back(std::string(function) + " asked for optional outputs");
  if (capacity != MAX_PATH) self.problems.push_back(std::string(function) + " capacity not reset to 260");
  if (dwIndex == self.enumFailIndex) return self.enumFailCode;
  if (dwIndex >= self.interfaces.size()) return ERROR_NO_MORE_ITEMS;
  *name = self.interfaces[dwIndex].name;
  return name->size() >= capacity ? ERROR_MORE_DATA : ERROR_SUCCESS;
}

LONG FakeRegistry::Enum(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                        LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (lpName == nullptr || lpcchName == nullptr) return ERROR_INVALID_PARAMETER;
  std::string name;
  const bool optional =
      lpReserved != nullptr || lpClass != nullptr || lpcchClass != nullptr || lpftLastWriteTime != nullptr;
  const LONG status = EnumKey(hKey, dwIndex, &name, *lpcchName, optional, "RegEnumKeyExA");
  if (status != ERROR_SUCCESS) return status;
  std::memcpy(lpName, name.c_str(), name.size() + 1);
  *lpcchName = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG FakeRegistry::EnumW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                         LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  if (lpName == nullptr || lpcchName == nullptr) return ERROR_INVALID_PARAMETER;
  std::string name;
  const bool optional =
      lpReserved != nullptr || lpClass != nullptr || lpcchClass != nullptr || lpftLastWriteTime != nullptr;
  const LONG status = EnumKey(hKey, dwIndex, &name, *lpcchName, optional, "RegEnumKeyExW");
  if (status != ERROR_SUCCESS) return status;
  const std::wstring wide = Wide(name);
  std::wmemcpy(lpName, wide.c_str(), wide.size() + 1);
  *lpcchName = static_cast<DWORD>(wide.size());
  return ERROR_SUCCESS;
}

LONG FakeRegistry::QueryValue(HKEY hKey, const char* name, bool reserved, LPDWORD type, const std::string** data,
                              const char* function, bool probe) {
  FakeRegistry& self = Current();
  const Handle* handle = self.Lookup(hKey);
  if (handle == nullptr || handle->interfaceIndex < 0) {
    self.problems.push_back(std::string(function) + " on a key that is not an open interface");
    return ERROR_INVALID_HANDLE;
  }
  if (reserved) self.problems.push_back(std::string(function) + " with reserved");
  const std::string valueName = name != nullptr ? name : "";
  if (valueName != "NameServer" && valueName != "DhcpNameServer") {
    self.problems.push_back(std::string(function) + " of another value than NameServer or DhcpNameServer");
    return ERROR_FILE_NOT_FOUND;
  }
  FakeInterface& item = self.interfaces[static_cast<size_t>(handle->interfaceIndex)];
  if (self.beforeQuery) {
    self.beforeQuery(item, valueName, probe);
    self.byNameStale_ = true;
  }
  const bool dhcp = valueName == "DhcpNameServer";
  const LONG forced = dhcp ? item.dhcpQueryResult : item.queryResult;
  if (forced != ERROR_SUCCESS) return forced;
  const std::optional<std::string>& stored = dhcp ? item.dhcpNameServer : item.nameServer;
  if (!stored) return ERROR_FILE_NOT_FOUND;
  *type = dhcp ? item.dhcpNameServerType : item.nameServerType;
  *data = &*stored;
  return ERROR_SUCCESS;
}

LONG FakeRegistry::Query(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  DWORD type = REG_NONE;
  const std::string* stored = nullptr;
  const LONG status =
      QueryValue(hKey, lpValueName, lpReserved != nullptr, &type, &stored, "RegQueryValueExA", lpData == nullptr);
  if (status != ERROR_SUCCESS) return status;
  if (lpcbData == nullptr) {
    if (lpData != nullptr) return ERROR_INVALID_PARAMETER;
    if (lpType != nullptr) *lpType = type;
    return ERROR_SUCCESS;
  }
  const std::string& data = *stored;
  // The 8-bit functions report the size of a string as stored, in UTF-16:
  // an upper bound of what a read gives.
  const DWORD reported = static_cast<DWORD>(IsStringType(type) ? 2 * data.size() : data.size());
  if (lpType != nullptr) *lpType = type;
  if (lpData == nullptr) {
    *lpcbData = reported;
    return ERROR_SUCCESS;
  }
  if (data.size() > *lpcbData) {
    *lpcbData = reported;
    return ERROR_MORE_DATA;
  }
  std::memcpy(lpData, data.data(), data.size());
  *lpcbData = static_cast<DWORD>(data.size());
  return ERROR_SUCCESS;
}

LONG FakeRegistry::QueryW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                          LPDWORD lpcbData) {
  DWORD type = REG_NONE;
  const std::string* stored = nullptr;
  const std::string name = lpValueName != nullptr ? Bytes(lpValueName) : std::string();
  const LONG status = QueryValue(hKey, lpValueName != nullptr ? name.c_str() : nullptr, lpReserved != nullptr, &type,
                                 &stored, "RegQueryValueExW", lpData == nullptr);
  if (status != ERROR_SUCCESS) return status;
  if (lpcbData == nullptr) {
    if (lpData != nullptr) return ERROR_INVALID_PARAMETER;
    if (lpType != nullptr) *lpType = type;
    return ERROR_SUCCESS;
  }
  // Strings come as 16-bit text, each byte one character; other types as
  // they are.
  std::string data = *stored;
  if (IsStringType(type)) {
    const std::wstring wide = Wide(*stored);
    data.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(WCHAR));
  }
  if (lpType != nullptr) *lpType = type;
  if (lpData == nullptr || data.size() > *lpcbData) {
    *lpcbData = static_cast<DWORD>(data.size());
    return lpData == nullptr ? ERROR_SUCCESS : ERROR_MORE_DATA;
  }
  std::memcpy(lpData, data.data(), data.size());
  *lpcbData = static_cast<DWORD>(data.size());
  return ERROR_SUCCESS;
}

LONG FakeRegistry::Set(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  FakeRegistry& self = Current();
  const Handle* handle = self.Lookup(hKey);
  if (handle == nullptr || handle->interfaceIndex < 0) {
    self.problems.push_back("RegSetValueExA on a key that is not an open interface");
    return ERROR_INVALID_HANDLE;
  }
  if (Reserved != 0) self.problems.push_back("RegSetValueExA with reserved");
  FakeInterface& item = self.interfaces[static_cast<size_t>(handle->interfaceIndex)];
  const std::string data(reinterpret_cast<const char*>(lpData), cbData);
  const FakeRegistryWrite write{item.name, lpValueName != nullptr ? lpValueName : "", dwType, data};
  self.writes.push_back(write);
  if (self.beforeSet) {
    self.beforeSet(write);
    self.byNameStale_ = true;
  }
  if (write.valueName != "NameServer") {
    self.problems.push_back("RegSetValueExA of another value than NameServer");
    return ERROR_ACCESS_DENIED;
  }
  if (item.setResult != ERROR_SUCCESS) return item.setResult;
  item.nameServer = data;
  item.nameServerType = dwType;
  return ERROR_SUCCESS;
}

LONG FakeRegistry::Close(HKEY hKey) {
  FakeRegistry& self = Current();
  for (auto it = self.open_.begin(); it != self.open_.end(); ++it) {
    if (it->key == hKey) {
      self.open_.erase(it);
      ++self.closes;
      return ERROR_SUCCESS;
    }
  }
  self.problems.push_back("RegCloseKey of a key that is not open");
  return ERROR_INVALID_HANDLE;
}

bool IsNameServerRowOf(const ImportedValue& row, const std::string& interfaceName) {
  return row.name == "NameServer" && strcasecmp(row.key.c_str(), (kInterfaceKeyPrefix + interfaceName).c_str()) == 0;
}

bool ImportRows(const std::vector<ImportedValue>& rows, std::vector<FakeInterface>* interfaces, std::string* error) {
  for (const ImportedValue& row : rows) {
    FakeInterface* target = nullptr;
    for (FakeInterface& item : *interfaces) {
      if (IsNameServerRowOf(row, item.name)) target = &item;
    }
    if (target == nullptr) {
      *error = "a row for " + row.key + " \"" + row.name + "\", which is no interface's NameServer";
      return false;
    }
    if (row.deletion) {
      target->nameServer.reset();
    } else {
      target->nameServer = Sz(row.text);
      target->nameServerType = REG_SZ;
    }
  }
  return true;
}

std::string NameServerOf(const FakeInterface& item) {
  return item.nameServer ? std::to_string(item.nameServerType) + ":" + *item.nameServer : "-";
}

std::vector<std::string> NameServers(const std::vector<FakeInterface>& interfaces) {
  std::vector<std::string> values;
  for (const FakeInterface& item : interfaces) values.push_back(NameServerOf(item));
  return values;
}

}  // namespace tv::test
