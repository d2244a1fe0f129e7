// Asks Windows whether each file's Authenticode signature holds, as the
// elevation prompt and SmartScreen do, and prints one verdict a line, in the
// order of the arguments: WinVerifyTrust's result in hex (0: it holds). No
// window, no revocation check, nothing fetched: the tests run offline.
//   win_verify_trust.exe <file>...
// windows.h first: the other two build on it.
#include <windows.h>

#include <softpub.h>
#include <wintrust.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  for (int i = 1; i < argc; ++i) {
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = argv[i];
    WINTRUST_DATA data = {};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The verification's state is released whatever the verdict.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    std::printf("0x%08lX\n", static_cast<unsigned long>(verdict));
  }
  return 0;
}
