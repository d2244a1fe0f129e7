// Where the process looks for the DLLs that it, or a system library on its
// behalf, loads by bare name.
#pragma once

// Takes the folders other programs can write to out of that search, as far as
// the system allows. The program runs elevated and is typically started from
// such a folder (Downloads, a USB stick, a share); a DLL planted there by name
// (dnsapi.dll, version.dll, uxtheme.dll ...) would run with its rights when
// IP Helper, COM or the theme engine asked for it. Called first thing in the
// process entry, before any library is loaded at run time.
//   - kernel32 has SetDefaultDllDirectories (Windows 8 and later; Vista and 7
//     with KB2533623): only the system directory is searched from then on;
//   - else it has SetDllDirectoryW (XP SP1 and later): the current directory
//     leaves the search, the program's own folder stays in it;
//   - else (Windows 2000) the search stays as the system made it.
// A SetDefaultDllDirectories that refuses the call is treated as missing:
// the fallback still takes the current directory out.
void RestrictDllSearch();

// Whether the loader can be told to search the system directory only: the
// LOAD_LIBRARY_SEARCH_ flags of LoadLibraryExW came with SetDefaultDllDirectories
// in the same update, so kernel32 is asked for that function, afresh at every
// call.
bool LoaderSearchesSystemDirectoryOnly();
