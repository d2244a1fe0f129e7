# The resources (ids, strings, templates, icons, manifest, version block).
# res/*.def hold them once; the resource script (Windows) and the C++ tables
# (Linux) are both expansions of those files.
set(TOLVANE_RES_DIR ${CMAKE_CURRENT_SOURCE_DIR}/res)
# Where FindIcon's file names are found.
set(TOLVANE_ICON_DIR ${TOLVANE_RES_DIR})
set(TOLVANE_ICON_FILES
  ${TOLVANE_RES_DIR}/tolvane.ico
  ${TOLVANE_RES_DIR}/green_check.ico
  ${TOLVANE_RES_DIR}/red_cross.ico)
set(TOLVANE_RES_DEFS
  ${CMAKE_CURRENT_SOURCE_DIR}/resource.h
  ${TOLVANE_RES_DIR}/maker.h
  ${TOLVANE_RES_DIR}/strings.def
  ${TOLVANE_RES_DIR}/dialogs.def
  ${TOLVANE_RES_DIR}/icons.def)

if(WIN32)
  # The common controls are named for the architecture the build targets;
  # the 64-bit build (run under Wine only) takes any.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(TV_MANIFEST_ARCH x86)
  else()
    set(TV_MANIFEST_ARCH *)
  endif()
  set(TOLVANE_RES_GEN_DIR ${CMAKE_CURRENT_BINARY_DIR}/res)
  configure_file(${TOLVANE_RES_DIR}/tolvane.manifest.in ${TOLVANE_RES_GEN_DIR}/tolvane.manifest @ONLY)
  # The version block's numbers, from project() and nowhere else; it holds
  # four of them.
  if(PROJECT_VERSION_TWEAK STREQUAL "")
    message(FATAL_ERROR "project() must give a version of four numbers, a.b.c.d, for the version block")
  endif()
  configure_file(${TOLVANE_RES_DIR}/tolvane_version.h.in ${TOLVANE_RES_GEN_DIR}/tolvane_version.h @ONLY)
  # Linked into the executable as objects, so the resource section is kept.
  add_library(tolvane_resources OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/tolvane.rc)
  target_include_directories(tolvane_resources PRIVATE ${TOLVANE_RES_GEN_DIR} ${TOLVANE_RES_DIR})
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/tolvane.rc PROPERTIES
    OBJECT_DEPENDS "${TOLVANE_RES_DEFS};${TOLVANE_ICON_FILES};${TOLVANE_RES_GEN_DIR}/tolvane.manifest;${TOLVANE_RES_GEN_DIR}/tolvane_version.h")
else()
  add_library(tolvane_resources STATIC ${CMAKE_CURRENT_SOURCE_DIR}/resource_tables.cpp)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/resource_tables.cpp PROPERTIES
    OBJECT_DEPENDS "${TOLVANE_RES_DEFS}")
  target_compile_definitions(tolvane_resources INTERFACE TOLVANE_ICON_DIR="${TOLVANE_ICON_DIR}")
endif()
