#!/usr/bin/env bash
# The two commands of the project. Each does the whole set-up first (missing Debian
# packages, configure, build), so both work on a fresh Debian 12 machine.
#   ./run.sh play [game options]   start the game in a window
#   ./run.sh test [ctest options]  run the whole test suite, then again under the sanitizers
set -euo pipefail
cd "$(dirname "$0")"

command=${1:-}
shift || true
case "$command" in
  play)
    ./setup.sh
    exec build/app/fishfarm "$@"
    ;;
  test)
    ./setup.sh
    (cd build && ctest --output-on-failure -j"$(nproc)" "$@")
    # The same suite built with clang, AddressSanitizer and UndefinedBehaviorSanitizer at -O1
    # (no benchmarks), and a short run of each fuzz target (CTest label "fuzz").
    cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
          -DFISHFARM_FUZZ=ON -DFISHFARM_BENCH=OFF -DFISHFARM_WERROR="${FISHFARM_WERROR:-ON}" >/dev/null
    cmake --build build-asan -j"$(nproc)"
    (cd build-asan && ctest --output-on-failure -j"$(nproc)" "$@")
    ;;
  *)
    echo "usage: ./run.sh play [options] | ./run.sh test [ctest options]" >&2
    exit 2
    ;;
esac
