# The 32-bit build's Wine tests run the shipping exe under 32-bit Wine, in the
# i386 root file system of tools/i386: natively in a chroot where this kernel
# runs i386 programs, else in a qemu guest. All of them run as one batch (so
# the guest boots once) in the setup fixture wine32_batch; each test then
# shows its own command's output and ends with its exit status. A command the
# batch could not run fails its test.

set(TV_WINE32_RESULTS ${CMAKE_BINARY_DIR}/wine32)
set_property(GLOBAL PROPERTY TV_WINE32_BATCH "")

# tolvane_add_wine32_test(<name> LABELS <labels> COMMAND <command...>): the
# test <name>, whose command runs in the i386 root file system with the
# source and build trees at their paths.
function(tolvane_add_wine32_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;COMMAND" ${ARGN})
  set(line "${name}")
  foreach(arg IN LISTS ARG_COMMAND)
    string(APPEND line " '${arg}'")
  endforeach()
  set_property(GLOBAL APPEND_STRING PROPERTY TV_WINE32_BATCH "${line}\n")
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/i386/result.sh ${TV_WINE32_RESULTS} ${name})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine32_batch LABELS "${ARG_LABELS}" TIMEOUT 60)
endfunction()

# The fixtures, once every test is in the batch: the root file system (made
# once, then kept under build/i386-root), and the batch.
function(tolvane_add_wine32_batch)
  get_property(batch GLOBAL PROPERTY TV_WINE32_BATCH)
  file(GENERATE OUTPUT ${TV_WINE32_RESULTS}.batch CONTENT "${batch}")
  set(shares --share ${PROJECT_SOURCE_DIR})
  string(FIND "${CMAKE_BINARY_DIR}/" "${PROJECT_SOURCE_DIR}/" inside)
  if(NOT inside EQUAL 0)
    list(APPEND shares --share ${CMAKE_BINARY_DIR})
  endif()
  add_test(NAME wine32_root COMMAND ${PROJECT_SOURCE_DIR}/tools/i386/make-root.sh)
  set_tests_properties(wine32_root PROPERTIES FIXTURES_SETUP wine32_root LABELS wine TIMEOUT 4500
                       RESOURCE_LOCK wine_e2e)
  add_test(NAME wine32_batch COMMAND ${PROJECT_SOURCE_DIR}/tools/i386/run.sh ${shares} --timeout 2400
                                     ${TV_WINE32_RESULTS}.batch ${TV_WINE32_RESULTS})
  set_tests_properties(wine32_batch PROPERTIES FIXTURES_SETUP wine32_batch FIXTURES_REQUIRED wine32_root
                       LABELS wine TIMEOUT 2500 RESOURCE_LOCK wine_e2e)
endfunction()
