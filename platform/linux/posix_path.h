// Windows-shaped paths and errors over POSIX, for the file stand-ins (see
// files.h for the shape of the paths).
#pragma once

#include <string>

#include "platform/linux/wintypes.h"

namespace tv {

// The POSIX path a Windows-shaped path stands for; false for a drive other
// than Z:.
bool ToPosixPath(const char* path, std::string* posix);

// The Windows error code closest to a POSIX errno value.
DWORD LastErrorFromErrno(int error);

}  // namespace tv
