// The log of scripted runs: one file that many runs, on many PCs, append
// their lines to, under a header that names the fields.
#pragma once

#include <string>

#include "platform/win32.h"

namespace tv {

enum class LogOpening {
  kOpened,
  kFailed,    // the last error says why
  kNotAFile,  // a pipe, a device: nothing that keeps lines
  kNotALog,   // a file that begins with something else than the header
};

// Opens the file to read and append, creating it when missing. Never
// through a link at its name, and never waiting (for a FIFO's reader, say);
// only a file on disk will do. Others may read and write the file
// meanwhile. Under the file's lock it then looks at the file's start: an
// empty file, one that begins with the header (which ends in a line end),
// or one that holds the header cut short and nothing else, is a log;
// anything else is no log of ours, and is left as it is. Whatever is no
// log is closed again. With kOpened the handle is in *log.
LogOpening OpenRunLog(const std::wstring& path, const std::string& header, HANDLE* log);

enum class LogAppending {
  kAppended,
  kFailed,   // not every byte was written, or the file could not be read or locked; the last error says why
  kNotALog,  // the file no longer begins with the header: nothing was written
};

// Appends one line, which ends in lineEnd, in one write, deciding what goes
// before it and writing under the file's lock, so that runs at once never
// both take the file for empty:
// - an empty log gets the header first; a header cut short (by a full disk,
//   say) gets its rest;
// - a log that does not end in a line end holds a line cut short: it is
//   ended first, with a tab before the line end, so that it reads as no
//   record of the header's fields and never swallows this one.
LogAppending AppendRunLine(HANDLE log, const std::string& header, const std::string& line, const char* lineEnd);

}  // namespace tv
