// Puts a test's functions into slots of the system-call table for the
// lifetime of the guard, and the previous ones back afterwards.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/linux/syscalls.h"

namespace tv::test {

// One slot.
template <typename Fn>
class ScopedSystemCall {
 public:
  ScopedSystemCall(Fn& slot, Fn replacement) : slot_(slot), saved_(slot) { slot_ = replacement; }
  ~ScopedSystemCall() { slot_ = saved_; }
  ScopedSystemCall(const ScopedSystemCall&) = delete;
  ScopedSystemCall& operator=(const ScopedSystemCall&) = delete;

 private:
  Fn& slot_;
  Fn saved_;
};

template <typename Fn>
ScopedSystemCall(Fn&, Fn) -> ScopedSystemCall<Fn>;

// The slots of a double that stands in for several operations, each with its
// function, put back the last first:
//
//   ScopedSystemCalls slots_{
//       {g_systemCalls.WriteFile, &FakeWriteFile},
//       {g_systemCalls.CloseHandle, &FakeCloseHandle},
//   };
class ScopedSystemCalls {
  // Keeps a parameter out of deduction: std::type_identity is C++20, and the
  // fuzz and benchmark builds, which share these doubles, are C++17.
  template <typename T>
  struct Same {
    using Type = T;
  };

 public:
  // A slot and the function that takes it over; the slot's own type decides
  // the function's, as in the table.
  class Replacement {
   public:
    template <typename Fn>
    Replacement(Fn& slot, typename Same<Fn>::Type replacement)
        : take_([&slot, replacement] {
            const Fn saved = slot;
            slot = replacement;
            return std::function<void()>([&slot, saved] { slot = saved; });
          }) {}

   private:
    friend class ScopedSystemCalls;
    std::function<std::function<void()>()> take_;  // puts the function in, gives what puts the old one back
  };

  ScopedSystemCalls(std::initializer_list<Replacement> replacements) {
    for (const Replacement& replacement : replacements) putBack_.push_back(replacement.take_());
  }
  ~ScopedSystemCalls() {
    for (auto it = putBack_.rbegin(); it != putBack_.rend(); ++it) (*it)();
  }
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

 private:
  std::vector<std::function<void()>> putBack_;
};

}  // namespace tv::test
