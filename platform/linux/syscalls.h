// The system-call table of the build without Windows.
//
// Every Win32-named operation that the program calls (or looks up by name at
// run time) goes through one slot of this table. The product fills each slot
// with our own implementation (namespace tv::standin); tests may put another
// function into a slot to force a failure or to count acquisitions and
// releases, and must put the original back (see tests/support/).
//
// The operations are listed in platform/linux/syscalls.inc, and expanded
// into this table by platform/linux/call_table.h.
#pragma once

#include "platform/win32.h"

#define TV_CALL_LIST "platform/linux/syscalls.inc"
#define TV_CALL_TABLE SystemCalls
#define TV_CALL_TABLE_LIVE g_systemCalls
#define TV_CALL_TABLE_DEFAULTS kDefaultSystemCalls
#include "platform/linux/call_table.h"
