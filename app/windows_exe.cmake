# Properties only the Windows executable has: resources (manifest, version
# block) inside, linked as cmake/windows_exe_link.cmake says, and the parts
# of the C++ runtime that would link the exception runtime replaced
# (platform/win/).
if(TARGET tolvane)
  target_link_libraries(tolvane PRIVATE tolvane_cxx_runtime tolvane_resources tolvane_entry)
  tolvane_link_as_shipped(tolvane)
endif()
