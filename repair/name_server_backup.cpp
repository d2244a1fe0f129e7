#include "repair/name_server_backup.h"

#include <cstdlib>
#include <cstring>

#include "detect/name_server_text.h"
#include "detect/rogue_dns_server.h"
#include "platform/format_text.h"
#include "platform/win32.h"
#include "repair/replacement_dns_servers.h"

namespace {

const char kInterfacesKey[] = "SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces";
const char kSectionPrefix[] =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";
// The header row and the blank line after it; the value rows below end in
// their own blank line the same way.
const char kHeaderRow[] = "Windows Registry Editor Version 5.00\r\n";
const char kNameServer[] = "NameServer";
const char kDhcpNameServer[] = "DhcpNameServer";
// The rows of one value; a quoted value goes between start and end.
const char kValueRowStart[] = "\"NameServer\"=\"";
const char kValueRowEnd[] = "\"\r\n";
const char kDeletionRow[] = "\"NameServer\"=-\r\n";

// Subkey names, terminating NUL included.
constexpr DWORD kNameCapacity = MAX_PATH;
constexpr size_t kSectionCapacity = 1 + (sizeof kSectionPrefix - 1) + (kNameCapacity - 1) + 2;
// A value that keeps changing between asking its size and reading it.
constexpr int kReadAttempts = 4;

// A registry value as read, whole.
struct RegistryValue {
  enum State { kUnreadable, kAbsent, kRead };
  State state = kUnreadable;
  DWORD type = REG_NONE;
  // size bytes of data and one NUL after them, on the heap; null unless read.
  BYTE* data = nullptr;
  DWORD size = 0;
};

void FreeValue(RegistryValue* value) {
  std::free(value->data);
  value->data = nullptr;
}

// Asks the value's size first and then reads it into a block of that size.
// For strings the size asked is an upper bound; the read says how much came.
RegistryValue ReadWholeValue(HKEY hKey, const char* name) {
  RegistryValue value;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    DWORD type = REG_NONE;
    DWORD capacity = 0;
    LONG status = RegQueryValueExA(hKey, name, nullptr, &type, nullptr, &capacity);
    if (status == ERROR_FILE_NOT_FOUND) value.state = RegistryValue::kAbsent;
    if (status != ERROR_SUCCESS) return value;
    BYTE* data = static_cast<BYTE*>(std::calloc(static_cast<size_t>(capacity) + 1, 1));
    if (data == nullptr) return value;
    DWORD size = capacity;
    status = RegQueryValueExA(hKey, name, nullptr, &type, data, &size);
    if (status == ERROR_SUCCESS && size <= capacity) {
      value.state = RegistryValue::kRead;
      value.type = type;
      value.data = data;
      value.size = size;
      return value;
    }
    std::free(data);
    if (status == ERROR_FILE_NOT_FOUND) value.state = RegistryValue::kAbsent;
    // ERROR_MORE_DATA: the value grew since its size was asked.
    if (status != ERROR_MORE_DATA) return value;
  }
  return value;
}

bool SameValue(const RegistryValue& a, const RegistryValue& b) {
  if (a.state != b.state) return false;
  if (a.state != RegistryValue::kRead) return true;
  return a.type == b.type && a.size == b.size && std::memcmp(a.data, b.data, a.size) == 0;
}

bool IsControlCharacter(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool HasControlCharacter(const char* text) {
  for (; *text != '\0'; ++text) {
    if (IsControlCharacter(static_cast<unsigned char>(*text))) return true;
  }
  return false;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A REG_SZ of text without control characters and ending in its one NUL: the
// only value that a quoted row gives back byte for byte. (Wine and Windows
// read the hex rows of other types differently from an 8-bit file, and a line
// break would end the row.)
bool HasExactRow(const RegistryValue& value) {
  if (value.state == RegistryValue::kAbsent) return true;
  if (value.state != RegistryValue::kRead || value.type != REG_SZ || value.size == 0) return false;
  if (value.data[value.size - 1] != '\0') return false;
  for (DWORD i = 0; i + 1 < value.size; ++i) {
    if (IsControlCharacter(value.data[i])) return false;
  }
  return true;
}

// No value, or a string of nothing: the servers that DHCP hands out apply.
bool NamesNoServer(const RegistryValue& value) {
  if (value.state == RegistryValue::kAbsent) return true;
  if (value.state != RegistryValue::kRead || !IsStringType(value.type)) return false;
  for (DWORD i = 0; i < value.size; ++i) {
    if (value.data[i] != '\0') return false;
  }
  return true;
}

// Whether any address of a string value is rogue: every string of a
// multi-string, every address of a list. Other types name no server.
bool HoldsRogueAddress(const RegistryValue& value) {
  if (value.state != RegistryValue::kRead || !IsStringType(value.type)) return false;
  for (const std::string& address : SplitNameServers(reinterpret_cast<const char*>(value.data), value.size)) {
    int found = 0;
    if (IsRogueDnsServer(&found, address.c_str()) == 1 && found == 1) return true;
  }
  return false;
}

// An interface to rewrite once the backup is closed, with its value as the
// backup recorded it.
struct PlannedRewrite {
  PlannedRewrite* next;
  char name[kNameCapacity];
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
  PlannedRewrite* plan = nullptr;
  PlannedRewrite** planEnd = &plan;
};

void FreePlan(PlannedRewrite* plan) {
  while (plan != nullptr) {
    PlannedRewrite* next = plan->next;
    FreeValue(&plan->recorded);
    std::free(plan);
    plan = next;
  }
}

// The section row, then the value's row: a deletion for an absent value, the
// escaped text otherwise.
bool WriteRows(HANDLE hFile, const char* name, const RegistryValue& value) {
  char section[kSectionCapacity];
  if (FormatText(section, sizeof section, "[%s%s]", kSectionPrefix, name) < 0) return false;
  if (AppendLineToFile(hFile, section) != 1) return false;
  if (value.state == RegistryValue::kAbsent) return AppendLineToFile(hFile, kDeletionRow) == 1;

  // Registry-import text reads a backslash or a double quote inside a quoted
  // value as the start of an escape, so both are escaped to survive an
  // import; at worst every byte of the text doubles.
  const size_t textLength = value.size - 1;
  char* row = static_cast<char*>(std::malloc((sizeof kValueRowStart - 1) + 2 * textLength + sizeof kValueRowEnd));
  if (row == nullptr) return false;
  char* out = row;
  std::memcpy(out, kValueRowStart, sizeof kValueRowStart - 1);
  out += sizeof kValueRowStart - 1;
  for (size_t i = 0; i < textLength; ++i) {
    const char c = static_cast<char>(value.data[i]);
    if (c == '\\' || c == '"') *out++ = '\\';
    *out++ = c;
  }
  std::memcpy(out, kValueRowEnd, sizeof kValueRowEnd);
  const bool written = AppendLineToFile(hFile, row) == 1;
  std::free(row);
  return written;
}

// Keeps the interface for the second pass. False when there is no memory.
bool Plan(Walk* walk, const char* name, RegistryValue* value) {
  auto* entry = static_cast<PlannedRewrite*>(std::malloc(sizeof(PlannedRewrite)));
  if (entry == nullptr) return false;
  entry->next = nullptr;
  std::strcpy(entry->name, name);
  entry->recorded = *value;
  value->data = nullptr;  // the plan owns it now
  *walk->planEnd = entry;
  walk->planEnd = &entry->next;
  return true;
}

// Records one interface in the backup and, with fix 1, decides whether the
// second pass rewrites it. False when the backup could not take its rows.
bool RecordInterface(Walk* walk, HKEY hInterface, const char* name) {
  RegistryValue value = ReadWholeValue(hInterface, kNameServer);
  if (value.state == RegistryValue::kUnreadable) {
    // Whether it is rogue cannot be known; it stays as it is.
    walk->everyValueRead = false;
    return true;
  }
  const bool exact = !HasControlCharacter(name) && HasExactRow(value);
  bool recorded = true;
  if (exact) {
    recorded = WriteRows(walk->hFile, name, value);
  } else {
    walk->everyValueRecorded = false;
  }

  if (recorded && walk->fix == 1) {
    bool rogue = HoldsRogueAddress(value);
    // A static value takes precedence; without one, DHCP's servers apply.
    if (!rogue && NamesNoServer(value)) {
      RegistryValue dhcp = ReadWholeValue(hInterface, kDhcpNameServer);
      if (dhcp.state == RegistryValue::kUnreadable) walk->everyValueRead = false;
      rogue = HoldsRogueAddress(dhcp);
      FreeValue(&dhcp);
    }
    if (rogue && !exact) walk->rogueLeft = true;
    if (rogue && exact) recorded = Plan(walk, name, &value);
  }
  FreeValue(&value);
  return recorded;
}

bool WriteReplacement(HKEY hInterface) {
  char replacement[MAX_PATH];
  std::memset(replacement, 0, sizeof replacement);
  if (FormatText(replacement, sizeof replacement, "%S,%S", ReplacementDnsServers[0], ReplacementDnsServers[1]) < 0) {
    return false;
  }
  return RegSetValueExA(hInterface, kNameServer, 0, REG_SZ, reinterpret_cast<const BYTE*>(replacement),
                        static_cast<DWORD>(std::strlen(replacement) + 1)) == ERROR_SUCCESS;
}

// The second pass: rewrites each planned interface whose value is still the
// one recorded. Returns false when any of them stays as it is.
bool RewritePlanned(HKEY hInterfaces, const PlannedRewrite* plan, int* pChanged) {
  bool allRewritten = true;
  for (; plan != nullptr; plan = plan->next) {
    HKEY hInterface = nullptr;
    if (RegOpenKeyExA(hInterfaces, plan->name, 0, KEY_ALL_ACCESS, &hInterface) != ERROR_SUCCESS) {
      allRewritten = false;
      continue;
    }
    // A value changed since the backup recorded it would be lost without a
    // record: it is left for another run.
    RegistryValue now = ReadWholeValue(hInterface, kNameServer);
    if (SameValue(now, plan->recorded) && WriteReplacement(hInterface)) {
      ++*pChanged;
    } else {
      allRewritten = false;
    }
    FreeValue(&now);
    RegCloseKey(hInterface);
  }
  return allRewritten;
}

}  // namespace

int BackupAndFixNameServers(const char* path, int fix, NameServerBackup* pOutcome) {
  NameServerBackup ownOutcome;
  NameServerBackup& outcome = pOutcome != nullptr ? *pOutcome : ownOutcome;
  outcome = NameServerBackup();
  if (path == nullptr) return 0;

  HKEY hInterfaces = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInterfacesKey, 0, KEY_ALL_ACCESS, &hInterfaces) != ERROR_SUCCESS) {
    return 0;
  }
  Walk walk;
  walk.fix = fix;
  walk.hFile = CreateBackupFile(path, &outcome.folder);
  if (walk.hFile == INVALID_HANDLE_VALUE) {
    UndoBackupFolderChange(&outcome.folder);
    RegCloseKey(hInterfaces);
    return 0;
  }
  walk.written = AppendLineToFile(walk.hFile, kHeaderRow) == 1;

  bool walked = true;
  for (DWORD index = 0; walk.written; ++index) {
    char name[kNameCapacity];
    DWORD nameLength = kNameCapacity;
    std::memset(name, 0, sizeof name);
    const LONG status = RegEnumKeyExA(hInterfaces, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    name[kNameCapacity - 1] = '\0';
    HKEY hInterface = nullptr;
    if (status != ERROR_SUCCESS || RegOpenKeyExA(hInterfaces, name, 0, KEY_ALL_ACCESS, &hInterface) != ERROR_SUCCESS) {
      walked = false;
      break;
    }
    walk.written = RecordInterface(&walk, hInterface, name);
    RegCloseKey(hInterface);
  }
  // Closed on every path; a close that fails leaves the backup in doubt.
  const bool closed = CloseBackupFile(walk.hFile) == 1;

  int result = 0;
  if (!walk.written || !closed || !walked) {
    // Not a whole record, so nothing is changed, and the file goes.
    UndoBackupFolderChange(&outcome.folder);
  } else if (fix == 1) {
    const bool rewritten = RewritePlanned(hInterfaces, walk.plan, &outcome.changedValues);
    result = rewritten && !walk.rogueLeft && walk.everyValueRead ? 1 : 0;
  } else {
    result = walk.everyValueRead && walk.everyValueRecorded ? 1 : 0;
  }
  FreePlan(walk.plan);
  RegCloseKey(hInterfaces);
  return result;
}
