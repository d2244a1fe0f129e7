// The command line of a scripted run: what an administrator's script or
// management system asks the program to do instead of opening the dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/script_conventions.h"
#include "repair/dns_choice.h"

namespace tv {

// Splits a Windows command line as Microsoft's C runtime does: arguments
// part at spaces and tabs outside quotes; 2n backslashes before a quote give
// n and the quote opens or closes a quoted part, 2n+1 give n and a literal
// quote; a pair of quotes inside a quoted part is one literal quote and ends
// the part; backslashes elsewhere are literal. The first argument, the
// program's name, is read as CreateProcess reads it: one that begins with a
// quote ends at the next quote, so that "C:\tools\tolvane.exe"/check is the
// name and /check; any other ends at the first blank. It knows no escapes.
// A null line gives no arguments.
std::vector<std::wstring> SplitCommandLine(const wchar_t* commandLine);

enum class ScriptAction { kCheck, kRepair };

struct ScriptRequest {
  ScriptAction action = ScriptAction::kCheck;
  bool hasLog = false;
  std::wstring logPath;  // with hasLog: the file to append the run's line to
  bool hasBackup = false;
  std::wstring backupFolder;  // with hasBackup: the folder of the backup file
  DnsChoice dns;              // what replaces a rogue setting
};

enum class CommandLineKind {
  kDialog,      // no arguments: the program a person uses
  kScript,      // a check or a repair without a window
  kUsage,       // the usage text, asked for alone
  kUsageError,  // anything else: nothing is done
};

struct ParsedCommandLine {
  CommandLineKind kind = CommandLineKind::kDialog;
  ScriptRequest request;  // with kScript
  std::wstring error;     // with kUsageError: why, for a person, where the platform has a console to say it
};

// Reads the arguments after the program's name in the platform's syntax.
// Switches: check, repair (exactly one of them), log with a file, backup with
// a folder and dns with servers (each with repair only), each at most once;
// the usage switch only alone. Windows: "/name" or "-name" in any case, "/?"
// for the usage. Linux: "--name", case as written, "--log FILE" or
// "--log=FILE", "--help". A value is never taken from what looks like a
// switch, so "/log /check" is a log without its file rather than a log named
// "/check". The dns value is "keep", "dhcp" (in any case on Windows, as the
// switches) or 1 to 8 IPv4 addresses joined by commas (CheckDnsServerList),
// none of them rogue.
ParsedCommandLine ParseCommandLine(const std::vector<std::wstring>& arguments, SwitchSyntax syntax);

}  // namespace tv
