#include "app/command_line.h"

namespace tv {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program's name as Windows starts the program: a quoted one ends at
// its closing quote, whatever follows; any other at the first blank.
size_t ReadProgramName(const wchar_t* line, std::wstring* name) {
  const bool quoted = line[0] == L'"';
  size_t at = quoted ? 1 : 0;
  for (; line[at] != L'\0' && (quoted ? line[at] != L'"' : !IsBlank(line[at])); ++at) *name += line[at];
  return quoted && line[at] == L'"' ? at + 1 : at;
}

// One argument from at, which is not a blank; returns where it ended.
size_t ReadArgument(const wchar_t* line, size_t at, std::wstring* argument) {
  bool quoted = false;
  while (line[at] != L'\0' && (quoted || !IsBlank(line[at]))) {
    size_t backslashes = 0;
    while (line[at + backslashes] == L'\\') ++backslashes;
    if (line[at + backslashes] != L'"') {
      if (backslashes == 0) backslashes = 1;  // an ordinary character
      argument->append(line + at, backslashes);
      at += backslashes;
      continue;
    }
    argument->append(backslashes / 2, L'\\');
    at += backslashes;
    if (backslashes % 2 == 1) {
      *argument += L'"';
      ++at;
    } else if (quoted && line[at + 1] == L'"') {
      *argument += L'"';
      at += 2;
      quoted = false;
    } else {
      quoted = !quoted;
      ++at;
    }
  }
  return at;
}

enum class Switch { kCheck, kRepair, kLog, kBackup, kDns, kUsage, kUnknown };

struct SwitchName {
  const wchar_t* name;
  Switch id;
};

constexpr SwitchName kWindowsSwitches[] = {
    {L"check", Switch::kCheck},   {L"repair", Switch::kRepair}, {L"log", Switch::kLog},
    {L"backup", Switch::kBackup}, {L"dns", Switch::kDns},       {L"?", Switch::kUsage},
};
constexpr SwitchName kLinuxSwitches[] = {
    {L"check", Switch::kCheck},   {L"repair", Switch::kRepair}, {L"log", Switch::kLog},
    {L"backup", Switch::kBackup}, {L"dns", Switch::kDns},       {L"help", Switch::kUsage},
};

// Switch names are ASCII; only A to Z fold, whatever the locale says.
bool EqualFoldingAscii(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != L'\0'; ++i) {
    const wchar_t x = a[i] >= L'A' && a[i] <= L'Z' ? a[i] - L'A' + L'a' : a[i];
    if (x != b[i]) return false;
  }
  return i == a.size() && b[i] == L'\0';
}

class Syntax {
 public:
  explicit Syntax(SwitchSyntax syntax) : windows_(syntax == SwitchSyntax::kWindows) {}

  // Whether the argument is written as a switch at all.
  bool LooksLikeSwitch(const std::wstring& argument) const {
    if (windows_) return !argument.empty() && (argument[0] == L'/' || argument[0] == L'-');
    return argument.compare(0, 2, L"--") == 0;
  }

  // The switch an argument names, with the value written into it
  // ("--log=FILE"), if any.
  Switch Name(const std::wstring& argument, bool* hasValue, std::wstring* value) const {
    std::wstring name = argument.substr(windows_ ? 1 : 2);
    *hasValue = false;
    if (!windows_) {
      const size_t equals = name.find(L'=');
      if (equals != std::wstring::npos) {
        *hasValue = true;
        *value = name.substr(equals + 1);
        name.erase(equals);
      }
    }
    for (const SwitchName& known : windows_ ? kWindowsSwitches : kLinuxSwitches) {
      if (SameWord(name, known.name)) return known.id;
    }
    return Switch::kUnknown;
  }

  // A word as the platform compares switch names: on Windows in any case.
  bool SameWord(const std::wstring& word, const wchar_t* known) const {
    return windows_ ? EqualFoldingAscii(word, known) : word == known;
  }

  // A switch as the usage spells it.
  std::wstring Spelling(Switch id) const {
    for (const SwitchName& known : windows_ ? kWindowsSwitches : kLinuxSwitches) {
      if (known.id == id) return (windows_ ? L"/" : L"--") + std::wstring(known.name);
    }
    return std::wstring();
  }

 private:
  bool windows_;
};

// A usage error, with why in words where the platform has a console to say
// it on: a program without one tells it by its exit code alone, and carries
// none of the texts.
template <typename Why>
ParsedCommandLine UsageError(Why why) {
  ParsedCommandLine parsed;
  parsed.kind = CommandLineKind::kUsageError;
  parsed.error = ConsoleText(why);
  return parsed;
}

// Why a server list will not do, by DnsListFault, after the address at fault.
const wchar_t* const kListFaults[] = {
    L"", L" is no resolver address", L" is rogue", L" is no resolver address", L" is one too many",
};

// Reads the choice a dns value names. A list that will not do gives its
// fault, and where in the value the address at fault lies.
DnsListFault ReadDnsChoice(const Syntax& spelling, const std::wstring& value, DnsChoice* choice, size_t* start,
                           size_t* length) {
  choice->kind = spelling.SameWord(value, L"keep")   ? DnsChoiceKind::kKeep
                 : spelling.SameWord(value, L"dhcp") ? DnsChoiceKind::kDhcp
                                                     : DnsChoiceKind::kList;
  if (choice->kind != DnsChoiceKind::kList) return DnsListFault::kNone;
  choice->servers = value;
  return CheckDnsServerList(value, start, length);
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine) {
  std::vector<std::wstring> arguments;
  if (commandLine == nullptr) return arguments;
  std::wstring name;
  size_t at = ReadProgramName(commandLine, &name);
  arguments.push_back(name);
  for (;;) {
    while (IsBlank(commandLine[at])) ++at;
    if (commandLine[at] == L'\0') break;
    std::wstring argument;
    at = ReadArgument(commandLine, at, &argument);
    arguments.push_back(argument);
  }
  return arguments;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::wstring>& arguments, SwitchSyntax syntax) {
  ParsedCommandLine parsed;
  if (arguments.empty()) return parsed;
  const Syntax spelling(syntax);
  bool seen[static_cast<int>(Switch::kUnknown)] = {};
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    if (!spelling.LooksLikeSwitch(argument)) return UsageError([&] { return L"unexpected argument: " + argument; });
    bool hasValue = false;
    std::wstring value;
    const Switch id = spelling.Name(argument, &hasValue, &value);
    if (id == Switch::kUnknown) return UsageError([&] { return L"unknown switch: " + argument; });
    if (seen[static_cast<int>(id)]) return UsageError([&] { return spelling.Spelling(id) + L" is given twice"; });
    seen[static_cast<int>(id)] = true;
    const bool takesValue = id == Switch::kLog || id == Switch::kBackup || id == Switch::kDns;
    if (hasValue && !takesValue) return UsageError([&] { return spelling.Spelling(id) + L" takes no value"; });
    if (takesValue && !hasValue) {
      if (i + 1 < arguments.size() && !spelling.LooksLikeSwitch(arguments[i + 1])) value = arguments[++i];
      hasValue = true;
    }
    if (takesValue && value.empty()) {
      return UsageError([&] {
        return spelling.Spelling(id) + (id == Switch::kLog      ? L" needs a file"
                                        : id == Switch::kBackup ? L" needs a folder"
                                                                : L" needs servers");
      });
    }
    switch (id) {
      case Switch::kCheck: parsed.request.action = ScriptAction::kCheck; break;
      case Switch::kRepair: parsed.request.action = ScriptAction::kRepair; break;
      case Switch::kLog:
        parsed.request.hasLog = true;
        parsed.request.logPath = value;
        break;
      case Switch::kBackup:
        parsed.request.hasBackup = true;
        parsed.request.backupFolder = value;
        break;
      case Switch::kDns: {
        size_t start = 0;
        size_t length = 0;
        const DnsListFault fault = ReadDnsChoice(spelling, value, &parsed.request.dns, &start, &length);
        if (fault != DnsListFault::kNone) {
          return UsageError([&] {
            return spelling.Spelling(id) + L": \"" + value.substr(start, length) + L"\"" +
                   kListFaults[static_cast<int>(fault)];
          });
        }
        break;
      }
      default: break;
    }
  }
  const auto was = [&seen](Switch id) { return seen[static_cast<int>(id)]; };
  if (was(Switch::kUsage)) {
    if (arguments.size() > 1) return UsageError([&] { return spelling.Spelling(Switch::kUsage) + L" stands alone"; });
    parsed.kind = CommandLineKind::kUsage;
    return parsed;
  }
  if (was(Switch::kCheck) && was(Switch::kRepair)) {
    return UsageError([&] {
      return spelling.Spelling(Switch::kCheck) + L" and " + spelling.Spelling(Switch::kRepair) + L" exclude each other";
    });
  }
  if (!was(Switch::kCheck) && !was(Switch::kRepair)) {
    return UsageError([&] {
      return L"no action: give " + spelling.Spelling(Switch::kCheck) + L" or " + spelling.Spelling(Switch::kRepair);
    });
  }
  for (const Switch id : {Switch::kBackup, Switch::kDns}) {
    if (was(id) && !was(Switch::kRepair)) {
      return UsageError(
          [&] { return spelling.Spelling(id) + L" goes with " + spelling.Spelling(Switch::kRepair) + L" only"; });
    }
  }
  parsed.kind = CommandLineKind::kScript;
  return parsed;
}

}  // namespace tv
