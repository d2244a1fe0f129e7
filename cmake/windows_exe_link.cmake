# How the Windows executables are linked: GUI programs that Windows 2000
# loads (subsystem and OS version 5.0 for x86), terminal-server aware, ASLR
# and DEP, with the GCC and C++ runtimes linked in, so they need no DLL
# beyond the system's. The bytes depend on the sources alone, not on when or
# where they were built.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(TV_SUBSYSTEM_MINOR 0)
else()
  # 64-bit Windows starts at 5.2.
  set(TV_SUBSYSTEM_MINOR 2)
endif()
# The check that reads these back from the file: tests/windows_exe.cmake.
set(TOLVANE_SUBSYSTEM_MINOR ${TV_SUBSYSTEM_MINOR} CACHE INTERNAL "minor subsystem version of tolvane.exe")

# tolvane_link_as_shipped(<target>): the shipping exe's link, for it and for
# what is measured against it.
function(tolvane_link_as_shipped target)
  target_link_options(${target} PRIVATE
    -static -static-libgcc -static-libstdc++ -s
    # The whole program in one partition: split into several, GCC 12's
    # link-time optimisation for Windows stops with an internal error
    # (binds_to_current_def_p) on a symbol another partition defines.
    -flto-partition=one
    -Wl,--gc-sections
    -Wl,--major-subsystem-version,5 -Wl,--minor-subsystem-version,${TOLVANE_SUBSYSTEM_MINOR}
    -Wl,--major-os-version,5 -Wl,--minor-os-version,${TOLVANE_SUBSYSTEM_MINOR}
    -Wl,--tsaware -Wl,--dynamicbase -Wl,--nxcompat
    # The same commit builds the same bytes anywhere, any time: no link time
    # in the header (0, which Windows ignores in an executable that binds no
    # imports; the commit's date would tie the bytes to git metadata, which
    # an exported tree lacks), so the checksum ld writes is a function of the
    # code alone.
    -Wl,--no-insert-timestamp)
endfunction()
