#include "fakes/fake_registry.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "support/backup_text.h"

namespace tv::test {

namespace {
const char kInterfacesPath[] = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

constexpr size_t kEmptySlot = static_cast<size_t>(-1);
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

LONG FakeRegistry::Open(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  FakeRegistry& self = Current();
  if (ulOptions != 0) self.problems.push_back("RegOpenKeyExA with options");
  if (samDesired != KEY_ALL_ACCESS) self.problems.push_back("RegOpenKeyExA without KEY_ALL_ACCESS");
  if (phkResult == nullptr || lpSubKey == nullptr) {
    self.problems.push_back("RegOpenKeyExA without a name or result slot");
    return ERROR_INVALID_PARAMETER;
  }
  *phkResult = nullptr;
  if (hKey == HKEY_LOCAL_MACHINE) {
    if (strcasecmp(lpSubKey, kInterfacesPath) != 0) return ERROR_FILE_NOT_FOUND;
    if (self.openInterfacesResult != ERROR_SUCCESS) return self.openInterfacesResult;
    self.byNameStale_ = true;
    *phkResult = self.Issue(-1);
    return ERROR_SUCCESS;
  }
  const Handle* parent = self.Lookup(hKey);
  if (parent == nullptr || parent->interfaceIndex != -1) {
    self.problems.push_back("RegOpenKeyExA under a key that is not open");
    return ERROR_INVALID_HANDLE;
  }
  const int found = self.FindInterface(lpSubKey);
  if (found < 0) return ERROR_FILE_NOT_FOUND;
  const FakeInterface& item = self.interfaces[static_cast<size_t>(found)];
  if (item.openResult != ERROR_SUCCESS) return item.openResult;
  *phkResult = self.Issue(found);
  return ERROR_SUCCESS;
}

LONG FakeRegistry::Enum(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                        LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  FakeRegistry& self = Current();
  const Handle* handle = self.Lookup(hKey);
  if (handle == nullptr || handle->interfaceIndex != -1) {
    self.problems.push_back("RegEnumKeyExA on a key that is not the open Interfaces key");
    return ERROR_INVALID_HANDLE;
  }
  if (lpReserved != nullptr || lpClass != nullptr || lpcchClass != nullptr || lpftLastWriteTime != nullptr) {
    self.problems.push_back("RegEnumKeyExA asked for optional outputs");
  }
  if (lpName == nullptr || lpcchName == nullptr) return ERROR_INVALID_PARAMETER;
  if (*lpcchName != MAX_PATH) self.problems.push_back("RegEnumKeyExA capacity not reset to 260");
  if (dwIndex == self.enumFailIndex) return self.enumFailCode;
  if (dwIndex >= self.interfaces.size()) return ERROR_NO_MORE_ITEMS;
  const std::string& name = self.interfaces[dwIndex].name;
  if (name.size() >= *lpcchName) return ERROR_MORE_DATA;
  std::memcpy(lpName, name.c_str(), name.size() + 1);
  *lpcchName = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG FakeRegistry::Query(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  FakeRegistry& self = Current();
  const Handle* handle = self.Lookup(hKey);
  if (handle == nullptr || handle->interfaceIndex < 0) {
    self.problems.push_back("RegQueryValueExA on a key that is not an open interface");
    return ERROR_INVALID_HANDLE;
  }
  if (lpReserved != nullptr) self.problems.push_back("RegQueryValueExA with reserved");
  const std::string valueName = lpValueName != nullptr ? lpValueName : "";
  if (valueName != "NameServer" && valueName != "DhcpNameServer") {
    self.problems.push_back("RegQueryValueExA of another value than NameServer or DhcpNameServer");
    return ERROR_FILE_NOT_FOUND;
  }
  FakeInterface& item = self.interfaces[static_cast<size_t>(handle->interfaceIndex)];
  if (self.beforeQuery) {
    self.beforeQuery(item, valueName, lpData == nullptr);
    self.byNameStale_ = true;
  }
  const bool dhcp = valueName == "DhcpNameServer";
  const LONG forced = dhcp ? item.dhcpQueryResult : item.queryResult;
  if (forced != ERROR_SUCCESS) return forced;
  const std::optional<std::string>& stored = dhcp ? item.dhcpNameServer : item.nameServer;
  if (!stored) return ERROR_FILE_NOT_FOUND;
  const DWORD type = dhcp ? item.dhcpNameServerType : item.nameServerType;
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
