// How a run that a script or a management system starts talks to its caller
// on this platform: the spelling of switches, whose exit codes it follows,
// whether the process has a console for its texts, where its line for people
// goes, and how text files end their lines.
#pragma once

namespace tv {

enum class SwitchSyntax {
  kWindows,  // "/check" or "-check", in any case; "/?" asks for the usage
  kLinux,    // "--check", "--log FILE" or "--log=FILE"; "--help" asks for the usage
};

// Whose exit codes stand for what the program cannot do (app/exit_codes.h
// has the numbers).
enum class ExitCodes {
  kWindows,   // Windows' own error codes, which distribution systems know
  kSysexits,  // those of <sysexits.h>
};

// Which standard outputs take the line for people.
enum class SummaryOutput {
  kAny,         // whatever it is: a terminal, a pipe, a file
  kPipeOrFile,  // only a pipe or a file on disk: what a script or an engine reads
};

struct ScriptConventions {
  SwitchSyntax syntax;
  ExitCodes exitCodes;
  // A console program prints what it has to say; a Windows program of the
  // GUI subsystem has no console: its usage is a message box, and its errors
  // are told by its exit code and log.
  bool hasConsole;
  // A GUI program's standard output is a console only where its caller
  // handed it one, and nobody reads that; a pipe or a file is what an
  // engine or a redirection gives it to read.
  SummaryOutput summaryOutput;
  // ASCII reads the same in every code page the reader may assume (an
  // engine reads a program's output in the OEM or the ANSI code page);
  // anything else is written as '?'. Else UTF-8.
  bool asciiSummary;
  const char* lineEnd;
};

inline constexpr ScriptConventions kWindowsConventions = {
    SwitchSyntax::kWindows, ExitCodes::kWindows, false, SummaryOutput::kPipeOrFile, true, "\r\n"};
inline constexpr ScriptConventions kLinuxConventions = {
    SwitchSyntax::kLinux, ExitCodes::kSysexits, true, SummaryOutput::kAny, false, "\n"};

#ifdef _WIN32
inline constexpr ScriptConventions kScriptConventions = kWindowsConventions;
#else
inline constexpr ScriptConventions kScriptConventions = kLinuxConventions;
#endif

// Words for a person, made only where the platform has a console to say
// them on: a program without one tells by its exit code and log alone, and
// carries none of the texts. Empty there.
template <typename Make>
auto ConsoleText(Make make) -> decltype(make()) {
  if constexpr (kScriptConventions.hasConsole) {
    return make();
  } else {
    return decltype(make())();
  }
}

}  // namespace tv
