# The stand-ins of the build without Windows.
tolvane_add_gtest(kernel32_modules_test SOURCES kernel32_modules_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(ws2_32_test SOURCES ws2_32_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(resolver_config_test SOURCES resolver_config_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(iphlpapi_test SOURCES iphlpapi_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(kernel32_version_test SOURCES kernel32_version_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(kernel32_files_test SOURCES kernel32_files_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(text_codec_test SOURCES text_codec_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(kernel32_conversions_test SOURCES kernel32_conversions_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(user32_test SOURCES user32_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(kernel32_file_handles_test SOURCES kernel32_file_handles_test.cpp LIBS tolvane_platform)
# The command line's round trip is judged by the program's own splitter.
tolvane_add_gtest(kernel32_process_test SOURCES kernel32_process_test.cpp LIBS tolvane_platform tolvane_script)
# The shared formatting, with the rows the Windows build runs under Wine.
tolvane_add_gtest(format_text_test SOURCES format_text_test.cpp LIBS tolvane_platform)
