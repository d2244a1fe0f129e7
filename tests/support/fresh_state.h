// The state of a test double whose functions reach it as a global: fresh
// for the guard's lifetime, or as the test gives it, and fresh again
// afterwards, so that nothing one test arranges or records reaches the next.
// A double holding such a state derives from its guard:
//
//   class FakeSystem : FreshState<g_fake> { ... };
#pragma once

#include <type_traits>
#include <utility>

namespace tv::test {

template <auto& state>
class FreshState {
 public:
  using State = std::remove_reference_t<decltype(state)>;

  explicit FreshState(State initial = State()) { state = std::move(initial); }
  ~FreshState() { state = State(); }
  FreshState(const FreshState&) = delete;
  FreshState& operator=(const FreshState&) = delete;
};

}  // namespace tv::test
