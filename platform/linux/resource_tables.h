// The program's resources as C++ tables, expanded from the same definitions
// as the resource script (resources/*.def), so the texts and templates exist
// in one place only: what LoadStringW, the icons and the dialog templates
// of the build without Windows read.
#pragma once

#include "platform/win32.h"
#include "resources/resource_tables.h"

namespace tv::res {

// Null when the program has no such string / template / icon.
LPCWSTR FindString(UINT id);
const DialogTemplate* FindDialog(UINT id);
const IconFile* FindIcon(UINT id);

}  // namespace tv::res
