# The scripted run: its command line, exit codes, log line and the run itself.
tolvane_add_gtest(command_line_test SOURCES command_line_test.cpp LIBS tolvane_script)
tolvane_add_gtest(script_outcome_test SOURCES script_outcome_test.cpp LIBS tolvane_script)
tolvane_add_gtest(log_line_test SOURCES log_line_test.cpp LIBS tolvane_script)
tolvane_add_gtest(summary_line_test SOURCES summary_line_test.cpp LIBS tolvane_script)
