// The system-call table of the window operations (platform/linux/user32_qt.inc),
// kept apart from the main table (syscalls.h) because its stand-ins need Qt:
// only the dialog framework and the programs and tests that show windows link
// them. Same rules as the main table: the product fills each slot with
// tv::standin::Name; a test may swap a slot with tv::test::ScopedSystemCall
// and reach the product's own implementation through kDefaultUserCalls.
#pragma once

#include "platform/win32.h"

namespace tv {

struct UserCalls {
#define TV_SYSCALL(ret, name, params, args) ret (*name) params;
#include "platform/linux/user32_qt.inc"
#undef TV_SYSCALL
};

extern UserCalls g_userCalls;
extern const UserCalls kDefaultUserCalls;

}  // namespace tv
