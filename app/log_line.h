// The lines of the log of scripted runs: a header that names the fields,
// then one record per run.
#pragma once

#include <string>

#include "app/run_record.h"

namespace tv {

// The field names, tab-separated, ended by lineEnd:
//   time host action verdict resolvers rogue outcome exit backup version dns
//   error
std::string FormatLogHeader(const char* lineEnd);

// One run's values in the header's order, tab-separated, ended by lineEnd.
// No value holds a tab, CR, LF or quote, nor any other control character,
// and no list item a comma: each is written as '?', which no Windows name
// holds, so that every line stays one line of as many fields as the header,
// and no reader needs quoting.
std::string FormatLogLine(const RunRecord& record, const char* lineEnd);

}  // namespace tv
