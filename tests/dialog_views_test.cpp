// The main dialog's decisions, without a window.
#include "ui/dialog_views.h"

#include <gtest/gtest.h>

#include "resources/resource.h"

namespace tv::ui {
namespace {

TEST(DialogViewsTest, InitialViewFollowsTheVerdict) {
  const MainView affected = InitialView(1);
  EXPECT_EQ(affected.iconId, UINT{IDI_RED_CROSS});
  EXPECT_EQ(affected.textId, UINT{IDS_AFFECTED});
  EXPECT_EQ(affected.appendedTextId, 0u);
  EXPECT_EQ(affected.actionTextId, UINT{IDS_REPAIR_BUTTON});
  EXPECT_FALSE(affected.compact);

  // Any nonzero flag is affected.
  EXPECT_EQ(InitialView(7).textId, UINT{IDS_AFFECTED});

  const MainView clean = InitialView(0);
  EXPECT_EQ(clean.iconId, UINT{IDI_GREEN_CHECK});
  EXPECT_EQ(clean.textId, UINT{IDS_NOT_AFFECTED});
  EXPECT_EQ(clean.appendedTextId, 0u);
  EXPECT_EQ(clean.actionTextId, UINT{IDS_OK_BUTTON});
  EXPECT_TRUE(clean.compact);
}

TEST(DialogViewsTest, RepairedViewAddsTheRebootNoteOnWindows2000Only) {
  const struct {
    int edition;
    UINT appended;
  } cases[] = {{50017, IDS_REBOOT_NOTE},
               {50018, IDS_REBOOT_NOTE},
               {50019, IDS_REBOOT_NOTE},
               {50028, IDS_REBOOT_NOTE},
               {0, 0},
               {50001, 0},
               {50016, 0},
               {50020, 0},
               {50027, 0},
               {50029, 0},
               {50037, 0}};
  for (const auto& c : cases) {
    const MainView view = RepairedView(c.edition);
    EXPECT_EQ(view.appendedTextId, c.appended) << c.edition;
    EXPECT_EQ(view.iconId, UINT{IDI_GREEN_CHECK}) << c.edition;
    EXPECT_EQ(view.textId, UINT{IDS_REPAIR_SUCCEEDED}) << c.edition;
    EXPECT_EQ(view.actionTextId, UINT{IDS_OK_BUTTON}) << c.edition;
    EXPECT_TRUE(view.compact) << c.edition;
  }
}

TEST(DialogViewsTest, RepairModeNeedsTheExactCaption) {
  const struct {
    const wchar_t* caption;
    bool repair;
  } cases[] = {{L"&Repair", true}, {L"Repair", false}, {L"&repair", false}, {L"&Repair ", false},
               {L"&Repai", false}, {L"", false},       {L"&OK", false}};
  for (const auto& c : cases) EXPECT_EQ(IsRepairCaption(c.caption, L"&Repair"), c.repair) << c.caption;
  EXPECT_FALSE(IsRepairCaption(nullptr, L"&Repair"));
}

TEST(DialogViewsTest, CompactLayoutShrinksAndCentresWithIntegerHalves) {
  const struct {
    const char* name;
    RECT window;
    RECT button;
    CompactLayout expected;
  } cases[] = {
      {"EvenWidths",
       {100, 200, 510, 480},
       {123, 240, 198, 263},
       {.dialogWidth = 410,
        .dialogHeight = 230,
        .buttonX = 205 - 37,
        .buttonY = 190,
        .buttonWidth = 75,
        .buttonHeight = 23}},
      // An odd window width and an odd button width: each half rounds down.
      {"OddWidths",
       {0, 0, 411, 300},
       {120, 250, 195, 273},
       {.dialogWidth = 411,
        .dialogHeight = 250,
        .buttonX = 205 - 37,
        .buttonY = 200,
        .buttonWidth = 75,
        .buttonHeight = 23}},
      {"WindowLeftOfTheScreen",
       {-20, 5, 388, 270},
       {10, 210, 86, 232},
       {.dialogWidth = 408,
        .dialogHeight = 215,
        .buttonX = 204 - 38,
        .buttonY = 160,
        .buttonWidth = 76,
        .buttonHeight = 22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CompactLayout layout = ComputeCompactLayout(c.window, c.button);
    EXPECT_EQ(layout.dialogWidth, c.expected.dialogWidth);
    EXPECT_EQ(layout.dialogHeight, c.expected.dialogHeight);
    EXPECT_EQ(layout.buttonX, c.expected.buttonX);
    EXPECT_EQ(layout.buttonY, c.expected.buttonY);
    EXPECT_EQ(layout.buttonWidth, c.expected.buttonWidth);
    EXPECT_EQ(layout.buttonHeight, c.expected.buttonHeight);
  }
}

TEST(DialogViewsTest, BoldLabelHeightStaysNearThirteenPixels) {
  const struct {
    int dpiX;
    int dpiY;
    LONG height;
  } cases[] = {{96, 96, -13}, {120, 120, -13}, {144, 144, -13}, {192, 192, -13}, {97, 97, -12}};
  for (const auto& c : cases) EXPECT_EQ(BoldLabelHeight(c.dpiX, c.dpiY), c.height) << c.dpiX;
}

TEST(DialogViewsTest, CopyTextRefusesWhatDoesNotFit) {
  WCHAR face[LF_FACESIZE];
  EXPECT_TRUE(CopyText(face, LF_FACESIZE, L"Arial"));
  EXPECT_STREQ(face, L"Arial");
  const std::wstring longest(LF_FACESIZE - 1, L'x');
  EXPECT_TRUE(CopyText(face, LF_FACESIZE, longest.c_str()));
  EXPECT_FALSE(CopyText(face, LF_FACESIZE, (longest + L"x").c_str()));
  EXPECT_STREQ(face, L"");
}

TEST(DialogViewsTest, AppendTextCutsAtTheBufferEnd) {
  WCHAR buffer[8] = L"abc";
  AppendText(buffer, 8, L"\nde");
  EXPECT_STREQ(buffer, L"abc\nde");
  AppendText(buffer, 8, L"fghij");
  EXPECT_STREQ(buffer, L"abc\ndef");  // 7 characters and the terminator
}

}  // namespace
}  // namespace tv::ui
