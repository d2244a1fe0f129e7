# Detection: ranges, address test, resolver scan, the system's libraries and
# the DLL search; and the edition code.
tolvane_add_gtest(rogue_dns_ranges_test SOURCES rogue_dns_ranges_test.cpp LIBS tolvane_detect)
tolvane_add_gtest(rogue_dns_server_test SOURCES rogue_dns_server_test.cpp LIBS tolvane_detect)
tolvane_add_gtest(system_dns_scan_test SOURCES system_dns_scan_test.cpp LIBS tolvane_detect)
tolvane_add_gtest(system_dns_list_test SOURCES system_dns_list_test.cpp LIBS tolvane_detect)
tolvane_add_gtest(system_library_test SOURCES system_library_test.cpp LIBS tolvane_detect)
tolvane_add_gtest(dll_search_test SOURCES dll_search_test.cpp LIBS tolvane_detect)
tolvane_add_gtest(windows_edition_test SOURCES windows_edition_test.cpp LIBS tolvane_sysinfo)
