// A check or a repair that a script asked for: no window, an exit code, and
// a line in the log.
#pragma once

#include <string>

#include "app/command_line.h"

namespace tv {

struct ScriptRunResult {
  int exitCode;
  std::string summary;  // the line for people, UTF-8; empty when the run stopped before the check
  std::string error;    // why the run stopped early, or what went wrong with the log; UTF-8
};

// In this order: the backup folder is looked at (it must be an existing
// folder, and the backup's path in it must fit the longest path the system
// takes), the log is opened for appending, the resolvers are read and
// tested, a repair runs when one is asked for and a rogue resolver is there,
// and the log gets its one record (and its header when it is new). A backup
// folder that will not do, or a log that cannot be opened or is no file on
// disk or no log of ours (run_log.h), ends the run with kExitUnusable before
// anything else is done; another repair running on the PC ends it with
// kExitBusy.
ScriptRunResult RunScript(const ScriptRequest& request);

}  // namespace tv
