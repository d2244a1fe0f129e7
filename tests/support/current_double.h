// The base of a test double that is an object, in the way a test writes
//
//   FakeFiles files;
//   files.flushFails = true;
//
// The double's functions, which its slots of the system-call table hold for
// its lifetime, reach it as Current(): one double of a kind lives at a time,
// and none is copied.
#pragma once

namespace tv::test {

template <typename Double>
class CurrentDouble {
 public:
  CurrentDouble(const CurrentDouble&) = delete;
  CurrentDouble& operator=(const CurrentDouble&) = delete;

  static Double& Current() { return *current_; }

 protected:
  CurrentDouble() { current_ = static_cast<Double*>(this); }
  ~CurrentDouble() { current_ = nullptr; }

 private:
  static inline Double* current_ = nullptr;
};

}  // namespace tv::test
