// The C++ view of the resources, expanded from the same .def files the
// resource script includes.
#include "platform/linux/resource_tables.h"

#include <iterator>

#include "resources/maker.h"
#include "resources/resource.h"

// The .def files hold 8-bit literals (the resource compiler's spelling);
// joining them to an empty wide literal makes the whole text wide.
#define TV_WIDE(text) L"" text
#define TV_FONT_FIELDS(points, face, weight, italic, charSet) TV_WIDE(face), points, weight, italic, charSet
#define TV_EXPAND_FONT(...) TV_FONT_FIELDS(__VA_ARGS__)

namespace tv::res {
namespace {

struct StringEntry {
  UINT id;
  LPCWSTR text;
};

constexpr StringEntry kStrings[] = {
#define TV_STRING(id, text) {id, TV_WIDE(text)},
#include "resources/strings.def"
#undef TV_STRING
};

// Each macro below expands into one row of the table around it.
// clang-format off
// First pass: one control array per template.
#define TV_DIALOG(id, x, y, cx, cy, style, exStyle, caption) constexpr DialogControl kControls_##id[] = {
#define TV_CONTROL(id, cls, text, x, y, cx, cy, style) {id, cls, TV_WIDE(text), 0, x, y, cx, cy, style, 0},
#define TV_ICON_CONTROL(id, iconId, x, y, cx, cy, style) {id, "Static", nullptr, iconId, x, y, cx, cy, style, 0},
#define TV_DIALOG_END() };
#include "resources/dialogs.def"
#undef TV_DIALOG
#undef TV_CONTROL
#undef TV_ICON_CONTROL
#undef TV_DIALOG_END

// Second pass: the templates themselves.
constexpr DialogTemplate kDialogs[] = {
#define TV_DIALOG(id, x, y, cx, cy, style, exStyle, caption)                                 \
  {id, x, y, cx, cy, style, exStyle, TV_WIDE(caption), TV_EXPAND_FONT(TV_DIALOG_FONT),       \
   kControls_##id, std::size(kControls_##id)},
#define TV_CONTROL(...)
#define TV_ICON_CONTROL(...)
#define TV_DIALOG_END()
#include "resources/dialogs.def"
#undef TV_DIALOG
#undef TV_CONTROL
#undef TV_ICON_CONTROL
#undef TV_DIALOG_END
};

// clang-format on

constexpr IconFile kIcons[] = {
#define TV_ICON(id, file) {id, file},
#include "resources/icons.def"
#undef TV_ICON
};

}  // namespace

LPCWSTR FindString(UINT id) {
  for (const StringEntry& entry : kStrings) {
    if (entry.id == id) return entry.text;
  }
  return nullptr;
}

const DialogTemplate* FindDialog(UINT id) {
  for (const DialogTemplate& dialog : kDialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

const IconFile* FindIcon(UINT id) {
  for (const IconFile& icon : kIcons) {
    if (icon.id == id) return &icon;
  }
  return nullptr;
}

}  // namespace tv::res
