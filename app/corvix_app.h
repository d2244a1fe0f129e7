// The application object: start-up runs the scan, then the main dialog or
// the failure message box; or, with a command line, a scripted run whose
// exit code the process ends with.
#pragma once

#include "platform/afx/afx.h"

class CCorvixApp : public CWinApp {
 public:
  CCorvixApp();
  ~CCorvixApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  DECLARE_MESSAGE_MAP()

 private:
  // The exit code of a scripted run; 0 after the dialog.
  int m_nExitCode = 0;
};

extern CCorvixApp theApp;
