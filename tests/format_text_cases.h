// FormatText with each format the program uses, and at the edges of the
// buffer. The same table runs against the C library on Linux and against
// msvcrt.dll under Wine, so both builds write the same bytes for the same
// (ASCII) texts.
#pragma once

#include <stddef.h>

#include "platform/format_text.h"

namespace tv::cases {

// The buffer each row formats into; a row tells FormatText its capacity.
constexpr size_t kBufferSize = 128;

struct FormatTextCase {
  const char* name;
  size_t capacity;
  int (*format)(char* buffer, size_t capacity);
  int result;
  const char* text;  // what the buffer holds afterwards; null: left as it was
};

constexpr char kSectionPrefix[] =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\";
// Every printable ASCII character, wide and 8-bit.
constexpr wchar_t kPrintableWide[] =
    L" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
constexpr char kPrintable[] =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

inline int Header(char* b, size_t n) { return FormatText(b, n, "%s\r\n", "Windows Registry Editor Version 5.00"); }
inline int Section(char* b, size_t n) { return FormatText(b, n, "[%s%s]", kSectionPrefix, "{2B1F}"); }
inline int Replacement(char* b, size_t n) { return FormatText(b, n, "%S,%S", L"8.8.8.8", L"8.8.4.4"); }
inline int PrintableWide(char* b, size_t n) { return FormatText(b, n, "%S", kPrintableWide); }
inline int EmptyWide(char* b, size_t n) { return FormatText(b, n, "<%S>", L""); }
inline int NumberedName(char* b, size_t n) {
  return FormatText(b, n, "%.*s.%lu%s", 11, "C:\\dnsbckup.bak", 9999ul, ".bak");
}
inline int NoExtension(char* b, size_t n) { return FormatText(b, n, "%.*s.%lu%s", 1, "b", 1ul, ""); }
inline int Zero(char* b, size_t n) { return FormatText(b, n, "%lu", 0ul); }
inline int LargestNumber(char* b, size_t n) { return FormatText(b, n, "%lu", 4294967295ul); }
inline int PrecisionBeyondText(char* b, size_t n) { return FormatText(b, n, "%.*s|", 40, "abc"); }
inline int ZeroPrecision(char* b, size_t n) { return FormatText(b, n, "%.*s|", 0, "abc"); }

constexpr FormatTextCase kFormatTextCases[] = {
    {"Header", kBufferSize, Header, 38, "Windows Registry Editor Version 5.00\r\n"},
    {"Section", kBufferSize, Section, 89,
     "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\{2B1F}]"},
    {"Replacement", kBufferSize, Replacement, 15, "8.8.8.8,8.8.4.4"},
    {"PrintableWide", kBufferSize, PrintableWide, 95, kPrintable},
    {"EmptyWide", kBufferSize, EmptyWide, 2, "<>"},
    {"NumberedName", kBufferSize, NumberedName, 20, "C:\\dnsbckup.9999.bak"},
    {"NoExtension", kBufferSize, NoExtension, 3, "b.1"},
    {"Zero", kBufferSize, Zero, 1, "0"},
    {"LargestNumber", kBufferSize, LargestNumber, 10, "4294967295"},
    {"PrecisionBeyondText", kBufferSize, PrecisionBeyondText, 4, "abc|"},
    {"ZeroPrecision", kBufferSize, ZeroPrecision, 1, "|"},
    // The text and its NUL just fit; one byte less and nothing is written,
    // although the C libraries differ there (msvcrt fills the buffer and
    // leaves out the NUL, glibc cuts the text short).
    {"ExactFit", 16, Replacement, 15, "8.8.8.8,8.8.4.4"},
    {"NoRoomForTheNul", 15, Replacement, -1, ""},
    {"FarTooSmall", 4, Replacement, -1, ""},
    {"SectionTooLong", 64, Section, -1, ""},
    {"RoomForTheNulOnly", 1, Zero, -1, ""},
    {"NoRoomAtAll", 0, Zero, -1, nullptr},
};

}  // namespace tv::cases
