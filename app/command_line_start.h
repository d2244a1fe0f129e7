// Start-up with a command line: a scripted check or repair, the usage, or a
// usage error, instead of the dialog.
#pragma once

namespace tv {

// Reads the process's command line. Without arguments it does nothing and
// returns false: the dialog is wanted. Otherwise it does what the arguments
// ask, without any window except the usage where the platform has no
// console for it, sets *exitCode and returns true. A scripted run's line for
// people goes to standard output as summary_output.h says.
bool StartFromCommandLine(int* exitCode);

}  // namespace tv
