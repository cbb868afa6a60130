# The help file KVFAXH.CHM, compiled from help/ with chmcmd (Free Pascal
# utilities) into the build folder, beside faxui.dll. Every build makes it:
# the native build for the tests that read it, the Windows builds to ship.
find_program(CHMCMD chmcmd REQUIRED)
find_program(ICONV iconv REQUIRED)
# The fix-up step runs on the build machine, also in the cross builds.
find_program(HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)

set(HELP_SOURCE_DIR ${CMAKE_SOURCE_DIR}/help)
set(HELP_FILE ${CMAKE_BINARY_DIR}/KVFAXH.CHM)
file(GLOB HELP_SOURCES CONFIGURE_DEPENDS ${HELP_SOURCE_DIR}/*.hh? ${HELP_SOURCE_DIR}/*.htm
     ${HELP_SOURCE_DIR}/*.css ${HELP_SOURCE_DIR}/images/*)

set(HELP_FIXUP ${CMAKE_BINARY_DIR}/help-tools/chm_relative_aliases)
add_custom_command(OUTPUT ${HELP_FIXUP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/help-tools
  COMMAND ${HOST_CXX} -std=c++17 -O1 -o ${HELP_FIXUP} ${HELP_SOURCE_DIR}/chm_relative_aliases.cpp -lchm
  DEPENDS ${HELP_SOURCE_DIR}/chm_relative_aliases.cpp
  COMMENT "Building the help file's fix-up step")

add_custom_command(OUTPUT ${HELP_FILE}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${HELP_SOURCE_DIR} -DSTAGE=${CMAKE_BINARY_DIR}/help
          -DOUTPUT=${HELP_FILE} -DCHMCMD=${CHMCMD} -DICONV=${ICONV} -DFIXUP=${HELP_FIXUP}
          -P ${CMAKE_SOURCE_DIR}/cmake/build_help.cmake
  DEPENDS ${HELP_SOURCES} ${HELP_FIXUP} ${CMAKE_SOURCE_DIR}/cmake/build_help.cmake
  COMMENT "Compiling KVFAXH.CHM")
add_custom_target(help_file ALL DEPENDS ${HELP_FILE})

# The tests read the file: natively through chmlib, under Wine through
# the HTML Help control.
if(TARGET unit_tests)
  find_path(CHM_INCLUDE_DIR chm_lib.h REQUIRED)
  find_library(CHM_LIBRARY chm REQUIRED)
  target_include_directories(unit_tests PRIVATE ${CHM_INCLUDE_DIR})
  target_link_libraries(unit_tests PRIVATE ${CHM_LIBRARY})
  target_compile_definitions(unit_tests PRIVATE FAX_HELP_FILE="${HELP_FILE}")
  add_dependencies(unit_tests help_file)
endif()
if(TARGET win_tests)
  add_dependencies(win_tests help_file)
endif()
