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

# How CTest runs the test programs: "case" gives every test case a process (and a CTest
# entry) of its own; "program" runs the cases of a program that no label names (the quick,
# in-process ones) in one process and one CTest entry, and the labelled ones (windows, child
# processes, kills) each in its own as before. Every case starts in a fresh world either way
# (tests/support/FreshProcess.h).
set(FISHFARM_TEST_PROCESSES program CACHE STRING "Quick cases in one process per test program (program), or one process per test case (case)")
set_property(CACHE FISHFARM_TEST_PROCESSES PROPERTY STRINGS case program)

# ff_test(NAME DIR <dir> [THIRD_PARTY_LEAKS] DEPS ... [TIMEOUT seconds] [LABEL_ALL labels ...]
#         [LABELS "labels|filter" ...]): one GoogleTest program of every .cpp under <dir>, 120 s
# allowed per case by default. LABEL_ALL gives every case its CTest labels; each LABELS entry
# gives the cases a GoogleTest filter (patterns joined by ":") selects further labels,
# comma-separated, e.g. "process,reliability|SaleKill.*:BagRestart.AGameKilled*"; a case two
# entries select takes the first one's. The labels: windowed (needs a
# display; starts its own Xvfb), process (starts the game or other child processes),
# reliability (kills and soaks), fuzz. In a sanitizer build the leak check skips what
# cmake/lsan.supp names; THIRD_PARTY_LEAKS turns it off for a program whose libraries keep
# memory to the end in ways no suppression can name (see the file).
function(ff_test name)
  cmake_parse_arguments(ARG "THIRD_PARTY_LEAKS" "DIR;TIMEOUT" "DEPS;LABEL_ALL;LABELS" ${ARGN})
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

  # The label groups: one per LABELS entry, then the cases none of them selects.
  set(groups)
  set(selected)
  set(index 0)
  foreach(entry IN LISTS ARG_LABELS)
    string(FIND "${entry}" "|" bar)
    if(bar LESS 1)
      message(FATAL_ERROR "ff_test(${name}): a LABELS entry is \"labels|filter\", not \"${entry}\"")
    endif()
    string(SUBSTRING "${entry}" 0 ${bar} group_labels)
    math(EXPR after "${bar} + 1")
    string(SUBSTRING "${entry}" ${after} -1 filter)
    string(REPLACE "," ";" group_labels "${group_labels}")
    list(APPEND group_labels ${ARG_LABEL_ALL})
    list(JOIN group_labels "," group_labels)
    math(EXPR index "${index} + 1")
    # A case two entries select takes the first one's labels.
    if(selected)
      list(JOIN selected ":" earlier)
      list(APPEND groups "${index}|${group_labels}|${filter}-${earlier}")
    else()
      list(APPEND groups "${index}|${group_labels}|${filter}")
    endif()
    list(APPEND selected ${filter})
  endforeach()
  if(selected)
    list(JOIN selected ":" selected)
    set(rest "-${selected}")
  else()
    set(rest "*")
  endif()
  list(JOIN ARG_LABEL_ALL "," all_labels)
  list(APPEND groups "0|${all_labels}|${rest}")

  set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE ${label_script} "# Labels of the cases of ${name} (written by ff_test).\n")
  foreach(group IN LISTS groups)
    string(REPLACE "|" ";" fields "${group}")
    list(GET fields 0 index)
    list(GET fields 1 group_labels)
    list(GET fields 2 filter)
    string(REPLACE "," ";" group_labels "${group_labels}")
    if(FISHFARM_TEST_PROCESSES STREQUAL "program" AND index EQUAL 0 AND NOT ARG_LABEL_ALL)
      # The cases no label names, in one process: as long as many cases take.
      math(EXPR group_timeout "${timeout} * 20")
      add_test(NAME ${name} COMMAND ${name} --gtest_filter=${filter})
      set_tests_properties(${name} PROPERTIES TIMEOUT ${group_timeout} ${environment})
    else()
      set(list_name ${name}_${index}_TESTS)
      gtest_discover_tests(${name} TEST_FILTER "${filter}" TEST_LIST ${list_name} DISCOVERY_TIMEOUT 60
                           PROPERTIES TIMEOUT ${timeout} ${environment})
      # A label list cannot pass through the discovery, so the cases it found get theirs
      # from a script CTest reads after the discovered ones.
      if(group_labels)
        file(APPEND ${label_script} "if(${list_name})\n  set_tests_properties(\${${list_name}} PROPERTIES LABELS \"${group_labels}\")\nendif()\n")
      endif()
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()

# ff_bench(NAME SOURCE DEPS ...): one Google Benchmark program.
function(ff_bench name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN} benchmark::benchmark)
  ff_warnings(${name})
endfunction()
