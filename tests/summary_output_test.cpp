// The line for people on standard output: which outputs take it on each
// platform, as what text, and that nothing about it can fail a run.
#include "app/summary_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/linux/syscalls.h"
#include "support/fresh_state.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

// The process's standard output as the test sets it up.
enum class Output { kNone, kInvalid, kOpen };

struct StandardOutputState {
  Output output = Output::kOpen;
  DWORD type = FILE_TYPE_PIPE;
  DWORD writeError = 0;  // WriteFile fails with this error
  std::vector<std::string> calls;
  std::string written;
};

StandardOutputState g_out;

// What stands for the standard output handle; never a real one.
HANDLE const kOutput = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5D0));

HANDLE WINAPI DoubleGetStdHandle(DWORD which) {
  g_out.calls.push_back(which == STD_OUTPUT_HANDLE ? "GetStdHandle output" : "GetStdHandle other");
  switch (g_out.output) {
    case Output::kNone: return nullptr;
    case Output::kInvalid: SetLastError(ERROR_INVALID_HANDLE); return INVALID_HANDLE_VALUE;
    case Output::kOpen: break;
  }
  return kOutput;
}

DWORD WINAPI DoubleGetFileType(HANDLE file) {
  g_out.calls.push_back(file == kOutput ? "GetFileType output" : "GetFileType other");
  return g_out.type;
}

BOOL WINAPI DoubleWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  g_out.calls.push_back(file == kOutput && overlapped == nullptr ? "WriteFile output" : "WriteFile other");
  *written = 0;
  if (g_out.writeError != 0) {
    SetLastError(g_out.writeError);
    return FALSE;
  }
  g_out.written.append(static_cast<const char*>(buffer), size);
  *written = size;
  return TRUE;
}

class StandardOutputDouble : FreshState<g_out> {
 private:
  ScopedSystemCalls slots_{
      {g_systemCalls.GetStdHandle, &DoubleGetStdHandle},
      {g_systemCalls.GetFileType, &DoubleGetFileType},
      {g_systemCalls.WriteFile, &DoubleWriteFile},
  };
};

const char kAffected[] = "affected: 85.255.112.36 is a rogue resolver";
const std::vector<std::string> kAsked = {"GetStdHandle output"};
const std::vector<std::string> kLooked = {"GetStdHandle output", "GetFileType output"};
const std::vector<std::string> kWrote = {"GetStdHandle output", "GetFileType output", "WriteFile output"};

struct OutputRow {
  const char* name;
  const ScriptConventions* conventions;
  Output output;
  DWORD type;
  DWORD writeError;
  std::string summary;
  bool result;
  std::string written;
  std::vector<std::string> calls;
};

const OutputRow kOutputRows[] = {
    // A GUI program on Windows: what an engine or a redirection reads.
    {"WindowsPipe", &kWindowsConventions, Output::kOpen, FILE_TYPE_PIPE, 0, kAffected, true,
     std::string(kAffected) + "\r\n", kWrote},
    {"WindowsFile", &kWindowsConventions, Output::kOpen, FILE_TYPE_DISK, 0, kAffected, true,
     std::string(kAffected) + "\r\n", kWrote},
    // A console it was handed, NUL, or what it cannot tell: nothing.
    {"WindowsConsoleOrNul", &kWindowsConventions, Output::kOpen, FILE_TYPE_CHAR, 0, kAffected, false, "", kLooked},
    {"WindowsUnknownType", &kWindowsConventions, Output::kOpen, FILE_TYPE_UNKNOWN, 0, kAffected, false, "", kLooked},
    {"WindowsNoHandle", &kWindowsConventions, Output::kNone, FILE_TYPE_PIPE, 0, kAffected, false, "", kAsked},
    {"WindowsInvalidHandle", &kWindowsConventions, Output::kInvalid, FILE_TYPE_PIPE, 0, kAffected, false, "", kAsked},
    // A reader that went away: the write fails, and that is all.
    {"WindowsWriteFails", &kWindowsConventions, Output::kOpen, FILE_TYPE_PIPE, ERROR_NO_DATA, kAffected, false, "",
     kWrote},
    // Each character beyond ASCII is one '?': a backup folder's name in any
    // code page reads the same to every reader.
    {"WindowsAscii", &kWindowsConventions, Output::kOpen, FILE_TYPE_DISK, 0,
     "repaired: 85.255.112.36 replaced; the old settings are in D:\\Sicherung \xC3\xA4\\\xE4\xB8\x80\xF0\x9F\x98\x80x",
     true, "repaired: 85.255.112.36 replaced; the old settings are in D:\\Sicherung ?\\??x\r\n", kWrote},
    // A console program: a terminal, a pipe, a file alike, in UTF-8.
    {"LinuxTerminal", &kLinuxConventions, Output::kOpen, FILE_TYPE_CHAR, 0, "failed: D:\\\xC3\xA4", true,
     "failed: D:\\\xC3\xA4\n", kWrote},
    {"LinuxPipe", &kLinuxConventions, Output::kOpen, FILE_TYPE_PIPE, 0, kAffected, true, std::string(kAffected) + "\n",
     kWrote},
    {"LinuxNoHandle", &kLinuxConventions, Output::kNone, FILE_TYPE_CHAR, 0, kAffected, false, "", kAsked},
    {"LinuxWriteFails", &kLinuxConventions, Output::kOpen, FILE_TYPE_DISK, ERROR_DISK_FULL, kAffected, false, "",
     kWrote},
    // A run that stopped before the check has no line.
    {"NothingToSay", &kWindowsConventions, Output::kOpen, FILE_TYPE_PIPE, 0, "", false, "", {}},
};

class OutputRows : public ::testing::TestWithParam<OutputRow> {};

TEST_P(OutputRows, TakeTheLineInOneWriteOrNothing) {
  const OutputRow& row = GetParam();
  StandardOutputDouble out;
  g_out.output = row.output;
  g_out.type = row.type;
  g_out.writeError = row.writeError;
  EXPECT_EQ(WriteSummaryLine(row.summary, *row.conventions), row.result);
  EXPECT_EQ(g_out.written, row.written);
  EXPECT_EQ(g_out.calls, row.calls);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputRows, ::testing::ValuesIn(kOutputRows), RowName());

}  // namespace
}  // namespace tv::test
