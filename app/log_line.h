// The line a scripted run appends to its log.
#pragma once

#include <string>

#include "app/run_record.h"

namespace tv {

// Tab-separated key=value fields in a fixed order:
//   time=2024-05-01T12:34:56Z host= action= verdict= resolvers=a,b rogue=
//   outcome= exit= backup=
// ended by lineEnd. A character that would end a field or the line (a
// control character), or a comma inside a list's item, is written as '?',
// which no Windows name holds: every line stays one parsable line.
std::string FormatLogLine(const RunRecord& record, const char* lineEnd);

}  // namespace tv
