// 8-bit formatting of the Windows build, against msvcrt.dll (under Wine
// here): the rows format_text_test runs on Linux, so both builds are held to
// the same bytes. A console program without GoogleTest; the exit status is
// the number of rows that failed.
#include <cstdio>
#include <cstring>

#include "format_text_cases.h"

int main() {
  int failures = 0;
  for (const tv::cases::FormatTextCase& c : tv::cases::kFormatTextCases) {
    char buffer[tv::cases::kBufferSize];
    std::memset(buffer, '#', sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    char before[sizeof buffer];
    std::memcpy(before, buffer, sizeof buffer);

    const int result = c.format(buffer, c.capacity);
    const char* expected = c.text != nullptr ? c.text : before;
    const bool beyondKept =
        c.capacity >= sizeof buffer - 1 || std::strcmp(buffer + c.capacity, before + c.capacity) == 0;
    if (result == c.result && std::strcmp(buffer, expected) == 0 && beyondKept) continue;
    ++failures;
    std::printf("FAIL %s: got %d \"%s\", expected %d \"%s\"%s\n", c.name, result, buffer, c.result, expected,
                beyondKept ? "" : "; wrote beyond the capacity");
  }
  std::printf("%d of %zu rows failed against the system's C library\n", failures,
              sizeof tv::cases::kFormatTextCases / sizeof tv::cases::kFormatTextCases[0]);
  std::fflush(stdout);
  return failures;
}
