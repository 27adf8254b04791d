#!/usr/bin/env bash
# The two commands of the project. Each does the whole set-up first (missing Debian
# packages, configure, build), so both work on a fresh Debian 12 machine.
#   ./run.sh play [game options]   start the game in a window
#   ./run.sh test                  run the whole test suite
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
    cd build
    ctest --output-on-failure -j"$(nproc)" "$@"
    ;;
  *)
    echo "usage: ./run.sh play [options] | ./run.sh test" >&2
    exit 2
    ;;
esac
