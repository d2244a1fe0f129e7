#include "platform/linux/module_table.h"

#include "platform/linux/syscalls.h"

namespace tv {
namespace {

// GetProcAddress hands every function out under one type; the caller casts it
// back to the function's own type, as on Windows.
template <typename Fn>
FARPROC Export(Fn fn) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(fn));
}

template <typename T, size_t N>
constexpr size_t CountOf(const T (&)[N]) {
  return N;
}

// VerifyVersionInfoW and GetNativeSystemInfo are here, as in every kernel32
// since Windows 2000 and XP: they answer honestly that this is no Windows.
// SetDefaultDllDirectories and SetDllDirectoryW are here as in every kernel32
// since Windows 8, SetFileInformationByHandle as in every one since Vista.
const ModuleExport kKernel32Exports[] = {
    {"GetSystemDirectoryW", Export(&::GetSystemDirectoryW)},
    {"GetNativeSystemInfo", Export(&exports::GetNativeSystemInfo)},
    {"VerifyVersionInfoW", Export(&exports::VerifyVersionInfoW)},
    {"SetDefaultDllDirectories", Export(&exports::SetDefaultDllDirectories)},
    {"SetDllDirectoryW", Export(&exports::SetDllDirectoryW)},
    {"SetFileInformationByHandle", Export(&exports::SetFileInformationByHandle)},
};

const ModuleExport kWs2_32Exports[] = {
    {"WSAStartup", Export(&exports::WSAStartup)},
    {"WSACleanup", Export(&exports::WSACleanup)},
    {"inet_addr", Export(&exports::inet_addr)},
    {"ntohl", Export(&exports::ntohl)},
};

const ModuleExport kIphlpapiExports[] = {
    {"GetNetworkParams", Export(&exports::GetNetworkParams)},
};

const BuiltinModule kModules[] = {
    {L"kernel32.dll", true, kKernel32Exports, CountOf(kKernel32Exports)},
    {L"ws2_32.dll", false, kWs2_32Exports, CountOf(kWs2_32Exports)},
    {L"iphlpapi.dll", false, kIphlpapiExports, CountOf(kIphlpapiExports)},
};

static_assert(CountOf(kModules) <= kBuiltinModuleCapacity,
              "the loader's load counts have no room for every built-in module");

}  // namespace

const BuiltinModule* BuiltinModules(size_t* count) {
  *count = CountOf(kModules);
  return kModules;
}

}  // namespace tv
