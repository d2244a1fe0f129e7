# Runs the icon generator into a scratch directory and fails unless every
# file it writes equals the committed one byte for byte.
#   cmake -DGENERATOR=<make_icons> -DSCRATCH=<dir> -DCOMMITTED=<resources/icons> -P check_reproducible.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${GENERATOR} ${SCRATCH} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the icon generator failed: ${result}")
endif()
file(GLOB written RELATIVE ${SCRATCH} ${SCRATCH}/*.ico)
if(NOT written)
  message(FATAL_ERROR "the icon generator wrote no icon")
endif()
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} differs from the committed file; run make_icons resources/icons and commit")
  endif()
endforeach()
message(STATUS "reproduced: ${written}")
