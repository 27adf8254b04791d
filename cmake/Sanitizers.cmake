# Checked builds, each in a build folder of its own (the default build stays plain g++):
#   -DFISHFARM_SANITIZE=ON  everything with AddressSanitizer and UndefinedBehaviorSanitizer
#   -DFISHFARM_FUZZ=ON      the same with clang, plus the libFuzzer targets in tests/fuzz
#                           (cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DFISHFARM_FUZZ=ON)

if(FISHFARM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FISHFARM_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(FISHFARM_SANITIZE ON)
endif()

if(FISHFARM_SANITIZE)
  # Any undefined behaviour stops the program, so a test or fuzz run cannot pass over it.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(FISHFARM_FUZZ)
  # Coverage for the fuzzer in every library; only the fuzz targets link libFuzzer itself.
  # clang 14 cannot put its function-type check beside coverage in a coroutine's split parts
  # ("Cannot represent a difference across sections"); every other check stays on.
  add_compile_options(-fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
