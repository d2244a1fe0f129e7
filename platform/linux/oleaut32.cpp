// OLE Automation's strings, arrays and variants for the few element types
// this program meets.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/linux/syscalls.h"

namespace tv {
namespace standin {
namespace {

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
  *plUbound = static_cast<LONG>(static_cast<long long>(psa->rgsabound[0].lLbound) + psa->rgsabound[0].cElements - 1);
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

}  // namespace standin
}  // namespace tv
