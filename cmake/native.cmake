# The native build of the portable code: unit tests under ASan and UBSan,
# libFuzzer targets (with clang) and benchmarks (in a Release build).
option(FAX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" ON)
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(FAX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

add_library(faxcore STATIC ${PORTABLE_SOURCES} ${POSIX_SOURCES})
target_include_directories(faxcore PUBLIC ${FAX_INCLUDES})

enable_testing()
find_package(GTest REQUIRED)
file(GLOB UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp
     ${CMAKE_SOURCE_DIR}/tests/both/*.cpp ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
if(UNIT_TEST_SOURCES)
  add_executable(unit_tests ${UNIT_TEST_SOURCES})
  target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(unit_tests PRIVATE faxcore GTest::gtest_main)
  add_test(NAME unit_tests COMMAND unit_tests)
endif()

# Command-line tools that build natively too (a tools/<name>/ folder with
# portable sources; win/ subfolders are left out here).
file(GLOB TOOL_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tools/*)
foreach(dir ${TOOL_DIRS})
  get_filename_component(tool ${dir} NAME)
  if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/NATIVE)
    file(GLOB tool_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    add_executable(${tool} ${tool_sources})
    target_link_libraries(${tool} PRIVATE faxcore)
  endif()
endforeach()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  foreach(src ${FUZZ_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(fuzz_${name} ${src})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE faxcore)
  endforeach()
endif()

find_package(benchmark QUIET)
if(benchmark_FOUND AND NOT FAX_SANITIZE)
  file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(src ${BENCH_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    target_link_libraries(bench_${name} PRIVATE faxcore benchmark::benchmark)
  endforeach()
endif()

# The unit tests run the phonebook tool as a program, too.
if(TARGET unit_tests AND TARGET phonebook)
  add_dependencies(unit_tests phonebook)
endif()
