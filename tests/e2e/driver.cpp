// Drives tolvane.exe from the outside, as a user would, under a real Win32
// implementation: starts it, finds its windows, reads and presses controls,
// answers message boxes and waits for the process to end. Texts are taken
// from the executable's own string table (@id), so the test holds no second
// copy of them.
//
//   e2e_driver <tolvane.exe> <picture dir> [args|<command line>] <step>...
//
// With args|..., the program starts with that text after its quoted path on
// its command line; with glued|..., right after the path's closing quote,
// without a blank.
//
// Steps (fields separated by '|'; a text is @id, @id+@id, or literal with \n):
//   dialog|<control id>          wait for the main dialog (the window of the
//                                process holding that control) and use it
//   about|<menu text>            wait for the about box, whose caption is the
//                                menu item's text less its mnemonic marker
//   gone|about                   wait until the about box has closed
//   caption|<text>               the current dialog's caption
//   text|<control id>|<text>     a control's text
//   shown|<control id>|0|1       a control's visibility
//   icon|<control id>[|green|red] an icon static shows an icon, and its
//                                coloured pixels on the screen are mostly
//                                of that colour
//   compact|0|1                  the dialog has (1) or has not (0) the
//                                compact layout: 50 px shorter, action
//                                button centred and 50 px higher
//   click|<control id>           press a button (BM_CLICK)
//   key|<virtual key>            key down and up on the focused control
//   sysmenu                      open the dialog's system menu from the
//                                keyboard (Alt+Space) and choose its last
//                                item (End, Enter)
//   sys|<command>                post WM_SYSCOMMAND to the dialog
//   close                        post WM_CLOSE to the dialog
//   msgbox|<text>|<caption>      wait for a message box, check it, press OK
//   snap|<name>                  save the dialog's picture as <name>.bmp
//   nowindow                     wait for the process to end, failing if any
//                                window of it shows meanwhile (a scripted
//                                run must never wait for a person)
//   exit[|<status>]              wait for the process to end [with that
//                                exit status]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const DWORD kWaitMs = 30000;
// How long a check waits for the program to get there: a click or a key is
// posted and handled whenever the program's loop takes it, so the state it
// leads to is polled for rather than read once.
const DWORD kSettleMs = 15000;
const int kMsgBoxTextId = 0xFFFF;
const int kActionButton = 1000;
const int kTemplateWidth = 271, kTemplateHeight = 163, kActionButtonY = 138;

PROCESS_INFORMATION g_process;
HMODULE g_resources;
HWND g_dialog;
HWND g_about;
const char* g_pictureDir;
int g_failures;

void Fail(const char* step, const char* format, ...) {
  va_list args;
  va_start(args, format);
  fprintf(stdout, "FAIL %s: ", step);
  vfprintf(stdout, format, args);
  fputc('\n', stdout);
  fflush(stdout);
  va_end(args);
  ++g_failures;
}

void Print(const wchar_t* text) {
  char utf8[2048];
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  for (char* p = utf8; *p; ++p) fputc(*p == '\n' ? '|' : *p, stdout);
}

// Expands a text field: @id (+@id...) from the string table, else literal
// with \n for a line feed.
void ExpandText(const char* field, wchar_t* out, int size) {
  out[0] = 0;
  if (field[0] == '@') {
    const char* p = field;
    while (*p == '@') {
      const int id = atoi(p + 1);
      const int used = lstrlenW(out);
      LoadStringW(g_resources, id, out + used, size - used);
      p = strchr(p, '+');
      if (!p) break;
      ++p;
    }
    return;
  }
  int n = 0;
  for (const char* p = field; *p && n < size - 1; ++p) {
    if (p[0] == '\\' && p[1] == 'n') {
      out[n++] = L'\n';
      ++p;
    } else {
      out[n++] = static_cast<unsigned char>(*p);
    }
  }
  out[n] = 0;
}

bool OfProcess(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid == g_process.dwProcessId;
}

struct Search {
  int controlId;
  const wchar_t* caption;
  HWND exclude;
  HWND found;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  if (!OfProcess(hwnd) || !IsWindowVisible(hwnd) || hwnd == search->exclude) return TRUE;
  if (search->controlId && !GetDlgItem(hwnd, search->controlId)) return TRUE;
  if (search->caption) {
    wchar_t caption[512];
    GetWindowTextW(hwnd, caption, 512);
    if (lstrcmpW(caption, search->caption) != 0) return TRUE;
  }
  search->found = hwnd;
  return FALSE;
}

// Waits for a visible top-level window of the process; null when the
// process ended or the wait ran out.
HWND WaitForWindow(int controlId, const wchar_t* caption, HWND exclude) {
  const DWORD start = GetTickCount();
  for (;;) {
    Search search = {controlId, caption, exclude, nullptr};
    EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    if (WaitForSingleObject(g_process.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
    if (GetTickCount() - start > kWaitMs) return nullptr;
  }
}

void ReadText(HWND hwnd, wchar_t* out, int size) {
  out[0] = 0;
  DWORD_PTR unused;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(out), SMTO_BLOCK, kWaitMs, &unused);
}

bool CheckText(const char* step, HWND hwnd, const char* expected, bool report) {
  wchar_t want[1024], got[1024];
  ExpandText(expected, want, 1024);
  ReadText(hwnd, got, 1024);
  if (lstrcmpW(want, got) == 0) return true;
  if (report) {
    Fail(step, "text differs");
    fputs("  want: ", stdout);
    Print(want);
    fputs("\n  got:  ", stdout);
    Print(got);
    fputc('\n', stdout);
  }
  return false;
}

bool ProcessEnded() { return WaitForSingleObject(g_process.hProcess, 0) == WAIT_OBJECT_0; }

// Polls a check until it holds, the process ends or the time runs out; the
// last look reports what it found.
template <typename Check>
void Expect(Check check) {
  const DWORD start = GetTickCount();
  while (!check(false) && !ProcessEnded() && GetTickCount() - start < kSettleMs) Sleep(50);
  check(true);
}

HWND Control(const char* step, int id) {
  HWND control = g_dialog ? GetDlgItem(g_dialog, id) : nullptr;
  if (!control) Fail(step, "no control %d", id);
  return control;
}

// Keys go to the focused control of the dialog on top, once that dialog is
// the active window: a dialog that has just appeared may not have taken the
// focus yet, and a key aimed at the window below would test the wrong
// dialog. Null when it did not get there.
HWND FocusOfTopDialog(const char* step) {
  const HWND top = g_about ? g_about : g_dialog;
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  const DWORD start = GetTickCount();
  for (;;) {
    GetGUIThreadInfo(g_process.dwThreadId, &info);
    if (info.hwndActive == top && (!info.hwndFocus || info.hwndFocus == top || IsChild(top, info.hwndFocus))) break;
    if (ProcessEnded() || GetTickCount() - start > kSettleMs) {
      Fail(step, "the dialog did not become active");
      return nullptr;
    }
    Sleep(50);
  }
  return info.hwndFocus ? info.hwndFocus : top;
}

// Key down and up as the keyboard would queue them: the program's loop
// translates them into characters itself.
void PostKeyTo(HWND target, UINT vk, bool alt) {
  const LPARAM altDown = alt ? 0x20000000 : 0;
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, altDown | scan | 1);
  PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, altDown | scan | 0xC0000001);
}

void PostKey(const char* step, UINT vk) {
  if (HWND target = FocusOfTopDialog(step)) PostKeyTo(target, vk, false);
}

// Whether the dialog's thread is tracking a menu of the dialog with its
// popup on the screen, waiting for it for a while.
bool WaitForMenuPopup() {
  const DWORD start = GetTickCount();
  for (;;) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(g_process.dwThreadId, &info);
    if ((info.flags & GUI_INMENUMODE) && info.hwndMenuOwner == g_dialog) {
      for (HWND popup = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); popup;
           popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) {
        if (OfProcess(popup) && IsWindowVisible(popup)) return true;
      }
    }
    if (ProcessEnded() || GetTickCount() - start > kSettleMs) return false;
    Sleep(50);
  }
}

// Opens the dialog's system menu as a user does (Alt+Space) and chooses its
// last item (End, Enter). The items cannot be read from here: a menu handle
// is good only in the process that made the menu, so what the last item is
// shows in what choosing it opens.
void ChooseLastSystemMenuItem(const char* step) {
  const HWND focus = FocusOfTopDialog(step);
  if (!focus) return;
  PostKeyTo(focus, VK_SPACE, true);
  // Keys queued before the menu's loop runs would go to the dialog instead.
  if (!WaitForMenuPopup()) return Fail(step, "the system menu did not open");
  PostKeyTo(focus, VK_END, false);
  PostKeyTo(focus, VK_RETURN, false);
}

RECT WindowRect(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  return r;
}

bool CheckCompact(const char* step, bool compact, bool report) {
  // The template's size in pixels of the template font, plus the frame.
  // (MapDialogRect does not work across processes, so the dialog units are
  // worked out here the way the dialog manager does it.)
  HDC dc = GetDC(nullptr);
  LOGFONTW lf = {};
  lf.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(lf.lfFaceName, L"MS Shell Dlg");
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  SIZE alphabet;
  GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  const int unitX = (alphabet.cx / 26 + 1) / 2, unitY = metrics.tmHeight;
  RECT client = {0, 0, MulDiv(kTemplateWidth, unitX, 4), MulDiv(kTemplateHeight, unitY, 8)};
  RECT frame = client;
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(g_dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(g_dialog, GWL_EXSTYLE)));
  const int templateHeight = frame.bottom - frame.top;
  const RECT window = WindowRect(g_dialog);
  const int width = window.right - window.left, height = window.bottom - window.top;
  const int buttonY = MulDiv(kActionButtonY, unitY, 8);
  const HWND action = GetDlgItem(g_dialog, kActionButton);
  if (!action) {
    if (report) Fail(step, "no control %d", kActionButton);
    return false;
  }
  RECT button = WindowRect(action);
  MapWindowPoints(nullptr, g_dialog, reinterpret_cast<POINT*>(&button), 2);
  const int buttonWidth = button.right - button.left;
  // The compact layout is 50 px shorter with the button 50 px higher and
  // centred; the full one keeps the template's height and button row.
  const int wantHeight = compact ? templateHeight - 50 : templateHeight;
  const int wantTop = compact ? buttonY - 50 : buttonY;
  const int centredLeft = width / 2 - buttonWidth / 2;
  const bool heightHolds = height == wantHeight;
  const bool leftHolds = !compact || button.left == centredLeft;
  const bool topHolds = button.top == wantTop;
  const bool holds = heightHolds && leftHolds && topHolds;
  if (!report) return holds;
  printf("  units %d,%d; window %dx%d (template %d), action button at %d,%d\n", unitX, unitY, width, height,
         templateHeight, static_cast<int>(button.left), static_cast<int>(button.top));
  if (!heightHolds)
    Fail(step, compact ? "height %d, want %d" : "height %d, want the template's %d", height, wantHeight);
  if (!leftHolds) Fail(step, "button x %d, want %d", static_cast<int>(button.left), centredLeft);
  if (!topHolds) Fail(step, "button y %d, want %d", static_cast<int>(button.top), wantTop);
  return holds;
}

// Copies the window's pixels from the screen into a DIB section of the given
// depth, rows top-down or bottom-up, and hands its header, bits and size to
// use while the section lives. False when the window has no area or no
// section could be made.
template <typename Use>
bool CaptureWindow(HWND hwnd, WORD bitCount, bool topDown, Use use) {
  const RECT r = WindowRect(hwnd);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = topDown ? -h : h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitCount;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    use(info.bmiHeader, static_cast<const unsigned char*>(bits), w, h);
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return bitmap != nullptr;
}

// Counts the strongly green and strongly red pixels of a window as the
// screen shows it: the status icons are a disc of one of the two colours.
void CountColours(HWND hwnd, int* green, int* red) {
  *green = *red = 0;
  CaptureWindow(hwnd, 32, true, [&](const BITMAPINFOHEADER&, const unsigned char* p, int w, int h) {
    for (int i = 0; i < w * h; ++i, p += 4) {
      const int b = p[0], g = p[1], rd = p[2];
      if (g > rd + 60 && g > b + 60) ++*green;
      if (rd > g + 60 && rd > b + 60) ++*red;
    }
  });
}

void WriteLe(FILE* file, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) fputc((value >> (8 * i)) & 0xFF, file);
}

// The window's pixels from the screen, as a 24-bit bottom-up BMP.
void Snap(const char* step, HWND hwnd, const char* name) {
  const RECT r = WindowRect(hwnd);
  if (r.right <= r.left || r.bottom <= r.top) return Fail(step, "window has no area");
  const bool captured =
      CaptureWindow(hwnd, 24, false, [&](const BITMAPINFOHEADER& header, const unsigned char* bits, int w, int h) {
        const int stride = (w * 3 + 3) & ~3;
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s\\%s.bmp", g_pictureDir, name);
        FILE* file = fopen(path, "wb");
        if (!file) return Fail(step, "cannot write %s", path);
        fputs("BM", file);
        WriteLe(file, 54 + stride * h, 4);
        WriteLe(file, 0, 4);
        WriteLe(file, 54, 4);
        fwrite(&header, sizeof header, 1, file);
        fwrite(bits, 1, static_cast<size_t>(stride) * h, file);
        fclose(file);
      });
  if (!captured) Fail(step, "the window's pixels could not be captured");
}

// A window of the process that a person would have to deal with: any
// visible one, and any dialog (a message box is one) even before it shows.
BOOL CALLBACK FindShownWindow(HWND hwnd, LPARAM param) {
  if (!OfProcess(hwnd)) return TRUE;
  wchar_t windowClass[64];
  GetClassNameW(hwnd, windowClass, 64);
  if (!IsWindowVisible(hwnd) && lstrcmpW(windowClass, L"#32770") != 0) return TRUE;
  *reinterpret_cast<HWND*>(param) = hwnd;
  return FALSE;
}

// Watches the process until it ends: no window may appear. One that does
// would wait for a person, so the process is ended.
void ExpectNoWindow(const char* step) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND shown = nullptr;
    EnumWindows(&FindShownWindow, reinterpret_cast<LPARAM>(&shown));
    if (shown) {
      wchar_t caption[256];
      GetWindowTextW(shown, caption, 256);
      Fail(step, "a window appeared:");
      fputs("  caption: ", stdout);
      Print(caption);
      fputc('\n', stdout);
      TerminateProcess(g_process.hProcess, 1);
      return;
    }
    if (WaitForSingleObject(g_process.hProcess, 10) == WAIT_OBJECT_0) return;
    if (GetTickCount() - start > kWaitMs) return Fail(step, "the process did not end");
  }
}

void RunStep(char* step) {
  char original[1024];
  lstrcpynA(original, step, sizeof original);
  char* field[4] = {step, nullptr, nullptr, nullptr};
  for (int i = 1; i < 4; ++i) {
    char* bar = field[i - 1] ? strchr(field[i - 1], '|') : nullptr;
    if (!bar) break;
    *bar = 0;
    field[i] = bar + 1;
  }
  const char* verb = field[0];
  printf("step %s\n", original);
  fflush(stdout);
  if (!strcmp(verb, "dialog")) {
    g_dialog = WaitForWindow(atoi(field[1]), nullptr, nullptr);
    if (!g_dialog) Fail(original, "no dialog appeared");
  } else if (!strcmp(verb, "about")) {
    wchar_t item[512];
    ExpandText(field[1], item, 512);
    const wchar_t* caption = item[0] == L'&' ? item + 1 : item;
    g_about = WaitForWindow(IDOK, caption, g_dialog);
    if (!g_about) Fail(original, "no about box with that caption");
  } else if (!strcmp(verb, "gone")) {
    const DWORD start = GetTickCount();
    while (g_about && IsWindow(g_about) && IsWindowVisible(g_about) && GetTickCount() - start < kWaitMs) Sleep(50);
    if (g_about && IsWindow(g_about) && IsWindowVisible(g_about)) Fail(original, "the about box is still open");
    g_about = nullptr;
  } else if (!strcmp(verb, "nowindow")) {
    ExpectNoWindow(original);
  } else if (!g_dialog && strcmp(verb, "exit") && strcmp(verb, "msgbox")) {
    Fail(original, "no dialog to work on");
  } else if (!strcmp(verb, "caption")) {
    Expect([&](bool report) { return CheckText(original, g_dialog, field[1], report); });
  } else if (!strcmp(verb, "text")) {
    if (HWND c = Control(original, atoi(field[1])))
      Expect([&](bool report) { return CheckText(original, c, field[2], report); });
  } else if (!strcmp(verb, "shown")) {
    if (HWND c = Control(original, atoi(field[1]))) {
      const bool want = atoi(field[2]) != 0;
      Expect([&](bool report) {
        if ((IsWindowVisible(c) != FALSE) == want) return true;
        if (report) Fail(original, "visibility is not %d", want);
        return false;
      });
    }
  } else if (!strcmp(verb, "icon")) {
    if (HWND c = Control(original, atoi(field[1]))) {
      Expect([&](bool report) {
        DWORD_PTR icon = 0;
        SendMessageTimeoutW(c, STM_GETICON, 0, 0, SMTO_BLOCK, kWaitMs, &icon);
        if (!icon) {
          if (report) Fail(original, "no icon");
          return false;
        }
        if (!field[2]) return true;
        int green, red;
        CountColours(c, &green, &red);
        const bool wantGreen = !strcmp(field[2], "green");
        const int wanted = wantGreen ? green : red, other = wantGreen ? red : green;
        // A quarter of the static at least, and hardly any of the other.
        RECT r = WindowRect(c);
        const int area = (r.right - r.left) * (r.bottom - r.top);
        if (wanted * 4 >= area && other * 20 < wanted) return true;
        if (report) Fail(original, "%d green and %d red pixels of %d, want mostly %s", green, red, area, field[2]);
        return false;
      });
    }
  } else if (!strcmp(verb, "compact")) {
    const bool compact = atoi(field[1]) != 0;
    Expect([&](bool report) { return CheckCompact(original, compact, report); });
  } else if (!strcmp(verb, "click")) {
    if (HWND c = Control(original, atoi(field[1]))) PostMessageW(c, BM_CLICK, 0, 0);
  } else if (!strcmp(verb, "key")) {
    PostKey(original, static_cast<UINT>(strtoul(field[1], nullptr, 0)));
  } else if (!strcmp(verb, "sysmenu")) {
    ChooseLastSystemMenuItem(original);
  } else if (!strcmp(verb, "sys")) {
    PostMessageW(g_dialog, WM_SYSCOMMAND, strtoul(field[1], nullptr, 0), 0);
  } else if (!strcmp(verb, "close")) {
    PostMessageW(g_dialog, WM_CLOSE, 0, 0);
  } else if (!strcmp(verb, "msgbox")) {
    HWND box = WaitForWindow(kMsgBoxTextId, nullptr, nullptr);
    if (!box) return Fail(original, "no message box appeared");
    CheckText(original, GetDlgItem(box, kMsgBoxTextId), field[1], true);
    if (field[2]) CheckText(original, box, field[2], true);
    Snap(original, box, "message_box");
    HWND ok = GetDlgItem(box, IDOK);
    PostMessageW(ok ? ok : GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
  } else if (!strcmp(verb, "snap")) {
    Snap(original, g_about ? g_about : g_dialog, field[1]);
  } else if (!strcmp(verb, "exit")) {
    if (WaitForSingleObject(g_process.hProcess, kWaitMs) != WAIT_OBJECT_0) {
      Fail(original, "the process did not end");
      TerminateProcess(g_process.hProcess, 1);
      return;
    }
    DWORD code = 0;
    GetExitCodeProcess(g_process.hProcess, &code);
    printf("  process ended, status %lu\n", code);
    if (field[1] && code != strtoul(field[1], nullptr, 10)) Fail(original, "status %lu, want %s", code, field[1]);
  } else {
    Fail(original, "unknown step");
  }
}

// Wide text as UTF-8, for the steps and the messages.
char* Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  char* bytes = static_cast<char*>(malloc(size > 0 ? size : 1));
  if (size <= 0 || WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, size, nullptr, nullptr) != size) bytes[0] = '\0';
  return bytes;
}

}  // namespace

// Wide arguments, so that the program's path and its command line may hold
// any character, whatever the system's code page.
int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: e2e_driver <tolvane.exe> <picture dir> [args|<command line>] <step>...\n");
    return 2;
  }
  int firstStep = 3;
  static wchar_t commandLine[4096];
  const size_t room = sizeof commandLine / sizeof commandLine[0] - 1;
  _snwprintf(commandLine, room, L"\"%ls\"", argv[1]);
  const bool glued = !wcsncmp(argv[3], L"glued|", 6);
  if (glued || !wcsncmp(argv[3], L"args|", 5)) {
    _snwprintf(commandLine, room, glued ? L"\"%ls\"%ls" : L"\"%ls\" %ls", argv[1], wcschr(argv[3], L'|') + 1);
    printf("command line: %s\n", Utf8(commandLine));
    firstStep = 4;
  }
  g_pictureDir = Utf8(argv[2]);
  const char* program = Utf8(argv[1]);
  g_resources = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!g_resources) {
    fprintf(stdout, "FAIL cannot read the resources of %s\n", program);
    return 1;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessW(argv[1], commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &g_process)) {
    fprintf(stdout, "FAIL cannot start %s: %lu\n", program, GetLastError());
    return 1;
  }
  for (int i = firstStep; i < argc; ++i) RunStep(Utf8(argv[i]));
  if (WaitForSingleObject(g_process.hProcess, 0) != WAIT_OBJECT_0) {
    Fail("end", "the process is still running");
    TerminateProcess(g_process.hProcess, 1);
  }
  CloseHandle(g_process.hThread);
  CloseHandle(g_process.hProcess);
  printf(g_failures ? "FAILED (%d)\n" : "PASSED\n", g_failures);
  return g_failures ? 1 : 0;
}
