// Owners of what the system hands out: each gives it back when it goes, on
// every path. The owners of kernel and registry handles and of libraries
// leave the thread's last error as they found it, so that the error of a
// call that failed survives the clean-up after it. COM reports through
// HRESULTs, and nothing reads the last error across its releases: its
// owners cost no more than the releases by hand.
#pragma once

#include "platform/win32.h"

// Holds one handle of a kind its traits describe:
//   typedef ... Handle;           what is held
//   static Handle Invalid();      the value that holds nothing
//   static void Close(Handle);    gives a valid one back
//   kKeepsLastError               whether the last error is kept around it
// Move-only; an owner moved from holds nothing.
template <typename Traits>
class ScopedHandle {
 public:
  typedef typename Traits::Handle Handle;

  ScopedHandle() = default;
  explicit ScopedHandle(Handle handle) : handle_(handle) {}
  ScopedHandle(ScopedHandle&& other) : handle_(other.release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) {
    reset(other.release());
    return *this;
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ~ScopedHandle() { Close(handle_); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::Invalid(); }

  // Gives back what is held, then holds the handle.
  void reset(Handle handle = Traits::Invalid()) {
    Close(handle_);
    handle_ = handle;
  }

  // Gives the handle up without closing it.
  Handle release() {
    const Handle handle = handle_;
    handle_ = Traits::Invalid();
    return handle;
  }

  // The slot a call fills with a handle it hands out; the owner holds
  // nothing before the call.
  Handle* receive() { return &handle_; }

 private:
  static void Close(Handle handle) {
    if (handle == Traits::Invalid()) return;
    if constexpr (Traits::kKeepsLastError) {
      const DWORD error = GetLastError();
      Traits::Close(handle);
      SetLastError(error);
    } else {
      Traits::Close(handle);
    }
  }

  Handle handle_ = Traits::Invalid();
};

// A kernel object opened as a file (CreateFileW's INVALID_HANDLE_VALUE).
struct FileHandleTraits {
  static constexpr bool kKeepsLastError = true;
  typedef HANDLE Handle;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { CloseHandle(handle); }
};
typedef ScopedHandle<FileHandleTraits> ScopedFile;

// An open registry key.
struct RegistryKeyTraits {
  static constexpr bool kKeepsLastError = true;
  typedef HKEY Handle;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle key) { RegCloseKey(key); }
};
typedef ScopedHandle<RegistryKeyTraits> ScopedKey;

// A loaded library.
struct LibraryTraits {
  static constexpr bool kKeepsLastError = true;
  typedef HMODULE Handle;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle module) { FreeLibrary(module); }
};
typedef ScopedHandle<LibraryTraits> ScopedModule;

// A string COM allocated.
struct BstrTraits {
  static constexpr bool kKeepsLastError = false;
  typedef BSTR Handle;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle text) { SysFreeString(text); }
};
typedef ScopedHandle<BstrTraits> ScopedBstr;

// An array COM allocated, with what it holds.
struct SafeArrayTraits {
  static constexpr bool kKeepsLastError = false;
  typedef SAFEARRAY* Handle;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle array) { SafeArrayDestroy(array); }
};
typedef ScopedHandle<SafeArrayTraits> ScopedSafeArray;

// One reference to a COM object.
template <typename Interface>
struct ComTraits {
  static constexpr bool kKeepsLastError = false;
  typedef Interface* Handle;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle object) { object->Release(); }
};

template <typename Interface>
class ScopedComPtr : public ScopedHandle<ComTraits<Interface>> {
 public:
  using ScopedHandle<ComTraits<Interface>>::ScopedHandle;
  Interface* operator->() const { return this->get(); }
};

// A variant, empty from the start and cleared when it goes.
class ScopedVariant {
 public:
  ScopedVariant() { VariantInit(&value_); }
  ~ScopedVariant() { VariantClear(&value_); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;

  VARIANT* get() { return &value_; }
  const VARIANT* operator->() const { return &value_; }

 private:
  VARIANT value_;
};
