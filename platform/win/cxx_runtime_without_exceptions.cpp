// The few pieces of the C++ runtime the Windows executable takes from here
// instead of from the static libstdc++ it links. Nothing in the program
// throws; running out of memory ends the process, as an exception nobody
// catches would.
//
// Measured with Debian 12's i686 MinGW-w64 toolchain (GCC 12.2, win32
// threads, DWARF-2 unwinding; MinGW-w64 10.0 runtime): libstdc++.a is built
// with exceptions, so its own copies of these pieces
//   - std::__throw_* (functexcept.o) build and throw exception objects;
//   - operator new (new_op.o) throws std::bad_alloc;
//   - the std::string and std::wstring members, which <string> declares
//     extern so that every user calls the copies in string-inst.o, carry
//     unwind tables and catch clauses;
// and each of them alone links the exception runtime: __cxa_throw and the
// personality routine, libgcc_eh's unwinder with libgcc's win32 threads
// layer (TLS slots, semaphores), the verbose terminate handler with the
// demangler, which prints through MinGW's own printf family (its number and
// locale code). That is 115 to 180 KB more code and some 20 more imports
// (TlsAlloc, CreateSemaphoreW, setlocale, fputs, ...) in an executable that
// has no use for any of it. A newer toolchain may cut the chain elsewhere;
// tests/data/win32_imports.txt and the size the exe check prints show it.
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

// The strings compiled here, without exceptions, rather than the copies in
// string-inst.o (the headers declare those extern).
template class std::basic_string<char>;
template class std::basic_string<wchar_t>;
