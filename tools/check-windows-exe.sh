#!/usr/bin/env bash
# Reads the properties, imports and resources of a built tolvane.exe back
# from the file and fails on anything that differs from what the program
# ships with, on an import that Windows 2000 does not have, or on an import
# from a DLL that a copy beside the executable could stand in for.
#   tools/check-windows-exe.sh <tolvane.exe> <pointer size 4|8> <subsystem minor version> <import dlls> [imports]
# import dlls: the DLLs the executable may import from (check-exe-dlls.sh).
# imports: the reviewed list of every dll!function the executable may import,
# one per line, sorted, each perhaps followed by a note after '#' (why it is
# there and why Windows 2000 has it); any import that differs from it fails,
# so a new import is looked at once (does Windows 2000 have it?) before the
# list takes it in.
set -uo pipefail
# shellcheck source=tools/pe_fields.sh
. "$(dirname "$0")/pe_fields.sh"

exe=$1
pointer_size=$2
minor=$3
import_dlls=$4
reviewed_imports=${5:-}
if [ "$pointer_size" = 4 ]; then
  prefix=i686-w64-mingw32 format=pei-i386 arch=x86
else
  prefix=x86_64-w64-mingw32 format=pei-x86-64 arch='*'
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

headers=$("$prefix-objdump" -p "$exe") || { echo "FAIL: objdump cannot read $exe"; exit 1; }
header() { awk -v key="$1" '$1 == key { print $2; exit }' <<<"$headers"; }
expect_header() {
  local got
  got=$(header "$1")
  [ "$got" = "$2" ] || fail "$1 is '$got', want '$2'"
}

"$prefix-objdump" -f "$exe" | grep -q "file format $format" || fail "not a $format executable"
expect_header Subsystem 00000002
expect_header MajorSubsystemVersion 5
expect_header MinorSubsystemVersion "$minor"
expect_header MajorOSystemVersion 5
expect_header MinorOSystemVersion "$minor"
for flag in DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE; do
  grep -qw "$flag" <<<"$headers" || fail "DllCharacteristics lacks $flag"
done
# The same sources give the same bytes: no link time in the header, and the
# checksum filled in and right for these bytes (the sum of the file's 16-bit
# words with the carries folded back in, the checksum field counted as 0,
# plus the file's length).
pe=$(u32 "$exe" 60)
stamp=$(u32 "$exe" $((pe + 8)))
[ "$stamp" = 0 ] || fail "the header carries a link time ($stamp); the bytes would differ from build to build"
checksum_at=$((pe + 88))
summed=$(od -An -v -tu2 --endian=little -w2 "$exe" |
  awk -v skip=$((checksum_at / 2)) -v size="$(stat -c %s "$exe")" '
    NR - 1 != skip && NR - 1 != skip + 1 { s += $1; s = s % 65536 + int(s / 65536) }
    END { s = s % 65536 + int(s / 65536); print s + size }')
checksum=$(u32 "$exe" "$checksum_at")
[ "$checksum" = "$summed" ] || fail "PE checksum is $checksum, the file sums to $summed"

sections=$("$prefix-objdump" -h "$exe")
grep -q ' \.reloc ' <<<"$sections" || fail "no relocations: the image cannot move (ASLR)"
grep -q ' \.rsrc ' <<<"$sections" || fail "no resources"

# Imports, function by function: "dll function" a line. The DLLs
# themselves are check-exe-dlls.sh's.
imports=$(awk '
  /^\tDLL Name: / { dll = tolower($3); next }
  dll != "" && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print dll " " $3; next }
  /^ *$/ { dll = "" }' <<<"$headers")
# Functions these DLLs gained after Windows 2000 (the program looks up the
# few it needs at run time instead).
newer_functions="
  GetNativeSystemInfo IsWow64Process GetModuleHandleExA GetModuleHandleExW
  AddVectoredExceptionHandler RemoveVectoredExceptionHandler RtlCaptureContext
  RtlCaptureStackBackTrace EncodePointer DecodePointer InitializeSListHead
  InterlockedPushEntrySList InterlockedPopEntrySList FlsAlloc FlsFree FlsGetValue
  FlsSetValue GetTickCount64 InitializeSRWLock AcquireSRWLockExclusive
  AcquireSRWLockShared ReleaseSRWLockExclusive ReleaseSRWLockShared
  InitializeConditionVariable SleepConditionVariableCS SleepConditionVariableSRW
  WakeConditionVariable WakeAllConditionVariable InitOnceExecuteOnce
  InitOnceBeginInitialize InitOnceComplete GetSystemTimePreciseAsFileTime
  CreateEventExW CreateSemaphoreExW CreateMutexExW GetLogicalProcessorInformation
  SetThreadStackGuarantee GetProcessId GetThreadId SetDllDirectoryA SetDllDirectoryW
  SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory
  AttachConsole CreateActCtxW ActivateActCtx DeactivateActCtx ReleaseActCtx
  GetCurrentProcessorNumber GetSystemWow64DirectoryA GetSystemWow64DirectoryW
  Wow64DisableWow64FsRedirection Wow64RevertWow64FsRedirection
  GetFinalPathNameByHandleW CompareStringEx LCIDToLocaleName LocaleNameToLCID
  GetUserDefaultLocaleName K32GetModuleFileNameExW
  ___lc_codepage_func ___lc_handle_func ___mb_cur_max_func __iob_func
  _time64 _localtime64 _gmtime64 _mktime64 _ctime64 _ftime64 _fstat64 _stat64
  _wstat64 _findfirst64 _findnext64 _aligned_malloc _aligned_free _vscprintf
  _vscwprintf _strtoi64 _strtoui64 _wcstoi64 _get_output_format _set_output_format
  _create_locale _free_locale _configthreadlocale _set_invalid_parameter_handler
  _get_invalid_parameter_handler __acrt_iob_func
  SetProcessDPIAware GetWindowInfo"
while read -r dll fn; do
  [ "$pointer_size" = 4 ] || continue  # Windows 2000 exists for x86 only
  for newer in $newer_functions; do
    [ "$fn" = "$newer" ] && fail "imports $dll!$fn, which Windows 2000 lacks"
  done
done <<<"$imports"
[ -n "$imports" ] || fail "no import table found"
if ! dll_report=$("$(dirname "$0")/check-exe-dlls.sh" "$exe" "$import_dlls"); then
  fail "imports from a DLL that may not be imported by name:"
  echo "$dll_report"
fi
if [ -n "$reviewed_imports" ]; then
  actual=$(awk '{ print $1 "!" $2 }' <<<"$imports" | LC_ALL=C sort)
  # A line may carry a note after '#': why the import is there and why
  # Windows 2000 has it.
  if ! changes=$(diff <(sed 's/[[:space:]]*#.*$//; /^$/d' "$reviewed_imports" | LC_ALL=C sort) <(echo "$actual")); then
    fail "imports differ from the reviewed list $reviewed_imports (< only in the list, > only in the exe):"
    echo "$changes" | grep '^[<>]'
  fi
fi

# Resources, decompiled.
rc=$("$prefix-windres" -i "$exe" -O rc 2>/dev/null) || { fail "windres cannot read the resources"; rc=""; }
has() { grep -qF -- "$1" <<<"$rc" || fail "resources lack: $1"; }
has 'requestedExecutionLevel level=""requireAdministrator"" uiAccess=""false""'
has 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0"" processorArchitecture=""'"$arch"'"" publicKeyToken=""6595b64144ccf1df""'
has '1 VERSIONINFO'
has 'FILEVERSION 1, 0, 0, 1'
has 'PRODUCTVERSION 1, 0, 0, 1'
has 'FILEFLAGSMASK 0x3f'
has 'FILEOS 0x4'
has 'FILETYPE 0x1'
has 'BLOCK "040904e4"'
has 'VALUE "FileDescription", "DNS repair tool"'
has 'VALUE "FileVersion", "1.0.0.1"'
has 'VALUE "InternalName", "tolvane.exe"'
has 'VALUE "OriginalFilename", "tolvane.exe"'
has 'VALUE "ProductVersion", "1.0.0.1"'
has 'VALUE "Translation", 0x409, 1252'
for key in CompanyName LegalCopyright LegalTrademarks ProductName; do has "VALUE \"$key\", \""; done
has '100 DIALOGEX'
has '102 DIALOGEX'
has 'STYLE 0x80c800c8'
has 'STYLE 0x90ca00c8'
for icon in 128 132 133; do
  grep -A2 "^$icon 14 /\* RT_GROUP_ICON \*/" <<<"$rc" | grep -q "0, 1, 15," || fail "group icon $icon does not hold 15 images"
done
for id in $(seq 101 112); do grep -qE "^  $id, \"" <<<"$rc" || fail "no string $id"; done

# The size, with and without the resources.
size=$(stat -c %s "$exe")
rsrc=$(rsrc_bytes "$exe")
echo "size: $size bytes; resources $rsrc bytes; without resources $((size - rsrc)) bytes"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
