// How a run that a script or a management system starts talks to its caller
// on this platform: the spelling of switches, the exit code of a usage error,
// whether the process has a console for its texts, and how text files end
// their lines.
#pragma once

namespace tv {

enum class SwitchSyntax {
  kWindows,  // "/check" or "-check", in any case; "/?" asks for the usage
  kLinux,    // "--check", "--log FILE" or "--log=FILE"; "--help" asks for the usage
};

struct ScriptConventions {
  SwitchSyntax syntax;
  int usageErrorExit;
  // A console program prints what it has to say; a Windows program of the
  // GUI subsystem has no console and says nothing but its exit code and log.
  bool hasConsole;
  const char* lineEnd;
};

#ifdef _WIN32
// ERROR_INVALID_PARAMETER, which distribution systems know.
inline constexpr ScriptConventions kScriptConventions = {SwitchSyntax::kWindows, 87, false, "\r\n"};
#else
// EX_USAGE of <sysexits.h>.
inline constexpr ScriptConventions kScriptConventions = {SwitchSyntax::kLinux, 64, true, "\n"};
#endif

}  // namespace tv
