# tolvane.exe end to end under Wine, driven from the outside by a Windows
# program of our own (driver.cpp); run_case.sh gives every case a clean
# prefix, its own resolvers and a network namespace with only loopback. The
# 64-bit build runs the cases here under 64-bit Wine; the 32-bit build (the
# shipping exe and a 32-bit driver) in the i386 root file system, in the one
# batch of wine32.cmake.
add_executable(e2e_driver ${CMAKE_CURRENT_LIST_DIR}/driver.cpp)
target_link_libraries(e2e_driver PRIVATE user32 gdi32)
# No MinGW runtime DLLs to find beside the program under Wine; wide
# arguments (wmain).
target_link_options(e2e_driver PRIVATE -static -municode)

# A dnsapi.dll to plant beside the program; it leaves a marker file when it runs.
add_library(planted_dnsapi SHARED ${CMAKE_CURRENT_LIST_DIR}/planted_dll.c)
set_target_properties(planted_dnsapi PROPERTIES PREFIX "" OUTPUT_NAME dnsapi)
target_link_options(planted_dnsapi PRIVATE -static-libgcc)

# Every case of run_case.sh, in both builds; TV_E2E_ARGS_<case> holds what a
# case takes after its name.
set(TV_E2E_CASES not_affected affected_wmi affected_win2k odd_values_win2k scan_failed scripted_check
                 scripted_repair disconnected_adapter every_adapter_clean sixteen_bit_win2k double_byte_folder_win2k
                 dns_choices_win2k dns_dhcp_rogue_win2k planted_dll)
set(TV_E2E_ARGS_planted_dll $<TARGET_FILE:planted_dnsapi>)
set(TV_E2E_RUN ${CMAKE_CURRENT_LIST_DIR}/run_case.sh)

if(NOT TARGET tolvane)
  return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TV_E2E_WORK ${CMAKE_BINARY_DIR}/e2e)
  add_test(NAME e2e_prefix COMMAND ${TV_E2E_RUN} ${TV_E2E_WORK} prefix)
  set_tests_properties(e2e_prefix PROPERTIES FIXTURES_SETUP e2e_prefix LABELS "e2e;wine" TIMEOUT 120
                       RESOURCE_LOCK wine_e2e)
  foreach(case IN LISTS TV_E2E_CASES)
    add_test(NAME e2e_${case}
             COMMAND ${TV_E2E_RUN} ${TV_E2E_WORK} $<TARGET_FILE:tolvane> $<TARGET_FILE:e2e_driver> ${case}
                     ${TV_E2E_ARGS_${case}})
    # One case at a time: each takes over /etc/resolv.conf in its namespace
    # and a display of its own, but Wine and Xvfb are heavy on two cores.
    set_tests_properties(e2e_${case} PROPERTIES FIXTURES_REQUIRED e2e_prefix LABELS "e2e;wine"
                         TIMEOUT 120 RESOURCE_LOCK wine_e2e)
  endforeach()
else()
  # The cases work on the guest's own disk (a prefix is 600 MB) and leave
  # their folders, without prefixes, in build/win32/e2e.
  set(TV_E2E_WORK /tmp/tolvane-e2e)
  set(keep TOLVANE_E2E_RESULTS=${CMAKE_BINARY_DIR}/e2e)
  tolvane_add_wine32_test(e2e_prefix LABELS "e2e;wine" COMMAND ${TV_E2E_RUN} ${TV_E2E_WORK} prefix)
  foreach(case IN LISTS TV_E2E_CASES)
    tolvane_add_wine32_test(e2e_${case} LABELS "e2e;wine"
                            COMMAND env ${keep} ${TV_E2E_RUN} ${TV_E2E_WORK} $<TARGET_FILE:tolvane>
                                    $<TARGET_FILE:e2e_driver> ${case} ${TV_E2E_ARGS_${case}})
  endforeach()
endif()
