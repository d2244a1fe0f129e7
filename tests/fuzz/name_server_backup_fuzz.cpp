// The backup walk over the in-memory registry, with faults of the registry
// and of the backup file drawn from the input: values of any 16-bit units,
// interfaces that disappear or appear while the run goes on, an earlier
// backup or a directory in the way, and a second run in the same folder.
// What must hold, whatever the input:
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
// - a run that saw the set of interfaces change, or a value change behind
//   its back, does not report success;
// - every key and handle is given back, and the registry's contract is kept;
// - all of this again for a second run over what the first one left.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_code_page.h"
#include "fakes/fake_files.h"
#include "fakes/fake_registry.h"
#include "fuzz_folder.h"
#include "platform/linux/text_codec.h"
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
std::string g_path;       // the backup's name in g_folder
std::wstring g_longPath;  // the same as the product takes it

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
// Units a code page may lack or approximate, and units that are no
// character at all.
const wchar_t kOddUnits[] = {L'\u00E9', L'\u0101', L'\u4E00', L'\u8868', L'\u0085',
                             L'\xD800', L'\xDC80', L'\xFFFD', L'"',      L'\\'};

// Mostly success, now and then the failure.
LONG MaybeFailure(FuzzedDataProvider* input, LONG failure) {
  return input->ConsumeIntegralInRange(0, 7) == 0 ? failure : ERROR_SUCCESS;
}

// A value's data: addresses joined by separators, any bytes read as UTF-8,
// or any 16-bit units; odd units now and then; a string type mostly ends in
// its NUL (a multi-string in two).
std::wstring ValueData(FuzzedDataProvider* input, DWORD type) {
  std::wstring text;
  switch (input->ConsumeIntegralInRange(0, 2)) {
    case 0: {
      const int count = input->ConsumeIntegralInRange(0, 4);
      const std::string separator = input->PickValueInArray(kSeparators);
      for (int i = 0; i < count; ++i) {
        if (i > 0) {
          text += type == REG_MULTI_SZ && input->ConsumeBool() ? std::wstring(1, L'\0') : tv::WideFromBytes(separator);
        }
        text += tv::WideFromBytes(input->PickValueInArray(kAddresses));
        if (input->ConsumeIntegralInRange(0, 5) == 0) text += input->PickValueInArray(kOddUnits);
      }
      break;
    }
    case 1: text = tv::WideFromBytes(input->ConsumeRandomLengthString(600)); break;
    default: {
      const size_t count = input->ConsumeIntegralInRange<size_t>(0, 300);
      for (size_t i = 0; i < count && input->remaining_bytes() > 0; ++i) {
        text += static_cast<wchar_t>(input->ConsumeIntegral<uint16_t>());
      }
      break;
    }
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    if (input->ConsumeIntegralInRange(0, 7) != 0) text += std::wstring(type == REG_MULTI_SZ ? 2 : 1, L'\0');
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

bool IsSeparator(wchar_t c) {
  return c == L',' || c == L'\0' || (c < 0x80 && tv::fuzz::IsCSpace(static_cast<char>(c)));
}

// The piece in the system's code page, when it reads back alike.
bool InCodePage(const std::wstring& piece, std::string* bytes) {
  if (piece.empty()) return false;
  const int size =
      ::WideCharToMultiByte(CP_ACP, 0, piece.data(), static_cast<int>(piece.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  bytes->assign(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, piece.data(), static_cast<int>(piece.size()), &(*bytes)[0], size, nullptr, nullptr);
  return tv::test::AnsiText(*bytes) == piece;
}

// Whether any address in the data is rogue by the oracle: the data split at
// commas, white space and NULs, every piece the code page spells tested.
bool NamesRogueServer(const std::wstring& data) {
  std::wstring piece;
  for (size_t i = 0; i <= data.size(); ++i) {
    const wchar_t c = i < data.size() ? data[i] : L'\0';
    if (IsSeparator(c)) {
      std::string bytes;
      if (InCodePage(piece, &bytes) && tv::fuzz::IsRogue(bytes.c_str()).value_or(false)) return true;
      piece.clear();
    } else {
      piece += c;
    }
  }
  return false;
}

bool AllNul(const std::wstring& data) { return data.find_first_not_of(L'\0') == std::wstring::npos; }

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
  if (row.deletion) return "-";
  return std::to_string(REG_SZ) + ":" + tv::test::Described(tv::test::Sz(tv::test::AnsiText(row.text)));
}

// ---- One run and what must hold after it ---------------------------------------

// Whether the product asked for the set of interfaces after it changed: from
// then on it may write nothing. (A write it had already decided on may land
// between the change and its next look.)
struct SetWatch {
  bool changed = false;
  bool askedSince = false;
  decltype(tv::SystemCalls::RegQueryInfoKeyW) info = nullptr;
};
SetWatch g_setWatch;

LONG WINAPI WatchInfo(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                      LPDWORD maxValueLength, LPDWORD securityDescriptor, PFILETIME lastWrite) {
  if (g_setWatch.changed) g_setWatch.askedSince = true;
  return g_setWatch.info(key, keyClass, classLength, reserved, subKeys, maxSubKeyLength, maxClassLength, values,
                         maxValueNameLength, maxValueLength, securityDescriptor, lastWrite);
}

// What the input does to the set of interfaces while a run goes on: at the
// n-th call of the hook it names, one interface goes or a new one comes.
struct SetChange {
  enum Moment { kNone, kListing, kWalk, kRewrite };
  Moment moment = kNone;
  int at = 0;
  bool removes = false;
  size_t which = 0;
  FakeInterface added;
  bool done = false;
};

void ApplySetChange(FakeRegistry& registry, SetChange* change, SetChange::Moment moment, int* calls) {
  if (change->moment != moment || change->done || ++*calls != change->at) return;
  if (change->removes) {
    if (registry.interfaces.empty()) return;
    registry.interfaces.erase(registry.interfaces.begin() +
                              static_cast<long>(change->which % registry.interfaces.size()));
  } else {
    for (const FakeInterface& item : registry.interfaces) {
      if (SameNameNoCase(item.name, change->added.name)) return;
    }
    registry.interfaces.push_back(change->added);
  }
  change->done = true;
  g_setWatch.changed = true;
}

SetChange DrawSetChange(FuzzedDataProvider* input, const std::vector<FakeInterface>& interfaces) {
  SetChange change;
  if (input->ConsumeIntegralInRange(0, 3) != 0) return change;
  change.moment = static_cast<SetChange::Moment>(input->ConsumeIntegralInRange(1, 3));
  change.at = input->ConsumeIntegralInRange(1, 8);
  change.removes = input->ConsumeBool();
  change.which = input->ConsumeIntegralInRange<size_t>(0, 7);
  change.added = MakeInterface(input, interfaces);
  change.added.name = "{added}" + change.added.name;
  return change;
}

// One run over the registry as it is, with its own faults and its own
// changes behind its back; checks everything that must hold after it.
void RunOnce(FuzzedDataProvider& input, FakeRegistry& registry, const char* which) {
  FakeFiles files;
  const int fix = input.ConsumeBool() ? 1 : 0;
  registry.openInterfacesResult = input.ConsumeIntegralInRange(0, 15) == 0 ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
  registry.enumFailIndex = 0xFFFFFFFF;
  if (input.ConsumeIntegralInRange(0, 7) == 0) {
    registry.enumFailIndex = input.ConsumeIntegralInRange<DWORD>(0, 5);
    registry.enumFailCode = ERROR_ACCESS_DENIED;
  }

  // Another writer changes one value at the n-th look at a NameServer.
  const int changeAt = input.ConsumeIntegralInRange(0, 3) == 0 ? input.ConsumeIntegralInRange(1, 12) : 0;
  const std::wstring changeTo = input.ConsumeBool() ? L"85.255.112.99" : L"10.9.9.9";
  int nameServerLooks = 0;
  bool changedBehindItsBack = false;
  SetChange setChange = DrawSetChange(&input, registry.interfaces);
  int enumCalls = 0;
  int queryCalls = 0;
  int setCalls = 0;

  // The backup's file system.
  switch (input.ConsumeIntegralInRange(0, 9)) {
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
    case 7: files.noHandleDeletion = true; break;
    case 8: files.failingIdentity = input.ConsumeIntegralInRange(1, 4); break;
    default: break;
  }
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 1:
      if (!FileExists(g_path)) WriteWholeFile(g_path, "an earlier backup\r\n");
      break;
    case 2:
      if (!FileExists(g_path)) mkdir(g_path.c_str(), 0700);
      break;
    case 3:
      if (!FileExists(g_path)) WriteWholeFile(g_path, "the latest earlier backup\r\n");
      if (!FileExists(g_folder + "/dnsbckup.1.bak")) WriteWholeFile(g_folder + "/dnsbckup.1.bak", "an older one\r\n");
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
  g_setWatch = SetWatch();
  g_setWatch.info = tv::g_systemCalls.RegQueryInfoKeyW;
  tv::test::ScopedSystemCall watchInfo(tv::g_systemCalls.RegQueryInfoKeyW, &WatchInfo);

  // Each interface's NameServer as the product last looked at it (asked its
  // size or read it) while the backup was still open: what its row, if it
  // has one, must give back.
  std::map<std::string, std::string> recorded;
  registry.beforeEnum = [&](DWORD) { ApplySetChange(registry, &setChange, SetChange::kListing, &enumCalls); };
  registry.beforeQuery = [&](FakeInterface& item, const std::string& valueName, bool) {
    if (valueName != "NameServer") return;
    if (++nameServerLooks == changeAt) {
      item.nameServer = changeTo + std::wstring(1, L'\0');
      item.nameServerType = REG_SZ;
      changedBehindItsBack = true;
    }
    if (files.OpenHandles() > 0) recorded[item.name] = tv::test::NameServerOf(item);
    ApplySetChange(registry, &setChange, SetChange::kWalk, &queryCalls);
  };
  registry.beforeSet = [&](const FakeRegistryWrite& write) {
    if (g_fileErrors.seen) Fail("a registry write after the backup file reported an error");
    if (files.OpenHandles() != 0) Fail("a registry write while the backup is still open");
    if (g_setWatch.askedSince) Fail("a registry write after the run saw the set of interfaces change");
    const std::vector<tv::test::ImportedValue> rows = ReadBackup("at a registry write");
    const tv::test::ImportedValue* row = RowOf(rows, write.interfaceName);
    if (row == nullptr) Fail("a registry write to " + Printable(write.interfaceName) + ", which has no row");
    for (const FakeInterface& item : registry.interfaces) {
      if (item.name == write.interfaceName && Restored(*row) != tv::test::NameServerOf(item)) {
        Fail("a registry write over a value its row does not restore: " + Printable(write.interfaceName) + " holds " +
             tv::test::NameServerOf(item) + ", the row restores " + Restored(*row));
      }
    }
    ApplySetChange(registry, &setChange, SetChange::kRewrite, &setCalls);
  };

  NameServerBackup outcome;
  const int result = BackupAndFixNameServers(g_longPath.c_str(), fix, &outcome);
  registry.beforeEnum = nullptr;
  registry.beforeQuery = nullptr;
  registry.beforeSet = nullptr;
  const std::string run = std::string(which) + " run: ";

  if (result != 0 && result != 1) Fail(run + "a result other than 0 and 1");
  if (registry.OpenKeys() != 0) Fail(run + "a registry key left open");
  if (files.OpenHandles() != 0) Fail(run + "a file handle left open");
  if (!registry.problems.empty()) Fail(run + "the registry's contract broken: " + registry.problems.front());
  if (result == 1 && setChange.done) Fail(run + "result 1 though the set of interfaces changed");

  if (result == 1 && fix == 1 && !changedBehindItsBack) {
    for (const FakeInterface& item : registry.interfaces) {
      if (LeavesRogueServer(item)) Fail(run + "result 1 with a rogue resolver left at " + Printable(item.name));
    }
  }

  // No earlier file is lost: each keeps its bytes, under its name or, for
  // the one that held the backup's name, under the name it was moved to.
  const std::map<std::string, std::string> folderAfter = FolderContents();
  for (const auto& [name, bytes] : folderBefore) {
    bool kept = false;
    for (const auto& entry : folderAfter) kept = kept || entry.second == bytes;
    if (!kept) Fail(run + "an earlier file lost or changed: " + name);
  }
  if (outcome.folder.kept == 1) {
    // A file that could not be removed or told apart stays, and says so.
    if (outcome.changedValues != 0) Fail(run + "values changed without a whole backup");
    return;
  }
  if (outcome.folder.path.empty()) {
    if (outcome.changedValues != 0) Fail(run + "values changed without a backup left behind");
    if (folderAfter != folderBefore) {
      Fail(run + "a run that left no backup changed the folder: before" + Names(folderBefore) + ", after" +
           Names(folderAfter));
    }
    return;
  }

  // A backup is left: it restores what it recorded.
  const std::vector<tv::test::ImportedValue> rows = ReadBackup("after the run");
  for (const tv::test::ImportedValue& row : rows) {
    bool known = false;
    for (const FakeInterface& item : registry.interfaces) {
      if (!tv::test::IsNameServerRowOf(row, item.name)) continue;
      known = true;
      if (Restored(row) != recorded[item.name]) {
        Fail(run + "a row that does not restore its value: " + Printable(item.name) + " restores " + Restored(row) +
             " instead of " + recorded[item.name]);
      }
    }
    if (!known && !setChange.done) Fail(run + "a row of no interface's NameServer: " + Printable(row.key));
  }
  if (rows.size() != outcome.recorded.size()) Fail(run + "the interfaces recorded are not those with rows");
  if (folderBefore.count("dnsbckup.bak") != 0 && outcome.folder.movedTo.empty()) {
    Fail(run + "an earlier backup replaced instead of moved aside");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_folder = MakeFuzzFolder("the backup");
  g_path = g_folder + "/dnsbckup.bak";
  g_longPath = L"\\\\?\\Z:" + tv::WideFromBytes(g_path);
  for (wchar_t& c : g_longPath) {
    if (c == L'/') c = L'\\';
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  EmptyFolder(g_folder);

  // Now and then under a code page of one byte a character, which lacks or
  // only approximates most of what the values hold.
  std::unique_ptr<tv::test::FakeCodePage> codePage;
  if (input.ConsumeIntegralInRange(0, 3) == 0) codePage = std::make_unique<tv::test::FakeCodePage>();

  FakeRegistry registry;
  const int count = input.ConsumeIntegralInRange(0, 5);
  for (int i = 0; i < count; ++i) registry.interfaces.push_back(MakeInterface(&input, registry.interfaces));

  RunOnce(input, registry, "the first");
  // A second run in the same folder, over what the first one left.
  if (input.ConsumeBool()) RunOnce(input, registry, "the second");
  return 0;
}
