// The types of the program's resources as C++ tables, for a build that has
// no resource compiler at run time: plain types, so that the resources
// depend on nothing. The platform expands the .def files into such tables
// (platform/linux/resource_tables.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv::res {

struct DialogControl {
  unsigned int id;
  const char* windowClass;  // "Button" or "Static"
  const wchar_t* text;      // initial text; null for an icon static
  unsigned int iconId;      // icon resource of an icon static, else 0
  int x, y, cx, cy;         // dialog units
  std::uint32_t style;      // full style, WS_CHILD | WS_VISIBLE included
  std::uint32_t exStyle;
};

struct DialogTemplate {
  unsigned int id;
  int x, y, cx, cy;  // dialog units
  std::uint32_t style;
  std::uint32_t exStyle;
  const wchar_t* caption;
  const wchar_t* fontFace;
  std::uint16_t pointSize;
  std::uint16_t weight;
  std::uint8_t italic;
  std::uint8_t charSet;
  const DialogControl* controls;  // in template order
  std::size_t controlCount;
};

struct IconFile {
  unsigned int id;
  const char* fileName;  // the .ico file, relative to the icon directory
};

}  // namespace tv::res
