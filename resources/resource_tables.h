// The program's resources as C++ tables, for the build that has no resource
// compiler at run time. Generated from the same definitions as the resource
// script, so the texts and templates exist in one place only.
#pragma once

#include "platform/win32.h"

namespace tv::res {

struct DialogControl {
  UINT id;
  const char* windowClass;  // "Button" or "Static"
  LPCWSTR text;             // initial text; null for an icon static
  UINT iconId;              // icon resource of an icon static, else 0
  int x, y, cx, cy;         // dialog units
  DWORD style;              // full style, WS_CHILD | WS_VISIBLE included
  DWORD exStyle;
};

struct DialogTemplate {
  UINT id;
  int x, y, cx, cy;  // dialog units
  DWORD style;
  DWORD exStyle;
  LPCWSTR caption;
  LPCWSTR fontFace;
  WORD pointSize;
  WORD weight;
  BYTE italic;
  BYTE charSet;
  const DialogControl* controls;  // in template order
  size_t controlCount;
};

struct IconFile {
  UINT id;
  const char* fileName;  // the .ico file, relative to the icon directory
};

// Null when the program has no such string / template / icon.
LPCWSTR FindString(UINT id);
const DialogTemplate* FindDialog(UINT id);
const IconFile* FindIcon(UINT id);

}  // namespace tv::res
