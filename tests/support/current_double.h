// The base of a test double that is an object, in the way a test writes
//
//   FakeFiles files;
//   files.flushFails = true;
//
// The double's functions, which its slots of the system-call table hold for
// its lifetime, reach it as Current(): the one of its kind made last, as its
// slots are the ones installed last. A double made while another lives (a
// second PC inside a test of the first) stands in until it goes, and the
// earlier one is current again. None is copied.
#pragma once

namespace tv::test {

template <typename Double>
class CurrentDouble {
 public:
  CurrentDouble(const CurrentDouble&) = delete;
  CurrentDouble& operator=(const CurrentDouble&) = delete;

  static Double& Current() { return *current_; }

 protected:
  CurrentDouble() : previous_(current_) { current_ = static_cast<Double*>(this); }
  ~CurrentDouble() { current_ = previous_; }

  // The double of this kind that was current before this one, or null.
  Double* Previous() const { return previous_; }

 private:
  Double* previous_;
  static inline Double* current_ = nullptr;
};

}  // namespace tv::test
