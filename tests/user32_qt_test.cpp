// The window stand-ins of the build without Windows, where the dialogs rely
// on a Windows contract: string loads, the message queue, shared icons,
// window texts.
#include <QLabel>

#include "resources/resource.h"
#include "support/dialog_driver.h"

namespace tv::test {
namespace {

// With room for five units, four characters and the terminator are copied and 4 is returned. With
// a length of 0, the buffer receives a pointer to the resource's own text, read here by its
// returned length of 7 since no terminator is assumed. An unknown id returns 0 and leaves the
// buffer an empty string.
TEST(UserQtTest, LoadStringCutsToTheBufferAndCanHandOutTheResource) {
  HMODULE exe = ::GetModuleHandleW(nullptr);
  WCHAR small[5];
  EXPECT_EQ(::LoadStringW(exe, IDS_REPAIR_BUTTON, small, 5), 4);
  EXPECT_STREQ(small, L"&Rep");
  LPCWSTR whole = nullptr;
  EXPECT_EQ(::LoadStringW(exe, IDS_REPAIR_BUTTON, reinterpret_cast<LPWSTR>(&whole), 0), 7);
  EXPECT_EQ(std::wstring(whole, 7), L"&Repair");
  WCHAR none[8] = L"x";
  EXPECT_EQ(::LoadStringW(exe, 9999, none, 8), 0);
  EXPECT_STREQ(none, L"");
}

class WindowFixture : public ::testing::Test {
 protected:
  // The window record wraps a label the fixture owns. TearDown destroys the record before deleting
  // the label it refers to.
  void SetUp() override {
    label_ = new QLabel;
    hwnd_ = tv::user::CreateWindowRecord(WindowKind::kStatic, label_, nullptr, 42, WS_CHILD | SS_LEFT);
  }
  void TearDown() override {
    tv::user::DestroyWindowRecord(hwnd_);
    delete label_;
  }
  QLabel* label_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(WindowFixture, PostedMessagesArriveWhenTheLoopRuns) {
  HFONT font = nullptr;
  LOGFONTW logFont{};
  logFont.lfHeight = -13;
  logFont.lfWeight = FW_BOLD;
  font = ::CreateFontIndirectW(&logFont);
  ASSERT_TRUE(::PostMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE));
  // PostMessageW only queues the message, so the font is not set until Drain runs the loop. After
  // that, WM_GETFONT returns the font and the label turns bold.
  EXPECT_EQ(::SendMessageW(hwnd_, WM_GETFONT, 0, 0), 0) << "not yet";
  Drain();
  EXPECT_EQ(::SendMessageW(hwnd_, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  EXPECT_TRUE(label_->font().bold());
  EXPECT_TRUE(::DeleteObject(font));
}

TEST_F(WindowFixture, MessagesForAWindowThatWentAwayAreDropped) {
  // The message is queued for the first record. The record made in its place must not receive it,
  // so its text stays empty.
  ASSERT_TRUE(::PostMessageW(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"late")));
  tv::user::DestroyWindowRecord(hwnd_);
  hwnd_ = tv::user::CreateWindowRecord(WindowKind::kStatic, label_, nullptr, 42, WS_CHILD | SS_LEFT);
  Drain();
  EXPECT_EQ(TextOf(hwnd_), L"");
}

TEST_F(WindowFixture, StaticTextsDropTheirPrefixesOnScreenOnly) {
  ::SetWindowTextW(hwnd_, L"A&B && C");
  EXPECT_EQ(TextOf(hwnd_), L"A&B && C");
  EXPECT_EQ(label_->text(), "AB & C");
  WCHAR cut[4];
  EXPECT_EQ(::GetWindowTextW(hwnd_, cut, 4), 3);
  EXPECT_STREQ(cut, L"A&B");
}

TEST(UserQtTest, SharedIconsAreNeverDestroyedPrivateOnesAre) {
  HMODULE exe = ::GetModuleHandleW(nullptr);
  // LR_SHARED hands out the same handle at each load, and DestroyIcon refuses it. A load without
  // the flag gives a new handle that can be destroyed once.
  HICON shared = static_cast<HICON>(::LoadImageW(exe, MAKEINTRESOURCEW(IDI_RED_CROSS), IMAGE_ICON, 48, 48, LR_SHARED));
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(::LoadImageW(exe, MAKEINTRESOURCEW(IDI_RED_CROSS), IMAGE_ICON, 48, 48, LR_SHARED), shared);
  EXPECT_FALSE(::DestroyIcon(shared));
  EXPECT_EQ(tv::user::PixmapOf(shared).size(), QSize(48, 48));

  HICON own = static_cast<HICON>(::LoadImageW(exe, MAKEINTRESOURCEW(IDI_RED_CROSS), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_TRUE(::DestroyIcon(own));
  EXPECT_FALSE(::DestroyIcon(own));
}

TEST(UserQtTest, IconsComeFromTheIcoFilesAtTheAskedSize) {
  HMODULE exe = ::GetModuleHandleW(nullptr);
  // LoadIconW gives each icon at 32 by 32. An unknown id, or a module handle other than the
  // program's, gives null.
  for (UINT id : {IDR_MAINFRAME, IDI_GREEN_CHECK, IDI_RED_CROSS}) {
    HICON standard = ::LoadIconW(exe, MAKEINTRESOURCEW(id));
    ASSERT_NE(standard, nullptr) << id;
    EXPECT_EQ(tv::user::PixmapOf(standard).size(), QSize(32, 32)) << id;
  }
  EXPECT_EQ(::LoadImageW(exe, MAKEINTRESOURCEW(999), IMAGE_ICON, 48, 48, LR_SHARED), nullptr);
  EXPECT_EQ(
      ::LoadImageW(reinterpret_cast<HINSTANCE>(0x1234), MAKEINTRESOURCEW(IDI_RED_CROSS), IMAGE_ICON, 48, 48, LR_SHARED),
      nullptr);
}

}  // namespace
}  // namespace tv::test
