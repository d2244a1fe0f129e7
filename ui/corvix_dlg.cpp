#include "ui/corvix_dlg.h"

#include "repair/perform_repair.h"
#include "sysinfo/windows_edition.h"
#include "ui/about_dlg.h"
#include "ui/dialog_views.h"

namespace {

constexpr int kTextBufferSize = 260;
constexpr int kStatusIconSize = 48;

// The screen's device context, released on every way out.
class ScreenDc {
 public:
  ScreenDc() : m_hDC(::GetDC(nullptr)) {}
  ~ScreenDc() {
    if (m_hDC != nullptr) ::ReleaseDC(nullptr, m_hDC);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return m_hDC; }

 private:
  HDC m_hDC;
};

}  // namespace

BEGIN_MESSAGE_MAP(CCorvixDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_ACTION_BUTTON, &CCorvixDlg::OnBnClickedAction)
  ON_BN_CLICKED(IDC_CANCEL_BUTTON, &CCorvixDlg::OnBnClickedCancel)
  ON_WM_CLOSE()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CCorvixDlg::CCorvixDlg(int bAffected) : CDialog(IDD_CORVIX_DIALOG, nullptr) {
  m_hIcon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
  m_bAffected = bAffected;
}

CCorvixDlg::~CCorvixDlg() = default;

void CCorvixDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STATUS_TEXT, m_stStatusText);
  DDX_Control(pDX, IDC_STATUS_ICON, m_stStatusIcon);
  DDX_Control(pDX, IDC_ACTION_BUTTON, m_btnAction);
  DDX_Control(pDX, IDC_CANCEL_BUTTON, m_btnCancel);
  DDX_Control(pDX, IDC_IMPORTANT_LABEL, m_stImportantLabel);
  DDX_Control(pDX, IDC_NOTE_TEXT, m_stNoteText);
  DDX_Control(pDX, IDC_NOTE_LABEL, m_stNoteLabel);
  DDX_Control(pDX, IDC_DISCLAIMER_TEXT, m_stDisclaimerText);
}

void CCorvixDlg::LoadText(UINT nID, WCHAR* buffer) const {
  if (::LoadStringW(m_hInstance, nID, buffer, kTextBufferSize) <= 0) buffer[0] = L'\0';
}

// The status icons are shared icons: the system's icon cache owns them and
// forbids DestroyIcon on them. Releasing them means letting go of the
// handles, which the dialog does wherever it stops needing them.
HICON CCorvixDlg::StatusIcon(UINT nIconID) const {
  return nIconID == IDI_RED_CROSS ? m_hIconRedCross : m_hIconGreenCheck;
}

void CCorvixDlg::ReleaseStatusIcons() {
  m_hIconRedCross = nullptr;
  m_hIconGreenCheck = nullptr;
}

BOOL CCorvixDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  CMenu* pSysMenu = GetSystemMenu(FALSE);
  if (pSysMenu != nullptr) {
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    if (!strAboutMenu.IsEmpty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  m_hInstance = ::GetModuleHandleW(nullptr);
  if (m_hInstance == nullptr) {
    EndDialog(0);
    return FALSE;
  }
  m_hIconRedCross = static_cast<HICON>(::LoadImageW(m_hInstance, MAKEINTRESOURCEW(IDI_RED_CROSS), IMAGE_ICON,
                                                    kStatusIconSize, kStatusIconSize, LR_SHARED));
  if (m_hIconRedCross == nullptr) {
    EndDialog(0);
    return FALSE;
  }
  m_hIconGreenCheck = static_cast<HICON>(::LoadImageW(m_hInstance, MAKEINTRESOURCEW(IDI_GREEN_CHECK), IMAGE_ICON,
                                                      kStatusIconSize, kStatusIconSize, LR_SHARED));
  if (m_hIconGreenCheck == nullptr) {
    ReleaseStatusIcons();
    EndDialog(0);
    return FALSE;
  }

  // Posted, not sent: the labels change font when the modal loop runs.
  if (CreateBoldLabelFont(&m_stStatusText, &m_fontBold)) {
    const WPARAM font = reinterpret_cast<WPARAM>(m_fontBold.GetSafeHandle());
    m_stStatusText.PostMessage(WM_SETFONT, font, TRUE);
    m_stImportantLabel.PostMessage(WM_SETFONT, font, TRUE);
    m_stNoteLabel.PostMessage(WM_SETFONT, font, TRUE);
  }

  WCHAR text[kTextBufferSize];
  LoadText(IDS_APP_TITLE, text);
  SetWindowText(text);
  LoadText(IDS_NOTE_LABEL, text);
  m_stNoteLabel.SetWindowText(text);
  LoadText(IDS_REPLACE_NOTE, text);
  m_stNoteText.SetWindowText(text);

  RECT rcWindow;
  GetWindowRect(&rcWindow);

  LoadText(IDS_CANCEL_BUTTON, text);
  m_btnCancel.SetWindowText(text);

  const tv::ui::MainView view = tv::ui::InitialView(m_bAffected);
  if (view.compact) {
    m_stNoteLabel.ShowWindow(SW_HIDE);
    m_stNoteText.ShowWindow(SW_HIDE);
  }
  m_stStatusIcon.SetIcon(StatusIcon(view.iconId));
  LoadText(view.textId, text);
  m_stStatusText.SetWindowText(text);
  LoadText(view.actionTextId, text);
  m_btnAction.SetWindowText(text);
  if (view.compact) {
    m_btnCancel.ShowWindow(SW_HIDE);
    ApplyCompactLayout(rcWindow);
  }
  return TRUE;
}

void CCorvixDlg::ApplyCompactLayout(const RECT& rcWindow) {
  RECT rcButton;
  m_btnAction.GetWindowRect(&rcButton);
  ScreenToClient(&rcButton);
  const tv::ui::CompactLayout layout = tv::ui::ComputeCompactLayout(rcWindow, rcButton);
  SetWindowPos(nullptr, 0, 0, layout.dialogWidth, layout.dialogHeight, SWP_NOMOVE | SWP_NOZORDER);
  m_btnAction.MoveWindow(layout.buttonX, layout.buttonY, layout.buttonWidth, layout.buttonHeight, FALSE);
}

void CCorvixDlg::OnBnClickedAction() {
  CString caption;
  m_btnAction.GetWindowText(caption);
  WCHAR repairText[kTextBufferSize];
  LoadText(IDS_REPAIR_BUTTON, repairText);

  if (!tv::ui::IsRepairCaption(caption, repairText)) {
    ReleaseStatusIcons();
    OnOK();
    return;
  }

  if (g_repairCalls.PerformRepair() == 0) {
    WCHAR message[kTextBufferSize];
    WCHAR title[kTextBufferSize];
    LoadText(IDS_REPAIR_FAILED, message);
    LoadText(IDS_APP_TITLE, title);
    MessageBox(message, title, MB_ICONERROR | MB_OK);
    ReleaseStatusIcons();
    EndDialog(0);
    return;
  }

  m_stNoteLabel.ShowWindow(SW_HIDE);
  m_stNoteText.ShowWindow(SW_HIDE);
  m_btnAction.ShowWindow(SW_HIDE);
  m_btnCancel.ShowWindow(SW_HIDE);
  RECT rcWindow;
  GetWindowRect(&rcWindow);
  ApplyCompactLayout(rcWindow);
  m_btnAction.ShowWindow(SW_SHOWNORMAL);
  m_stStatusIcon.SetIcon(m_hIconGreenCheck);

  const tv::ui::MainView view = tv::ui::RepairedView(GetWindowsEditionCode());
  WCHAR message[kTextBufferSize];
  LoadText(view.textId, message);
  if (view.appendedTextId != 0) {
    WCHAR note[kTextBufferSize];
    LoadText(view.appendedTextId, note);
    tv::ui::AppendText(message, kTextBufferSize, note);
  }
  m_stStatusText.SetWindowText(message);
  WCHAR okText[kTextBufferSize];
  LoadText(view.actionTextId, okText);
  m_btnAction.SetWindowText(okText);
}

void CCorvixDlg::OnBnClickedCancel() {
  ReleaseStatusIcons();
  OnCancel();
}

void CCorvixDlg::OnClose() {
  ReleaseStatusIcons();
  CDialog::OnClose();
}

BOOL CCorvixDlg::PreTranslateMessage(MSG* pMsg) {
  // Neither Escape nor Enter may end the dialog: the verdict stays until the
  // user picks a button.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

void CCorvixDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
  } else {
    CDialog::OnSysCommand(nID, lParam);
  }
}

void CCorvixDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  PAINTSTRUCT paint;
  HDC hDC = ::BeginPaint(m_hWnd, &paint);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0);
  const int cxIcon = ::GetSystemMetrics(SM_CXICON);
  const int cyIcon = ::GetSystemMetrics(SM_CYICON);
  RECT rect;
  GetClientRect(&rect);
  const int x = (rect.right - rect.left - cxIcon + 1) / 2;
  const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
  ::DrawIcon(hDC, x, y, m_hIcon);
  ::EndPaint(m_hWnd, &paint);
}

HCURSOR CCorvixDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

BOOL CCorvixDlg::OnHelpInfo(HELPINFO*) { return TRUE; }

bool CreateBoldLabelFont(CStatic* pLabel, CFont* pFont) {
  ScreenDc screen;
  if (pLabel == nullptr || pFont == nullptr) return false;

  CFont* pCurrent = pLabel->GetFont();
  if (pCurrent == nullptr) return false;
  LOGFONTW logFont = {};
  pCurrent->GetLogFont(&logFont);

  const int dpiX = ::GetDeviceCaps(screen.get(), LOGPIXELSX);
  const int dpiY = ::GetDeviceCaps(screen.get(), LOGPIXELSY);
  logFont.lfHeight = tv::ui::BoldLabelHeight(dpiX, dpiY);
  logFont.lfWeight = FW_BOLD;
  logFont.lfUnderline = 0;
  unsigned char xpOrLater = 0;
  logFont.lfQuality = IsWindowsXpOrLater(&xpOrLater) && xpOrLater == 1 ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY;
  logFont.lfItalic = 0;
  logFont.lfWidth = 0;
  if (!tv::ui::CopyText(logFont.lfFaceName, LF_FACESIZE, L"Arial")) return false;

  return pFont->CreateFontIndirect(&logFont) != FALSE;
}
