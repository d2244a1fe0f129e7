# The repair: backup file and registry rewrite, WMI adapter repair, driver.

# The strict reader of registry-import text: no test framework in it, so that
# other test programs can read backups through it too.
add_library(tolvane_registry_import STATIC support/registry_import.cpp)
target_link_libraries(tolvane_registry_import PUBLIC tolvane_test_support)

add_library(tolvane_repair_fakes STATIC
  fakes/fake_registry.cpp
  fakes/fake_files.cpp
  fakes/fake_wmi.cpp
)
target_link_libraries(tolvane_repair_fakes PUBLIC tolvane_platform tolvane_test_support
                      tolvane_registry_import)

foreach(name registry_import backup_file name_server_backup wmi_repair perform_repair)
  tolvane_add_gtest(${name}_test
    SOURCES ${name}_test.cpp
    LIBS tolvane_repair tolvane_repair_fakes GTest::gmock)
  target_compile_definitions(${name}_test PRIVATE
    TOLVANE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    TOLVANE_E2E_EXPECTED_DIR="${CMAKE_CURRENT_SOURCE_DIR}/e2e/expected")
endforeach()
