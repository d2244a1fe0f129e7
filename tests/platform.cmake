# The stand-ins of the build without Windows.
tolvane_add_gtests(kernel32_modules_test kernel32_files_test kernel32_file_handles_test kernel32_version_test
                   kernel32_conversions_test kernel32_sync_test ws2_32_test iphlpapi_test user32_test resolver_config_test
                   text_codec_test LIBS tolvane_platform)
# The owners of system handles.
tolvane_add_gtests(scoped_handle_test LIBS tolvane_platform GTest::gmock)
# The command line's round trip is judged by the program's own splitter.
tolvane_add_gtests(kernel32_process_test LIBS tolvane_platform tolvane_script)
# Loader hardening: the system's libraries and the DLL search.
tolvane_add_gtests(system_library_test dll_search_test LIBS tolvane_loader)
# The resources' tables as the platform expands them.
tolvane_add_gtests(resource_tables_test LIBS tolvane_platform)
