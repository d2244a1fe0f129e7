// What one scripted run found and did, for its log line and its line for
// people. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/script_outcome.h"
#include "platform/win32.h"

namespace tv {

struct RunRecord {
  SYSTEMTIME time = {};  // UTC
  std::string host;
  ScriptAction action = ScriptAction::kCheck;
  Verdict verdict = Verdict::kUnreadable;
  std::vector<std::string> resolvers;  // as read, in the system's order
  std::vector<std::string> rogue;      // the rogue ones among them, in that order
  ScriptOutcome outcome = {"none", kExitUnreadable};
  std::string backup;  // the full path of the backup kept, or empty
  // A repair that changed nothing found its backup's name taken over by
  // another run, and left every file as it was.
  bool backupKept = false;
};

// The text with every control character (which would end a field or the
// line) written as '?', a character no Windows name holds.
inline std::string OneLineText(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

}  // namespace tv
