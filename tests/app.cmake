# The scripted run: its command line, exit codes, log line and the run itself.
tolvane_add_gtest(command_line_test SOURCES command_line_test.cpp LIBS tolvane_script)
