// 16-bit text in the system's 8-bit (ANSI) code page, but only where the
// 8-bit text gives back exactly the same characters: a backup row written
// through a character the code page lacks, or only approximates, would
// restore another value.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win32.h"

// The units in the ANSI code page. False, with the bytes undefined, when the
// code page has no exact spelling for them: a character it lacks (the
// default character would stand in) or would write as a near one (best
// fit), or bytes that read back as other units.
bool ToAnsiExactly(const WCHAR* text, size_t length, std::string* bytes);
