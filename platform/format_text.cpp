#include "platform/format_text.h"

#include <stdarg.h>
#include <stdio.h>

#ifdef _WIN32
// msvcrt.dll's own, which MinGW's headers leave pointing at the system
// library even where libstdc++ switches the standard names to MinGW's
// printf family. It returns -1 when the text is longer than the count, and
// the count itself, without a NUL, when the text is exactly that long.
#define TV_VSNPRINTF _vsnprintf
#else
// It returns the length the whole text would have, or a negative value when
// a wide character has no form in the locale's character set.
#define TV_VSNPRINTF vsnprintf
#endif

int FormatText(char* buffer, size_t capacity, const char* format, ...) {
  if (capacity == 0) return -1;
  va_list args;
  va_start(args, format);
  const int length = TV_VSNPRINTF(buffer, capacity, format, args);
  va_end(args);
  if (length < 0 || static_cast<size_t>(length) >= capacity) {
    buffer[0] = '\0';
    return -1;
  }
  return length;
}
