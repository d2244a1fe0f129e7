// The window system drawn with Qt, as one table: the stand-ins of the window
// operations, the modal dialog and the end of Qt's application. The program
// takes it from its module through the one function the module exports.
#include "platform/linux/window_system.h"

#include "platform/linux/qt_application.h"

namespace tv::user {
namespace {

// The module's own table of its stand-ins: the live window table and its
// defaults are the executable's.
const UserCalls kQtUserCalls = {
#define TV_SYSCALL(ret, name, params, args) &::tv::standin::name,
#define TV_EXPORT TV_SYSCALL
#include "platform/linux/user_calls.inc"
#undef TV_SYSCALL
#undef TV_EXPORT
};

const WindowSystem kQtWindowSystem = {sizeof(WindowSystem), sizeof(UserCalls), &kQtUserCalls, &RunModalDialog,
                                      &EndApplication};

}  // namespace
}  // namespace tv::user

// Everything else in the module is hidden: the program finds this alone.
extern "C" __attribute__((visibility("default"))) const tv::user::WindowSystem* tolvane_window_system() {
  return &tv::user::kQtWindowSystem;
}
