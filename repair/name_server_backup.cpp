#include "repair/name_server_backup.h"

#include <cstring>
#include <cwchar>
#include <utility>

#include "platform/control_character.h"
#include "platform/scoped_handle.h"
#include "platform/win32.h"
#include "repair/exact_ansi_text.h"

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
// key then.
struct InterfaceSet {
  std::vector<std::wstring> names;
  InterfaceSetState state;
};

// Keeps the error of the first call that failed, the one that decided the
// outcome; says whether this one succeeded.
bool Succeeded(LONG status, DWORD* error) {
  if (status != ERROR_SUCCESS && *error == 0) *error = static_cast<DWORD>(status);
  return status == ERROR_SUCCESS;
}

// The same for a call that sets the thread's last error.
void NoteLastError(DWORD* error) { Succeeded(static_cast<LONG>(GetLastError()), error); }

LONG ReadSetStateStatus(HKEY hInterfaces, InterfaceSetState* state) {
  return RegQueryInfoKeyW(hInterfaces, nullptr, nullptr, nullptr, &state->count, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, &state->lastWrite);
}

bool ReadSetState(HKEY hInterfaces, InterfaceSetState* state) {
  return ReadSetStateStatus(hInterfaces, state) == ERROR_SUCCESS;
}

bool SetUnchanged(HKEY hInterfaces, const InterfaceSetState& set) {
  InterfaceSetState now;
  return ReadSetState(hInterfaces, &now) && now.count == set.count &&
         now.lastWrite.dwLowDateTime == set.lastWrite.dwLowDateTime &&
         now.lastWrite.dwHighDateTime == set.lastWrite.dwHighDateTime;
}

// Every name, by index, while nothing changes: a subkey removed meanwhile
// would shift the later ones, and the next one would never be seen.
bool ListInterfaces(HKEY hInterfaces, InterfaceSet* set, DWORD* error) {
  if (!Succeeded(ReadSetStateStatus(hInterfaces, &set->state), error)) return false;
  for (DWORD index = 0;; ++index) {
    WCHAR name[kNameCapacity];
    DWORD nameLength = kNameCapacity;
    std::memset(name, 0, sizeof name);
    const LONG status = RegEnumKeyExW(hInterfaces, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (!Succeeded(status, error) || nameLength >= kNameCapacity) return false;
    set->names.emplace_back(name, nameLength);
  }
  return set->names.size() == set->state.count && SetUnchanged(hInterfaces, set->state);
}

// The first pass: the open backup and what it found.
struct Walk {
  HANDLE hFile;
  BackupMode mode;
  const DnsChoice* choice;  // null: the default
  bool written = true;      // every row so far is in the file
  bool everyValueRead = true;
  bool everyValueRecorded = true;
  bool rogueLeft = false;  // a rogue resolver that no rewrite will replace
  std::vector<RecordedInterface>* recorded;
  size_t count = 0;        // the entries of recorded filled so far
  DWORD* error = nullptr;  // where the first failure goes
};

// Records one interface in the backup, with the replacement the choice
// makes for it. False when the backup could not take its rows.
bool RecordInterface(Walk* walk, HKEY hInterface, const std::wstring& name) {
  RegistryValue value = ReadWholeValue(hInterface, kNameServer);
  if (value.state == RegistryValue::kUnreadable) {
    // Whether it is rogue cannot be known; it stays as it is.
    walk->everyValueRead = false;
    Succeeded(static_cast<LONG>(value.error), walk->error);
    return true;
  }
  // Every address of a string value, every string of a multi-string; other
  // types name no server.
  const ScreenedServers own = ScreenServers(value.Units(), value.TextLength());
  bool rogue = own.rogue;
  // A static value takes precedence; without one, DHCP's servers apply, and
  // a repair gives the interface a value of its own. Going back to DHCP
  // needs them in any case.
  const bool absent = value.state == RegistryValue::kAbsent;
  const bool namesNoServer = NamesNoServer(value);
  RegistryValue dhcp;
  const bool toDhcp = walk->choice != nullptr && walk->choice->kind == DnsChoiceKind::kDhcp;
  if (namesNoServer || toDhcp) dhcp = ReadWholeValue(hInterface, kDhcpNameServer);
  const ScreenedServers fromDhcp = ScreenServers(dhcp.Units(), dhcp.TextLength());
  if (!rogue && namesNoServer) {
    if (dhcp.state == RegistryValue::kUnreadable && (absent || walk->mode == BackupMode::kRewrite)) {
      walk->everyValueRead = false;
      Succeeded(static_cast<LONG>(dhcp.error), walk->error);
    }
    rogue = fromDhcp.rogue;
  }
  // Only a value a repair may create needs its deletion row.
  if (absent && !rogue) return true;

  std::string section;
  std::string row;
  if (!RowsOf(name, value, &section, &row)) {
    walk->everyValueRecorded = false;
    if (walk->mode == BackupMode::kRewrite && rogue) walk->rogueLeft = true;
    return true;
  }
  if (AppendLineToFile(walk->hFile, section.c_str()) != 1 || AppendLineToFile(walk->hFile, row.c_str()) != 1) {
    NoteLastError(walk->error);
    return false;
  }
  const bool dhcpKnown = dhcp.state == RegistryValue::kRead && IsStringType(dhcp.type);
  RecordedInterface& entry = (*walk->recorded)[walk->count++];
  entry.name = name;
  entry.rogue = rogue;
  entry.replacement = ReplacementFor(walk->choice, own, dhcpKnown ? &fromDhcp : nullptr);
  entry.nameServer = std::move(value);
  if (walk->mode == BackupMode::kRewrite && rogue) {
    // One the choice would leave without a resolver stays as it is.
    if (entry.replacement.usable) {
      entry.route = RepairRoute::kRegistry;
    } else {
      walk->rogueLeft = true;
    }
  }
  return true;
}

// The text's bytes with its NUL, as REG_SZ data.
bool WriteNameServer(HKEY hInterface, const WCHAR* text, DWORD size, DWORD* error) {
  return Succeeded(RegSetValueExW(hInterface, kNameServer, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size),
                   error);
}

// Whether the value reads as the data, and nothing else.
bool ReadsAs(const RegistryValue& value, const WCHAR* text, DWORD size) {
  return value.state == RegistryValue::kRead && value.type == REG_SZ && value.size == size &&
         std::memcmp(value.data.data(), text, size) == 0;
}

// The second pass: gives each interface routed to the registry its new value
// (its servers, or an empty text to go back to DHCP) while the value is still
// the one recorded, and reads each write back. Returns false when any of them
// stays as it was, or the set of interfaces changed: then nothing further is
// written.
bool RewritePlanned(HKEY hInterfaces, const InterfaceSetState& set, const std::vector<RecordedInterface>& recorded,
                    int* pChanged, DWORD* error) {
  bool allRewritten = true;
  for (const RecordedInterface& entry : recorded) {
    if (entry.route != RepairRoute::kRegistry) continue;
    if (!SetUnchanged(hInterfaces, set)) return false;
    ScopedKey hInterface;
    // Back to DHCP: an empty text.
    const WCHAR* text = entry.replacement.toDhcp ? L"" : entry.replacement.servers.c_str();
    const DWORD size = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(WCHAR));
    if (!Succeeded(RegOpenKeyExW(hInterfaces, entry.name.c_str(), 0, KEY_ALL_ACCESS, hInterface.receive()), error)) {
      allRewritten = false;
      continue;
    }
    // A value changed since the backup recorded it would be lost without a
    // record: it is left for another run.
    if (SameValue(ReadWholeValue(hInterface.get(), kNameServer), entry.nameServer) &&
        WriteNameServer(hInterface.get(), text, size, error)) {
      // Read back: only what the choice asked for counts as repaired, and
      // only the recorded value as unchanged.
      const RegistryValue written = ReadWholeValue(hInterface.get(), kNameServer);
      if (!SameValue(written, entry.nameServer)) ++*pChanged;
      if (!ReadsAs(written, text, size)) allRewritten = false;
    } else {
      allRewritten = false;
    }
  }
  return SetUnchanged(hInterfaces, set) && allRewritten;
}

bool OpenInterfaces(ScopedKey* hInterfaces, DWORD* error) {
  return Succeeded(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInterfacesKey, 0, KEY_ALL_ACCESS, hInterfaces->receive()), error);
}

}  // namespace

bool BackupAndFixNameServers(const WCHAR* path, BackupMode mode, NameServerBackup* pOutcome, const DnsChoice* choice) {
  NameServerBackup ownOutcome;
  NameServerBackup& outcome = pOutcome != nullptr ? *pOutcome : ownOutcome;
  outcome = NameServerBackup();
  if (path == nullptr) return false;

  ScopedKey hInterfaces;
  if (!OpenInterfaces(&hInterfaces, &outcome.error)) return false;
  InterfaceSet set;
  if (!ListInterfaces(hInterfaces.get(), &set, &outcome.error)) return false;
  outcome.set = set.state;
  Walk walk;
  walk.mode = mode;
  walk.choice = choice;
  walk.error = &outcome.error;
  // An entry for every listed interface, made at once and filled in order;
  // those left without a row go when the walk ends.
  outcome.recorded = std::vector<RecordedInterface>(set.names.size());
  walk.recorded = &outcome.recorded;
  walk.hFile = CreateBackupFile(path, &outcome.folder);
  if (walk.hFile == INVALID_HANDLE_VALUE) {
    NoteLastError(&outcome.error);
    UndoBackupFolderChange(&outcome.folder);
    return false;
  }
  walk.written = AppendLineToFile(walk.hFile, kHeaderRow) == 1;
  if (!walk.written) NoteLastError(&outcome.error);

  bool walked = true;
  for (const std::wstring& name : set.names) {
    if (!walk.written) break;
    ScopedKey hInterface;
    // A name that no longer opens was removed since it was listed.
    if (!Succeeded(RegOpenKeyExW(hInterfaces.get(), name.c_str(), 0, KEY_ALL_ACCESS, hInterface.receive()),
                   &outcome.error)) {
      walked = false;
      break;
    }
    walk.written = RecordInterface(&walk, hInterface.get(), name);
  }
  outcome.recorded.erase(outcome.recorded.begin() + walk.count, outcome.recorded.end());
  // Closed on every path; a close that fails leaves the backup in doubt.
  const bool closed = CloseBackupFile(walk.hFile) == 1;
  if (!closed) NoteLastError(&outcome.error);

  bool result = false;
  if (!walk.written || !closed || !walked || !SetUnchanged(hInterfaces.get(), set.state)) {
    // Not a whole record, so nothing is changed, and the file goes.
    UndoBackupFolderChange(&outcome.folder);
    outcome.recorded.clear();
  } else if (mode == BackupMode::kRewrite) {
    const bool rewritten =
        RewritePlanned(hInterfaces.get(), set.state, outcome.recorded, &outcome.changedValues, &outcome.error);
    result = rewritten && !walk.rogueLeft && walk.everyValueRead;
  } else {
    result = walk.everyValueRead && walk.everyValueRecorded;
  }
  return result;
}

bool FixNameServersInRegistry(const NameServerBackup& backup, int* pChanged, DWORD* pError) {
  int changed = 0;
  DWORD ownError = 0;
  DWORD* error = pError != nullptr ? pError : &ownError;
  ScopedKey hInterfaces;
  bool rewritten = false;
  if (OpenInterfaces(&hInterfaces, error)) {
    rewritten = RewritePlanned(hInterfaces.get(), backup.set, backup.recorded, &changed, error);
  }
  if (pChanged != nullptr) *pChanged = changed;
  return rewritten;
}
