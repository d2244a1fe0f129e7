// The main dialog, driven headless through its views and transitions.
#include "ui/corvix_dlg.h"

#include <QMenu>
#include <optional>
#include <vector>

#include "resources/resource.h"
#include "support/dialog_driver.h"
#include "support/fresh_state.h"
#include "support/repair_double.h"
#include "support/row_name.h"
#include "support/scoped_system_call.h"
#include "support/windows_version.h"

namespace tv::test {
namespace {

using tv::test::PrintTo;

// The application object the dialog asks for its icon.
CWinApp g_app;

// Counts DestroyIcon calls made through g_userCalls while a CorvixDlgTest runs. SetUp resets it to
// zero and TearDown expects it to still be zero, so any dialog path that destroys an icon fails
// the test it runs in.
int g_destroyIconCalls = 0;
// Forwards to the default DestroyIcon after counting, so an icon passed here is still destroyed as
// usual; the hook only observes.
BOOL CountingDestroyIcon(HICON icon) {
  ++g_destroyIconCalls;
  return kDefaultUserCalls.DestroyIcon(icon);
}

// Loads the icon from the executable's module with LR_SHARED. Repeated shared loads of the same
// resource at the same size give back one handle, so the tests can compare the dialog's icon with
// this result by handle equality. The tests always ask for 48 pixels, the size the status icons
// are checked at.
HICON SharedIcon(UINT id, int size) {
  return static_cast<HICON>(
      ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED));
}

// Asks the static control for its current icon with STM_GETICON, so the check sees whatever icon
// the dialog last set, not the one from the template.
HICON StatusIconOf(const CDialog& dialog) {
  return reinterpret_cast<HICON>(::SendMessageW(Control(dialog, IDC_STATUS_ICON), STM_GETICON, 0, 0));
}

// Collapses the BOOL from IsWindowVisible to a bool so it can be compared with EXPECT_TRUE and
// EXPECT_FALSE and stored in ViewSnapshot.
bool Visible(const CDialog& dialog, int id) { return ::IsWindowVisible(Control(dialog, id)) != FALSE; }

// The dialog's three views: two by the verdict it starts with, and the one a
// successful repair leads to from the affected view.
enum class View { kNotAffected, kAffected, kRepaired };

// Supplies the row name for parameterised tests over View. The empty string after the switch is
// returned only for a value outside the three enumerators.
const char* RowNameOf(View view) {
  switch (view) {
    case View::kNotAffected: return "NotAffected";
    case View::kAffected: return "Affected";
    case View::kRepaired: return "Repaired";
  }
  return "";
}

// The flag the dialog is made with on the way to the view.
int AffectedFlagFor(View view) { return view == View::kNotAffected ? 0 : 1; }

// What a view shows, read back from the window.
struct ViewSnapshot {
  // Handle of the status icon, compared by identity with SharedIcon results.
  HICON icon;
  std::wstring status;
  std::wstring action;
  bool cancelVisible;
  bool noteLabelVisible;
  bool noteTextVisible;
  // Rectangle of the whole dialog window; its size and its left and top edges are what the tests
  // compare between views.
  RECT window;
  RECT actionButton;  // client coordinates
};

// Reads everything a view shows in one call, so a before and after pair can be compared field by
// field around an action.
ViewSnapshot Snapshot(const CDialog& dialog) {
  return ViewSnapshot{StatusIconOf(dialog),
                      TextOf(Control(dialog, IDC_STATUS_TEXT)),
                      TextOf(Control(dialog, IDC_ACTION_BUTTON)),
                      Visible(dialog, IDC_CANCEL_BUTTON),
                      Visible(dialog, IDC_NOTE_LABEL),
                      Visible(dialog, IDC_NOTE_TEXT),
                      WindowRect(dialog.m_hWnd),
                      ClientRectOf(Control(dialog, IDC_ACTION_BUTTON))};
}

// What every view has in common.
void ExpectCommonTexts(const CDialog& dialog) {
  // Checks the caption, labels and button texts that stay the same whatever the verdict and
  // whatever transition has taken place.
  EXPECT_EQ(TextOf(dialog.m_hWnd), ResourceString(IDS_APP_TITLE));
  EXPECT_EQ(TextOf(Control(dialog, IDC_IMPORTANT_LABEL)), L"Important:");
  EXPECT_TRUE(Visible(dialog, IDC_IMPORTANT_LABEL));
  EXPECT_TRUE(Visible(dialog, IDC_DISCLAIMER_TEXT));
  // rfind with a start position of 0 only looks for a match at position 0, so the result is 0
  // exactly when the disclaimer begins with this sentence and npos otherwise. Text after the
  // sentence is free to change.
  EXPECT_EQ(TextOf(Control(dialog, IDC_DISCLAIMER_TEXT)).rfind(L"This tool only checks for Rogue DNS entries.", 0), 0u);
  EXPECT_EQ(TextOf(Control(dialog, IDC_CANCEL_BUTTON)), ResourceString(IDS_CANCEL_BUTTON));
  EXPECT_EQ(TextOf(Control(dialog, IDC_NOTE_LABEL)), ResourceString(IDS_NOTE_LABEL));
  EXPECT_EQ(TextOf(Control(dialog, IDC_NOTE_TEXT)), ResourceString(IDS_REPLACE_NOTE));
  // Each of the three bold controls is checked twice: in the LOGFONT that the window layer
  // reports, and in the Qt widget's own font. A font that was recorded but never applied to the
  // widget fails the last check.
  for (int id : {IDC_STATUS_TEXT, IDC_IMPORTANT_LABEL, IDC_NOTE_LABEL}) {
    LOGFONTW font = FontOf(Control(dialog, id));
    EXPECT_EQ(font.lfWeight, FW_BOLD) << "control " << id;
    EXPECT_STREQ(font.lfFaceName, L"Arial") << "control " << id;
    EXPECT_TRUE(Widget(Control(dialog, id))->font().bold()) << "control " << id;
  }
  // The disclaimer must keep a non-bold weight, which shows that the bold font goes only to the
  // three controls above.
  EXPECT_NE(FontOf(Control(dialog, IDC_DISCLAIMER_TEXT)).lfWeight, FW_BOLD);
}

// The affected view is the only one with the red cross, the "&Repair" caption, a visible Cancel
// button and the visible note.
void ExpectAffectedView(const CDialog& dialog) {
  ViewSnapshot view = Snapshot(dialog);
  EXPECT_EQ(view.icon, SharedIcon(IDI_RED_CROSS, 48));
  EXPECT_EQ(view.status, ResourceString(IDS_AFFECTED));
  EXPECT_EQ(view.action, L"&Repair");
  EXPECT_TRUE(view.cancelVisible);
  EXPECT_TRUE(view.noteLabelVisible);
  EXPECT_TRUE(view.noteTextVisible);
  ExpectCommonTexts(dialog);
}

// The affected view's geometry: the template size, from which the compact
// views are measured.
struct TemplateGeometry {
  RECT window;
  RECT actionButton;
};

// Opens a separate affected dialog, records its window and action-button rectangles, then cancels
// it. The compact views are derived from the template size, so their expected geometry is computed
// from these measured numbers rather than from constants.
TemplateGeometry MeasureAffectedView() {
  CCorvixDlg dialog(1);
  TemplateGeometry geometry{};
  RunModal(dialog, [&] {
    geometry.window = WindowRect(dialog.m_hWnd);
    geometry.actionButton = ClientRectOf(Control(dialog, IDC_ACTION_BUTTON));
    Click(Control(dialog, IDC_CANCEL_BUTTON));
  });
  return geometry;
}

// Checks the compact layout shared by the not-affected and repaired views: green check, a single
// OK button, the note hidden, and the geometry derived from the measured template.
void ExpectCompactView(const CDialog& dialog, const TemplateGeometry& full) {
  ViewSnapshot view = Snapshot(dialog);
  EXPECT_EQ(view.icon, SharedIcon(IDI_GREEN_CHECK, 48));
  EXPECT_EQ(view.action, L"&OK");
  EXPECT_FALSE(view.cancelVisible);
  EXPECT_FALSE(view.noteLabelVisible);
  EXPECT_FALSE(view.noteTextVisible);
  EXPECT_TRUE(Visible(dialog, IDC_ACTION_BUTTON));
  // 50 pixels shorter, same place, same width.
  const int width = full.window.right - full.window.left;
  // The top-left corner stays put: only the height and the button's position change.
  EXPECT_EQ(view.window.left, full.window.left);
  EXPECT_EQ(view.window.top, full.window.top);
  EXPECT_EQ(view.window.right - view.window.left, width);
  EXPECT_EQ(view.window.bottom - view.window.top, full.window.bottom - full.window.top - 50);
  // The button centred with integer halves, 50 pixels higher, same size.
  const int buttonWidth = full.actionButton.right - full.actionButton.left;
  // Each half is rounded down separately. With a window 400 wide and a button 75 wide this gives
  // 200 - 37 = 163, whereas (400 - 75) / 2 would give 162.
  EXPECT_EQ(view.actionButton.left, width / 2 - buttonWidth / 2);
  EXPECT_EQ(view.actionButton.top, full.actionButton.top - 50);
  EXPECT_EQ(view.actionButton.right - view.actionButton.left, buttonWidth);
  EXPECT_EQ(view.actionButton.bottom - view.actionButton.top, full.actionButton.bottom - full.actionButton.top);
  ExpectCommonTexts(dialog);
}

// Fixture for the dialog tests. repair_ and destroyIcon_ are constructed before SetUp and
// destroyed after TearDown, so the DestroyIcon hook is active for every statement of every test.
class CorvixDlgTest : public ::testing::Test {
 protected:
  // The counter is a global that outlives each test, so it has to be reset here.
  void SetUp() override { g_destroyIconCalls = 0; }
  // Shared icons are the system's: no path of the dialog destroys one.
  void TearDown() override { EXPECT_EQ(g_destroyIconCalls, 0); }

  FreshState<g_repair> repair_;
  // Routes g_userCalls.DestroyIcon to CountingDestroyIcon for the lifetime of the fixture.
  ScopedSystemCall<decltype(g_userCalls.DestroyIcon)> destroyIcon_{g_userCalls.DestroyIcon, &CountingDestroyIcon};
};

// Cancel in the affected view ends the dialog with IDCANCEL without a single call to the repair
// double.
TEST_F(CorvixDlgTest, AffectedViewOffersRepairAndCancel) {
  CCorvixDlg dialog(1);
  INT_PTR result = RunModal(dialog, [&] {
    ExpectAffectedView(dialog);
    Click(Control(dialog, IDC_CANCEL_BUTTON));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(g_repair.calls, 0);
}

// The not-affected dialog starts directly in the compact view, and its one button ends it with
// IDOK without repairing anything.
TEST_F(CorvixDlgTest, NotAffectedViewIsCompactWithOneOkButton) {
  const TemplateGeometry full = MeasureAffectedView();
  CCorvixDlg dialog(0);
  INT_PTR result = RunModal(dialog, [&] {
    ExpectCompactView(dialog, full);
    EXPECT_EQ(TextOf(Control(dialog, IDC_STATUS_TEXT)), ResourceString(IDS_NOT_AFFECTED));
    Click(Control(dialog, IDC_ACTION_BUTTON));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_repair.calls, 0);
}

// One row for each kind of system. expectedText is a function, so the expected resource string is
// built inside the running test rather than when the rows are defined.
struct RepairedCase {
  const char* name;
  bool windows2000;
  std::wstring (*expectedText)();
};

// Text expected on systems other than Windows 2000.
std::wstring SucceededAlone() { return ResourceString(IDS_REPAIR_SUCCEEDED); }
// On Windows 2000 the reboot note is appended directly after the success text, with nothing in
// between.
std::wstring SucceededWithRebootNote() {
  return ResourceString(IDS_REPAIR_SUCCEEDED) + ResourceString(IDS_REBOOT_NOTE);
}

class RepairSucceeds : public CorvixDlgTest, public ::testing::WithParamInterface<RepairedCase> {};

// A successful repair moves the affected dialog to the repaired view without closing it. A second
// click on the same button then ends it with IDOK.
TEST_P(RepairSucceeds, ShowsTheRepairedViewUntilOk) {
  const TemplateGeometry full = MeasureAffectedView();
  // Windows 2000 Professional, or this build's own system.
  std::optional<ScopedWindowsVersion> windows2000;
  // The version override lives in the optional, so it exists only for the Windows 2000 row and
  // stays in force until the end of the test.
  if (GetParam().windows2000) windows2000.emplace(5, 0, VER_NT_WORKSTATION);
  // The repair double reports success.
  g_repair.result = 1;
  CCorvixDlg dialog(1);
  INT_PTR result = RunModal(dialog, [&] {
    Click(Control(dialog, IDC_ACTION_BUTTON));
    Drain();
    EXPECT_FALSE(dialog.m_hWnd->ended) << "the dialog stays open after a repair";
    ExpectCompactView(dialog, full);
    EXPECT_EQ(TextOf(Control(dialog, IDC_STATUS_TEXT)), GetParam().expectedText());
    // Now in OK mode: the same button ends the dialog and repairs nothing.
    Click(Control(dialog, IDC_ACTION_BUTTON));
  });
  // Exactly one repair happened: the first click. The second click was in OK mode and did not
  // repair.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_repair.calls, 1);
}

// Two rows: the success text alone, and the success text followed by the reboot note.
INSTANTIATE_TEST_SUITE_P(Editions, RepairSucceeds,
                         ::testing::Values(RepairedCase{"LaterWindows", false, &SucceededAlone},
                                           RepairedCase{"Windows2000", true, &SucceededWithRebootNote}),
                         RowName());

// When the repair fails, a critical message box with one button appears over the unchanged
// affected view. After it is dismissed, the dialog ends with 0 rather than IDOK or IDCANCEL.
TEST_F(CorvixDlgTest, FailedRepairShowsTheErrorBoxThenEndsWithZero) {
  g_repair.result = 0;
  CCorvixDlg dialog(1);
  SeenModal box;
  bool viewUnchanged = false;
  INT_PTR result = RunModal(dialog, [&] {
    QWidget* main = Widget(dialog.m_hWnd);
    // The callback runs with the modal box passed to it. It records the state of the view behind
    // the box, then dismisses the box.
    ModalWatcher watcher(main, [&](QWidget* modal) {
      // Behind the box the dialog still shows the affected view.
      viewUnchanged = StatusIconOf(dialog) == SharedIcon(IDI_RED_CROSS, 48) &&
                      TextOf(Control(dialog, IDC_STATUS_TEXT)) == ResourceString(IDS_AFFECTED) &&
                      TextOf(Control(dialog, IDC_ACTION_BUTTON)) == L"&Repair";
      // The box has a single button (checked below), so pressing the first one is enough to
      // dismiss it.
      PressFirstButton(modal);
    });
    Click(Control(dialog, IDC_ACTION_BUTTON));
    box = watcher.seen();
  });
  // 0 is neither IDOK nor IDCANCEL, so a caller can tell a failed repair apart from both.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(g_repair.calls, 1);
  ASSERT_TRUE(box.seen);
  EXPECT_EQ(box.className, "QMessageBox");
  EXPECT_EQ(box.text.toStdWString(), ResourceString(IDS_REPAIR_FAILED));
  EXPECT_EQ(box.title.toStdWString(), ResourceString(IDS_APP_TITLE));
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttons, 1);
  // A non-null parent shows the box was created over the dialog rather than as a top-level window.
  EXPECT_NE(box.parent, nullptr) << "the box is owned by the dialog";
  EXPECT_TRUE(viewUnchanged);
}

// The caption alone decides the mode: only "&Repair", exactly, repairs.
struct CaptionCase {
  // Each row gives a caption, the number of repairs that clicking under it should cause, and the
  // result the dialog should end with.
  const char* name;
  const wchar_t* caption;
  int repairs;
  INT_PTR result;
};

class ActionCaption : public CorvixDlgTest, public ::testing::WithParamInterface<CaptionCase> {};

// The caption is overwritten right before the click. The repair double fails, so the one row that
// repairs ends with 0 through the error box; every other row takes the OK path.
TEST_P(ActionCaption, DecidesTheMode) {
  g_repair.result = 0;
  CCorvixDlg dialog(1);
  INT_PTR result = RunModal(dialog, [&] {
    ::SetWindowTextW(Control(dialog, IDC_ACTION_BUTTON), GetParam().caption);
    // Only the repairing row shows a box. The watcher dismisses it; in the other rows it sees
    // nothing.
    ModalWatcher watcher(Widget(dialog.m_hWnd), &PressFirstButton);
    Click(Control(dialog, IDC_ACTION_BUTTON));
  });
  EXPECT_EQ(g_repair.calls, GetParam().repairs);
  EXPECT_EQ(result, GetParam().result);
}

// Only the exact "&Repair" caption repairs. A missing mnemonic, a changed case or a trailing blank
// all end as OK with IDOK and no repair.
INSTANTIATE_TEST_SUITE_P(Captions, ActionCaption,
                         ::testing::Values(CaptionCase{"Repair", L"&Repair", 1, 0},
                                           CaptionCase{"WithoutMnemonic", L"Repair", 0, IDOK},
                                           CaptionCase{"LowerCase", L"&repair", 0, IDOK},
                                           CaptionCase{"TrailingBlank", L"&Repair ", 0, IDOK},
                                           CaptionCase{"Ok", L"&OK", 0, IDOK}),
                         RowName());

// Offscreen a window has no frame, so a frame of the test's own shows that the
// compact layout measures the whole window, frame included, and asks for
// exactly one resize (position and z-order kept) and one move of the action
// button without repainting, while the button is hidden on the way to the
// repaired view.
constexpr int kFrameSide = 7;
// Frame sizes added by FramedGetWindowRect: 7 pixels on the left, right and bottom, and 29 on top.
// A 400 by 300 window is reported as 414 by 336.
constexpr int kFrameTop = 29;
// Calls the default GetWindowRect, then widens the result by the test's own frame.
BOOL FramedGetWindowRect(HWND hwnd, LPRECT rect) {
  const BOOL got = kDefaultUserCalls.GetWindowRect(hwnd, rect);
  // Only the dialog window is given a frame. Controls keep their real rectangles, so the button's
  // coordinates are not shifted.
  if (got && hwnd->kind == WindowKind::kDialog) {
    rect->left -= kFrameSide;
    rect->right += kFrameSide;
    rect->top -= kFrameTop;
    rect->bottom += kFrameSide;
  }
  return got;
}

// Records only the parts of a SetWindowPos call that the test checks. The x and y arguments are
// dropped because the expected flags include SWP_NOMOVE.
struct WindowPosCall {
  HWND hwnd;
  HWND insertAfter;
  int cx, cy;
  UINT flags;
};
std::vector<WindowPosCall> g_windowPosCalls;
// The call is never forwarded, so the window keeps its size, and later GetWindowRect calls still
// report the full template size plus the frame.
BOOL RecordingSetWindowPos(HWND hwnd, HWND insertAfter, int, int, int cx, int cy, UINT flags) {
  g_windowPosCalls.push_back({hwnd, insertAfter, cx, cy, flags});
  return TRUE;  // only the request is looked at
}

struct MoveCall {
  HWND hwnd;
  int x, y, cx, cy;
  BOOL repaint;
  bool shown;  // the control was shown when it moved
};
std::vector<MoveCall> g_moveCalls;
// Records whether the button was visible relative to its parent at the moment it moved, then
// forwards the call so the button really moves.
BOOL RecordingMoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  // isVisibleTo(parent) asks whether the widget would be visible once its parent is shown, so the
  // result does not depend on whether the dialog is on screen.
  g_moveCalls.push_back({hwnd, x, y, cx, cy, repaint, Widget(hwnd)->isVisibleTo(Widget(hwnd->parent))});
  return kDefaultUserCalls.MoveWindow(hwnd, x, y, cx, cy, repaint);
}

class CompactLayoutRequest : public CorvixDlgTest, public ::testing::WithParamInterface<View> {};

// Both compact views must issue exactly one SetWindowPos and one MoveWindow, with sizes based on
// the framed rectangle. In the repaired view the button must be hidden while it moves.
TEST_P(CompactLayoutRequest, TakesTheFramedWindowAndMovesTheButtonWithoutRepaint) {
  const TemplateGeometry full = MeasureAffectedView();
  g_windowPosCalls.clear();
  g_moveCalls.clear();
  g_repair.result = 1;
  // The hooks are installed before the dialog is made, so the layout the not-affected view does at
  // start-up is recorded as well.
  ScopedSystemCall rect(g_userCalls.GetWindowRect, &FramedGetWindowRect);
  ScopedSystemCall pos(g_userCalls.SetWindowPos, &RecordingSetWindowPos);
  ScopedSystemCall move(g_userCalls.MoveWindow, &RecordingMoveWindow);
  const View view = GetParam();
  CCorvixDlg dialog(AffectedFlagFor(view));
  HWND hDlg = nullptr;
  HWND button = nullptr;
  RunModal(dialog, [&] {
    hDlg = dialog.m_hWnd;
    button = Control(dialog, IDC_ACTION_BUTTON);
    // In the repaired row the first click repairs (the double succeeds) and switches to the
    // compact view, and the second click is OK. In the not-affected row the single click is OK.
    if (view == View::kRepaired) Click(button);
    Drain();
    Click(button);
  });
  // The expected sizes come from the unhooked measurement plus the frame. A 400 by 300 template
  // gives cx 414 and cy 336 - 50 = 286.
  const int width = full.window.right - full.window.left + 2 * kFrameSide;
  const int height = full.window.bottom - full.window.top + kFrameTop + kFrameSide;
  const int buttonWidth = full.actionButton.right - full.actionButton.left;
  const int buttonHeight = full.actionButton.bottom - full.actionButton.top;
  // Exactly one resize. The repaired row passes through the affected view first, so the affected
  // view itself must not resize the window.
  ASSERT_EQ(g_windowPosCalls.size(), 1u);
  EXPECT_EQ(g_windowPosCalls[0].hwnd, hDlg);
  EXPECT_EQ(g_windowPosCalls[0].insertAfter, nullptr);
  EXPECT_EQ(g_windowPosCalls[0].cx, width);
  EXPECT_EQ(g_windowPosCalls[0].cy, height - 50);
  // SWP_NOMOVE and SWP_NOZORDER keep the window's position and stacking order; only its size is
  // applied.
  EXPECT_EQ(g_windowPosCalls[0].flags, UINT{SWP_NOMOVE | SWP_NOZORDER});
  ASSERT_EQ(g_moveCalls.size(), 1u);
  EXPECT_EQ(g_moveCalls[0].hwnd, button);
  // The button is centred on the framed width. For example, a width of 414 and a button 75 wide
  // give 207 - 37 = 170.
  EXPECT_EQ(g_moveCalls[0].x, width / 2 - buttonWidth / 2);
  EXPECT_EQ(g_moveCalls[0].y, full.actionButton.top - 50);
  EXPECT_EQ(g_moveCalls[0].cx, buttonWidth);
  EXPECT_EQ(g_moveCalls[0].cy, buttonHeight);
  EXPECT_EQ(g_moveCalls[0].repaint, FALSE);
  // In the not-affected row the button is visible when it moves; in the repaired row it is hidden.
  EXPECT_EQ(g_moveCalls[0].shown, view != View::kRepaired) << "hidden while it moves on the way to the repaired view";
}

// Only the two compact views take part; the affected view keeps the template layout.
INSTANTIATE_TEST_SUITE_P(Views, CompactLayoutRequest, ::testing::Values(View::kNotAffected, View::kRepaired),
                         RowName());

// Closing the window ends the dialog with IDCANCEL in every view.
class CloseBox : public CorvixDlgTest, public ::testing::WithParamInterface<View> {};

// Closing the dialog's widget, which is what the window's close box does, ends the dialog with
// IDCANCEL whichever view is showing.
TEST_P(CloseBox, EndsWithCancel) {
  const View view = GetParam();
  CCorvixDlg dialog(AffectedFlagFor(view));
  INT_PTR result = RunModal(dialog, [&] {
    if (view == View::kRepaired) Click(Control(dialog, IDC_ACTION_BUTTON));
    // close() sends the widget a close event, much as a click on the title bar's close box would.
    Widget(dialog.m_hWnd)->close();
    Drain();
  });
  EXPECT_EQ(result, IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(Views, CloseBox, ::testing::Values(View::kNotAffected, View::kAffected, View::kRepaired),
                         RowName());

// Escape and Enter do nothing in any view, nor does F1.
struct KeyCase {
  const char* name;
  View view;
  Qt::Key key;
};

class SwallowedKey : public CorvixDlgTest, public ::testing::WithParamInterface<KeyCase> {};

// Escape, Enter and F1 must neither end the dialog, nor change its texts or height, nor open a
// help window.
TEST_P(SwallowedKey, LeavesTheViewAsItIs) {
  const KeyCase& param = GetParam();
  CCorvixDlg dialog(AffectedFlagFor(param.view));
  bool helpShown = false;
  INT_PTR result = RunModal(dialog, [&] {
    if (param.view == View::kRepaired) Click(Control(dialog, IDC_ACTION_BUTTON));
    // The dialog is activated and the test waits for it, so the key events go to the dialog. A
    // failed ASSERT here only leaves the lambda.
    Widget(dialog.m_hWnd)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog.m_hWnd)));
    const ViewSnapshot before = Snapshot(dialog);
    // Any modal that appears, such as a help window, is noted and closed so the test can go on.
    ModalWatcher watcher(Widget(dialog.m_hWnd), [&](QWidget* modal) {
      helpShown = true;
      modal->close();
    });
    Key(dialog, param.key);
    Drain();
    EXPECT_FALSE(dialog.m_hWnd->ended);
    const ViewSnapshot after = Snapshot(dialog);
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(after.action, before.action);
    // An unchanged bottom edge means no relayout took place.
    EXPECT_EQ(after.window.bottom, before.window.bottom);
    // The affected view is ended with Cancel so that no repair runs. The other views end through
    // their OK button.
    Click(Control(dialog, param.view == View::kAffected ? IDC_CANCEL_BUTTON : IDC_ACTION_BUTTON));
  });
  EXPECT_FALSE(helpShown);
  // In the repaired row the one repair counted is the setup click, not a key.
  EXPECT_EQ(g_repair.calls, param.view == View::kRepaired ? 1 : 0);
  EXPECT_EQ(result, param.view == View::kAffected ? INT_PTR{IDCANCEL} : INT_PTR{IDOK});
}

// Enter on the keypad is tried only in the affected view; Escape, Return and F1 are tried in all
// three views.
INSTANTIATE_TEST_SUITE_P(Keys, SwallowedKey,
                         ::testing::Values(KeyCase{"NotAffected_Escape", View::kNotAffected, Qt::Key_Escape},
                                           KeyCase{"NotAffected_Return", View::kNotAffected, Qt::Key_Return},
                                           KeyCase{"NotAffected_F1", View::kNotAffected, Qt::Key_F1},
                                           KeyCase{"Affected_Escape", View::kAffected, Qt::Key_Escape},
                                           KeyCase{"Affected_Return", View::kAffected, Qt::Key_Return},
                                           KeyCase{"Affected_Enter", View::kAffected, Qt::Key_Enter},
                                           KeyCase{"Affected_F1", View::kAffected, Qt::Key_F1},
                                           KeyCase{"Repaired_Escape", View::kRepaired, Qt::Key_Escape},
                                           KeyCase{"Repaired_Return", View::kRepaired, Qt::Key_Return},
                                           KeyCase{"Repaired_F1", View::kRepaired, Qt::Key_F1}),
                         RowName());

// Alt+C must still end the affected dialog with IDCANCEL, so swallowing the keys above does not
// also block the Alt mnemonics. The wait gives up after 2000 ms.
TEST_F(CorvixDlgTest, MnemonicsKeepWorking) {
  CCorvixDlg dialog(1);
  INT_PTR result = RunModal(dialog, [&] {
    Widget(dialog.m_hWnd)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog.m_hWnd)));
    Key(dialog, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.m_hWnd->ended; }, 2000));
  });
  EXPECT_EQ(result, IDCANCEL);
}

// What the dialog manager makes of typed keys with the focus on a button: a
// plain letter is the mnemonic of a shown button, Space clicks the focused
// button, Tab and Shift+Tab go round the shown buttons in template order.
// A dialog the keys leave open is ended with kStillOpen by the test.
constexpr INT_PTR kStillOpen = 99;
// Tab, Shift+Tab and Space, shared by the rows below.
constexpr Stroke kTab{Qt::Key_Tab};
constexpr Stroke kBackTab{Qt::Key_Tab, Qt::ShiftModifier};
constexpr Stroke kSpace{Qt::Key_Space};

// repairs counts only the repairs the typed keys cause, not the setup click in the repaired view.
struct TypedCase {
  const char* name;
  View view;
  std::vector<Stroke> keys;
  INT_PTR result;
  int repairs;  // by the keys
};

class TypedKeys : public CorvixDlgTest, public ::testing::WithParamInterface<TypedCase> {};

// Each row starts with the focus on the action button, types its keys, and checks both how the
// dialog ended and how many repairs the keys caused.
TEST_P(TypedKeys, ActAsOnWindows) {
  const TypedCase& param = GetParam();
  CCorvixDlg dialog(AffectedFlagFor(param.view));
  // Taken after the setup click, so the repaired row's first repair is not counted against the
  // keys.
  int repairsBefore = 0;
  INT_PTR result = RunModal(dialog, [&] {
    if (param.view == View::kRepaired) Click(Control(dialog, IDC_ACTION_BUTTON));
    repairsBefore = g_repair.calls;
    Widget(dialog.m_hWnd)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog.m_hWnd)));
    ::SetFocus(Control(dialog, IDC_ACTION_BUTTON));
    // Once a key has ended the dialog, no further keys are typed. Drain runs after every key,
    // typed or not.
    for (const Stroke& stroke : param.keys) {
      if (!dialog.m_hWnd->ended) Type(dialog, stroke);
      Drain();
    }
    // A dialog still open after all the keys is ended with kStillOpen, so that result stands for
    // "the keys did not close it".
    if (!dialog.m_hWnd->ended) ::EndDialog(dialog.m_hWnd, kStillOpen);
  });
  EXPECT_EQ(result, param.result);
  EXPECT_EQ(g_repair.calls - repairsBefore, param.repairs);
}

// Letters act regardless of Shift, but not with Ctrl. Hidden buttons have no mnemonic and are
// skipped by Tab. Tab goes from Repair to Cancel, and a second Tab wraps back to Repair.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedKeys,
    ::testing::Values(TypedCase{"r_Repairs", View::kAffected, {{'r'}}, kStillOpen, 1},
                      TypedCase{"ShiftR_Repairs", View::kAffected, {{'R', Qt::ShiftModifier}}, kStillOpen, 1},
                      TypedCase{"c_Cancels", View::kAffected, {{'c'}}, IDCANCEL, 0},
                      TypedCase{"ShiftC_Cancels", View::kAffected, {{'C', Qt::ShiftModifier}}, IDCANCEL, 0},
                      TypedCase{"r_FromCancel_Repairs", View::kAffected, {kTab, {'r'}}, kStillOpen, 1},
                      TypedCase{"x_NoMnemonic", View::kAffected, {{'x'}}, kStillOpen, 0},
                      TypedCase{"CtrlC_NotAMnemonic", View::kAffected, {{'c', Qt::ControlModifier}}, kStillOpen, 0},
                      TypedCase{"o_NotAffected_Ok", View::kNotAffected, {{'o'}}, IDOK, 0},
                      TypedCase{"c_HiddenCancel", View::kNotAffected, {{'c'}}, kStillOpen, 0},
                      TypedCase{"r_Repaired_NoRepairButton", View::kRepaired, {{'r'}}, kStillOpen, 0},
                      TypedCase{"c_Repaired_HiddenCancel", View::kRepaired, {{'c'}}, kStillOpen, 0},
                      TypedCase{"ShiftO_Repaired_Ok", View::kRepaired, {{'O', Qt::ShiftModifier}}, IDOK, 0},
                      TypedCase{"Space_Repairs", View::kAffected, {kSpace}, kStillOpen, 1},
                      TypedCase{"Tab_Space_Cancels", View::kAffected, {kTab, kSpace}, IDCANCEL, 0},
                      TypedCase{"Tab_Tab_Space_WrapsToRepair", View::kAffected, {kTab, kTab, kSpace}, kStillOpen, 1},
                      TypedCase{"ShiftTab_Space_WrapsToCancel", View::kAffected, {kBackTab, kSpace}, IDCANCEL, 0},
                      TypedCase{"Tab_Space_NotAffected_SkipsHiddenCancel", View::kNotAffected, {kTab, kSpace}, IDOK, 0},
                      TypedCase{"Tab_Space_Repaired_SkipsHiddenCancel", View::kRepaired, {kTab, kSpace}, IDOK, 0}),
    RowName());

// A button that cannot be clicked has no mnemonic either.
TEST_F(CorvixDlgTest, DisabledButtonIgnoresItsMnemonic) {
  // A disabled Cancel ignores "c". Once it is enabled again, the same letter ends the dialog with
  // IDCANCEL.
  CCorvixDlg dialog(1);
  INT_PTR result = RunModal(dialog, [&] {
    Widget(dialog.m_hWnd)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog.m_hWnd)));
    // The Qt widget is disabled directly, so the test does not depend on the dialog's own enabling
    // code.
    Widget(Control(dialog, IDC_CANCEL_BUTTON))->setEnabled(false);
    Type(dialog, {'c'});
    Drain();
    EXPECT_FALSE(dialog.m_hWnd->ended);
    Widget(Control(dialog, IDC_CANCEL_BUTTON))->setEnabled(true);
    Type(dialog, {'c'});
  });
  EXPECT_EQ(result, IDCANCEL);
}

// The program sees the key first: a letter it takes is no mnemonic, whether
// it takes the key itself or the character it makes.
class LetterEater : public CCorvixDlg {
 public:
  // Makes an affected dialog that consumes the letter C in one kind of message: the key-down or
  // the character it produces.
  explicit LetterEater(UINT eaten) : CCorvixDlg(1), eaten_(eaten) {}
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // A WM_CHAR carries the lower-case character 'c', while a WM_KEYDOWN carries the virtual-key
    // code, which for letter keys is the upper-case letter.
    const bool letterC = pMsg->wParam == (eaten_ == WM_CHAR ? WPARAM{'c'} : WPARAM{'C'});
    // Returning TRUE from PreTranslateMessage tells MFC the message was handled, so it is neither
    // translated nor dispatched further.
    if (pMsg->message == eaten_ && letterC) return TRUE;
    return CCorvixDlg::PreTranslateMessage(pMsg);
  }

 private:
  UINT eaten_;
};

struct EatenMessage {
  const char* name;
  UINT message;
};

class ConsumedLetter : public CorvixDlgTest, public ::testing::WithParamInterface<EatenMessage> {};

TEST_P(ConsumedLetter, IsNoMnemonic) {
  // Whichever message is consumed, "c" must not cancel, while "r" still repairs and leaves the
  // dialog open.
  LetterEater dialog(GetParam().message);
  INT_PTR result = RunModal(dialog, [&] {
    Widget(dialog.m_hWnd)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Widget(dialog.m_hWnd)));
    Type(dialog, {'c'});
    Drain();
    EXPECT_FALSE(dialog.m_hWnd->ended);
    Type(dialog, {'r'});  // the other letters still are
    Drain();
    if (!dialog.m_hWnd->ended) ::EndDialog(dialog.m_hWnd, kStillOpen);
  });
  EXPECT_EQ(result, kStillOpen);
  EXPECT_EQ(g_repair.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Messages, ConsumedLetter,
                         ::testing::Values(EatenMessage{"KeyDown", WM_KEYDOWN}, EatenMessage{"Char", WM_CHAR}),
                         RowName());

// The last two entries of the system menu must be a separator followed by the about item with its
// resource text.
TEST_F(CorvixDlgTest, SystemMenuEndsWithSeparatorAndAboutItem) {
  CCorvixDlg dialog(0);
  RunModal(dialog, [&] {
    HMENU menu = ::GetSystemMenu(dialog.m_hWnd, FALSE);
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->items.size(), 2u);
    // Second to last entry; the size assertion above guarantees it exists.
    const auto& separator = menu->items[menu->items.size() - 2];
    const auto& about = menu->items.back();
    EXPECT_TRUE(separator.flags & MF_SEPARATOR);
    EXPECT_EQ(about.id, UINT_PTR{IDM_ABOUTBOX});
    EXPECT_EQ(about.text, ResourceString(IDS_ABOUTBOX));
    Click(Control(dialog, IDC_ACTION_BUTTON));
  });
}

// Makes LoadStringW fail only for IDS_ABOUTBOX, returning 0 with an empty buffer. Every other
// string loads normally. The size check avoids writing into a zero-length buffer.
int NoAboutTextLoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
  if (id != IDS_ABOUTBOX) return kDefaultSystemCalls.LoadStringW(instance, id, buffer, size);
  if (size > 0) buffer[0] = L'\0';
  return 0;
}

// When the about text cannot be loaded, the dialog adds neither the about item nor the separator
// that would come before it.
TEST_F(CorvixDlgTest, WithoutAboutTextTheSystemMenuGetsNeitherSeparatorNorItem) {
  ScopedSystemCall load(g_systemCalls.LoadStringW, &NoAboutTextLoadStringW);
  CCorvixDlg dialog(0);
  RunModal(dialog, [&] {
    HMENU menu = ::GetSystemMenu(dialog.m_hWnd, FALSE);
    ASSERT_NE(menu, nullptr);
    for (const auto& item : menu->items) {
      EXPECT_FALSE(item.flags & MF_SEPARATOR);
      EXPECT_NE(item.id, UINT_PTR{IDM_ABOUTBOX});
    }
    Click(Control(dialog, IDC_ACTION_BUTTON));
  });
}

// The bold font goes to the status text, the important label and the note
// label, in this order, each posted with redraw on.
std::vector<std::pair<HWND, LPARAM>> g_postedFonts;
// Records every WM_SETFONT posted through g_userCalls, keeping the target window and the lParam
// (the redraw flag), then forwards the post so the font still arrives.
BOOL RecordingPostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFONT) g_postedFonts.emplace_back(hwnd, lParam);
  return kDefaultUserCalls.PostMessageW(hwnd, message, wParam, lParam);
}

// The labels are read while the dialog is up, so their handles can be compared with the recorded
// targets after it has closed.
TEST_F(CorvixDlgTest, BoldFontIsPostedToTheThreeLabelsInOrder) {
  g_postedFonts.clear();
  ScopedSystemCall post(g_userCalls.PostMessageW, &RecordingPostMessageW);
  CCorvixDlg dialog(1);
  std::vector<HWND> labels;
  RunModal(dialog, [&] {
    labels = {Control(dialog, IDC_STATUS_TEXT), Control(dialog, IDC_IMPORTANT_LABEL), Control(dialog, IDC_NOTE_LABEL)};
    Click(Control(dialog, IDC_CANCEL_BUTTON));
  });
  ASSERT_EQ(g_postedFonts.size(), 3u);
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(g_postedFonts[i].first, labels[i]) << i;
    // An lParam of TRUE asks the label to redraw once the font is set.
    EXPECT_EQ(g_postedFonts[i].second, TRUE) << i;
  }
}

// Any system command 0x0010 to 0x001F opens the about box; the view is the
// same after it closes.
struct SystemCommand {
  // One row for each WM_SYSCOMMAND value that is sent.
  const char* name;
  WPARAM command;
};

class AboutCommand : public CorvixDlgTest, public ::testing::WithParamInterface<SystemCommand> {};

// Sends the command straight to the dialog. The watcher closes the about box as soon as it
// appears, and the snapshot taken afterwards must match the one taken before.
TEST_P(AboutCommand, OpensTheAboutBoxAndReturnsToTheSameView) {
  CCorvixDlg dialog(1);
  SeenModal about;
  INT_PTR result = RunModal(dialog, [&] {
    const ViewSnapshot before = Snapshot(dialog);
    ModalWatcher watcher(Widget(dialog.m_hWnd), [](QWidget* modal) { modal->close(); });
    ::SendMessageW(dialog.m_hWnd, WM_SYSCOMMAND, GetParam().command, 0);
    about = watcher.seen();
    const ViewSnapshot after = Snapshot(dialog);
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(after.action, before.action);
    EXPECT_EQ(after.icon, before.icon);
    EXPECT_EQ(after.cancelVisible, before.cancelVisible);
    EXPECT_EQ(after.window.bottom - after.window.top, before.window.bottom - before.window.top);
    Click(Control(dialog, IDC_CANCEL_BUTTON));
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_TRUE(about.seen);
  // The about box's title is the about item's text with its first character removed.
  EXPECT_EQ(about.title.toStdWString(), ResourceString(IDS_ABOUTBOX).substr(1));
}

// The lowest value, one in the middle, and the highest value of the range.
INSTANTIATE_TEST_SUITE_P(Commands, AboutCommand,
                         ::testing::Values(SystemCommand{"Lowest", 0x0010}, SystemCommand{"Inside", 0x0013},
                                           SystemCommand{"Highest", 0x001F}),
                         RowName());

// 0x0020, just past the range, opens no box. SC_CLOSE then ends the dialog with IDCANCEL, just as
// the close box does.
TEST_F(CorvixDlgTest, OtherSystemCommandsAreNotTheAboutBox) {
  CCorvixDlg dialog(1);
  bool opened = false;
  INT_PTR result = RunModal(dialog, [&] {
    ModalWatcher watcher(Widget(dialog.m_hWnd), [&](QWidget* modal) {
      opened = true;
      modal->close();
    });
    ::SendMessageW(dialog.m_hWnd, WM_SYSCOMMAND, 0x0020, 0);
    Drain();
    ::SendMessageW(dialog.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    Drain();
  });
  EXPECT_FALSE(opened);
  EXPECT_EQ(result, IDCANCEL);
}

// A window manager's menu cannot be extended, so the dialog's own window
// menu stands in for the system menu: Alt+Space or a right click opens it.
enum class MenuOpener { kRightClick, kAltSpace };

// Supplies the row name for each way of opening the menu.
const char* RowNameOf(MenuOpener opener) { return opener == MenuOpener::kAltSpace ? "AltSpace" : "RightClick"; }

class WindowMenu : public CorvixDlgTest, public ::testing::WithParamInterface<MenuOpener> {};

// Both ways of opening must show a menu that ends with a separator and the about item. Choosing
// the item must open the about box.
TEST_P(WindowMenu, HoldsTheAboutItemAndOpensTheAboutBox) {
  const bool byKeyboard = GetParam() == MenuOpener::kAltSpace;
  CCorvixDlg dialog(0);
  QStringList items;
  bool aboutOpened = false;
  INT_PTR result = RunModal(dialog, [&] {
    QWidget* main = Widget(dialog.m_hWnd);
    ModalWatcher aboutWatcher(main, [&](QWidget* modal) {
      aboutOpened = true;
      modal->close();
    });
    // The menu may run its own event loop, so a timer polls every 10 ms for the active popup. Once
    // it appears, the timer stops, the entries are recorded ("-" for a separator), the last entry
    // is selected and Return is pressed.
    QTimer menuWatcher;
    menuWatcher.setInterval(10);
    QObject::connect(&menuWatcher, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      menuWatcher.stop();
      for (QAction* action : menu->actions()) items << (action->isSeparator() ? QString("-") : action->text());
      menu->setActiveAction(menu->actions().last());
      QTest::keyClick(menu, Qt::Key_Return);
    });
    menuWatcher.start();
    if (byKeyboard) {
      main->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(main));
      Key(dialog, Qt::Key_Space, Qt::AltModifier);
    } else {
      // A mouse-reason context menu event at (5, 5) in the dialog stands in for a right click.
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), main->mapToGlobal(QPoint(5, 5)));
      QApplication::sendEvent(main, &event);
    }
    // With the menu and the about box closed, OK ends the dialog with IDOK.
    Click(Control(dialog, IDC_ACTION_BUTTON));
  });
  EXPECT_EQ(result, IDOK);
  // The about item is last and a separator comes directly before it.
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items[items.size() - 2], "-");
  EXPECT_EQ(items.last().toStdWString(), ResourceString(IDS_ABOUTBOX));
  EXPECT_TRUE(aboutOpened);
}

INSTANTIATE_TEST_SUITE_P(Openers, WindowMenu, ::testing::Values(MenuOpener::kRightClick, MenuOpener::kAltSpace),
                         RowName());

// The bold font is posted in OnInitDialog: the labels still have the
// template font when it returns, and the bold one once the loop has run.
class FontProbeDlg : public CCorvixDlg {
 public:
  // An affected dialog that records the status text's font weight as soon as the base OnInitDialog
  // returns.
  FontProbeDlg() : CCorvixDlg(1) {}
  LONG weightAtInit = 0;

 protected:
  BOOL OnInitDialog() override {
    BOOL result = CCorvixDlg::OnInitDialog();
    // Read before the message loop has handled any posted message, so a font that arrives through
    // the queue is not yet applied here.
    weightAtInit = FontOf(::GetDlgItem(m_hWnd, IDC_STATUS_TEXT)).lfWeight;
    return result;
  }
};

TEST_F(CorvixDlgTest, BoldFontArrivesThroughTheQueue) {
  FontProbeDlg dialog;
  LONG weightLater = 0;
  RunModal(dialog, [&] {
    weightLater = FontOf(Control(dialog, IDC_STATUS_TEXT)).lfWeight;
    Click(Control(dialog, IDC_CANCEL_BUTTON));
  });
  // The weight at init is still the template's, while by the time the lambda runs it is FW_BOLD,
  // so the font must arrive through the message queue.
  EXPECT_NE(dialog.weightAtInit, FW_BOLD);
  EXPECT_EQ(weightLater, FW_BOLD);
}

// Start-up failures end the dialog with 0 before anything is shown.
UINT g_failingIcon = 0;
// Fails only when the integer resource id equals g_failingIcon and the requested width is 48.
// Other icons, and other sizes of the same icon, load normally.
HANDLE FailingLoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (IS_INTRESOURCE(name) && LOWORD(reinterpret_cast<ULONG_PTR>(name)) == g_failingIcon && cx == 48) {
    return nullptr;
  }
  return kDefaultUserCalls.LoadImageW(instance, name, type, cx, cy, flags);
}

struct StartFailure {
  const char* name;
  bool noModule;
  UINT failingIcon;
};

class DialogStartFails : public CorvixDlgTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(DialogStartFails, EndsWithZeroShowingNothing) {
  AfxGetResourceHandle();  // taken at start-up, before the fault
  // Only the NoModuleHandle row replaces GetModuleHandleW. The other rows keep the default and
  // fail one status icon instead.
  ScopedSystemCall module(g_systemCalls.GetModuleHandleW,
                          GetParam().noModule ? &NoExecutableHandle : kDefaultSystemCalls.GetModuleHandleW);
  g_failingIcon = GetParam().failingIcon;
  ScopedSystemCall image(g_userCalls.LoadImageW, &FailingLoadImageW);
  CCorvixDlg dialog(1);
  bool shown = false;
  // The lambda only marks that it ran; for a start-up failure it must not run at all.
  INT_PTR result = RunModal(dialog, [&] { shown = true; });
  EXPECT_FALSE(shown);
  EXPECT_EQ(result, 0);
}

// Rows: no module handle, or one of the two 48-pixel status icons failing to load. The first row's
// failing id of 0 leaves the icons alone.
INSTANTIATE_TEST_SUITE_P(Faults, DialogStartFails,
                         ::testing::Values(StartFailure{"NoModuleHandle", true, 0},
                                           StartFailure{"RedCrossMissing", false, IDI_RED_CROSS},
                                           StartFailure{"GreenCheckMissing", false, IDI_GREEN_CHECK}),
                         RowName());

// After the dialog closes, the shared red cross still loads and still yields a non-empty pixmap,
// which fits with the fixture's check that no icon was destroyed.
TEST_F(CorvixDlgTest, StatusIconsStayUsableAfterTheDialog) {
  CCorvixDlg dialog(1);
  RunModal(dialog, [&] { Click(Control(dialog, IDC_CANCEL_BUTTON)); });
  HICON red = SharedIcon(IDI_RED_CROSS, 48);
  ASSERT_NE(red, nullptr);
  EXPECT_FALSE(tv::user::PixmapOf(red).isNull());
}

// Minimised, the dialog draws its icon centred in the client area.
BOOL AlwaysIconic(HWND) { return TRUE; }
// Defaults of -1 and null, so a paint that never draws cannot match the expected position or icon.
struct DrawnIcon {
  int x = -1;
  int y = -1;
  HICON icon = nullptr;
};
DrawnIcon g_drawn;
// Keeps the last DrawIcon call and forwards it.
BOOL RecordingDrawIcon(HDC dc, int x, int y, HICON icon) {
  g_drawn = DrawnIcon{x, y, icon};
  return kDefaultUserCalls.DrawIcon(dc, x, y, icon);
}

// With IsIconic forced to TRUE, painting draws the application icon centred in the client area,
// and WM_QUERYDRAGICON returns the same icon.
TEST_F(CorvixDlgTest, PaintsTheIconCentredWhenMinimised) {
  CCorvixDlg dialog(1);
  RECT client{};
  HCURSOR dragIcon = nullptr;
  RunModal(dialog, [&] {
    ::GetClientRect(dialog.m_hWnd, &client);
    // The hooks are scoped inside the lambda, so only the WM_PAINT and WM_QUERYDRAGICON below see
    // them.
    ScopedSystemCall iconic(g_userCalls.IsIconic, &AlwaysIconic);
    ScopedSystemCall draw(g_userCalls.DrawIcon, &RecordingDrawIcon);
    ::SendMessageW(dialog.m_hWnd, WM_PAINT, 0, 0);
    dragIcon = reinterpret_cast<HCURSOR>(::SendMessageW(dialog.m_hWnd, WM_QUERYDRAGICON, 0, 0));
    Click(Control(dialog, IDC_CANCEL_BUTTON));
  });
  HICON appIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
  EXPECT_EQ(g_drawn.icon, appIcon);
  // Centred for a 32-pixel icon, with the remainder rounded up: a client 300 wide gives (300 - 32
  // + 1) / 2 = 134.
  EXPECT_EQ(g_drawn.x, (client.right - 32 + 1) / 2);
  EXPECT_EQ(g_drawn.y, (client.bottom - 32 + 1) / 2);
  EXPECT_EQ(dragIcon, appIcon);
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

using tv::test::PrintTo;

// CreateBoldLabelFont against a label of its own, with the screen's
// resolution and the Windows version chosen by the test.
int g_dpi = 96;
// Counts device contexts obtained through GetDC and not yet released; TearDown expects it back at
// zero.
int g_openDcs = 0;
// Reports g_dpi for both the horizontal and the vertical resolution, and 0 for every other
// capability.
int FixedDpi(HDC, int index) { return index == LOGPIXELSX || index == LOGPIXELSY ? g_dpi : 0; }
HDC CountingGetDC(HWND hwnd) {
  HDC dc = kDefaultUserCalls.GetDC(hwnd);
  // Only a context that was actually obtained is counted, and only a successful release takes it
  // off again.
  if (dc != nullptr) ++g_openDcs;
  return dc;
}
int CountingReleaseDC(HWND hwnd, HDC dc) {
  int released = kDefaultUserCalls.ReleaseDC(hwnd, dc);
  if (released) --g_openDcs;
  return released;
}
// Makes VerifyVersionInfoW succeed for any comparison, so the code under test takes the
// XP-or-later branch.
BOOL XpOrLater(LPOSVERSIONINFOEXW, DWORD, DWORDLONG) { return TRUE; }

// A static window record backed by a QLabel and attached to a CStatic. Its font has nonzero values
// in many fields, so the tests can tell which fields CreateBoldLabelFont keeps and which it
// replaces.
class BoldLabelFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_openDcs = 0;
    widget_ = new QLabel;
    hwnd_ = tv::user::CreateWindowRecord(WindowKind::kStatic, widget_, nullptr, IDC_STATUS_TEXT, WS_CHILD | SS_LEFT);
    // Italic, underline, width and height are all set, so the tests can check they are replaced.
    // Escapement, orientation, strike-out and the precision fields are set, so the tests can check
    // they are kept.
    LOGFONTW dialogFont{};
    dialogFont.lfHeight = -11;
    dialogFont.lfEscapement = 30;
    dialogFont.lfOrientation = 30;
    dialogFont.lfItalic = 1;
    dialogFont.lfUnderline = 1;
    dialogFont.lfStrikeOut = 1;
    dialogFont.lfWidth = 5;
    dialogFont.lfCharSet = DEFAULT_CHARSET;
    dialogFont.lfOutPrecision = 3;
    dialogFont.lfClipPrecision = 2;
    dialogFont.lfPitchAndFamily = 0x22;
    std::wcscpy(dialogFont.lfFaceName, L"MS Shell Dlg");
    dialogFont_ = ::CreateFontIndirectW(&dialogFont);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont_), FALSE);
    // Attaching lets the tests pass label_ as the CStatic that CreateBoldLabelFont reads the font
    // from.
    label_.Attach(hwnd_);
  }
  void TearDown() override {
    // Detached first, so label_ no longer refers to the window when its record is destroyed.
    label_.Detach();
    tv::user::DestroyWindowRecord(hwnd_);
    delete widget_;
    ::DeleteObject(dialogFont_);
    // Checked last, after the label is gone, so every path through CreateBoldLabelFont in the test
    // has had the chance to release its context.
    EXPECT_EQ(g_openDcs, 0) << "the screen's device context is released on every path";
  }

  QLabel* widget_ = nullptr;
  HWND hwnd_ = nullptr;
  HFONT dialogFont_ = nullptr;
  CStatic label_;
  ScopedSystemCall<decltype(g_userCalls.GetDeviceCaps)> dpi_{g_userCalls.GetDeviceCaps, &FixedDpi};
  ScopedSystemCall<decltype(g_userCalls.GetDC)> getDc_{g_userCalls.GetDC, &CountingGetDC};
  ScopedSystemCall<decltype(g_userCalls.ReleaseDC)> releaseDc_{g_userCalls.ReleaseDC, &CountingReleaseDC};
};

// The bold font's height at each resolution: -13 at 96, 120, 144 and 192 DPI, and -12 at 97 DPI.
TEST_F(BoldLabelFontTest, HeightStaysNearThirteenPixelsAtEveryResolution) {
  const struct {
    int dpi;
    LONG height;
  } cases[] = {{96, -13}, {120, -13}, {144, -13}, {192, -13}, {97, -12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " DPI");
    // FixedDpi reads g_dpi, so each case is set here before the font is made.
    g_dpi = c.dpi;
    CFont font;
    ASSERT_TRUE(CreateBoldLabelFont(&label_, &font)) << c.dpi;
    LOGFONTW made{};
    // On success, GetLogFont returns the size of the LOGFONT it filled, so this comparison also
    // checks that the font exists.
    ASSERT_EQ(font.GetLogFont(&made), static_cast<int>(sizeof made));
    EXPECT_EQ(made.lfHeight, c.height) << c.dpi << " DPI";
    EXPECT_EQ(made.lfWeight, FW_BOLD);
    EXPECT_EQ(made.lfWidth, 0);
    EXPECT_EQ(made.lfItalic, 0);
    EXPECT_EQ(made.lfUnderline, 0);
    EXPECT_STREQ(made.lfFaceName, L"Arial");
    // Before XP (or where no comparison can be made): antialiased.
    EXPECT_EQ(made.lfQuality, ANTIALIASED_QUALITY);
    // What the label's font had stays.
    EXPECT_EQ(made.lfEscapement, 30);
    EXPECT_EQ(made.lfOrientation, 30);
    EXPECT_EQ(made.lfStrikeOut, 1);
    EXPECT_EQ(made.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(made.lfOutPrecision, 3);
    EXPECT_EQ(made.lfClipPrecision, 2);
    EXPECT_EQ(made.lfPitchAndFamily, 0x22);
  }
}

// When the version check reports XP or later, the font asks for ClearType quality instead of
// antialiasing.
TEST_F(BoldLabelFontTest, ClearTypeFromXpOn) {
  ScopedSystemCall verify(g_systemCalls.VerifyVersionInfoW, &XpOrLater);
  CFont font;
  ASSERT_TRUE(CreateBoldLabelFont(&label_, &font));
  LOGFONTW made{};
  font.GetLogFont(&made);
  EXPECT_EQ(made.lfQuality, CLEARTYPE_QUALITY);
}

// A null label, a null font object, and a label with no font set all return FALSE. The font object
// is still without a handle afterwards.
TEST_F(BoldLabelFontTest, MakesNothingWithoutLabelFontOrFontObject) {
  CFont font;
  EXPECT_FALSE(CreateBoldLabelFont(nullptr, &font));
  EXPECT_FALSE(CreateBoldLabelFont(&label_, nullptr));
  ::SendMessageW(hwnd_, WM_SETFONT, 0, FALSE);
  EXPECT_FALSE(CreateBoldLabelFont(&label_, &font));
  EXPECT_EQ(font.GetSafeHandle(), nullptr);
}

}  // namespace
}  // namespace tv::test
