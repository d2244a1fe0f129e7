# The scripted run: its command line, exit codes, log line and the run itself.
tolvane_add_gtests(command_line_test exit_codes_test script_outcome_test log_line_test summary_line_test summary_output_test
                   LIBS tolvane_script)
tolvane_add_gtests(scripted_run_test run_log_test LIBS tolvane_script tolvane_repair_double tolvane_repair_fakes
                   tolvane_version)
# Start-up with a command line links the window operations (the usage's
# message box on Windows) but must run without a QApplication.
tolvane_add_gtest(command_line_start_test
  SOURCES command_line_start_test.cpp ${PROJECT_SOURCE_DIR}/app/command_line_start.cpp
  LIBS tolvane_script tolvane_repair_double tolvane_user)
# Qt's application starts with the first window, not before: its own test
# draws off screen, and the program itself runs without any display.
add_executable(qt_application_test qt_application_test.cpp)
target_link_libraries(qt_application_test PRIVATE tolvane_user tolvane_icons tolvane_test_support GTest::gtest_main)
gtest_discover_tests(qt_application_test DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
add_test(NAME tolvane_command_line COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tolvane_command_line.sh $<TARGET_FILE:tolvane>)
set_tests_properties(tolvane_command_line PROPERTIES TIMEOUT 120)
# The program as linked: no Qt in the executable; the window module beside
# it bound to the executable's own tables and framework.
add_test(NAME tolvane_dynamic_links
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tolvane_dynamic_links.sh $<TARGET_FILE:tolvane> $<TARGET_FILE:tolvane_qt>)
# Its dialog, with the module loaded, on a display of its own (Xvfb).
add_test(NAME tolvane_dialog COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tolvane_dialog.sh $<TARGET_FILE:tolvane>)
set_tests_properties(tolvane_dynamic_links tolvane_dialog PROPERTIES TIMEOUT 90)
# The process entry itself, whose main makes its own QApplication: the test
# calls it under another name, with GoogleTest's plain main around it.
set(TV_ENTRY_SOURCE ${PROJECT_SOURCE_DIR}/app/winmain_qt.cpp)
tolvane_add_gtest(winmain_qt_test SOURCES winmain_qt_test.cpp ${TV_ENTRY_SOURCE} ${TOLVANE_APP_SOURCES}
                  LIBS tolvane_ui tolvane_script tolvane_detect tolvane_repair_double tolvane_user tolvane_icons
                       tolvane_afx)
set_source_files_properties(${TV_ENTRY_SOURCE} PROPERTIES COMPILE_DEFINITIONS main=TolvaneEntry)
