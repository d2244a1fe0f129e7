// What one scripted run found and did, for its log line and its line for
// people. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/script_outcome.h"
#include "platform/control_character.h"
#include "platform/win32.h"

namespace tv {

struct RunRecord {
  SYSTEMTIME time = {};  // UTC
  std::string host;
  ScriptAction action = ScriptAction::kCheck;
  Verdict verdict = Verdict::kUnreadable;
  std::vector<std::string> resolvers;  // in use, as read, in the system's order
  std::vector<std::string> rogue;      // every rogue one, in use or on an interface, once, in the order found
  ScriptOutcome outcome = {Outcome::kNone, kExitUnreadable};
  std::string backup;  // the full path of the backup kept, or empty
  // A repair that changed nothing found its backup's name taken over by
  // another run, and left every file as it was.
  bool backupKept = false;
  std::string version;  // the program's file version, a.b.c.d
  // What a repair puts in place of a rogue setting: "default" (the public
  // resolvers), "keep", "dhcp", or the addresses asked for, comma-joined.
  std::string dns = "default";
  // Why the run failed, when the system said: a Win32 error or an HRESULT.
  // 0: no failure, or none with a code (ERROR_SUCCESS and S_OK are no
  // failures).
  DWORD error = 0;
};

// The UTF-8 text with every control character (C0, DEL and C1, which would
// end a field or the line, or steer a terminal) written as '?', a character
// no Windows name holds.
inline std::string OneLineText(const std::string& text) {
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    const bool c1 = c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if (c1) ++i;
    line += c1 || IsControlCharacter(c) ? '?' : text[i];
  }
  return line;
}

}  // namespace tv
