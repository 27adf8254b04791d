# Small helpers so every module's CMakeLists stays a few lines long.

set(FISHFARM_CONTENT_DIR ${CMAKE_SOURCE_DIR}/content)

function(ff_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(FISHFARM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# ff_library(NAME DIR <dir> [DEPS ...] [PUBLIC_DEPS ...])
# A static library of every .cpp under <dir> (relative to the current source dir).
function(ff_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PUBLIC_DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR .)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  target_compile_definitions(${name} PUBLIC FISHFARM_CONTENT_DIR="${FISHFARM_CONTENT_DIR}")
  ff_warnings(${name})
endfunction()

# ff_test(NAME DIR <dir> [THIRD_PARTY_LEAKS] DEPS ... [TIMEOUT seconds]): one GoogleTest
# program of every .cpp under <dir>; CTest runs each test case in a process of its own (120 s
# allowed by default). In a sanitizer build the leak check skips what cmake/lsan.supp names;
# THIRD_PARTY_LEAKS turns it off for a program whose libraries keep memory to the end in ways
# no suppression can name (see the file).
function(ff_test name)
  cmake_parse_arguments(ARG "THIRD_PARTY_LEAKS" "DIR;TIMEOUT" "DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if("fishapp" IN_LIST ARG_DEPS OR "fishgame" IN_LIST ARG_DEPS)
    set(test_main ff_test_main_game)
  else()
    set(test_main ff_test_main_engine)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock ${test_main})
  target_compile_definitions(${name} PRIVATE
    FISHFARM_BINARY="$<TARGET_FILE:fishfarm>"
    FISHFARM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  ff_warnings(${name})
  set(environment)
  if(FISHFARM_SANITIZE AND ARG_THIRD_PARTY_LEAKS)
    set(environment ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  elseif(FISHFARM_SANITIZE)
    set(environment ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp")
  endif()
  # Sanitized programs run several times slower.
  set(timeout ${ARG_TIMEOUT})
  if(FISHFARM_SANITIZE AND timeout LESS 600)
    set(timeout 600)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${timeout} ${environment})
endfunction()

# ff_bench(NAME SOURCE DEPS ...): one Google Benchmark program.
function(ff_bench name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark)
  ff_warnings(${name})
endfunction()
