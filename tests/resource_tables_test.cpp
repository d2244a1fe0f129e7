// The resources as the Linux build reads them: every string, every template
// and every control row, against the values the program ships with.
#include "platform/linux/resource_tables.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "resources/resource.h"

namespace {

using tv::res::DialogControl;
using tv::res::DialogTemplate;

struct StringCase {
  UINT id;
  const wchar_t* text;
};

const StringCase kStrings[] = {
    {IDS_ABOUTBOX, L"&About Velmora DNS Repair Tool"},
    {IDS_NOT_AFFECTED, L"Your PC is not affected by DNSChanger malware."},
    {IDS_AFFECTED,
     L"Your PC is affected by DNSChanger malware.\nPlease click Repair to repair malicious DNS settings."},
    {IDS_REPAIR_SUCCEEDED, L"The malicious DNS settings successfully repaired."},
    {IDS_REPAIR_BUTTON, L"&Repair"},
    {IDS_OK_BUTTON, L"&OK"},
    {IDS_CANCEL_BUTTON, L"&Cancel"},
    {IDS_APP_TITLE, L"Velmora DNS Repair Tool"},
    {IDS_REPAIR_FAILED,
     L"Failed to repair malicious DNS settings.\n\nPlease visit "
     L"https://www.velmora.example/chkdnsinf.asp\nfor steps to change DNS of your PC manually."},
    {IDS_REPLACE_NOTE,
     L"We replace the Rogue DNS entries with Google public free DNS entries. Proceed to repair only if "
     L"this is acceptable to you."},
    {IDS_NOTE_LABEL, L"Note:"},
    {IDS_REBOOT_NOTE, L"\nPlease reboot the PC for changes to take effect."},
};

TEST(ResourceTablesTest, EveryStringHasItsText) {
  for (const StringCase& c : kStrings) {
    SCOPED_TRACE(c.id);
    const LPCWSTR text = tv::res::FindString(c.id);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text), c.text);
    EXPECT_LT(std::wcslen(text), 260u) << "fits the program's load buffers";
  }
}

TEST(ResourceTablesTest, NoStringBeyondTheTable) {
  EXPECT_EQ(tv::res::FindString(100), nullptr);
  EXPECT_EQ(tv::res::FindString(IDS_USAGE_LINUX + 1), nullptr);
  EXPECT_EQ(tv::res::FindString(0), nullptr);
}

struct ControlCase {
  UINT id;
  const char* windowClass;
  const wchar_t* text;  // null for an icon static
  UINT iconId;
  int x, y, cx, cy;
  DWORD style;
};

constexpr DWORD kChild = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr DWORD kGroup = 0x00020000;
constexpr DWORD kTabStop = 0x00010000;

const ControlCase kAboutControls[] = {
    {1, "Button", L"OK", 0, 113, 41, 50, 14, kChild | 0x1 | kGroup | kTabStop},
    {IDC_ABOUT_ICON, "Static", nullptr, IDR_MAINFRAME, 14, 14, 20, 20, kChild | 0x3},
    {IDC_ABOUT_NAME, "Static", L"Velmora DNS Repair Tool", 0, 42, 14, 114, 8, kChild | 0x80 | kGroup},
    {IDC_ABOUT_LEGAL, "Static", L"(C) 2012 Velmora Software", 0, 42, 26, 114, 8, kChild | kGroup},
};

const ControlCase kMainControls[] = {
    {IDC_ACTION_BUTTON, "Button", L"Button1", 0, 82, 138, 50, 14, kChild | kTabStop},
    {IDC_CANCEL_BUTTON, "Button", L"Button1", 0, 139, 138, 50, 14, kChild | kTabStop},
    {IDC_STATUS_TEXT, "Static", L"Static", 0, 47, 13, 212, 37, kChild | kGroup},
    {IDC_STATUS_ICON, "Static", nullptr, IDI_GREEN_CHECK, 11, 11, 20, 20, kChild | 0x3},
    {IDC_DISCLAIMER_TEXT, "Static",
     L"This tool only checks for Rogue DNS entries. This doesn't ensure that your PC is free of viruses "
     L"and other malware. We advise that you carry out a complete system scan by downloading our free "
     L"trial software.",
     0, 11, 69, 251, 33, kChild | kGroup},
    {IDC_IMPORTANT_LABEL, "Static", L"Important:", 0, 11, 53, 46, 13, kChild | kGroup},
    {IDC_NOTE_LABEL, "Static", L"Note:", 0, 11, 101, 46, 12, kChild | kGroup},
    {IDC_NOTE_TEXT, "Static",
     L"We replace the Rogue DNS entries by Google public free DNS entries. Proceed to repair only if "
     L"this is acceptable to you.",
     0, 11, 115, 253, 19, kChild | kGroup},
};

struct DialogCase {
  UINT id;
  int cx, cy;
  DWORD style, exStyle;
  const wchar_t* caption;
  const ControlCase* controls;
  size_t controlCount;
};

const DialogCase kDialogs[] = {
    {IDD_ABOUTBOX, 170, 62, 0x80C800C8, 0, L"About Velmora DNS Repair Tool", kAboutControls, std::size(kAboutControls)},
    {IDD_CORVIX_DIALOG, 271, 163, 0x90CA00C8, 0x00040000, L"tolvane", kMainControls, std::size(kMainControls)},
};

TEST(ResourceTablesTest, EveryTemplateAndControlRow) {
  for (const DialogCase& want : kDialogs) {
    SCOPED_TRACE(want.id);
    const DialogTemplate* dialog = tv::res::FindDialog(want.id);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->id, want.id);
    EXPECT_EQ(dialog->x, 0);
    EXPECT_EQ(dialog->y, 0);
    EXPECT_EQ(dialog->cx, want.cx);
    EXPECT_EQ(dialog->cy, want.cy);
    EXPECT_EQ(dialog->style, want.style);
    EXPECT_EQ(dialog->exStyle, want.exStyle);
    EXPECT_EQ(std::wstring(dialog->caption), want.caption);
    EXPECT_EQ(std::wstring(dialog->fontFace), L"MS Shell Dlg");
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->weight, 0);
    EXPECT_EQ(dialog->italic, 0);
    EXPECT_EQ(dialog->charSet, 1);
    ASSERT_EQ(dialog->controlCount, want.controlCount);
    for (size_t i = 0; i < want.controlCount; ++i) {
      const DialogControl& got = dialog->controls[i];
      const ControlCase& row = want.controls[i];
      SCOPED_TRACE("row " + std::to_string(i));
      EXPECT_EQ(got.id, row.id);
      EXPECT_STREQ(got.windowClass, row.windowClass);
      if (row.text) {
        ASSERT_NE(got.text, nullptr);
        EXPECT_EQ(std::wstring(got.text), row.text);
      } else {
        EXPECT_EQ(got.text, nullptr);
      }
      EXPECT_EQ(got.iconId, row.iconId);
      EXPECT_EQ(got.x, row.x);
      EXPECT_EQ(got.y, row.y);
      EXPECT_EQ(got.cx, row.cx);
      EXPECT_EQ(got.cy, row.cy);
      EXPECT_EQ(got.style, row.style);
      EXPECT_EQ(got.exStyle, 0u);
    }
  }
  EXPECT_EQ(tv::res::FindDialog(101), nullptr);
}

TEST(ResourceTablesTest, IconsNameTheirFiles) {
  const struct {
    UINT id;
    const char* file;
  } kIcons[] = {{IDR_MAINFRAME, "tolvane.ico"}, {IDI_GREEN_CHECK, "green_check.ico"}, {IDI_RED_CROSS, "red_cross.ico"}};
  for (const auto& want : kIcons) {
    const tv::res::IconFile* icon = tv::res::FindIcon(want.id);
    ASSERT_NE(icon, nullptr) << want.id;
    EXPECT_EQ(icon->id, want.id);
    EXPECT_STREQ(icon->fileName, want.file);
  }
  EXPECT_EQ(tv::res::FindIcon(129), nullptr);
}

}  // namespace
