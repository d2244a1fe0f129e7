// The program's window system: a module beside the executable
// (libtolvane_qt.so), loaded the first time a window operation or a dialog
// is needed, so that a run without windows (a scripted check) maps no Qt
// library and starts as fast as a plain command. The window table's defaults
// here are loaders that forward each call to the module's stand-in; the
// module binds to this executable's tables, dialog framework and resources
// (the executable exports its symbols), so that each exists once.
//
// The module is opened by its full path in the running executable's own
// folder, never through a search. Without it there is nothing to show a
// window in, not even an error box: every window operation fails as the
// system's would (ERROR_MOD_NOT_FOUND), the program says why once on
// standard error, and its end tells the process entry so.
//
// The window table, its forwarders, and the loaders as its defaults
// (call_table.h).
#define TV_CALL_TABLE_DEFAULTS_FROM loading
#define TV_CALL_TABLE_DEFINITIONS
#include "platform/linux/user_calls.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/afx/afx.h"
#include "platform/linux/window_system.h"

namespace tv::user {
namespace {

constexpr char kModuleName[] = TOLVANE_WINDOW_MODULE;

enum class LoadState { kNotTried, kLoaded, kUnavailable };
LoadState g_state = LoadState::kNotTried;
const WindowSystem* g_loaded = nullptr;

void SayUnavailable(const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "tolvane: cannot show any window: %s\n", why.c_str());
}

// The module beside the running executable, by its full path; empty when
// the executable's own path cannot be read.
std::string ModulePath() {
  char executable[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof executable) return std::string();
  std::string path(executable, static_cast<size_t>(length));
  path.erase(path.rfind('/') + 1);
  return path + kModuleName;
}

// The window system, loaded on the first call; null, and said once, when
// it cannot be. A module that was opened but does not fit is left mapped:
// it may have started something of its own, and the process ends soon.
const WindowSystem* Load() {
  const std::string path = ModulePath();
  if (path.empty()) {
    SayUnavailable("the program's own path cannot be read from /proc/self/exe");
    return nullptr;
  }
  // Every symbol bound now, so that a module that does not fit fails here
  // and not in the middle of a dialog. Never unloaded: Qt stays to the end.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = ::dlerror();
    SayUnavailable(error != nullptr ? error : path + ": cannot be loaded");
    return nullptr;
  }
  auto entry = reinterpret_cast<const WindowSystem* (*)()>(::dlsym(module, kWindowSystemEntry));
  const WindowSystem* system = entry != nullptr ? entry() : nullptr;
  if (system == nullptr || system->size != sizeof(WindowSystem) || system->callsSize != sizeof(UserCalls)) {
    SayUnavailable(path + " is not the window module of this build");
    return nullptr;
  }
  return system;
}

const WindowSystem* Loaded() {
  if (g_state == LoadState::kNotTried) {
    g_loaded = Load();
    g_state = g_loaded != nullptr ? LoadState::kLoaded : LoadState::kUnavailable;
  }
  if (g_loaded == nullptr) ::SetLastError(ERROR_MOD_NOT_FOUND);
  return g_loaded;
}

}  // namespace

WindowSystemState EndWindowSystem() {
  if (g_state == LoadState::kUnavailable) return WindowSystemState::kUnavailable;
  if (g_loaded != nullptr) g_loaded->endApplication();
  return WindowSystemState::kAvailable;
}

}  // namespace tv::user

namespace tv::loading {

// Each operation's failure without the module is its zero: FALSE, a null
// handle, no text, no result.
#define TV_SYSCALL(ret, name, params, args)                        \
  ret name params {                                                \
    const ::tv::user::WindowSystem* system = ::tv::user::Loaded(); \
    return system != nullptr ? system->calls->name args : ret{};   \
  }
#define TV_EXPORT TV_SYSCALL
#include "platform/linux/user_calls.inc"
#undef TV_SYSCALL
#undef TV_EXPORT

}  // namespace tv::loading

INT_PTR CDialog::DoModal() {
  const tv::user::WindowSystem* system = tv::user::Loaded();
  return system != nullptr ? system->runModalDialog(this) : -1;
}
