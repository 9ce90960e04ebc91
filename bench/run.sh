#!/bin/sh
# Runs the frame benchmark in a private Xvfb display whose default visual is 32 bits a pixel,
# then stops that display. Usage: bench/run.sh BUILD_DIR [benchmark options...]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
bench="$build/bench/quendravil_bench"
[ -x "$bench" ] || { echo "run.sh: $bench is not built (make bench)" >&2; exit 1; }

num=140
while [ -e "/tmp/.X$num-lock" ] || [ -e "/tmp/.X11-unix/X$num" ]; do
    num=$((num + 1))
done
Xvfb ":$num" -screen 0 3000x2200x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
trap 'kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null || true' EXIT INT TERM
tries=0
until [ -e "/tmp/.X11-unix/X$num" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 200 ] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
    kill -0 "$xpid" 2>/dev/null || { echo "run.sh: Xvfb exited" >&2; exit 1; }
    sleep 0.05
done

DISPLAY=":$num" SDL_AUDIODRIVER=dummy QUENDRAVIL_BENCH_XPID="$xpid" "$bench" "$@"
# Room changes through doors, under SDL's dummy video.
"$(dirname "$bench")/quendravil_bench_doors"
# The dialogue's frames under callgrind, under SDL's dummy video.
"$(dirname "$bench")/quendravil_bench_dialogue"
# A room's conditions under callgrind.
"$(dirname "$bench")/quendravil_bench_conditions"
