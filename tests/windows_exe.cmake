# The executable's properties, imports and resources, read back from the file.
if(TARGET tolvane)
  add_test(NAME windows_exe_properties
           COMMAND ${PROJECT_SOURCE_DIR}/tools/check-windows-exe.sh $<TARGET_FILE:tolvane>
                   ${CMAKE_SIZEOF_VOID_P} ${TOLVANE_SUBSYSTEM_MINOR}
                   # The DLLs it may import from, and why each is safe.
                   ${PROJECT_SOURCE_DIR}/tests/data/import_dlls.txt
                   # The shipping x86 build's imports, each looked at once.
                   $<$<EQUAL:${CMAKE_SIZEOF_VOID_P},4>:${PROJECT_SOURCE_DIR}/tests/data/win32_imports.txt>)
  set_tests_properties(windows_exe_properties PROPERTIES LABELS exe TIMEOUT 60)
endif()

# The DLL check itself, on two tiny programs built with the same toolchain:
# one imports only from listed DLLs and passes, the other imports from
# version.dll too, which is no KnownDLL, and must fail.
add_executable(import_dlls_listed_only ${CMAKE_CURRENT_LIST_DIR}/import_dlls_fixture.c)
add_executable(import_dlls_version ${CMAKE_CURRENT_LIST_DIR}/import_dlls_fixture.c)
target_compile_definitions(import_dlls_version PRIVATE IMPORT_FROM_VERSION_DLL)
target_link_libraries(import_dlls_version PRIVATE version)
add_test(NAME check_exe_dlls
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_exe_dlls_test.sh ${PROJECT_SOURCE_DIR}/tools/check-exe-dlls.sh
                 ${PROJECT_SOURCE_DIR}/tests/data/import_dlls.txt $<TARGET_FILE:import_dlls_listed_only>
                 $<TARGET_FILE:import_dlls_version>)
set_tests_properties(check_exe_dlls PROPERTIES LABELS exe TIMEOUT 60)
