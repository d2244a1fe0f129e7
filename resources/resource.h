// Identifiers of the program's resources. Plain #defines only: the resource
// compiler reads this file as well as the C++ compiler.
#pragma once

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_CORVIX_DIALOG 102

// Group icons.
#define IDR_MAINFRAME 128
#define IDI_GREEN_CHECK 132
#define IDI_RED_CROSS 133

// The about item the main dialog appends to its system menu. System commands
// keep their low four bits for the system, so the value is a multiple of 16.
#define IDM_ABOUTBOX 0x0010

// Strings.
#define IDS_ABOUTBOX 101
#define IDS_NOT_AFFECTED 102
#define IDS_AFFECTED 103
#define IDS_REPAIR_SUCCEEDED 104
#define IDS_REPAIR_BUTTON 105
#define IDS_OK_BUTTON 106
#define IDS_CANCEL_BUTTON 107
#define IDS_APP_TITLE 108
#define IDS_REPAIR_FAILED 109
#define IDS_REPLACE_NOTE 110
#define IDS_NOTE_LABEL 111
#define IDS_REBOOT_NOTE 112
// The usage of the switches, as each platform spells them.
#define IDS_USAGE 113
#define IDS_USAGE_LINUX 114

// Controls of the main dialog.
#define IDC_ACTION_BUTTON 1000
#define IDC_CANCEL_BUTTON 1001
#define IDC_STATUS_ICON 1002
#define IDC_STATUS_TEXT 1003
#define IDC_DISCLAIMER_TEXT 1004
#define IDC_IMPORTANT_LABEL 1005
#define IDC_NOTE_LABEL 1006
#define IDC_NOTE_TEXT 1007

// Controls of the about box; ids are unique per dialog only, so 1006 and 1007
// come back here with other names.
#define IDC_ABOUT_ICON 1006
#define IDC_ABOUT_NAME 1007
#define IDC_ABOUT_LEGAL 1008
