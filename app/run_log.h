// The log of scripted runs: one file that many runs, on many PCs, append
// their lines to.
#pragma once

#include <string>

#include "platform/win32.h"

namespace tv {

enum class LogOpening {
  kOpened,
  kFailed,    // the last error says why
  kNotAFile,  // a pipe, a device: nothing that keeps lines
};

// Opens the file to append, creating it when missing. Never through a link
// at its name, and never waiting (for a FIFO's reader, say); only a file on
// disk will do, and anything else is closed again. Others may read and write
// the file meanwhile. With kOpened the handle is in *log.
LogOpening OpenRunLog(const std::wstring& path, HANDLE* log);

// Appends one line, which ends in lineEnd, in one write. A log that does not
// end in a line end holds a line cut short (by a full disk, say): it is
// ended first, with a tab before the line end, so that it reads as no
// record of nine fields and never swallows this one. False, with the last
// error set, when not every byte was written.
bool AppendRunLine(HANDLE log, const std::string& line, const char* lineEnd);

}  // namespace tv
