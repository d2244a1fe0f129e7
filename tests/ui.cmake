# The dialogs and the dialog framework. The tests that show windows link the
# window system in (tolvane_user) and run headless (offscreen) with a
# QApplication of their own main, each with a time limit so that a window
# left open fails the test instead of hanging.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

# tolvane_add_qt_gtest(<name> SOURCES <files...> LIBS <targets...>)
function(tolvane_add_qt_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/support/qt_gtest_main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tolvane_user tolvane_icons tolvane_test_support Qt6::Widgets
                        Qt6::Test GTest::gtest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 60 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# PerformRepair's double, which takes the repair's slots as the program
# starts (objects, so the link always takes it).
add_library(tolvane_repair_double OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/support/repair_double.cpp)
target_link_libraries(tolvane_repair_double PUBLIC tolvane_test_support tolvane_repair tolvane_dns_choice
                                                   tolvane_platform)

tolvane_add_gtest(dialog_views_test SOURCES dialog_views_test.cpp LIBS tolvane_ui)
tolvane_add_qt_gtest(corvix_dlg_test SOURCES corvix_dlg_test.cpp LIBS tolvane_ui tolvane_repair_double)
tolvane_add_qt_gtest(about_dlg_test SOURCES about_dlg_test.cpp LIBS tolvane_ui tolvane_repair_double)
tolvane_add_qt_gtest(corvix_app_test SOURCES ${TOLVANE_APP_SOURCES} corvix_app_test.cpp
                     LIBS tolvane_ui tolvane_script tolvane_detect tolvane_repair_double)
tolvane_add_qt_gtest(user32_qt_test SOURCES user32_qt_test.cpp LIBS tolvane_afx)

# The program with a repair that always succeeds, for the screenshot of the
# repaired view (tools/take-screenshots.sh); built with the tests only, never
# shipped, and with the window system linked in rather than a module beside
# it.
add_executable(tolvane_repair_succeeds ${TOLVANE_APP_SOURCES})
target_link_libraries(tolvane_repair_succeeds PRIVATE tolvane_entry tolvane_user tolvane_icons
                      tolvane_repair_double tolvane_ui tolvane_script tolvane_detect tolvane_sysinfo tolvane_afx)
# The framework's map of handles to wrappers.
tolvane_add_gtests(handle_map_test)
