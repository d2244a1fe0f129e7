// The owners of system handles: each gives back what it holds exactly once,
// nothing when it holds nothing, and the thread's last error survives the
// owners of kernel, registry and library handles.
#include "platform/scoped_handle.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/scoped_system_call.h"

namespace tv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What was given back, in order; each close sets an error of its own, as a
// failed close would.
std::vector<std::string> g_closed;
// Each fake close sets this error, so a test can tell whether an owner put back the error the
// thread had before it closed.
constexpr DWORD kCloseError = ERROR_INVALID_HANDLE;

// Turns a handle's numeric value into decimal text: Fake<HANDLE>(3) gives "3".
std::string Name(const void* handle) { return std::to_string(reinterpret_cast<uintptr_t>(handle)); }

// Fails and overwrites the last error, as a failed close would, so the owners must save and
// restore the error around it.
BOOL WINAPI FakeCloseHandle(HANDLE handle) {
  g_closed.push_back("file " + Name(handle));
  SetLastError(kCloseError);
  return FALSE;
}

LONG WINAPI FakeRegCloseKey(HKEY key) {
  g_closed.push_back("key " + Name(key));
  SetLastError(kCloseError);
  return ERROR_INVALID_HANDLE;
}

BOOL WINAPI FakeFreeLibrary(HMODULE module) {
  g_closed.push_back("library " + Name(module));
  SetLastError(kCloseError);
  return FALSE;
}

void WINAPI FakeSysFreeString(BSTR text) { g_closed.push_back("string " + Name(text)); }

// Records the variant's type number and then empties it; VT_I4 is 3, so the variant test expects
// "variant 3".
HRESULT WINAPI FakeVariantClear(VARIANTARG* value) {
  g_closed.push_back("variant " + std::to_string(value->vt));
  value->vt = VT_EMPTY;
  return S_OK;
}

class ScopedHandleTest : public ::testing::Test {
 protected:
  // g_closed is shared by every test, so it is cleared before each test runs.
  ScopedHandleTest() { g_closed.clear(); }

  // Points the five entries of g_systemCalls at the fakes above.
  ScopedSystemCalls slots_{
      {g_systemCalls.CloseHandle, &FakeCloseHandle},   {g_systemCalls.RegCloseKey, &FakeRegCloseKey},
      {g_systemCalls.FreeLibrary, &FakeFreeLibrary},   {g_systemCalls.SysFreeString, &FakeSysFreeString},
      {g_systemCalls.VariantClear, &FakeVariantClear},
  };
};

// Makes a distinct non-null handle from a small number; it is never dereferenced, only closed
// through the fakes.
template <typename T>
T Fake(uintptr_t value) {
  return reinterpret_cast<T>(value);
}

TEST_F(ScopedHandleTest, GivesBackWhatItHoldsOnceAndKeepsTheLastError) {
  {
    ScopedFile file(Fake<HANDLE>(1));
    ScopedKey key(Fake<HKEY>(2));
    ScopedModule library(Fake<HMODULE>(3));
    SetLastError(ERROR_ACCESS_DENIED);
  }
  // Locals are destroyed in reverse order of declaration, so the library closes first and the file
  // last.
  EXPECT_THAT(g_closed, ElementsAre("library 3", "key 2", "file 1"));
  // ERROR_ACCESS_DENIED survives three closes that each set kCloseError.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(ScopedHandleTest, AStringIsFreedOnce) {
  {
    ScopedBstr text(Fake<BSTR>(4));
    ScopedBstr moved(std::move(text));
  }
  EXPECT_THAT(g_closed, ElementsAre("string 4"));
}

TEST_F(ScopedHandleTest, GivesBackNothingWhenItHoldsNothing) {
  {
    ScopedFile file(INVALID_HANDLE_VALUE);
    ScopedFile emptyFile;
    ScopedKey key;
    ScopedModule library(nullptr);
    ScopedBstr text;
    EXPECT_FALSE(file);
    EXPECT_FALSE(key);
  }
  EXPECT_THAT(g_closed, IsEmpty());
}

TEST_F(ScopedHandleTest, AMoveHandsOverTheOneReference) {
  {
    ScopedFile first(Fake<HANDLE>(1));
    ScopedFile second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), Fake<HANDLE>(1));
    ScopedFile third(Fake<HANDLE>(3));
    // Move assignment closes the target's own handle 3 first; handle 1 is closed when the scope
    // ends.
    third = std::move(second);
    EXPECT_THAT(g_closed, ElementsAre("file 3"));
  }
  EXPECT_THAT(g_closed, ElementsAre("file 3", "file 1"));
}

TEST_F(ScopedHandleTest, ResetGivesBackTheOldAndReleaseGivesUpWithoutClosing) {
  ScopedKey key(Fake<HKEY>(1));
  SetLastError(ERROR_MORE_DATA);
  // Closes key 1, yet ERROR_MORE_DATA is still the last error.
  key.reset(Fake<HKEY>(2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
  // Release hands back key 2 without closing it, so "key 2" never appears in g_closed.
  EXPECT_EQ(key.release(), Fake<HKEY>(2));
  EXPECT_FALSE(key);
  // Resetting an empty owner closes nothing; receive then lets a value be written straight into
  // the owner.
  key.reset();
  *key.receive() = Fake<HKEY>(5);
  EXPECT_TRUE(key);
  key.reset();
  EXPECT_THAT(g_closed, ElementsAre("key 1", "key 5"));
}

// A COM object that counts its references.
class Counted : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Only counts down and never deletes, because the object lives on the stack.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  ULONG refs = 1;
};

TEST_F(ScopedHandleTest, AComPointerReleasesItsReferenceOnce) {
  Counted object;
  // Two references, so that the pointer's single release leaves exactly one.
  object.AddRef();
  {
    ScopedComPtr<Counted> pointer(&object);
    ScopedComPtr<Counted> moved(std::move(pointer));
    // The move hands over the reference without an AddRef, so the count stays at 2.
    EXPECT_EQ(moved->refs, 2u);
  }
  EXPECT_EQ(object.refs, 1u);
}

TEST_F(ScopedHandleTest, AVariantStartsEmptyAndIsClearedOnce) {
  {
    ScopedVariant value;
    EXPECT_EQ(value->vt, VT_EMPTY);
    value.get()->vt = VT_I4;
  }
  EXPECT_THAT(g_closed, ElementsAre("variant 3"));
}

}  // namespace
}  // namespace tv::test
