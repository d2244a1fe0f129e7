// The registry's types and constants for the build without Windows (the
// operations, its 16-bit functions: platform/linux/advapi32.inc).
//
// This build has no registry of its own: the only key is the predefined
// HKEY_LOCAL_MACHINE, which holds no subkeys and no values, so opening any
// path under it fails with ERROR_FILE_NOT_FOUND. A repair that needs the
// interfaces' settings therefore fails here instead of inventing them, and
// the check has no interface's setting to add to the resolvers it reads.
#pragma once

#include "platform/linux/wintypes.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002UL)))

#define KEY_ALL_ACCESS 0xF003FUL
#define KEY_READ 0x20019UL
#define REG_NONE 0UL
#define REG_SZ 1UL
#define REG_EXPAND_SZ 2UL
#define REG_BINARY 3UL
#define REG_DWORD 4UL
#define REG_MULTI_SZ 7UL
