# Under Wine: the address tables against the real Winsock, the Windows
# entry's own restriction of the DLL search, then the program end to end. The 64-bit build runs them here under 64-bit Wine, the 32-bit build
# under 32-bit Wine in the i386 root file system (wine32.cmake): 32-bit
# programs cannot execute on every machine, and 32-bit Wine beside the
# 64-bit one would break the 64-bit prefixes.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  include(${CMAKE_CURRENT_SOURCE_DIR}/wine32.cmake)
endif()

# tolvane_add_wine_test(<name> LIBS <targets...>): the console program
# <name>_test from <name>_test.cpp, run as the test <name>.
function(tolvane_add_wine_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name}_test ${name}_test.cpp)
  target_include_directories(${name}_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_test PRIVATE ${ARG_LIBS})
  # No MinGW runtime DLLs to find beside the program under Wine.
  target_link_options(${name}_test PRIVATE -static)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/tools/run-in-sandbox.sh ${CMAKE_BINARY_DIR}/wine-prefix
                     $<TARGET_FILE:${name}_test>)
    # The first run makes the Wine prefix of this build directory.
    set_tests_properties(${name} PROPERTIES LABELS wine TIMEOUT 180)
  else()
    # A prefix on the guest's own disk, made by the first of them.
    tolvane_add_wine32_test(${name} LABELS wine
                            COMMAND ${PROJECT_SOURCE_DIR}/tools/run-in-sandbox.sh /tmp/tolvane-wine32-prefix
                                    $<TARGET_FILE:${name}_test>)
  endif()
endfunction()

tolvane_add_wine_test(rogue_dns_server_wine LIBS tolvane_detect)
# The executable's properties, and the program end to end under Wine.
include(${CMAKE_CURRENT_SOURCE_DIR}/windows_exe.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e.cmake)

# Windows' own verdict on a file's Authenticode signature, for the release
# test (tests/release_test.sh), which runs the 64-bit one under Wine.
add_executable(win_verify_trust win_verify_trust.cpp)
target_link_libraries(win_verify_trust PRIVATE wintrust)
target_link_options(win_verify_trust PRIVATE -static -municode)
# The Windows entry's own restriction of the DLL search: WinMain as the
# program links it, with this test's framework entry in place of the real
# one, and a DLL beside it that a bare name must not reach.
add_executable(winmain_win_wine_test WIN32 winmain_win_wine_test.cpp $<TARGET_OBJECTS:tolvane_entry>)
target_include_directories(winmain_win_wine_test PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(winmain_win_wine_test PRIVATE tolvane_loader)
target_link_options(winmain_win_wine_test PRIVATE -static)
add_custom_command(TARGET winmain_win_wine_test POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:planted_dnsapi>
                           $<TARGET_FILE_DIR:winmain_win_wine_test>/tvprobe.dll)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_test(NAME winmain_win_wine
           COMMAND ${PROJECT_SOURCE_DIR}/tools/run-in-sandbox.sh ${CMAKE_BINARY_DIR}/wine-prefix
                   $<TARGET_FILE:winmain_win_wine_test>)
  set_tests_properties(winmain_win_wine PROPERTIES LABELS wine TIMEOUT 180)
else()
  tolvane_add_wine32_test(winmain_win_wine LABELS wine
                          COMMAND ${PROJECT_SOURCE_DIR}/tools/run-in-sandbox.sh /tmp/tolvane-wine32-prefix
                                  $<TARGET_FILE:winmain_win_wine_test>)
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The start of a scripted check against a bare program, once, briefly.
  include(${PROJECT_SOURCE_DIR}/bench/wine32.cmake)
  tolvane_add_wine32_batch()
endif()
