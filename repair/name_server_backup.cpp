#include "repair/name_server_backup.h"

#include <cstring>

#include "detect/name_server_text.h"
#include "detect/rogue_dns_server.h"
#include "platform/win32.h"
#include "repair/exact_ansi_text.h"
#include "repair/replacement_dns_servers.h"

namespace {

const WCHAR kInterfacesKey[] = L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";
const WCHAR kSectionPrefix[] =
    L"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";
// The header row and the blank line after it; the value rows below end in
// their own blank line the same way.
const char kHeaderRow[] = "Windows Registry Editor Version 5.00\r\n";
const WCHAR kNameServer[] = L"NameServer";
const WCHAR kDhcpNameServer[] = L"DhcpNameServer";
// The rows of one value; a quoted value goes between start and end.
const WCHAR kValueRowStart[] = L"\"NameServer\"=\"";
const WCHAR kValueRowEnd[] = L"\"\r\n";
const char kDeletionRow[] = "\"NameServer\"=-\r\n";

// Subkey names, terminating NUL included.
constexpr DWORD kNameCapacity = MAX_PATH;
// A value that keeps changing between asking its size and reading it.
constexpr int kReadAttempts = 4;

// A registry value as read, whole.
struct RegistryValue {
  enum State { kUnreadable, kAbsent, kRead };
  State state = kUnreadable;
  DWORD type = REG_NONE;
  // size bytes of data, then a NUL unit; empty unless read.
  std::vector<BYTE> data;
  DWORD size = 0;

  // The data as 16-bit units, a partial last unit left out.
  const WCHAR* Units() const { return reinterpret_cast<const WCHAR*>(data.data()); }
  size_t UnitCount() const { return size / sizeof(WCHAR); }
};

// Asks the value's size first and then reads it into a block of that size.
RegistryValue ReadWholeValue(HKEY hKey, const WCHAR* name) {
  RegistryValue value;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    DWORD type = REG_NONE;
    DWORD capacity = 0;
    LONG status = RegQueryValueExW(hKey, name, nullptr, &type, nullptr, &capacity);
    if (status == ERROR_FILE_NOT_FOUND) value.state = RegistryValue::kAbsent;
    if (status != ERROR_SUCCESS) return value;
    std::vector<BYTE> data(static_cast<size_t>(capacity) + sizeof(WCHAR), 0);
    DWORD size = capacity;
    status = RegQueryValueExW(hKey, name, nullptr, &type, data.data(), &size);
    if (status == ERROR_SUCCESS && size <= capacity) {
      value.state = RegistryValue::kRead;
      value.type = type;
      value.data.swap(data);
      value.size = size;
      return value;
    }
    if (status == ERROR_FILE_NOT_FOUND) value.state = RegistryValue::kAbsent;
    // ERROR_MORE_DATA: the value grew since its size was asked.
    if (status != ERROR_MORE_DATA) return value;
  }
  return value;
}

bool SameValue(const RegistryValue& a, const RegistryValue& b) {
  if (a.state != b.state) return false;
  if (a.state != RegistryValue::kRead) return true;
  return a.type == b.type && a.size == b.size && std::memcmp(a.data.data(), b.data.data(), a.size) == 0;
}

bool IsControlCharacter(WCHAR c) { return c < 0x20 || c == 0x7F; }

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A REG_SZ of text without control characters and ending in its one NUL: the
// only value that a quoted row can give back. (Wine and Windows read the hex
// rows of other types differently from an 8-bit file, and a line break would
// end the row.)
bool IsPlainText(const RegistryValue& value) {
  if (value.state != RegistryValue::kRead || value.type != REG_SZ) return false;
  const size_t count = value.UnitCount();
  if (count == 0 || value.size % sizeof(WCHAR) != 0 || value.Units()[count - 1] != L'\0') return false;
  for (size_t i = 0; i + 1 < count; ++i) {
    if (IsControlCharacter(value.Units()[i])) return false;
  }
  return true;
}

// No value, or a string of nothing: the servers that DHCP hands out apply.
bool NamesNoServer(const RegistryValue& value) {
  if (value.state == RegistryValue::kAbsent) return true;
  if (value.state != RegistryValue::kRead || !IsStringType(value.type)) return false;
  for (DWORD i = 0; i < value.size; ++i) {
    if (value.data[i] != 0) return false;
  }
  return true;
}

// Whether any address of a string value is rogue: every string of a
// multi-string, every address of a list. Other types name no server, and a
// piece the code page cannot spell is no address.
bool HoldsRogueAddress(const RegistryValue& value) {
  if (value.state != RegistryValue::kRead || !IsStringType(value.type)) return false;
  for (const std::string& address : SplitNameServers(value.Units(), value.UnitCount())) {
    int found = 0;
    if (IsRogueDnsServer(&found, address.c_str()) == 1 && found == 1) return true;
  }
  return false;
}

// The two rows of an interface in the code page: the section, and the value
// row (escaped text, or a deletion for an absent value). False when either
// would not read back exactly, or the value is no plain text.
bool RowsOf(const std::wstring& name, const RegistryValue& value, std::string* section, std::string* row) {
  for (WCHAR c : name) {
    if (IsControlCharacter(c)) return false;
  }
  const std::wstring sectionText = L"[" + std::wstring(kSectionPrefix) + name + L"]";
  if (!ToAnsiExactly(sectionText.data(), sectionText.size(), section)) return false;
  if (value.state == RegistryValue::kAbsent) {
    *row = kDeletionRow;
    return true;
  }
  if (!IsPlainText(value)) return false;
  // Registry-import text reads a backslash or a double quote inside a quoted
  // value as the start of an escape, so both are escaped to survive an
  // import. They are escaped as characters, before the text goes into the
  // code page, where a double-byte character may end in the backslash's byte.
  std::wstring rowText = kValueRowStart;
  for (size_t i = 0; i + 1 < value.UnitCount(); ++i) {
    const WCHAR c = value.Units()[i];
    if (c == L'\\' || c == L'"') rowText += L'\\';
    rowText += c;
  }
  rowText += kValueRowEnd;
  return ToAnsiExactly(rowText.data(), rowText.size(), row);
}

// The names of the interfaces, listed before the walk, and the state of their
// key then: a subkey added or removed changes the count or the key's
// last-write time.
struct InterfaceSet {
  std::vector<std::wstring> names;
  DWORD count = 0;
  FILETIME lastWrite = {0, 0};
};

bool ReadSetState(HKEY hInterfaces, DWORD* count, FILETIME* lastWrite) {
  return RegQueryInfoKeyW(hInterfaces, nullptr, nullptr, nullptr, count, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, lastWrite) == ERROR_SUCCESS;
}

bool SetUnchanged(HKEY hInterfaces, const InterfaceSet& set) {
  DWORD count = 0;
  FILETIME lastWrite = {0, 0};
  return ReadSetState(hInterfaces, &count, &lastWrite) && count == set.count &&
         lastWrite.dwLowDateTime == set.lastWrite.dwLowDateTime &&
         lastWrite.dwHighDateTime == set.lastWrite.dwHighDateTime;
}

// Every name, by index, while nothing changes: a subkey removed meanwhile
// would shift the later ones, and the next one would never be seen.
bool ListInterfaces(HKEY hInterfaces, InterfaceSet* set) {
  if (!ReadSetState(hInterfaces, &set->count, &set->lastWrite)) return false;
  for (DWORD index = 0;; ++index) {
    WCHAR name[kNameCapacity];
    DWORD nameLength = kNameCapacity;
    std::memset(name, 0, sizeof name);
    const LONG status = RegEnumKeyExW(hInterfaces, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || nameLength >= kNameCapacity) return false;
    set->names.emplace_back(name, nameLength);
  }
  return set->names.size() == set->count && SetUnchanged(hInterfaces, *set);
}

// An interface to rewrite once the backup is closed, with its value as the
// backup recorded it.
struct PlannedRewrite {
  std::wstring name;
  RegistryValue recorded;
};

// The first pass: the open backup and what it found.
struct Walk {
  HANDLE hFile;
  int fix;
  bool written = true;  // every row so far is in the file
  bool everyValueRead = true;
  bool everyValueRecorded = true;
  bool rogueLeft = false;  // a rogue resolver that no rewrite will replace
  std::vector<PlannedRewrite> plan;
  std::vector<std::wstring>* recorded;
};

// Records one interface in the backup and, with fix 1, decides whether the
// second pass rewrites it. False when the backup could not take its rows.
bool RecordInterface(Walk* walk, HKEY hInterface, const std::wstring& name) {
  RegistryValue value = ReadWholeValue(hInterface, kNameServer);
  if (value.state == RegistryValue::kUnreadable) {
    // Whether it is rogue cannot be known; it stays as it is.
    walk->everyValueRead = false;
    return true;
  }
  bool rogue = HoldsRogueAddress(value);
  // A static value takes precedence; without one, DHCP's servers apply, and
  // a repair gives the interface a value of its own.
  const bool absent = value.state == RegistryValue::kAbsent;
  if (!rogue && (absent || (walk->fix == 1 && NamesNoServer(value)))) {
    const RegistryValue dhcp = ReadWholeValue(hInterface, kDhcpNameServer);
    if (dhcp.state == RegistryValue::kUnreadable) walk->everyValueRead = false;
    rogue = HoldsRogueAddress(dhcp);
  }
  // Only a value a repair may create needs its deletion row.
  if (absent && !rogue) return true;

  std::string section;
  std::string row;
  if (!RowsOf(name, value, &section, &row)) {
    walk->everyValueRecorded = false;
    if (walk->fix == 1 && rogue) walk->rogueLeft = true;
    return true;
  }
  if (AppendLineToFile(walk->hFile, section.c_str()) != 1 || AppendLineToFile(walk->hFile, row.c_str()) != 1) {
    return false;
  }
  walk->recorded->push_back(name);
  if (walk->fix == 1 && rogue) walk->plan.push_back({name, value});
  return true;
}

// The replacement as the registry stores it: 16-bit text and its NUL.
std::wstring ReplacementText() { return std::wstring(ReplacementDnsServers[0]) + L"," + ReplacementDnsServers[1]; }

bool WriteReplacement(HKEY hInterface, const std::wstring& replacement) {
  return RegSetValueExW(hInterface, kNameServer, 0, REG_SZ, reinterpret_cast<const BYTE*>(replacement.c_str()),
                        static_cast<DWORD>((replacement.size() + 1) * sizeof(WCHAR))) == ERROR_SUCCESS;
}

// Whether the value reads as the replacement, and nothing else.
bool IsReplacement(const RegistryValue& value, const std::wstring& replacement) {
  const size_t size = (replacement.size() + 1) * sizeof(WCHAR);
  return value.state == RegistryValue::kRead && value.type == REG_SZ && value.size == size &&
         std::memcmp(value.data.data(), replacement.c_str(), size) == 0;
}

// The second pass: rewrites each planned interface whose value is still the
// one recorded, and reads each write back. Returns false when any of them
// stays as it was, or the set of interfaces changed: then nothing further
// is written.
bool RewritePlanned(HKEY hInterfaces, const InterfaceSet& set, const std::vector<PlannedRewrite>& plan, int* pChanged) {
  const std::wstring replacement = ReplacementText();
  bool allRewritten = true;
  for (const PlannedRewrite& entry : plan) {
    if (!SetUnchanged(hInterfaces, set)) return false;
    HKEY hInterface = nullptr;
    if (RegOpenKeyExW(hInterfaces, entry.name.c_str(), 0, KEY_ALL_ACCESS, &hInterface) != ERROR_SUCCESS) {
      allRewritten = false;
      continue;
    }
    // A value changed since the backup recorded it would be lost without a
    // record: it is left for another run.
    if (SameValue(ReadWholeValue(hInterface, kNameServer), entry.recorded) &&
        WriteReplacement(hInterface, replacement)) {
      // Read back: only the replacement counts as repaired, and only the
      // recorded value as unchanged.
      const RegistryValue written = ReadWholeValue(hInterface, kNameServer);
      if (!SameValue(written, entry.recorded)) ++*pChanged;
      if (!IsReplacement(written, replacement)) allRewritten = false;
    } else {
      allRewritten = false;
    }
    RegCloseKey(hInterface);
  }
  return SetUnchanged(hInterfaces, set) && allRewritten;
}

}  // namespace

int BackupAndFixNameServers(const WCHAR* path, int fix, NameServerBackup* pOutcome) {
  NameServerBackup ownOutcome;
  NameServerBackup& outcome = pOutcome != nullptr ? *pOutcome : ownOutcome;
  outcome = NameServerBackup();
  if (path == nullptr) return 0;

  HKEY hInterfaces = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInterfacesKey, 0, KEY_ALL_ACCESS, &hInterfaces) != ERROR_SUCCESS) {
    return 0;
  }
  InterfaceSet set;
  if (!ListInterfaces(hInterfaces, &set)) {
    RegCloseKey(hInterfaces);
    return 0;
  }
  Walk walk;
  walk.fix = fix;
  walk.recorded = &outcome.recordedInterfaces;
  walk.hFile = CreateBackupFile(path, &outcome.folder);
  if (walk.hFile == INVALID_HANDLE_VALUE) {
    UndoBackupFolderChange(&outcome.folder);
    RegCloseKey(hInterfaces);
    return 0;
  }
  walk.written = AppendLineToFile(walk.hFile, kHeaderRow) == 1;

  bool walked = true;
  for (const std::wstring& name : set.names) {
    if (!walk.written) break;
    HKEY hInterface = nullptr;
    // A name that no longer opens was removed since it was listed.
    if (RegOpenKeyExW(hInterfaces, name.c_str(), 0, KEY_ALL_ACCESS, &hInterface) != ERROR_SUCCESS) {
      walked = false;
      break;
    }
    walk.written = RecordInterface(&walk, hInterface, name);
    RegCloseKey(hInterface);
  }
  // Closed on every path; a close that fails leaves the backup in doubt.
  const bool closed = CloseBackupFile(walk.hFile) == 1;

  int result = 0;
  if (!walk.written || !closed || !walked || !SetUnchanged(hInterfaces, set)) {
    // Not a whole record, so nothing is changed, and the file goes.
    UndoBackupFolderChange(&outcome.folder);
    outcome.recordedInterfaces.clear();
  } else if (fix == 1) {
    const bool rewritten = RewritePlanned(hInterfaces, set, walk.plan, &outcome.changedValues);
    result = rewritten && !walk.rogueLeft && walk.everyValueRead ? 1 : 0;
  } else {
    result = walk.everyValueRead && walk.everyValueRecorded ? 1 : 0;
  }
  RegCloseKey(hInterfaces);
  return result;
}
