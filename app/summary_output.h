// The line for people on the process's standard output.
#pragma once

#include <string>

#include "platform/script_conventions.h"

namespace tv {

// Writes the line, ended by the conventions' line end, to the standard
// output in one write, where the conventions say that output takes it
// (ScriptConventions::summaryOutput), as ASCII where they ask for it.
// No standard output, one that does not take the line, and a write that
// fails are no concern of the run: nothing else happens. Returns whether
// the whole line was written; an empty line is not.
bool WriteSummaryLine(const std::string& summary, const ScriptConventions& conventions);

}  // namespace tv
