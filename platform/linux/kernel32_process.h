// The joining behind GetCommandLineW (kernel32_process.cpp), apart so that
// tests can hand it any arguments.
#pragma once

#include <string>
#include <vector>

namespace tv {

// The command line Windows would hand a program started with these
// arguments (the program's name first): each quoted so that Microsoft's
// rules for splitting a command line give exactly these arguments back.
// Linux passes arguments already split; GetCommandLineW joins the process's
// own this way.
std::wstring JoinCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace tv
