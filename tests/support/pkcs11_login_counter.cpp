// A PKCS#11 module that stands in front of another one and writes a line
// for each C_Login to a file, so that a test can count how often a PIN was
// tried. Everything else goes straight to the module behind it.
//   PKCS11_COUNTED_MODULE  the module behind (a path)
//   PKCS11_LOGIN_LOG       the file the lines are appended to
// Built by the release test: c++ -shared -fPIC pkcs11_login_counter.cpp -ldl
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

using Rv = unsigned long;
using LoginFunction = Rv (*)(unsigned long session, unsigned long user, unsigned char* pin, unsigned long length);

// CK_FUNCTION_LIST of PKCS#11 2.40: a version, then the 68 functions in the
// standard's order, C_Login the nineteenth.
struct FunctionList {
  unsigned char major;
  unsigned char minor;
  void* functions[68];
};
constexpr int kLogin = 18;
constexpr Rv kGeneralError = 5;

FunctionList counted;
LoginFunction forward_login = nullptr;

Rv CountedLogin(unsigned long session, unsigned long user, unsigned char* pin, unsigned long length) {
  const Rv result = forward_login(session, user, pin, length);
  const char* path = std::getenv("PKCS11_LOGIN_LOG");
  if (FILE* log = path != nullptr ? std::fopen(path, "a") : nullptr) {
    std::fprintf(log, "C_Login 0x%lx\n", result);
    std::fclose(log);
  }
  return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) Rv C_GetFunctionList(FunctionList** list) {
  const char* behind = std::getenv("PKCS11_COUNTED_MODULE");
  void* module = behind != nullptr ? dlopen(behind, RTLD_NOW | RTLD_LOCAL) : nullptr;
  auto* get_list =
      module != nullptr ? reinterpret_cast<Rv (*)(FunctionList**)>(dlsym(module, "C_GetFunctionList")) : nullptr;
  FunctionList* forward = nullptr;
  if (get_list == nullptr || get_list(&forward) != 0 || forward == nullptr) return kGeneralError;
  counted = *forward;
  forward_login = reinterpret_cast<LoginFunction>(counted.functions[kLogin]);
  counted.functions[kLogin] = reinterpret_cast<void*>(&CountedLogin);
  *list = &counted;
  return 0;
}
