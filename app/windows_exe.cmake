# Properties only the Windows executable has: a GUI program that Windows 2000
# loads (subsystem and OS version 5.0 for x86), terminal-server aware, ASLR
# and DEP, resources (manifest, version block) inside, and no DLL beyond the
# system's: the GCC and C++ runtimes are linked in, and the parts of them that
# would link the exception runtime are replaced (platform/win/). The
# bytes depend on the sources alone, not on when or where they were built.
if(TARGET tolvane)
  target_link_libraries(tolvane PRIVATE tolvane_cxx_runtime tolvane_resources tolvane_afx_entry)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(TV_SUBSYSTEM_MINOR 0)
  else()
    # 64-bit Windows starts at 5.2.
    set(TV_SUBSYSTEM_MINOR 2)
  endif()
  target_link_options(tolvane PRIVATE
    -static -static-libgcc -static-libstdc++ -s
    -Wl,--gc-sections
    -Wl,--major-subsystem-version,5 -Wl,--minor-subsystem-version,${TV_SUBSYSTEM_MINOR}
    -Wl,--major-os-version,5 -Wl,--minor-os-version,${TV_SUBSYSTEM_MINOR}
    -Wl,--tsaware -Wl,--dynamicbase -Wl,--nxcompat
    # The same commit builds the same bytes anywhere, any time: no link time
    # in the header (0, which Windows ignores in an executable that binds no
    # imports; the commit's date would tie the bytes to git metadata, which
    # an exported tree lacks), so the checksum ld writes is a function of the
    # code alone.
    -Wl,--no-insert-timestamp)

  # The check that reads these back from the file: tests/windows_exe.cmake.
  set(TOLVANE_SUBSYSTEM_MINOR ${TV_SUBSYSTEM_MINOR} CACHE INTERNAL "minor subsystem version of tolvane.exe")
endif()
