// The system-call table of the window operations (platform/linux/user_calls.inc),
// kept apart from the main table (syscalls.h) because its stand-ins need Qt:
// only the dialog framework and the programs and tests that show windows link
// them. Same rules as the main table: the product fills each slot with
// tv::standin::Name; a test may swap a slot with tv::test::ScopedSystemCall
// and reach the product's own implementation through kDefaultUserCalls.
#pragma once

#include "platform/win32.h"

#define TV_CALL_LIST "platform/linux/user_calls.inc"
#define TV_CALL_TABLE UserCalls
#define TV_CALL_TABLE_LIVE g_userCalls
#define TV_CALL_TABLE_DEFAULTS kDefaultUserCalls
#include "platform/linux/call_table.h"
