# The stand-ins of the build without Windows.
tolvane_add_gtest(kernel_test SOURCES kernel_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(winsock_test SOURCES winsock_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(resolver_config_test SOURCES resolver_config_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(iphlpapi_test SOURCES iphlpapi_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(version_test SOURCES version_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(files_test SOURCES files_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(text_codec_test SOURCES text_codec_test.cpp LIBS tolvane_platform)
tolvane_add_gtest(file_handles_test SOURCES file_handles_test.cpp LIBS tolvane_platform)
# The command line's round trip is judged by the program's own splitter.
tolvane_add_gtest(process_test SOURCES process_test.cpp LIBS tolvane_platform tolvane_script)
# The shared formatting, with the rows the Windows build runs under Wine.
tolvane_add_gtest(format_text_test SOURCES format_text_test.cpp LIBS tolvane_platform)
