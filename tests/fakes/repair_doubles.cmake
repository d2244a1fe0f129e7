# The repair's test doubles (registry, backup file, mutex, WMI) and the strict
# reader of registry-import text, which has no test framework in it: one
# library for every build that drives the repair through them, the unit
# tests, the fuzz targets and the benchmarks. The registry double's look-up
# of a subkey by name is hashed, so a walk over thousands of interfaces
# times the walk, not the double.
add_library(tolvane_repair_fakes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fake_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_mutex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_wmi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/registry_import.cpp
)
target_include_directories(tolvane_repair_fakes PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tolvane_repair_fakes PUBLIC tolvane_platform)
