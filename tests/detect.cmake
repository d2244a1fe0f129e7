# Detection: ranges, address test, resolver scan; and the edition code.
tolvane_add_gtests(rogue_dns_ranges_test rogue_dns_server_test system_dns_list_test name_server_text_test
                   LIBS tolvane_detect)
# The verdict over every interface reads the registry double.
tolvane_add_gtests(interface_dns_servers_test resolver_check_test system_dns_scan_test
                   LIBS tolvane_detect tolvane_repair_fakes)
tolvane_add_gtests(windows_edition_test LIBS tolvane_sysinfo)
