// The one include through which the program's logic reaches the system.
//
// On Windows this is the real API. Elsewhere it is our own declaration of the
// same names, types and constants, implemented in platform/linux/, so that the
// logic is written once, exactly as it runs on Windows.
#pragma once

// The order of these includes matters (winsock2.h before windows.h; our
// basic types before the declarations that use them).
// clang-format off
#ifdef _WIN32
#  include <winsock2.h>
#  include <windows.h>
#  include <commctrl.h>
#  include <iphlpapi.h>
#  include <io.h>
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <objbase.h>
#  include <oleauto.h>
#  include <wbemidl.h>
// The help message by the name the dialog framework's map macro uses.
#  ifndef WM_HELPINFO
#    define WM_HELPINFO WM_HELP
#  endif
// Vista's SetFileInformationByHandle is looked up at run time; the headers
// declare its class and record only for a program that needs Vista.
#  if _WIN32_WINNT < 0x0600
typedef enum _FILE_INFO_BY_HANDLE_CLASS {
  FileBasicInfo,
  FileStandardInfo,
  FileNameInfo,
  FileRenameInfo,
  FileDispositionInfo,
} FILE_INFO_BY_HANDLE_CLASS;
typedef struct _FILE_DISPOSITION_INFO {
  BOOLEAN DeleteFile;
} FILE_DISPOSITION_INFO;
#  endif
#else
#  include "platform/linux/wintypes.h"
#  include "platform/linux/kernel32.h"
#  include "platform/linux/ws2_32.h"
#  include "platform/linux/iphlpapi.h"
#  include "platform/linux/advapi32.h"
#  include "platform/linux/ole32.h"
#  include "platform/linux/oleaut32.h"
#  include "platform/linux/wmi.h"
#  include "platform/linux/gdi32.h"
#  include "platform/linux/user32.h"
#  include "platform/linux/comctl32.h"
// The operations themselves, declared from the lists of both system-call
// tables (platform/linux/call_table.h).
#  define TV_CALL_LIST "platform/linux/syscalls.inc"
#  include "platform/linux/call_table.h"
#  define TV_CALL_LIST "platform/linux/user_calls.inc"
#  include "platform/linux/call_table.h"
#endif
// clang-format on
