# The 32-bit build's benchmark: the start of `tolvane.exe /check` under 32-bit
# Wine against a bare program making the same GetNetworkParams call
# (bench/wine32-startup.sh). The test runs each once, in the batch of the
# 32-bit Wine tests (no second boot), and fails when either does not do its
# work; no time is judged.
add_executable(network_params_call ${CMAKE_CURRENT_LIST_DIR}/network_params_call.c)
target_link_libraries(network_params_call PRIVATE iphlpapi)
target_link_options(network_params_call PRIVATE -static)
set_target_properties(network_params_call PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
tolvane_add_wine32_test(wine32_startup_bench LABELS "bench;wine"
                        COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine32-startup.sh --in-root 2 $<TARGET_FILE:tolvane>
                                $<TARGET_FILE:network_params_call>)
