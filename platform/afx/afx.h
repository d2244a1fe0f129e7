// The dialog framework: a small layer in the shape the program's dialogs are
// written against (application object, modal dialogs, control wrappers, fonts,
// message maps, control binding). The window operations underneath are the
// Win32 ones: the real API on Windows, our Qt-drawn stand-ins elsewhere. What
// differs between the two is only how a dialog is created from its template
// and how its modal loop runs (dialog_win.cpp, dialog_qt.cpp).
#pragma once

#include <string>

#include "platform/win32.h"

#ifndef afx_msg
#define afx_msg
#endif

// The framework's help command.
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

class CCmdTarget;
class CWnd;
class CDataExchange;
class CDialog;

// ---------------------------------------------------------------------------
// Message maps.
//
// An entry matches a message (or, for WM_COMMAND, a control id and
// notification code) and holds a small thunk that unpacks the parameters and
// calls the member handler; the thunk is generated inside the class's own map
// function, so protected handlers are reachable without casts of member
// pointers.
typedef LRESULT (*AFX_THUNK)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // 0 ends the table
  UINT nCode;     // WM_COMMAND: the notification code
  UINT nID;       // WM_COMMAND: the control or command id
  AFX_THUNK pfnThunk;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Each entry macro is laid out as the table row it makes.
// clang-format off
#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  const AFX_MSGMAP* GetMessageMap() const override;  \
                                                     \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                               \
    using ThisClass [[maybe_unused]] = theClass;                                  \
    typedef baseClass TheBaseClass;                                               \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                 \
  {0, 0, 0, nullptr}};                                                    \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, \
                                        &_messageEntries[0]};             \
  return &messageMap;                                                     \
  }

#define AFX_TARGET(t) static_cast<ThisClass*>(t)

#define ON_COMMAND(id, memberFxn)                                   \
  {WM_COMMAND, 0, static_cast<UINT>(id),                            \
   [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                   \
     (AFX_TARGET(t)->*(memberFxn))();                               \
     return 0;                                                      \
   }},

#define ON_BN_CLICKED(id, memberFxn)                                \
  {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id),                   \
   [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                   \
     (AFX_TARGET(t)->*(memberFxn))();                               \
     return 0;                                                      \
   }},

#define ON_WM_SYSCOMMAND()                                          \
  {WM_SYSCOMMAND, 0, 0,                                             \
   [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {               \
     AFX_TARGET(t)->OnSysCommand(static_cast<UINT>(w), l);          \
     return 0;                                                      \
   }},

#define ON_WM_PAINT()                                               \
  {WM_PAINT, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {   \
     AFX_TARGET(t)->OnPaint();                                      \
     return 0;                                                      \
   }},

#define ON_WM_QUERYDRAGICON()                                       \
  {WM_QUERYDRAGICON, 0, 0,                                          \
   [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                   \
     return reinterpret_cast<LRESULT>(AFX_TARGET(t)->OnQueryDragIcon()); \
   }},

#define ON_WM_CLOSE()                                               \
  {WM_CLOSE, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {   \
     AFX_TARGET(t)->OnClose();                                      \
     return 0;                                                      \
   }},

#define ON_WM_HELPINFO()                                            \
  {WM_HELPINFO, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT { \
     return AFX_TARGET(t)->OnHelpInfo(reinterpret_cast<HELPINFO*>(l)); \
   }},

// clang-format on

class CCmdTarget {
 public:
  virtual ~CCmdTarget();
  // Finds the handler for a message in this object's map chain and calls it.
  // Returns FALSE when no entry matched.
  BOOL OnCmdMsgMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// ---------------------------------------------------------------------------
// A growable wide string, enough for loading resources and reading captions.
class CString {
 public:
  CString() = default;
  CString(LPCWSTR text) : m_text(text ? text : L"") {}  // NOLINT: implicit, as the framework's
  // Loads a string resource of the running executable; FALSE when absent.
  BOOL LoadString(UINT nID);
  bool IsEmpty() const { return m_text.empty(); }
  operator LPCWSTR() const { return m_text.c_str(); }  // NOLINT
  const std::wstring& str() const { return m_text; }
  std::wstring& str() { return m_text; }

 private:
  std::wstring m_text;
};

// ---------------------------------------------------------------------------
class CFont {
 public:
  CFont() = default;
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;
  BOOL CreateFontIndirect(const LOGFONTW* lpLogFont);
  BOOL DeleteObject();
  HFONT GetSafeHandle() const { return m_hObject; }
  int GetLogFont(LOGFONTW* pLogFont) const;
  // A temporary wrapper for a font handle someone else owns.
  static CFont* FromHandle(HFONT hFont);

  HFONT m_hObject = nullptr;
};

class CMenu {
 public:
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
  static CMenu* FromHandle(HMENU hMenu);

  HMENU m_hMenu = nullptr;
};

// ---------------------------------------------------------------------------
class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  // The wrapper object bound to a window, or null.
  static CWnd* FromHandlePermanent(HWND hWnd);
  // Binds this wrapper to a window (FALSE when it is bound already or the
  // window is bound to another wrapper), and undoes that.
  BOOL Attach(HWND hWndNew);
  HWND Detach();

  void SetWindowText(LPCWSTR lpszString);
  void GetWindowText(CString& rString) const;
  BOOL ShowWindow(int nCmdShow);
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ScreenToClient(LPRECT lpRect) const;
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  CMenu* GetSystemMenu(BOOL bRevert) const;
  BOOL IsIconic() const;
  CFont* GetFont() const;
  int MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption = nullptr, UINT nType = MB_OK);

  // Called by the modal loop for every message before it is dispatched;
  // TRUE consumes the message.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Every message for the window comes here: the message map first, then the
  // default processing.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  // The window procedure a backend replaced with AfxWndProc when it
  // subclassed the window; Default() hands messages to it. Null: the
  // default processing is DefWindowProcW's.
  WNDPROC m_pfnSuper = nullptr;

 protected:
  // The default processing of the message being handled.
  LRESULT Default();
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnClose();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

 private:
  // The message WindowProc is handling, for Default().
  const MSG* m_pCurrentMsg = nullptr;
};

class CStatic : public CWnd {
 public:
  HICON SetIcon(HICON hIcon);
};

class CButton : public CWnd {};

// ---------------------------------------------------------------------------
class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
};

// Binds a wrapper object to the dialog's control with the given id.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Creates the dialog from its template, runs it modally and returns the
  // result given to EndDialog (-1 when the dialog could not be created).
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(LPCWSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  void SetRegistryKey(LPCWSTR lpszRegistryKey);
  HICON LoadIcon(UINT nIDResource) const;

  CWnd* m_pMainWnd = nullptr;
  LPCWSTR m_pszAppName;
  LPCWSTR m_pszRegistryKey = nullptr;

 protected:
  afx_msg void OnHelp();

  DECLARE_MESSAGE_MAP()
};

// The one application object of the process.
CWinApp* AfxGetApp();
// The module whose resources the program uses (the running executable).
HINSTANCE AfxGetResourceHandle();

// For the backends (dialog_win.cpp, dialog_qt.cpp).
//
// The window procedure of every window the framework creates or subclasses:
// hands the message to the bound wrapper's WindowProc, or to DefWindowProcW
// when no wrapper is bound.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The modal loop's first look at a message: PreTranslateMessage of the
// wrappers bound to the message's window and its parents, up to and
// including hWndStop. TRUE: the message is consumed.
BOOL AfxPreTranslateMessage(HWND hWndStop, MSG* pMsg);
// Unbinds the wrappers of a window and of its children; called before the
// window goes away.
void AfxForgetWindow(HWND hWnd);
// The dialog whose modal loop runs innermost, or null.
CDialog* AfxGetModalDialog();
void AfxPushModalDialog(CDialog* pDialog);
void AfxPopModalDialog();

// The framework's entry: runs the application object's InitInstance and, were
// it to return TRUE, the message loop; then ExitInstance.
int AfxWinMain(int argc, char** argv);
