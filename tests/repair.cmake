# The repair: backup file and registry rewrite, WMI adapter repair, driver.
include(${CMAKE_CURRENT_SOURCE_DIR}/fakes/repair_doubles.cmake)

foreach(name registry_import exact_ansi_text backup_location repair_lock backup_file dns_choice server_replacement
             name_server_backup wmi_repair perform_repair)
  tolvane_add_gtest(${name}_test
    SOURCES ${name}_test.cpp
    LIBS tolvane_repair tolvane_repair_fakes GTest::gmock)
  target_compile_definitions(${name}_test PRIVATE
    TOLVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    TOLVANE_E2E_EXPECTED_DIR="${CMAKE_CURRENT_SOURCE_DIR}/e2e/expected")
endforeach()
