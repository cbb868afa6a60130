# The Windows build: faxui.dll, the driver simulator, the phonebook tool
# and the tests that run under Wine (x86_64 only: this machine runs no
# 32-bit code, the i686 build is compiled for its record layouts).
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 FAXUI_BUILDING)
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-cast-function-type)
# No runtime DLLs beside the module: the driver loads faxui.dll alone.
set(FAX_STATIC_LINK -static -static-libgcc -static-libstdc++)
set(FAX_WIN_LIBS comctl32 comdlg32 gdi32 user32 advapi32 winspool shell32 ole32)

file(GLOB RC_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.rc)

add_library(faxcore STATIC ${PORTABLE_SOURCES} ${WIN_SOURCES})
target_include_directories(faxcore PUBLIC ${FAX_INCLUDES})
target_link_libraries(faxcore PUBLIC ${FAX_WIN_LIBS})

# The resources as an object library, linked into the module and into the
# test programs (which run the dialogs from their own resources).
add_library(faxres OBJECT ${RC_FILES})
target_include_directories(faxres PRIVATE ${FAX_INCLUDES})

add_library(faxui SHARED $<TARGET_OBJECTS:faxres> ${CMAKE_SOURCE_DIR}/resources/faxui.def)
target_link_libraries(faxui PRIVATE -Wl,--whole-archive faxcore -Wl,--no-whole-archive ${FAX_STATIC_LINK})
set_target_properties(faxui PROPERTIES PREFIX "" OUTPUT_NAME faxui)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # stdcall exports keep their plain names, as the .def file gives them.
  target_link_options(faxui PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup)
endif()

file(GLOB TOOL_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tools/*)
foreach(dir ${TOOL_DIRS})
  if(IS_DIRECTORY ${dir})
    get_filename_component(tool ${dir} NAME)
    file(GLOB tool_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/win/*.cpp)
    if(tool STREQUAL "faxsim")
      list(APPEND tool_sources ${CMAKE_SOURCE_DIR}/tests/support/win/test_printer.cpp
           ${CMAKE_SOURCE_DIR}/tests/support/win/dialog_driver.cpp)
    endif()
    add_executable(${tool} ${tool_sources})
    target_include_directories(${tool} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
    target_link_libraries(${tool} PRIVATE faxcore ${FAX_STATIC_LINK})
    target_link_options(${tool} PRIVATE -municode)
    if(tool STREQUAL "import")
      # The import program KVPBUI01.EXE beside faxui.dll: a GUI program with
      # its own resources.
      target_sources(${tool} PRIVATE ${dir}/win/import.rc)
      set_target_properties(${tool} PROPERTIES OUTPUT_NAME KVPBUI01 SUFFIX ".EXE" WIN32_EXECUTABLE ON)
    endif()
  endif()
endforeach()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(GTEST_SRC /usr/src/googletest/googletest)
  add_library(gtest_win STATIC ${GTEST_SRC}/src/gtest-all.cc)
  target_include_directories(gtest_win PUBLIC ${GTEST_SRC}/include PRIVATE ${GTEST_SRC})
  target_compile_options(gtest_win PRIVATE -w)

  file(GLOB WIN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/both/*.cpp ${CMAKE_SOURCE_DIR}/tests/support/win/*.cpp)
  # The import program's dialog runs in the tests as well.
  list(APPEND WIN_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tools/import/win/import_dialog.cpp
       ${CMAKE_SOURCE_DIR}/tools/import/win/import.rc)
  add_executable(win_tests ${WIN_TEST_SOURCES} $<TARGET_OBJECTS:faxres>)
  target_include_directories(win_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  target_link_libraries(win_tests PRIVATE -Wl,--whole-archive faxcore -Wl,--no-whole-archive gtest_win ${FAX_STATIC_LINK})
  target_link_options(win_tests PRIVATE -municode)
  add_dependencies(win_tests faxui faxsim phonebook import planted_ieframe)

  # A stand-in for a system DLL that a test plants beside win_tests.exe.
  add_library(planted_ieframe SHARED ${CMAKE_SOURCE_DIR}/tests/support/win/planted/ieframe.cpp)
  set_target_properties(planted_ieframe PROPERTIES PREFIX "" OUTPUT_NAME ieframe
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted)
  target_link_libraries(planted_ieframe PRIVATE ${FAX_STATIC_LINK})
endif()

# Benchmarks of the dialogs, run under Wine by scripts/bench.
file(GLOB WIN_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/win/*.cpp)
foreach(src ${WIN_BENCH_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(bench_${name} ${src} $<TARGET_OBJECTS:faxres>)
  target_link_libraries(bench_${name} PRIVATE -Wl,--whole-archive faxcore -Wl,--no-whole-archive ${FAX_STATIC_LINK})
  target_link_options(bench_${name} PRIVATE -municode)
endforeach()
