// Files for the build without Windows: creating, writing, moving and deleting
// files through Kernel32's functions, and the executable's own path, over
// POSIX.
//
// Paths are presented the Windows way. GetModuleFileNameA reports the
// executable as "Z:" followed by its POSIX path with every '/' turned into
// '\\' (Wine's view of the root), e.g. "Z:\\opt\\tolvane\\tolvane". The file
// functions accept such a path back, and plain POSIX paths too: a leading "Z:"
// (either case) stands for the root and every '\\' is read as '/'. A path on
// any other drive letter names nothing here and fails as a missing path. As
// the 8-bit functions of Windows do, they refuse a path of MAX_PATH characters
// or more.
//
// A file handle stands for one POSIX descriptor. POSIX has no share modes, so
// the share mode CreateFileA is given is accepted and not enforced.
#pragma once

#include "platform/linux/wintypes.h"

#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_NOT_SAME_DEVICE 17L
#define ERROR_HANDLE_DISK_FULL 39L
#define ERROR_FILE_EXISTS 80L
#define ERROR_DISK_FULL 112L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_IO_DEVICE 1117L

#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL
#define FILE_SHARE_READ 0x00000001UL
#define CREATE_NEW 1UL
#define FILE_ATTRIBUTE_NORMAL 0x00000080UL
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000UL
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// Only what the program asks for: a new file (CREATE_NEW) for writing, with
// FILE_ATTRIBUTE_NORMAL and FILE_FLAG_OPEN_REPARSE_POINT; anything else fails
// with ERROR_INVALID_PARAMETER. An existing name of any kind, a dangling
// symbolic link included, fails with ERROR_FILE_EXISTS.
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                          DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                          HANDLE hTemplateFile);
// Synchronous only (no OVERLAPPED): every byte is written or the call fails,
// with the count written so far.
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
BOOL WINAPI FlushFileBuffers(HANDLE hFile);
BOOL WINAPI CloseHandle(HANDLE hObject);
// Never replaces: an existing new name fails with ERROR_ALREADY_EXISTS. A
// symbolic link is moved itself, not what it points to.
BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);
BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
