// Kernel32's files by handle, for the build without Windows: creating or
// opening a file, writing, flushing and closing it, the attributes of a path
// and its full form. Paths take the shape described in posix_path.h.
//
// A handle stands for one POSIX descriptor and is valid from the create that
// returned it until its close: any other value, a closed handle included,
// fails with ERROR_INVALID_HANDLE. POSIX has no share modes, so the share mode
// given is accepted and not enforced.
#pragma once

#include "platform/linux/wintypes.h"

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))

#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL
#define FILE_APPEND_DATA 0x00000004UL

#define FILE_SHARE_READ 0x00000001UL
#define FILE_SHARE_WRITE 0x00000002UL
#define FILE_SHARE_DELETE 0x00000004UL

#define CREATE_NEW 1UL
#define CREATE_ALWAYS 2UL
#define OPEN_EXISTING 3UL
#define OPEN_ALWAYS 4UL
#define TRUNCATE_EXISTING 5UL

#define FILE_ATTRIBUTE_READONLY 0x00000001UL
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010UL
#define FILE_ATTRIBUTE_NORMAL 0x00000080UL
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000UL

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED OVERLAPPED, *LPOVERLAPPED;

// Both widths open alike. Access: GENERIC_READ, GENERIC_WRITE and
// FILE_APPEND_DATA, in any mix; append-only access writes at the end of the
// file whoever wrote last, as on Windows. Every disposition, with
// ERROR_ALREADY_EXISTS as the last error when OPEN_ALWAYS or CREATE_ALWAYS
// found the file; an existing name of any kind, a dangling symbolic link
// included, fails CREATE_NEW with ERROR_FILE_EXISTS. Flags:
// FILE_ATTRIBUTE_NORMAL and FILE_FLAG_OPEN_REPARSE_POINT, with which no
// symbolic link is followed. A folder does not open (ERROR_ACCESS_DENIED: it
// would need backup semantics on Windows). Other rights, flags, security
// attributes or a template fail with ERROR_INVALID_PARAMETER. A new file may
// be written by its owner only.
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// Synchronous only (no OVERLAPPED, so the count of bytes written must be
// asked for): every byte is written or the call fails, with the count written
// so far. A write that makes no progress fails as a full disk; one through a
// handle without a right to write fails with ERROR_ACCESS_DENIED.
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
BOOL WINAPI FlushFileBuffers(HANDLE hFile);
// The handle is gone whatever the close reports, as on Windows.
BOOL WINAPI CloseHandle(HANDLE hObject);
DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);
DWORD WINAPI GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer,
                              LPWSTR* lpFilePart);
