// Kernel32's view of the running process and its machine, for the build
// without Windows: the command line, the computer's name and the clock.
#pragma once

#include <string>
#include <vector>

#include "platform/linux/wintypes.h"

#define MAX_COMPUTERNAME_LENGTH 15

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

namespace tv {

// The command line Windows would hand a program started with these
// arguments (the program's name first): each quoted so that Microsoft's
// rules for splitting a command line give exactly these arguments back.
// Linux passes arguments already split; GetCommandLineW joins the process's
// own this way.
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace tv
