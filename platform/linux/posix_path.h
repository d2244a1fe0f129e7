// Windows-shaped paths and errors over POSIX, shared by the file stand-ins.
//
// Paths are presented the Windows way. GetModuleFileNameW reports the
// executable as "Z:" followed by its POSIX path with every '/' turned into
// '\\' (Wine's view of the root), e.g. "Z:\\opt\\tolvane\\tolvane". The file
// functions accept such a path back, and plain POSIX paths too: a leading "Z:"
// (either case) stands for the root and every '\\' is read as '/'. A path on
// any other drive letter names nothing here and fails as a missing path. As
// Windows does, they refuse a path of MAX_PATH characters or more, unless it
// is a wide path in the "\\\\?\\" form ("\\\\?\\Z:\\..."), which may have up to
// 32,766 characters (a share's, "\\\\?\\UNC\\...", names nothing here). Wide
// paths are UTF-8 on disk (text_codec.h).
#pragma once

#include <string>

#include "platform/linux/wintypes.h"

namespace tv {

// The POSIX path a Windows-shaped path stands for. Fails, with the last error
// set, for a null path (ERROR_INVALID_PARAMETER), an empty one or one on
// another drive (ERROR_PATH_NOT_FOUND), or one too long for its form
// (ERROR_FILENAME_EXCED_RANGE).
bool ToPosixPath(const char* path, std::string* posix);
bool ToPosixPath(const wchar_t* path, std::string* posix);

// The Windows shape of an absolute POSIX path, the other way round: "Z:" and
// the path with every '/' turned into '\\'.
std::string WindowsPathFromPosix(const std::string& posix);

// The Windows error code closest to a POSIX errno value.
DWORD LastErrorFromErrno(int error);

// Sets the last error from errno; FALSE, for a failing call to return.
BOOL FailWithErrno();

}  // namespace tv
