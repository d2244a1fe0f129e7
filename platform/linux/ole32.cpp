// COM without a class registry: a thread may join and leave, but no class is
// registered, so no object can be made.
#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {
namespace {

// COM's per-thread state: how often the thread joined, and in which model.
thread_local unsigned t_comInitCount = 0;
thread_local DWORD t_comModel = COINIT_MULTITHREADED;

}  // namespace

HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved != nullptr) return E_INVALIDARG;
  const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t_comInitCount > 0 && model != t_comModel) return RPC_E_CHANGED_MODE;
  t_comModel = model;
  return ++t_comInitCount == 1 ? S_OK : S_FALSE;
}

HRESULT CoInitializeSecurity(PSECURITY_DESCRIPTOR, LONG, SOLE_AUTHENTICATION_SERVICE*, void*, DWORD, DWORD, void*,
                             DWORD, void*) {
  return t_comInitCount > 0 ? S_OK : CO_E_NOTINITIALIZED;
}

HRESULT CoCreateInstance(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (t_comInitCount == 0) return CO_E_NOTINITIALIZED;
  // No class is registered in this build, the WMI locator included.
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoSetProxyBlanket(IUnknown* pProxy, DWORD, DWORD, OLECHAR*, DWORD, DWORD, RPC_AUTH_IDENTITY_HANDLE, DWORD) {
  if (pProxy == nullptr) return E_INVALIDARG;
  // Nothing here is a proxy, so nothing carries a security blanket.
  return E_NOINTERFACE;
}

void CoUninitialize() {
  if (t_comInitCount > 0) --t_comInitCount;
}

}  // namespace standin
}  // namespace tv
