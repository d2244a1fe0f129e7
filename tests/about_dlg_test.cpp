// The about box: its caption, its controls and its keys.
#include "ui/about_dlg.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "resources/resource.h"
#include "support/dialog_driver.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

CWinApp g_app;

TEST(AboutDlgTest, CaptionIsTheMenuTextWithoutItsMnemonic) {
  CAboutDlg dialog;
  INT_PTR result = RunModal(dialog, [&] {
    const std::wstring menuText = ResourceString(IDS_ABOUTBOX);
    ASSERT_EQ(menuText.substr(0, 1), L"&");
    EXPECT_EQ(TextOf(dialog.m_hWnd), menuText.substr(1));
    EXPECT_EQ(TextOf(dialog.m_hWnd), L"About Velmora DNS Repair Tool");
    EXPECT_EQ(TextOf(Control(dialog, IDC_ABOUT_NAME)), L"Velmora DNS Repair Tool");
    EXPECT_FALSE(TextOf(Control(dialog, IDC_ABOUT_LEGAL)).empty());
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(Control(dialog, IDC_ABOUT_ICON), STM_GETICON, 0, 0));
    EXPECT_EQ(icon, ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME)));
    EXPECT_EQ(Widget(Control(dialog, IDC_ABOUT_ICON))->size(), QSize(32, 32));
    Click(Control(dialog, IDOK));
  });
  EXPECT_EQ(result, IDOK);
}

// The template's caption already reads like the menu text less its "&", so
// the caption is checked against a menu text the template cannot know: the
// box drops the first character, whatever it is, and keeps the rest.
LPCWSTR g_menuText = nullptr;
int MenuTextLoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  if (id != IDS_ABOUTBOX) return kDefaultSystemCalls.LoadStringW(instance, id, buffer, size);
  const int length = static_cast<int>(std::wcslen(g_menuText));
  if (size == 0) {
    *reinterpret_cast<LPCWSTR*>(buffer) = g_menuText;
    return length;
  }
  const int copied = std::min(length, size - 1);
  std::wmemcpy(buffer, g_menuText, static_cast<size_t>(copied));
  buffer[copied] = L'\0';
  return copied;
}

TEST(AboutDlgTest, CaptionIsTheLoadedMenuTextLessItsFirstCharacter) {
  const struct {
    const wchar_t* menuText;
    const wchar_t* caption;
  } cases[] = {{L"&Info on the tool", L"Info on the tool"}, {L"X&Y", L"&Y"}};
  for (const auto& c : cases) {
    g_menuText = c.menuText;
    ScopedSystemCall load(g_systemCalls.LoadStringW, &MenuTextLoadStringW);
    CAboutDlg dialog;
    std::wstring caption;
    RunModal(dialog, [&] {
      caption = TextOf(dialog.m_hWnd);
      Click(Control(dialog, IDOK));
    });
    EXPECT_EQ(caption, c.caption) << c.menuText;
  }
}

TEST(AboutDlgTest, WithoutModuleHandleKeepsTheTemplateCaption) {
  AfxGetResourceHandle();
  ScopedSystemCall module(g_systemCalls.GetModuleHandleW, &NoExecutableHandle);
  CAboutDlg dialog;
  RunModal(dialog, [&] {
    EXPECT_EQ(TextOf(dialog.m_hWnd), L"About Velmora DNS Repair Tool");
    Click(Control(dialog, IDOK));
  });
}

// Unlike the main dialog, the about box lets the dialog manager have Enter
// and Escape; F1 does nothing.
struct KeyCase {
  const char* name;
  Qt::Key key;
  INT_PTR result;
};

class AboutKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AboutKeys, EndTheBoxAsTheDialogManagerDoes) {
  CAboutDlg dialog;
  INT_PTR result = RunModal(dialog, [&] {
    Widget(dialog.m_hWnd)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog.m_hWnd)));
    Key(dialog, Qt::Key_F1);
    Drain();
    EXPECT_FALSE(dialog.m_hWnd->ended) << "F1 does nothing";
    Key(dialog, GetParam().key);
  });
  EXPECT_EQ(result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutKeys,
                         ::testing::Values(KeyCase{"Return_Ok", Qt::Key_Return, IDOK},
                                           KeyCase{"Enter_Ok", Qt::Key_Enter, IDOK},
                                           KeyCase{"Escape_Cancels", Qt::Key_Escape, IDCANCEL}),
                         RowName());

// The OK button's caption has no mnemonic, so no letter presses it; Space
// does, and Tab has no other button to go to.
constexpr INT_PTR kStillOpen = 99;

struct TypedCase {
  const char* name;
  std::vector<Stroke> keys;
  INT_PTR result;
};

class AboutTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(AboutTyped, ActsAsOnWindows) {
  CAboutDlg dialog;
  INT_PTR result = RunModal(dialog, [&] {
    Widget(dialog.m_hWnd)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog.m_hWnd)));
    for (const Stroke& stroke : GetParam().keys) {
      if (!dialog.m_hWnd->ended) Type(dialog, stroke);
      Drain();
    }
    if (!dialog.m_hWnd->ended) ::EndDialog(dialog.m_hWnd, kStillOpen);
  });
  EXPECT_EQ(result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutTyped,
                         ::testing::Values(TypedCase{"o_NoMnemonic", {{'o'}}, kStillOpen},
                                           TypedCase{"Space_Ok", {{Qt::Key_Space}}, IDOK},
                                           TypedCase{"Tab_Space_Ok", {{Qt::Key_Tab}, {Qt::Key_Space}}, IDOK}),
                         RowName());

TEST(AboutDlgTest, EnterWithoutFocusPressesTheDefaultButton) {
  CAboutDlg dialog;
  INT_PTR result = RunModal(dialog, [&] {
    Widget(Control(dialog, IDOK))->clearFocus();
    QTest::keyClick(Widget(dialog.m_hWnd), Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
}

TEST(AboutDlgTest, CloseBoxEndsWithCancel) {
  CAboutDlg dialog;
  INT_PTR result = RunModal(dialog, [&] {
    Widget(dialog.m_hWnd)->close();
    Drain();
  });
  EXPECT_EQ(result, IDCANCEL);
}

}  // namespace
}  // namespace tv::test
