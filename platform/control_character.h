// The characters that end a line or a field, or steer a terminal.
#pragma once

// C0 and DEL, as a byte of 8-bit text or UTF-8, or a UTF-16 unit. No
// Windows name holds one.
template <typename Char>
constexpr bool IsControlCharacter(Char c) {
  return c < 0x20 || c == 0x7F;
}
