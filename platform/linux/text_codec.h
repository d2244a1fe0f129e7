// Text between the byte strings of Linux and the wide strings of the Windows
// names. Linux names and arguments are bytes, by convention UTF-8; the build
// without Windows takes UTF-8 as its ANSI code page too, so one codec serves
// the command line, file names, the host name and the code-page conversions.
//
// A byte that is not part of valid UTF-8 becomes one unit in U+DC80..U+DCFF
// (a lone surrogate, which no valid text holds), and such a unit turns back
// into that byte: every name Linux hands us survives the round trip, so a
// file named in bytes that are not UTF-8 is still the file that gets opened.
#pragma once

#include <cstddef>
#include <string>

namespace tv {

std::wstring WideFromBytes(const char* text, size_t length);
std::wstring WideFromBytes(const std::string& text);
// Units that are no character (other lone surrogates, values past U+10FFFF)
// become U+FFFD.
std::string BytesFromWide(const wchar_t* text, size_t length);
std::string BytesFromWide(const std::wstring& text);

}  // namespace tv
