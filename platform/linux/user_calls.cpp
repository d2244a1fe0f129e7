#include "platform/linux/user_calls.h"

namespace tv {

namespace standin {
#define TV_SYSCALL(ret, name, params, args) ret name params;
#include "platform/linux/user32_qt.inc"
#undef TV_SYSCALL
}  // namespace standin

#define TV_SYSCALL(ret, name, params, args) &standin::name,
const UserCalls kDefaultUserCalls = {
#include "platform/linux/user32_qt.inc"
};
UserCalls g_userCalls = {
#include "platform/linux/user32_qt.inc"
};
#undef TV_SYSCALL

}  // namespace tv

#define TV_SYSCALL(ret, name, params, args) \
  ret WINAPI name params { return ::tv::g_userCalls.name args; }
#include "platform/linux/user32_qt.inc"
#undef TV_SYSCALL
