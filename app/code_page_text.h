// Wide strings as text in one of the system's 8-bit code pages, through the
// system's own conversion.
#pragma once

#include <string>

#include "platform/win32.h"

namespace tv {

// The text in the code page (CP_ACP or CP_UTF8); empty when it does not
// convert.
std::string NarrowText(UINT codePage, const std::wstring& text);

}  // namespace tv
