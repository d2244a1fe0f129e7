# The scripted run (command line, exit code, log line) apart from start-up,
# so that its tests need no window system. The repair is reached through its
# slot, as from the dialogs, so that tests can put their own in.
add_library(tolvane_script STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/command_line.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/code_page_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/script_outcome.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/log_line.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/run_log.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/summary_line.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/summary_output.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/scripted_run.cpp
)
target_link_libraries(tolvane_script PUBLIC tolvane_repair tolvane_backup_location tolvane_dns_choice tolvane_detect
                                            tolvane_platform
                                    PRIVATE tolvane_version)

# The process entry, an object so that the link keeps it (the C runtime asks
# for WinMain only after the libraries have been searched), and apart so that
# tests bring their own.
if(WIN32)
  add_library(tolvane_entry OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/winmain_win.cpp)
else()
  add_library(tolvane_entry OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/winmain_qt.cpp)
endif()
target_link_libraries(tolvane_entry PUBLIC tolvane_afx tolvane_loader tolvane_detect)

# The application object and its start-up (the dialogs, or what the command
# line asks for), and the executable `tolvane`. On Windows, windows_exe.cmake
# adds the resources and the executable's properties.
set(TOLVANE_APP_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/corvix_app.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/command_line_start.cpp
  CACHE INTERNAL "the sources of the application object and its start-up")

if(WIN32)
  add_executable(tolvane WIN32 ${TOLVANE_APP_SOURCES})
  target_link_libraries(tolvane PRIVATE tolvane_ui tolvane_script tolvane_repair tolvane_detect tolvane_sysinfo tolvane_afx)
else()
  # No Qt in the executable: the window system is a module beside it,
  # loaded with the first window (platform/linux/window_module.cpp), so that
  # a scripted run starts as fast as a plain command. The module binds to
  # the executable's system-call tables, dialog framework and resources,
  # which therefore exist once: the executable exports its symbols.
  add_executable(tolvane ${TOLVANE_APP_SOURCES})
  target_link_libraries(tolvane PRIVATE tolvane_entry tolvane_window_module
    tolvane_ui tolvane_script tolvane_repair tolvane_detect tolvane_sysinfo tolvane_afx)
  set_target_properties(tolvane PROPERTIES ENABLE_EXPORTS ON)

  # The module: the window system drawn with Qt and its icons, in the
  # executable's folder, where the program looks for it and nowhere else.
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_library(tolvane_qt MODULE $<TARGET_OBJECTS:tolvane_window_qt> $<TARGET_OBJECTS:tolvane_icons>)
  target_link_libraries(tolvane_qt PRIVATE Qt6::Widgets)
  add_dependencies(tolvane tolvane_qt)
endif()
