#include "app/corvix_app.h"

#include "app/command_line_start.h"
#include "detect/system_dns_scan.h"
#include "resources/resource.h"
#include "ui/corvix_dlg.h"

BEGIN_MESSAGE_MAP(CCorvixApp, CWinApp)
  ON_COMMAND(ID_HELP, &CCorvixApp::OnHelp)
END_MESSAGE_MAP()

CCorvixApp::CCorvixApp() : CWinApp(nullptr) {}

CCorvixApp::~CCorvixApp() = default;

CCorvixApp theApp;

BOOL CCorvixApp::InitInstance() {
  // A script or a management system starts the program with switches, and
  // waits for its exit code: no window, nothing that waits for a person.
  m_nExitCode = 0;
  if (tv::StartFromCommandLine(&m_nExitCode)) return FALSE;

  INITCOMMONCONTROLSEX initCtrls;
  initCtrls.dwSize = sizeof(initCtrls);
  initCtrls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&initCtrls);

  CWinApp::InitInstance();

  SetRegistryKey(L"Local AppWizard-Generated Applications");

  int affected = 0;
  if (CheckSystemDnsServers(&affected) != 0) {
    CCorvixDlg dlg(affected);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
  } else {
    HMODULE hInstance = ::GetModuleHandleW(nullptr);
    if (hInstance != nullptr) {
      WCHAR text[260];
      WCHAR caption[260];
      ::LoadStringW(hInstance, IDS_REPAIR_FAILED, text, 260);
      ::LoadStringW(hInstance, IDS_APP_TITLE, caption, 260);
      ::MessageBoxW(nullptr, text, caption, MB_ICONERROR | MB_OK);
    }
  }
  // The program's whole life runs in here: no message loop follows.
  return FALSE;
}

int CCorvixApp::ExitInstance() {
  CWinApp::ExitInstance();
  return m_nExitCode;
}
