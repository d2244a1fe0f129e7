// The about box, opened from the main dialog's system menu.
#pragma once

#include "platform/afx/afx.h"
#include "resources/resource.h"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();
  ~CAboutDlg() override;

  enum { IDD = IDD_ABOUTBOX };

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  DECLARE_MESSAGE_MAP()

 private:
  CStatic m_stAboutIcon;
  CStatic m_stAboutName;
  CStatic m_stAboutLegal;
  CButton m_btnOk;
};
