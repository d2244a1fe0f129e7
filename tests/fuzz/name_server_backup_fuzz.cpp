// The backup walk over the in-memory registry, with faults of the registry
// and of the backup file drawn from the input, and an earlier backup or a
// directory in the way. What must hold, whatever the input:
// - no registry value changes unless the backup is closed without any file
//   error, reads back through the strict reader, and holds the row that
//   restores the value being replaced exactly as it is at that moment;
// - with result 1 in rewrite mode, no readable value names a rogue resolver
//   (by the oracle of rogue_range_oracle.h), DHCP's servers included where
//   no static value applies; in backup-only mode every interface has its row;
// - the backup left behind restores every value it holds exactly as it was
//   when it was recorded;
// - an earlier file keeps its bytes, under its name or the one it was moved
//   to; a run that leaves no backup leaves the folder as it found it, unless
//   its own file cannot be deleted;
// - every key and handle is given back, and the registry's contract is kept.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_files.h"
#include "fakes/fake_registry.h"
#include "fuzz_folder.h"
#include "repair/name_server_backup.h"
#include "rogue_range_oracle.h"
#include "support/registry_import.h"
#include "support/whole_files.h"

namespace {

using tv::fuzz::EmptyFolder;
using tv::fuzz::Fail;
using tv::fuzz::MakeFuzzFolder;
using tv::test::FakeFiles;
using tv::test::FakeInterface;
using tv::test::FakeRegistry;
using tv::test::FakeRegistryWrite;
using tv::test::FileExists;
using tv::test::ReadWholeFile;
using tv::test::WriteWholeFile;

std::string g_folder;
std::string g_path;  // the backup's name in g_folder

// Bytes outside printable ASCII as \xNN, for a failure message.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += byte >= 32 && byte < 127 ? std::string(1, c) : escaped;
  }
  return out;
}

// ---- The folder, on disk ----------------------------------------------------

// What the folder holds, as FolderContents describes it.
std::map<std::string, std::string> FolderContents() {
  if (!FileExists(g_folder)) Fail("the fuzz folder is gone");
  return tv::test::FolderContents(g_folder);
}

std::string Names(const std::map<std::string, std::string>& contents) {
  std::string names;
  for (const auto& entry : contents) names += " " + entry.first + "(" + std::to_string(entry.second.size()) + ")";
  return names;
}

// ---- The registry, from the input -------------------------------------------

const char* const kAddresses[] = {
    "85.255.112.36", "67.210.15.255", "93.188.160.0",        "77.67.83.1",   "213.109.70.1", "64.28.191.255",
    "8.8.8.8",       "10.0.0.1",      "0x55.0xff.0x70.0x24", "85.255.28672", "1.2.3",        "abc",
};
const char* const kSeparators[] = {",", " ", ", ", "\t", "\r\n", "\v", "\f", ";"};
const DWORD kTypes[] = {REG_SZ, REG_SZ, REG_SZ, REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_BINARY};

// Mostly success, now and then the failure.
LONG MaybeFailure(FuzzedDataProvider* input, LONG failure) {
  return input->ConsumeIntegralInRange(0, 7) == 0 ? failure : ERROR_SUCCESS;
}

// A value's data: addresses joined by separators, or any bytes; a string
// type mostly ends in its NUL (a multi-string in two).
std::string ValueData(FuzzedDataProvider* input, DWORD type) {
  std::string text;
  if (input->ConsumeBool()) {
    const int count = input->ConsumeIntegralInRange(0, 4);
    const std::string separator = input->PickValueInArray(kSeparators);
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += type == REG_MULTI_SZ && input->ConsumeBool() ? std::string(1, '\0') : separator;
      text += input->PickValueInArray(kAddresses);
    }
  } else {
    text = input->ConsumeRandomLengthString(600);
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    if (input->ConsumeIntegralInRange(0, 7) != 0) text += std::string(type == REG_MULTI_SZ ? 2 : 1, '\0');
  }
  return text;
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// A key name as the registry allows it: not empty, no backslash, and no
// other subkey of the same name in any case.
std::string InterfaceName(FuzzedDataProvider* input, const std::vector<FakeInterface>& others) {
  std::string name = "{4D36E972-E325-11CE-BFC1-08002BE1031" + std::to_string(others.size()) + "}";
  if (input->ConsumeIntegralInRange(0, 3) == 0) {
    std::string raw = input->ConsumeRandomLengthString(300);
    std::string cleaned;
    for (char c : raw) {
      if (c != '\\' && c != '\0') cleaned += c;
    }
    if (!cleaned.empty()) name = cleaned;
  }
  for (const FakeInterface& other : others) {
    if (SameNameNoCase(other.name, name)) return name + "#" + std::to_string(others.size());
  }
  return name;
}

FakeInterface MakeInterface(FuzzedDataProvider* input, const std::vector<FakeInterface>& others) {
  FakeInterface item;
  item.name = InterfaceName(input, others);
  item.openResult = MaybeFailure(input, ERROR_ACCESS_DENIED);
  if (input->ConsumeIntegralInRange(0, 5) != 0) {
    item.nameServerType = input->PickValueInArray(kTypes);
    item.nameServer = ValueData(input, item.nameServerType);
  }
  item.queryResult = MaybeFailure(input, ERROR_ACCESS_DENIED);
  item.setResult = MaybeFailure(input, ERROR_ACCESS_DENIED);
  if (input->ConsumeBool()) {
    item.dhcpNameServerType = input->PickValueInArray(kTypes);
    item.dhcpNameServer = ValueData(input, item.dhcpNameServerType);
  }
  item.dhcpQueryResult = MaybeFailure(input, ERROR_ACCESS_DENIED);
  return item;
}

// ---- What a value names ----------------------------------------------------

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Whether any address in the data is rogue by the oracle: the data split at
// commas, white space and NULs, every piece tested.
bool NamesRogueServer(const std::string& data) {
  std::string piece;
  for (size_t i = 0; i <= data.size(); ++i) {
    const char c = i < data.size() ? data[i] : '\0';
    if (c == ',' || c == '\0' || tv::fuzz::IsCSpace(c)) {
      if (!piece.empty() && tv::fuzz::IsRogue(piece.c_str()).value_or(false)) return true;
      piece.clear();
    } else {
      piece += c;
    }
  }
  return false;
}

bool AllNul(const std::string& data) { return data.find_first_not_of('\0') == std::string::npos; }

// A readable rogue resolver that applies to the interface: its static value,
// or, with none, the one DHCP handed out.
bool LeavesRogueServer(const FakeInterface& item) {
  if (item.queryResult != ERROR_SUCCESS) return false;
  const bool noStatic = !item.nameServer || (IsStringType(item.nameServerType) && AllNul(*item.nameServer));
  if (item.nameServer && IsStringType(item.nameServerType) && NamesRogueServer(*item.nameServer)) return true;
  return noStatic && item.dhcpNameServer && item.dhcpQueryResult == ERROR_SUCCESS &&
         IsStringType(item.dhcpNameServerType) && NamesRogueServer(*item.dhcpNameServer);
}

// ---- Watching the backup file -------------------------------------------------

// Whether the product could have seen a file error: a failed or short
// write, a failed flush or close. Wraps the doubles' slots.
struct FileErrors {
  bool seen = false;
  decltype(tv::SystemCalls::WriteFile) write = nullptr;
  decltype(tv::SystemCalls::FlushFileBuffers) flush = nullptr;
  decltype(tv::SystemCalls::CloseHandle) close = nullptr;
};
FileErrors g_fileErrors;

BOOL WINAPI WatchWrite(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
  DWORD done = 0;
  const BOOL ok = g_fileErrors.write(file, buffer, count, &done, overlapped);
  if (!ok || done != count) g_fileErrors.seen = true;
  if (written != nullptr) *written = done;
  return ok;
}
BOOL WINAPI WatchFlush(HANDLE file) {
  const BOOL ok = g_fileErrors.flush(file);
  if (!ok) g_fileErrors.seen = true;
  return ok;
}
BOOL WINAPI WatchClose(HANDLE file) {
  const BOOL ok = g_fileErrors.close(file);
  if (!ok) g_fileErrors.seen = true;
  return ok;
}

// The rows of the backup, read back strictly; fails on text an importer
// would not read alike.
std::vector<tv::test::ImportedValue> ReadBackup(const char* when) {
  std::vector<tv::test::ImportedValue> rows;
  std::string error;
  if (!tv::test::ReadRegistryImport(ReadWholeFile(g_path), &rows, &error)) {
    Fail(std::string(when) + ": the backup does not read back: " + error);
  }
  return rows;
}

const tv::test::ImportedValue* RowOf(const std::vector<tv::test::ImportedValue>& rows, const std::string& name) {
  const tv::test::ImportedValue* found = nullptr;
  for (const tv::test::ImportedValue& row : rows) {
    if (tv::test::IsNameServerRowOf(row, name)) found = &row;
  }
  return found;
}

// What importing the row gives the value, as NameServerOf writes it.
std::string Restored(const tv::test::ImportedValue& row) {
  return row.deletion ? "-" : std::to_string(REG_SZ) + ":" + row.text + std::string(1, '\0');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = MakeFuzzFolder("the backup");
  g_path = g_folder + "/dnsbckup.bak";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  EmptyFolder(g_folder);

  FakeRegistry registry;
  FakeFiles files;
  const int fix = input.ConsumeBool() ? 1 : 0;
  const int count = input.ConsumeIntegralInRange(0, 5);
  for (int i = 0; i < count; ++i) registry.interfaces.push_back(MakeInterface(&input, registry.interfaces));
  registry.openInterfacesResult = input.ConsumeIntegralInRange(0, 15) == 0 ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
  if (input.ConsumeIntegralInRange(0, 7) == 0) {
    registry.enumFailIndex = input.ConsumeIntegralInRange<DWORD>(0, 5);
    registry.enumFailCode = ERROR_ACCESS_DENIED;
  }

  // Another writer changes one value at the n-th look at a NameServer.
  const int changeAt = input.ConsumeIntegralInRange(0, 3) == 0 ? input.ConsumeIntegralInRange(1, 12) : 0;
  const std::string changeTo = input.ConsumeBool() ? "85.255.112.99" : "10.9.9.9";
  int nameServerLooks = 0;
  bool changedBehindItsBack = false;

  // The backup's file system.
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0: files.createError = ERROR_ACCESS_DENIED; break;
    case 1: files.failingWrite = input.ConsumeIntegralInRange(1, 12); break;
    case 2:
      files.failingWrite = input.ConsumeIntegralInRange(1, 12);
      files.shortWrite = true;
      break;
    case 3: files.diskSpace = input.ConsumeIntegralInRange(0, 1500); break;
    case 4:
      files.flushFails = input.ConsumeBool();
      files.closeFails = !files.flushFails;
      break;
    case 5: files.failingMove = input.ConsumeBool() ? 1 : -1; break;
    case 6: files.deleteFails = true; break;
    default: break;
  }
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 1: WriteWholeFile(g_path, "an earlier backup\r\n"); break;
    case 2: mkdir(g_path.c_str(), 0700); break;
    case 3:
      WriteWholeFile(g_path, "the latest earlier backup\r\n");
      WriteWholeFile(g_folder + "/dnsbckup.1.bak", "an older one\r\n");
      break;
    default: break;
  }
  const std::map<std::string, std::string> folderBefore = FolderContents();

  g_fileErrors = FileErrors();
  g_fileErrors.write = tv::g_systemCalls.WriteFile;
  g_fileErrors.flush = tv::g_systemCalls.FlushFileBuffers;
  g_fileErrors.close = tv::g_systemCalls.CloseHandle;
  tv::test::ScopedSystemCall watchWrite(tv::g_systemCalls.WriteFile, &WatchWrite);
  tv::test::ScopedSystemCall watchFlush(tv::g_systemCalls.FlushFileBuffers, &WatchFlush);
  tv::test::ScopedSystemCall watchClose(tv::g_systemCalls.CloseHandle, &WatchClose);

  // Each interface's NameServer as the product last looked at it (asked its
  // size or read it) while the backup was still open: what its row, if it
  // has one, must give back.
  std::map<std::string, std::string> recorded;
  registry.beforeQuery = [&](FakeInterface& item, const std::string& valueName, bool) {
    if (valueName != "NameServer") return;
    if (++nameServerLooks == changeAt) {
      item.nameServer = changeTo + std::string(1, '\0');
      item.nameServerType = REG_SZ;
      changedBehindItsBack = true;
    }
    if (files.OpenHandles() > 0) recorded[item.name] = tv::test::NameServerOf(item);
  };
  registry.beforeSet = [&](const FakeRegistryWrite& write) {
    if (g_fileErrors.seen) Fail("a registry write after the backup file reported an error");
    if (files.OpenHandles() != 0) Fail("a registry write while the backup is still open");
    const std::vector<tv::test::ImportedValue> rows = ReadBackup("at a registry write");
    const tv::test::ImportedValue* row = RowOf(rows, write.interfaceName);
    if (row == nullptr) Fail("a registry write to " + write.interfaceName + ", which has no row");
    for (const FakeInterface& item : registry.interfaces) {
      if (item.name == write.interfaceName && Restored(*row) != tv::test::NameServerOf(item)) {
        Fail("a registry write over a value its row does not restore: " + Printable(write.interfaceName) + " holds " +
             Printable(tv::test::NameServerOf(item)) + ", the row restores " + Printable(Restored(*row)));
      }
    }
  };

  NameServerBackup outcome;
  const int result = BackupAndFixNameServers(g_path.c_str(), fix, &outcome);

  if (result != 0 && result != 1) Fail("a result other than 0 and 1");
  if (registry.OpenKeys() != 0) Fail("a registry key left open");
  if (files.OpenHandles() != 0) Fail("the backup's handle left open");
  if (!registry.problems.empty()) Fail("the registry's contract broken: " + registry.problems.front());

  int successfulWrites = 0;
  for (const FakeRegistryWrite& write : registry.writes) {
    for (const FakeInterface& item : registry.interfaces) {
      if (item.name == write.interfaceName && item.setResult == ERROR_SUCCESS) ++successfulWrites;
    }
  }
  if (successfulWrites != outcome.changedValues) Fail("the outcome does not count the values changed");

  if (result == 1 && fix == 1 && !changedBehindItsBack) {
    for (const FakeInterface& item : registry.interfaces) {
      if (LeavesRogueServer(item)) Fail("result 1 with a rogue resolver left at " + item.name);
    }
  }

  // No earlier file is lost: each keeps its bytes, under its name or, for
  // the one that held the backup's name, under the name it was moved to.
  const std::map<std::string, std::string> folderAfter = FolderContents();
  for (const auto& [name, bytes] : folderBefore) {
    bool kept = false;
    for (const auto& entry : folderAfter) kept = kept || entry.second == bytes;
    if (!kept) Fail("an earlier file lost or changed: " + name);
  }
  if (outcome.folder.path[0] == '\0') {
    if (successfulWrites != 0) Fail("values changed without a backup left behind");
    // Only a file that cannot be deleted may stay behind.
    if (folderAfter != folderBefore && !files.deleteFails) {
      Fail("a run that left no backup changed the folder: before" + Names(folderBefore) + ", after" +
           Names(folderAfter));
    }
    return 0;
  }

  // A backup is left: it restores what it recorded.
  const std::vector<tv::test::ImportedValue> rows = ReadBackup("after the run");
  for (const tv::test::ImportedValue& row : rows) {
    bool known = false;
    for (const FakeInterface& item : registry.interfaces) {
      if (!tv::test::IsNameServerRowOf(row, item.name)) continue;
      known = true;
      if (Restored(row) != recorded[item.name]) {
        Fail("a row that does not restore its value: " + Printable(item.name) + " restores " +
             Printable(Restored(row)) + " instead of " + Printable(recorded[item.name]));
      }
    }
    if (!known) Fail("a row of no interface's NameServer: " + row.key);
  }
  if (result == 1 && fix == 0 && rows.size() != registry.interfaces.size()) {
    Fail("result 1 in backup-only mode without a row for every interface");
  }
  if (folderBefore.count("dnsbckup.bak") != 0 && outcome.folder.movedTo[0] == '\0') {
    Fail("an earlier backup replaced instead of moved aside");
  }
  return 0;
}
