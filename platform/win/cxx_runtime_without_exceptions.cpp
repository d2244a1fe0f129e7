// The few pieces of the C++ runtime the Windows executable takes from here
// instead of from libstdc++: the library's versions throw exceptions, which
// drags in the unwinder, the demangler and stdio, and with them imports that
// Windows 2000 lacks. Nothing in the program throws; running out of memory
// ends the process, as an exception nobody catches would.
#include <stdlib.h>

#include <new>
#include <string>

namespace std {
void __throw_bad_alloc() { abort(); }
void __throw_bad_array_new_length() { abort(); }
void __throw_length_error(const char*) { abort(); }
void __throw_logic_error(const char*) { abort(); }
void __throw_out_of_range(const char*) { abort(); }
void __throw_out_of_range_fmt(const char*, ...) { abort(); }
void __throw_invalid_argument(const char*) { abort(); }
}  // namespace std

void* operator new(size_t size) {
  void* block = malloc(size ? size : 1);
  if (!block) abort();
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }

// The strings compiled here, without exceptions, rather than the copies
// built into libstdc++ (the headers declare those extern).
template class std::basic_string<char>;
template class std::basic_string<wchar_t>;
