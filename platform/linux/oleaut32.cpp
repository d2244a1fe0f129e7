// COM without a class registry, and OLE Automation's strings, arrays and
// variants for the few element types this program meets.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/linux/syscalls.h"
#include "platform/linux/text_codec.h"

bool IsEqualGUID(REFIID a, REFIID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const CLSID CLSID_WbemLocator = {0x4590F811, 0x1D3A, 0x11D0, {0x89, 0x1F, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
const IID IID_IWbemLocator = {0xDC12A687, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};
const IID IID_IWbemServices = {0x9556DC99, 0x828C, 0x11CF, {0xA3, 0x7E, 0x00, 0xAA, 0x00, 0x32, 0x40, 0xC7}};
const IID IID_IEnumWbemClassObject = {0x027947E1, 0xD731, 0x11CE, {0xA3, 0x57, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
const IID IID_IWbemClassObject = {0xDC12A681, 0x737F, 0x11CF, {0x88, 0x4D, 0x00, 0xAA, 0x00, 0x4B, 0x2E, 0x24}};

namespace tv {
namespace standin {
namespace {

// COM's per-thread state: how often the thread joined, and in which model.
thread_local unsigned t_comInitCount = 0;
thread_local DWORD t_comModel = COINIT_MULTITHREADED;

constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;

// A BSTR: a 32-bit byte count, the units, a NUL unit.
BSTR AllocStringLen(const OLECHAR* text, UINT length) {
  const size_t bytes = sizeof(uint32_t) + (static_cast<size_t>(length) + 1) * sizeof(OLECHAR);
  void* block = std::malloc(bytes);
  if (block == nullptr) return nullptr;
  const uint32_t byteCount = static_cast<uint32_t>(length * sizeof(OLECHAR));
  std::memcpy(block, &byteCount, sizeof byteCount);
  BSTR text_out = reinterpret_cast<BSTR>(static_cast<char*>(block) + sizeof(uint32_t));
  if (text != nullptr) std::memcpy(text_out, text, length * sizeof(OLECHAR));
  text_out[length] = L'\0';
  return text_out;
}

UINT StringLen(BSTR text) {
  if (text == nullptr) return 0;
  uint32_t byteCount;
  std::memcpy(&byteCount, reinterpret_cast<char*>(text) - sizeof(uint32_t), sizeof byteCount);
  return byteCount / sizeof(OLECHAR);
}

void FreeString(BSTR text) {
  if (text != nullptr) std::free(reinterpret_cast<char*>(text) - sizeof(uint32_t));
}

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4: return 4;
    case VT_BSTR: return sizeof(BSTR);
    default: return 0;
  }
}

bool IsPlainType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
    case VT_I4:
    case VT_UI4: return true;
    default: return false;
  }
}

}  // namespace

HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved != nullptr) return E_INVALIDARG;
  const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t_comInitCount > 0 && model != t_comModel) return RPC_E_CHANGED_MODE;
  t_comModel = model;
  return ++t_comInitCount == 1 ? S_OK : S_FALSE;
}

HRESULT CoInitializeSecurity(PSECURITY_DESCRIPTOR, LONG, SOLE_AUTHENTICATION_SERVICE*, void*,
                             DWORD, DWORD, void*, DWORD, void*) {
  return t_comInitCount > 0 ? S_OK : CO_E_NOTINITIALIZED;
}

HRESULT CoCreateInstance(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (t_comInitCount == 0) return CO_E_NOTINITIALIZED;
  // No class is registered in this build, the WMI locator included.
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoSetProxyBlanket(IUnknown* pProxy, DWORD, DWORD, OLECHAR*, DWORD, DWORD,
                          RPC_AUTH_IDENTITY_HANDLE, DWORD) {
  if (pProxy == nullptr) return E_INVALIDARG;
  // Nothing here is a proxy, so nothing carries a security blanket.
  return E_NOINTERFACE;
}

void CoUninitialize() {
  if (t_comInitCount > 0) --t_comInitCount;
}

BSTR SysAllocString(const OLECHAR* psz) {
  if (psz == nullptr) return nullptr;
  return AllocStringLen(psz, static_cast<UINT>(std::wcslen(psz)));
}

void SysFreeString(BSTR bstrString) { FreeString(bstrString); }

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  const ULONG size = ElementSize(vt);
  if (size == 0) return nullptr;
  SAFEARRAY* array = new (std::nothrow) SAFEARRAY();
  if (array == nullptr) return nullptr;
  // Never a null data pointer, not even for no elements, as on Windows.
  array->pvData = std::calloc(cElements == 0 ? 1 : cElements, size);
  if (array->pvData == nullptr) {
    delete array;
    return nullptr;
  }
  array->cDims = 1;
  array->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | (vt == VT_BSTR ? FADF_BSTR : 0));
  array->cbElements = size;
  array->rgsabound[0].cElements = cElements;
  array->rgsabound[0].lLbound = lLbound;
  return array;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (psa == nullptr || rgIndices == nullptr) return E_INVALIDARG;
  const long long offset = static_cast<long long>(rgIndices[0]) - psa->rgsabound[0].lLbound;
  if (offset < 0 || offset >= psa->rgsabound[0].cElements) return DISP_E_BADINDEX;
  char* slot = static_cast<char*>(psa->pvData) + offset * psa->cbElements;
  if (psa->fFeatures & FADF_BSTR) {
    BSTR source = static_cast<BSTR>(pv);
    BSTR copy = nullptr;
    if (source != nullptr) {
      copy = AllocStringLen(source, StringLen(source));
      if (copy == nullptr) return E_OUTOFMEMORY;
    }
    BSTR old;
    std::memcpy(&old, slot, sizeof old);
    FreeString(old);
    std::memcpy(slot, &copy, sizeof copy);
    return S_OK;
  }
  if (pv == nullptr) return E_INVALIDARG;
  std::memcpy(slot, pv, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (psa == nullptr) return S_OK;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  if (psa->fFeatures & FADF_BSTR) {
    for (ULONG i = 0; i < psa->rgsabound[0].cElements; ++i) {
      BSTR element;
      std::memcpy(&element, static_cast<char*>(psa->pvData) + i * sizeof(BSTR), sizeof element);
      FreeString(element);
    }
  }
  std::free(psa->pvData);
  delete psa;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (psa == nullptr || plLbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (psa == nullptr || plUbound == nullptr) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plUbound = static_cast<LONG>(static_cast<long long>(psa->rgsabound[0].lLbound) +
                                psa->rgsabound[0].cElements - 1);
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (psa == nullptr || ppvData == nullptr) return E_INVALIDARG;
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
  if (psa == nullptr) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

void VariantInit(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return;
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (pvarg == nullptr) return E_INVALIDARG;
  if (pvarg->vt & VT_ARRAY) {
    if (ElementSize(static_cast<VARTYPE>(pvarg->vt & ~VT_ARRAY)) == 0) return DISP_E_BADVARTYPE;
    HRESULT hr = standin::SafeArrayDestroy(pvarg->parray);
    if (FAILED(hr)) return hr;
  } else if (pvarg->vt == VT_BSTR) {
    FreeString(pvarg->bstrVal);
  } else if (!IsPlainType(pvarg->vt)) {
    return DISP_E_BADVARTYPE;
  }
  pvarg->vt = VT_EMPTY;
  return S_OK;
}

// Both code pages are UTF-8 here (see text_codec.h): a Windows whose ANSI
// code page is 65001 behaves the same, down to refusing a default character
// for a conversion into it.
namespace {
bool IsUtf8CodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }
}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  if (!IsUtf8CodePage(CodePage) || dwFlags != 0 || lpMultiByteStr == nullptr || cbMultiByte == 0 ||
      cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && lpWideCharStr == nullptr)) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t count = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1
                                         : static_cast<size_t>(cbMultiByte);
  const std::wstring wide = WideFromBytes(lpMultiByteStr, count);
  if (cchWideChar == 0) return static_cast<int>(wide.size());
  if (wide.size() > static_cast<size_t>(cchWideChar)) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::wmemcpy(lpWideCharStr, wide.data(), wide.size());
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  if (!IsUtf8CodePage(CodePage) || dwFlags != 0 || lpWideCharStr == nullptr || cchWideChar == 0 ||
      cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && lpMultiByteStr == nullptr) ||
      lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t count = cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1
                                         : static_cast<size_t>(cchWideChar);
  const std::string bytes = BytesFromWide(lpWideCharStr, count);
  if (cbMultiByte == 0) return static_cast<int>(bytes.size());
  if (bytes.size() > static_cast<size_t>(cbMultiByte)) {
    ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpMultiByteStr, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

}  // namespace standin
}  // namespace tv
