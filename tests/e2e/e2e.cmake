# tolvane.exe end to end under 64-bit Wine, driven from the outside by a
# Windows program of our own (driver.cpp); run_case.sh gives every case a
# clean prefix, its own resolvers and a network namespace with only loopback.
add_executable(e2e_driver ${CMAKE_CURRENT_LIST_DIR}/driver.cpp)
target_link_libraries(e2e_driver PRIVATE user32 gdi32)
# No MinGW runtime DLLs to find beside the program under Wine; wide
# arguments (wmain).
target_link_options(e2e_driver PRIVATE -static -municode)

# A dnsapi.dll to plant beside the program; it leaves a marker file when it runs.
add_library(planted_dnsapi SHARED ${CMAKE_CURRENT_LIST_DIR}/planted_dll.c)
set_target_properties(planted_dnsapi PROPERTIES PREFIX "" OUTPUT_NAME dnsapi)
target_link_options(planted_dnsapi PRIVATE -static-libgcc)

if(CMAKE_SIZEOF_VOID_P EQUAL 8 AND TARGET tolvane)
  set(TV_E2E_WORK ${CMAKE_BINARY_DIR}/e2e)
  set(TV_E2E_RUN ${CMAKE_CURRENT_LIST_DIR}/run_case.sh)
  add_test(NAME e2e_prefix COMMAND ${TV_E2E_RUN} ${TV_E2E_WORK} prefix)
  set_tests_properties(e2e_prefix PROPERTIES FIXTURES_SETUP e2e_prefix LABELS "e2e;wine" TIMEOUT 120
                       RESOURCE_LOCK wine_e2e)
  foreach(case IN ITEMS not_affected affected_wmi affected_win2k odd_values_win2k scan_failed scripted_check scripted_repair
                       disconnected_adapter every_adapter_clean sixteen_bit_win2k double_byte_folder_win2k)
    add_test(NAME e2e_${case}
             COMMAND ${TV_E2E_RUN} ${TV_E2E_WORK} $<TARGET_FILE:tolvane> $<TARGET_FILE:e2e_driver> ${case})
    # One case at a time: each takes over /etc/resolv.conf in its namespace
    # and a display of its own, but Wine and Xvfb are heavy on two cores.
    set_tests_properties(e2e_${case} PROPERTIES FIXTURES_REQUIRED e2e_prefix LABELS "e2e;wine"
                         TIMEOUT 120 RESOURCE_LOCK wine_e2e)
  endforeach()
  add_test(NAME e2e_planted_dll
           COMMAND ${TV_E2E_RUN} ${TV_E2E_WORK} $<TARGET_FILE:tolvane> $<TARGET_FILE:e2e_driver> planted_dll
                   $<TARGET_FILE:planted_dnsapi>)
  set_tests_properties(e2e_planted_dll PROPERTIES FIXTURES_REQUIRED e2e_prefix LABELS "e2e;wine"
                       TIMEOUT 120 RESOURCE_LOCK wine_e2e)
endif()
