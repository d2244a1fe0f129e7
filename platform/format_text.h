// 8-bit formatted text into a buffer of known size, by the system C
// library's own formatter: msvcrt.dll's on Windows, which every Windows has
// (libstdc++ would switch C++ code to MinGW's printf family instead, some
// 20 KB of code and locale machinery), the C library's elsewhere.
//
// The conversions the program uses mean the same on both: "%s" copies 8-bit
// text, "%.*s" at most the given number of its bytes, "%lu" writes an
// unsigned long in decimal, and "%S" converts a wide string to 8-bit text as
// the C library's current locale spells it (ASCII stays as it is).
#pragma once

#include <stddef.h>

#ifdef _WIN32
#define TV_FORMAT_TEXT_CHECK __attribute__((format(ms_printf, 3, 4)))
#else
#define TV_FORMAT_TEXT_CHECK __attribute__((format(printf, 3, 4)))
#endif

// Writes the text and its terminating NUL into buffer, which holds capacity
// bytes, and returns the text's length. When the text and its NUL do not
// fit, or the C library cannot convert a wide character, returns -1 and
// leaves buffer empty (when it has room for the NUL): never a text cut short.
int FormatText(char* buffer, size_t capacity, const char* format, ...) TV_FORMAT_TEXT_CHECK;
