# The resources: the icon files and their generator.
tolvane_add_gtest(ico_test SOURCES ico_test.cpp)
target_compile_definitions(ico_test PRIVATE TOLVANE_ICON_DIR="${PROJECT_SOURCE_DIR}/resources/icons")
add_test(NAME icon_files_reproducible
         COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:make_icons>
                 -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/icons_regenerated
                 -DCOMMITTED=${PROJECT_SOURCE_DIR}/resources/icons
                 -P ${PROJECT_SOURCE_DIR}/tools/icons/check_reproducible.cmake)
set_tests_properties(icon_files_reproducible PROPERTIES TIMEOUT 60)
