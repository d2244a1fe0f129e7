// Who makes the tool: the texts the version block and the about box share.
// Plain #defines of 8-bit literals, read by the resource compiler and by the
// C++ compiler alike. The version numbers are the project's, configured into
// tolvane_version.h.
#pragma once

#define TV_TOOL_NAME "Velmora DNS Repair Tool"
#define TV_COMPANY_NAME "Velmora Software"
#define TV_LEGAL_NOTICE "(C) 2012 Velmora Software"
#define TV_PRODUCT_FAMILY "Velmora Security Tools"
#define TV_SUPPORT_PAGE "https://www.velmora.example/chkdnsinf.asp"

#define TV_EXE_NAME "tolvane.exe"
