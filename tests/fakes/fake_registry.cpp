/*
 * Serves the registry calls a walk over the TCP/IP Interfaces key makes, from the test's
 * interfaces vector. Open hands out handles kept in open_, Info reports the subkey count and a
 * last-write time, Enum lists names in vector order, and Query and Set reach an interface through
 * the name stored with its handle. Subkey look-ups go through a hash index of folded names that is
 * rebuilt lazily: each open of the Interfaces key and each test callback mark it and the
 * last-write time stale. Breaches of the calling contract are noted in problems, and free helpers
 * model an import and print values for comparison.
 */
#include "fakes/fake_registry.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>

#include "support/backup_text.h"

namespace tv::test {

namespace {
// Only this subkey of HKEY_LOCAL_MACHINE opens, compared with SameName, so the path in another
// ASCII case still matches.
const wchar_t kInterfacesPath[] = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";

// No position in interfaces reaches this value, so it marks a slot of byName_ that holds nothing.
constexpr size_t kEmptySlot = static_cast<size_t>(-1);

// Lowers ASCII letters only; any other unit passes unchanged, so 'Ä' and 'ä' stay different.
wchar_t Folded(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

// Key names compare with their ASCII letters folded, as the system's own
// names (GUIDs in braces) compare in the registry.
bool SameName(const std::wstring& a, const std::wstring& b) {
  // Folding keeps lengths, so names of different unit counts never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

// The last-write time of the Interfaces key: a function of the names it
// holds, in any order, so that a subkey added or removed changes it, as
// Windows does whenever it adds or removes one.
FILETIME LastWriteOf(const std::vector<FakeInterface>& interfaces) {
  // Each name's hash is added, and addition wraps modulo 2^64 and ignores order, so reordering
  // subkeys keeps the time while adding, removing or renaming one changes it.
  unsigned long long sum = 0x01D0000000000000ull;
  for (const FakeInterface& item : interfaces) {
    // FNV-1a's 64-bit offset basis and prime over folded units, so names differing only in ASCII
    // case add the same amount.
    unsigned long long hash = 14695981039346656037ull;
    for (wchar_t c : WideFromBytes(item.name))
      hash = (hash ^ static_cast<unsigned long long>(Folded(c))) * 1099511628211ull;
    sum += hash;
  }
  // Low 32 bits go to the first field and high 32 bits to the second, the order FILETIME keeps
  // them in.
  return FILETIME{static_cast<DWORD>(sum), static_cast<DWORD>(sum >> 32)};
}
}  // namespace

// Two passes: the first asks for the unit count, the second converts into a string of that size;
// empty input and a failed first pass both give an empty string.
std::wstring AnsiText(const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], size);
  return wide;
}

// A linear search of the open handles; null for a key never issued or already closed.
const FakeRegistry::Handle* FakeRegistry::Lookup(HKEY key) const {
  for (const Handle& handle : open_) {
    if (handle.key == key) return &handle;
  }
  return nullptr;
}

// Keys count up from nextHandle_ in steps of 0x10 and are never reused, so a closed key stays
// unknown to Lookup.
HKEY FakeRegistry::Issue(bool interfacesKey, const std::string& name) {
  HKEY key = reinterpret_cast<HKEY>(nextHandle_);
  nextHandle_ += 0x10;
  open_.push_back({key, interfacesKey, name});
  ++opens;
  return key;
}

// FNV-1a over the name, its ASCII letters lowered, so that names that
// compare equal hash alike.
size_t FakeRegistry::NameHash(const std::string& name) const {
  // The same folding as SameName, so any two names that compare equal land on the same hash.
  size_t hash = 14695981039346656037ull;
  for (wchar_t c : WideFromBytes(name)) hash = (hash ^ static_cast<size_t>(Folded(c))) * 1099511628211ull;
  return hash;
}

// Builds an open-addressing table with linear probing, sized to a power of two so a mask replaces
// the modulo. With 20 interfaces: 16 < 40 gives 32, 32 < 40 gives 64, so 64 slots and mask 63.
void FakeRegistry::IndexNames() {
  // At most half full, so every search ends at an empty slot.
  size_t capacity = 16;
  while (capacity < 2 * interfaces.size()) capacity *= 2;
  byName_.assign(capacity, NameSlot{0, kEmptySlot});
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < interfaces.size(); ++i) {
    const std::string& name = interfaces[i].name;
    const size_t hash = NameHash(name);
    // Probing wraps at the table's end through the mask, and stops because at least half the slots
    // stay empty.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      NameSlot& entry = byName_[slot];
      if (entry.interfaceIndex == kEmptySlot) {
        entry = {hash, i};
        break;
      }
      // A name met before is found there, as a search in order finds it.
      if (entry.hash == hash && SameName(WideFromBytes(interfaces[entry.interfaceIndex].name), WideFromBytes(name))) {
        // The later duplicate is left out, so the slot keeps the first position.
        break;
      }
    }
  }
  byNameStale_ = false;
}

// Rebuilds the index if stale, probes from the name's hash until an empty slot, and only then
// falls back to a scan of the vector.
int FakeRegistry::FindInterface(const std::string& name) {
  if (byNameStale_) IndexNames();
  const std::wstring wide = WideFromBytes(name);
  const size_t hash = NameHash(name);
  const size_t mask = byName_.size() - 1;
  for (size_t slot = hash & mask; byName_[slot].interfaceIndex != kEmptySlot; slot = (slot + 1) & mask) {
    const NameSlot& entry = byName_[slot];
    // The position is checked against the size because a callback may have shrunk interfaces since
    // the build.
    if (entry.hash == hash && entry.interfaceIndex < interfaces.size() &&
        SameName(WideFromBytes(interfaces[entry.interfaceIndex].name), wide)) {
      return static_cast<int>(entry.interfaceIndex);
    }
  }
  // Not as indexed: a test changed the names since. They decide as they are.
  for (size_t i = 0; i < interfaces.size(); ++i) {
    if (SameName(WideFromBytes(interfaces[i].name), wide)) {
      // The index missed a name the vector holds, so the next look-up rebuilds it.
      MarkStale();
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The interface is found again on every call by the name stored at open, so a removal since then
// answers ERROR_KEY_DELETED, and a new interface under that name is found in its place.
FakeInterface* FakeRegistry::InterfaceOf(HKEY key, const char* call, LONG* status) {
  const Handle* handle = Lookup(key);
  // The Interfaces key itself carries no values here, so it is refused like an unknown key.
  if (handle == nullptr || handle->interfacesKey) {
    problems.push_back(std::string(call) + " on a key that is not an open interface");
    *status = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  const int found = FindInterface(handle->name);
  if (found < 0) {
    *status = ERROR_KEY_DELETED;
    return nullptr;
  }
  return &interfaces[static_cast<size_t>(found)];
}

// Unexpected options and access rights are only noted and the open goes ahead; a null name or
// result slot is refused before anything is written.
LONG FakeRegistry::Open(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  FakeRegistry& self = Current();
  if (ulOptions != 0) self.problems.push_back("RegOpenKeyExW with options");
  // The check opens to read, the repair to read and write.
  if (samDesired != KEY_ALL_ACCESS && samDesired != KEY_READ) {
    self.problems.push_back("RegOpenKeyExW without KEY_READ or KEY_ALL_ACCESS");
  }
  if (phkResult == nullptr || lpSubKey == nullptr) {
    self.problems.push_back("RegOpenKeyExW without a name or result slot");
    return ERROR_INVALID_PARAMETER;
  }
  *phkResult = nullptr;
  if (hKey == HKEY_LOCAL_MACHINE) {
    if (!SameName(lpSubKey, kInterfacesPath)) return ERROR_FILE_NOT_FOUND;
    if (self.openInterfacesResult != ERROR_SUCCESS) return self.openInterfacesResult;
    // Each open of the Interfaces key begins a walk, so index and last-write time are taken anew
    // from the vector as the test now has it.
    self.MarkStale();
    *phkResult = self.Issue(true, "");
    return ERROR_SUCCESS;
  }
  const Handle* parent = self.Lookup(hKey);
  // Subkeys open only under an open Interfaces-key handle, not under an interface's own key.
  if (parent == nullptr || !parent->interfacesKey) {
    self.problems.push_back("RegOpenKeyExW under a key that is not open");
    return ERROR_INVALID_HANDLE;
  }
  const int found = self.FindInterface(BytesFromWide(lpSubKey));
  if (found < 0) return ERROR_FILE_NOT_FOUND;
  // The new handle keeps the stored spelling of the name, not the caller's, for every later
  // look-up.
  const FakeInterface& item = self.interfaces[static_cast<size_t>(found)];
  if (item.openResult != ERROR_SUCCESS) return item.openResult;
  *phkResult = self.Issue(false, item.name);
  return ERROR_SUCCESS;
}

// Answers only on the Interfaces-key handle: every length and count but the subkey count is zero,
// the class string is emptied when it has room, and the last-write time is recomputed only when
// stale.
LONG FakeRegistry::Info(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                        LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                        LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                        PFILETIME lpftLastWriteTime) {
  FakeRegistry& self = Current();
  const Handle* handle = self.Lookup(hKey);
  if (handle == nullptr || !handle->interfacesKey) {
    self.problems.push_back("RegQueryInfoKeyW on a key that is not the open Interfaces key");
    return ERROR_INVALID_HANDLE;
  }
  if (lpReserved != nullptr) self.problems.push_back("RegQueryInfoKeyW with reserved");
  if (self.infoResult != ERROR_SUCCESS) return self.infoResult;
  if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) *lpClass = L'\0';
  for (LPDWORD count : {lpcchClass, lpcbMaxSubKeyLen, lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen,
                        lpcbSecurityDescriptor}) {
    if (count != nullptr) *count = 0;
  }
  if (lpcSubKeys != nullptr) *lpcSubKeys = static_cast<DWORD>(self.interfaces.size());
  if (lpftLastWriteTime != nullptr) {
    if (self.lastWriteStale_) {
      self.lastWrite_ = LastWriteOf(self.interfaces);
      self.lastWriteStale_ = false;
    }
    *lpftLastWriteTime = self.lastWrite_;
  }
  return ERROR_SUCCESS;
}

LONG FakeRegistry::Enum(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                        LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
  FakeRegistry& self = Current();
  const Handle* handle = self.Lookup(hKey);
  if (handle == nullptr || !handle->interfacesKey) {
    self.problems.push_back("RegEnumKeyExW on a key that is not the open Interfaces key");
    return ERROR_INVALID_HANDLE;
  }
  if (lpReserved != nullptr || lpClass != nullptr || lpcchClass != nullptr || lpftLastWriteTime != nullptr) {
    self.problems.push_back("RegEnumKeyExW asked for optional outputs");
  }
  if (lpName == nullptr || lpcchName == nullptr) return ERROR_INVALID_PARAMETER;
  // A successful step overwrites the count with the name's length, so the caller must put 260 back
  // before every step; any other value is noted.
  if (*lpcchName != MAX_PATH) self.problems.push_back("RegEnumKeyExW capacity not reset to 260");
  // The callback runs before the index is checked, so interfaces it removes or adds are already
  // seen by this step.
  if (self.beforeEnum) {
    self.beforeEnum(dwIndex);
    self.MarkStale();
  }
  // The forced code comes before the range check, so it can fall on an index past the end.
  if (dwIndex == self.enumFailIndex) return self.enumFailCode;
  if (dwIndex >= self.interfaces.size()) return ERROR_NO_MORE_ITEMS;
  const std::wstring name = WideFromBytes(self.interfaces[dwIndex].name);
  // Room is needed for the NUL as well: a 260-unit name against a capacity of 260 answers
  // ERROR_MORE_DATA.
  if (name.size() >= *lpcchName) return ERROR_MORE_DATA;
  std::wmemcpy(lpName, name.c_str(), name.size() + 1);
  *lpcchName = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG FakeRegistry::Query(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
  FakeRegistry& self = Current();
  LONG status = ERROR_SUCCESS;
  FakeInterface* found = self.InterfaceOf(hKey, "RegQueryValueExW", &status);
  if (found == nullptr) return status;
  if (lpReserved != nullptr) self.problems.push_back("RegQueryValueExW with reserved");
  const std::string valueName = lpValueName != nullptr ? BytesFromWide(lpValueName) : "";
  if (valueName != "NameServer" && valueName != "DhcpNameServer") {
    self.problems.push_back("RegQueryValueExW of another value than NameServer or DhcpNameServer");
    return ERROR_FILE_NOT_FOUND;
  }
  if (self.beforeQuery) {
    self.beforeQuery(*found, valueName, lpData == nullptr);
    self.MarkStale();
    // The callback may have removed the interface, or moved it.
    found = self.InterfaceOf(hKey, "RegQueryValueExW", &status);
    if (found == nullptr) return status;
  }
  const FakeInterface& item = *found;
  const bool dhcp = valueName == "DhcpNameServer";
  const LONG forced = dhcp ? item.dhcpQueryResult : item.queryResult;
  // A forced failure comes before the value's presence is checked, so it applies to an absent
  // value too.
  if (forced != ERROR_SUCCESS) return forced;
  const std::optional<std::wstring>& stored = dhcp ? item.dhcpNameServer : item.nameServer;
  if (!stored) return ERROR_FILE_NOT_FOUND;
  const DWORD type = dhcp ? item.dhcpNameServerType : item.nameServerType;
  const DWORD size = static_cast<DWORD>(stored->size() * sizeof(wchar_t));
  // The type is reported even when the data then does not fit.
  if (lpType != nullptr) *lpType = type;
  if (lpcbData == nullptr) return lpData != nullptr ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (lpData == nullptr) {
    *lpcbData = size;
    return ERROR_SUCCESS;
  }
  // On a short buffer the needed size comes back with ERROR_MORE_DATA and nothing is copied.
  if (size > *lpcbData) {
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  std::memcpy(lpData, stored->data(), size);
  *lpcbData = size;
  return ERROR_SUCCESS;
}

// Every call on an open interface is recorded in writes before any check, rejected ones included;
// data is kept as given, no NUL added, and a byte count that is no whole number of units is cut
// down: 5 bytes keep 2 units.
LONG FakeRegistry::Set(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  FakeRegistry& self = Current();
  LONG status = ERROR_SUCCESS;
  FakeInterface* found = self.InterfaceOf(hKey, "RegSetValueExW", &status);
  if (found == nullptr) return status;
  if (Reserved != 0) self.problems.push_back("RegSetValueExW with reserved");
  if (cbData % sizeof(wchar_t) != 0) self.problems.push_back("RegSetValueExW of a part of a unit");
  const std::wstring data(reinterpret_cast<const wchar_t*>(lpData), cbData / sizeof(wchar_t));
  const FakeRegistryWrite write{found->name, lpValueName != nullptr ? BytesFromWide(lpValueName) : "", dwType, data};
  self.writes.push_back(write);
  if (self.beforeSet) {
    self.beforeSet(write);
    self.MarkStale();
    found = self.InterfaceOf(hKey, "RegSetValueExW", &status);
    if (found == nullptr) return status;
  }
  // Checked after the callback, so a test still sees a write to another value before it is
  // refused.
  if (write.valueName != "NameServer") {
    self.problems.push_back("RegSetValueExW of another value than NameServer");
    return ERROR_ACCESS_DENIED;
  }
  if (found->setResult != ERROR_SUCCESS) return found->setResult;
  // setResult wins over setIgnored, which wins over setStores; setStores replaces the data but the
  // caller's type is still stored.
  if (found->setIgnored) return ERROR_SUCCESS;
  found->nameServer = found->setStores.value_or(data);
  found->nameServerType = dwType;
  return ERROR_SUCCESS;
}

// Removes the matching handle; a second close of the same key finds nothing and is noted.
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
  // The row's key is read through the ANSI code page and compared, ASCII case folded, with
  // kInterfaceKeyPrefix followed by the name; the value name must be NameServer in exactly that
  // case.
  return row.name == "NameServer" && SameName(AnsiText(row.key), WideFromBytes(kInterfaceKeyPrefix + interfaceName));
}

// Rows apply in order, so a later row for the same interface wins; the first row that fits no
// interface stops the import with earlier rows already applied.
bool ImportRows(const std::vector<ImportedValue>& rows, std::vector<FakeInterface>* interfaces, std::string* error) {
  for (const ImportedValue& row : rows) {
    FakeInterface* target = nullptr;
    for (FakeInterface& item : *interfaces) {
      // No break: when several interfaces match, the last in the vector is the one changed.
      if (IsNameServerRowOf(row, item.name)) target = &item;
    }
    if (target == nullptr) {
      *error = "a row for " + row.key + " \"" + row.name + "\", which is no interface's NameServer";
      return false;
    }
    if (row.deletion) {
      target->nameServer.reset();
    } else {
      target->nameServer = Sz(AnsiText(row.text));
      target->nameServerType = REG_SZ;
    }
  }
  return true;
}

std::string Described(const std::wstring& units) {
  std::string text;
  for (wchar_t c : units) {
    if (c >= 0x20 && c < 0x7F && c != L'\\') {
      text += static_cast<char>(c);
    } else {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\u{%04X}", static_cast<unsigned>(c));
      text += escaped;
    }
  }
  return text;
}

std::string NameServerOf(const FakeInterface& item) {
  return item.nameServer ? std::to_string(item.nameServerType) + ":" + Described(*item.nameServer) : "-";
}

std::vector<std::string> NameServers(const std::vector<FakeInterface>& interfaces) {
  std::vector<std::string> values;
  for (const FakeInterface& item : interfaces) values.push_back(NameServerOf(item));
  return values;
}

}  // namespace tv::test
