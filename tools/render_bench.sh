#!/bin/sh
# Frames per second of the game's drawing on Mesa's software renderer (llvmpipe), as a
# player without a GPU gets them: runs build/bench/bench_render on a virtual X display of
# its own for the started farm and for the whole farm bought (seen from the play camera and
# from the overview), each at 540 x 960 and 1080 x 1920 beside a clear-only frame.
#
#   tools/render_bench.sh [--threads N] [--build DIR] [--smoothing=driver|none|multisample|edge]
#                         [--showing=driver|late|at-once] [benchmark flags...]
#
# --threads N sets the software renderer's drawing threads (LP_NUM_THREADS; default: one per
# core); --build DIR the build folder (default build). Further options go to bench_render:
# --smoothing forces the edge smoothing (default: the one that suits the driver, here the
# edge pass); --showing=late|at-once forces when a frame goes on screen (default: the driver's
# way, here one step late, so the driver draws it while the game works out the next);
# --shots=DIR saves each size's last frame there (one scene per run then, as every scene
# writes the same names). On a machine with a GPU, run build/bench/bench_render on the desktop instead.
set -eu
build=build
threads=
while [ $# -gt 0 ]; do
    case "$1" in
        --threads) threads="$2"; shift 2 ;;
        --build) build="$2"; shift 2 ;;
        *) break ;;
    esac
done
bench="$build/bench/bench_render"
if [ ! -x "$bench" ]; then
    echo "render_bench: $bench not built (cmake --build $build --target bench_render)" >&2
    exit 2
fi
work=$(mktemp -d)
# The screen holds the 1080 x 1920 window whole, so every pixel is really shown. The server
# picks a free display itself and tells its number, so runs beside other servers never mix.
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 150); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "render_bench: Xvfb did not start (is the xvfb package installed?)" >&2
    exit 1
fi
DISPLAY=":$(cat "$work/display")"
export DISPLAY LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_VIDEODRIVER=x11
if [ -n "$threads" ]; then export LP_NUM_THREADS="$threads"; fi
echo "software renderer threads: ${LP_NUM_THREADS:-one per core ($(nproc))}"
for scene in "--farm=fresh --view=play" "--farm=whole --view=play" "--farm=whole --view=overview"; do
    echo "== $scene"
    # shellcheck disable=SC2086
    if ! "$bench" $scene "$@" 2>"$work/log"; then
        grep -v '^\[I\]' "$work/log" >&2
        exit 1
    fi
    grep '^\[[EW]\]' "$work/log" >&2 || true
done
