// The main dialog: the verdict, the repair and its outcome.
#pragma once

#include "platform/afx/afx.h"
#include "resources/resource.h"

class CCorvixDlg : public CDialog {
 public:
  // affected: the scan's verdict; nonzero means affected.
  explicit CCorvixDlg(int bAffected);
  ~CCorvixDlg() override;

  enum { IDD = IDD_CORVIX_DIALOG };

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnBnClickedAction();
  afx_msg void OnBnClickedCancel();
  afx_msg void OnClose();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  DECLARE_MESSAGE_MAP()

 private:
  // Loads a string of the executable into a buffer of 260 units.
  void LoadText(UINT nID, WCHAR* buffer) const;
  HICON StatusIcon(UINT nIconID) const;
  void ReleaseStatusIcons();
  void ApplyCompactLayout(const RECT& rcWindow);

  HICON m_hIcon;
  int m_bAffected;
  HINSTANCE m_hInstance = nullptr;
  HICON m_hIconRedCross = nullptr;
  HICON m_hIconGreenCheck = nullptr;
  CStatic m_stStatusText;
  CStatic m_stStatusIcon;
  CButton m_btnCancel;
  CButton m_btnAction;
  CFont m_fontBold;
  CStatic m_stImportantLabel;
  CStatic m_stNoteText;
  CStatic m_stNoteLabel;
  CStatic m_stDisclaimerText;
};

// Makes the bold label font from the label's current font and attaches it to
// the font object; false when no font was made.
bool CreateBoldLabelFont(CStatic* pLabel, CFont* pFont);
