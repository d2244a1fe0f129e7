#include "app/command_line_start.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/code_page_text.h"
#include "app/command_line.h"
#include "app/exit_codes.h"
#include "app/scripted_run.h"
#include "app/summary_output.h"
#include "platform/script_conventions.h"
#include "platform/win32.h"
#include "resources/resource.h"

namespace tv {
namespace {

constexpr int kUsageBufferSize = 1024;

// Where the platform has a console: a line to standard output or error.
void Say(std::FILE* stream, const std::string& text) {
  if constexpr (kScriptConventions.hasConsole) {
    if (text.empty()) return;
    std::fputs(text.c_str(), stream);
    std::fputs("\n", stream);
    std::fflush(stream);
  } else {
    (void)stream;
    (void)text;
  }
}

// The usage, on the console where there is one, else in a message box: the
// one thing a command line shows, and only when asked for alone.
void ShowUsage() {
  const HMODULE instance = GetModuleHandleW(nullptr);
  WCHAR text[kUsageBufferSize];
  const UINT id = kScriptConventions.syntax == SwitchSyntax::kWindows ? IDS_USAGE : IDS_USAGE_LINUX;
  if (instance == nullptr || LoadStringW(instance, id, text, kUsageBufferSize) == 0) return;
  if constexpr (kScriptConventions.hasConsole) {
    std::string usage = NarrowText(CP_UTF8, text);
    if (!usage.empty() && usage.back() == '\n') usage.pop_back();
    Say(stdout, usage);
  } else {
    WCHAR caption[260];
    LoadStringW(instance, IDS_APP_TITLE, caption, 260);
    MessageBoxW(nullptr, text, caption, MB_ICONINFORMATION | MB_OK);
  }
}

}  // namespace

bool StartFromCommandLine(int* exitCode) {
  std::vector<std::wstring> arguments = SplitCommandLine(GetCommandLineW());
  if (!arguments.empty()) arguments.erase(arguments.begin());
  const ParsedCommandLine command = ParseCommandLine(arguments, kScriptConventions.syntax);
  switch (command.kind) {
    case CommandLineKind::kDialog: return false;
    case CommandLineKind::kUsage:
      ShowUsage();
      *exitCode = 0;
      return true;
    case CommandLineKind::kUsageError:
      Say(stderr, "tolvane: " + NarrowText(CP_UTF8, command.error));
      *exitCode = UsageErrorExit(kScriptConventions.exitCodes);
      return true;
    case CommandLineKind::kScript: break;
  }
  const ScriptRunResult result = RunScript(command.request);
  WriteSummaryLine(result.summary, kScriptConventions);
  if (!result.error.empty()) Say(stderr, "tolvane: " + result.error);
  *exitCode = result.exitCode;
  return true;
}

}  // namespace tv
