#!/bin/bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers): two of the
# image-loading layer, two of the map reader (TMX and JSON) and one of the readers of an object's
# `if` and `set`. It replays fuzz/regressions/ through each, then fuzzes each for FUZZ_SECONDS
# seconds, the image targets seeded with PngSuite and the game's own pictures, the map targets
# with the maps in fuzz/maps/, the condition target with fuzz/conditions/. Every crash, leak,
# out-of-memory or time-out input is copied into fuzz/regressions/ and the script fails.
#
#   FUZZ_SECONDS  seconds of fuzzing per target (default 300: the five take 25 minutes)
#   FUZZ_BUILD    build and working folder (default build-fuzzers)
#   FUZZ_CXX      compiler (default clang++)
#   FUZZ_TARGETS  the targets to run (default all five)
# Run from anywhere; `make fuzz` and `make fuzz-ci` call it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

FUZZ_SECONDS="${FUZZ_SECONDS:-300}"
FUZZ_BUILD="${FUZZ_BUILD:-build-fuzzers}"
FUZZ_CXX="${FUZZ_CXX:-clang++}"
# FUZZ_TARGETS may name some of them; memory and stream, and tmx and json, read each other's
# corpus.
read -r -a TARGETS <<<"${FUZZ_TARGETS:-fuzz_memory fuzz_stream fuzz_tmx fuzz_json fuzz_condition}"
PNGSUITE="$ROOT/tests/data/pngsuite"

# The game's own flags for the layer, plus libFuzzer and the sanitizers. The decoder's settings
# come from src/SDL_stbimage.h, so compiling that .cpp here gives the game's decoder. One report
# is made recoverable so that fuzz/ubsan.supp can let it through (see that file).
CXXFLAGS=(-std=c++20 -O1 -g -fno-omit-frame-pointer -Wall -Wextra -Werror
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -fsanitize-recover=nonnull-attribute -Isrc -Ifuzz)
read -r -a SDL_CFLAGS <<<"$(sdl-config --cflags)"
read -r -a SDL_LIBS <<<"$(sdl-config --libs)"
MAP_LIBS=(-lpugixml)

# A 3 KB input can make the decoder ask for 2 GiB at once (an IDAT length near 2^31), which is
# a clean "outofdata" (or "outofmem") failure, not a fault: libFuzzer's default 2048 MB limit
# would report it. No request can reach 4 GiB (the decoder's buffers are 32-bit sized).
FUZZ_FLAGS=(-malloc_limit_mb=4096 -rss_limit_mb=4096 -timeout=60)
# Replays let every request through, so the regression inputs take their real paths. While
# fuzzing, requests over 300 MB fail instead (the decoder then reports "outofmem"): an input of
# at most 16 KB inflates to at most about 16 MB, and no picture the decoder can finish from that
# needs a buffer over 256 MiB (8192 x 8192 x 4). Only headers doomed to fail ask for more, and
# under the address sanitizer those requests cut the runs from about 2000 to 500 per second.
REPLAY_ASAN="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
FUZZ_ASAN="${ASAN_OPTIONS:-$REPLAY_ASAN:max_allocation_size_mb=300}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$ROOT/fuzz/ubsan.supp}"

mkdir -p "$FUZZ_BUILD/artifacts"

# The image targets link the layer and the one place that tells SDL runtimes apart, which it
# asks; the map targets add the map reader, which inflates tile data with the layer's decoder.
# The condition target links the named values and the readers alone.
IMAGE_SOURCES=(SDL_stbimage sdlruntime)
MAP_SOURCES=(SDL_stbimage sdlruntime utf8 readfile inflate mapdesc mapreport mappath mapnumbers
    mapfile maptilesets mapgroups tiledata mapobjects maptemplates mapparse_tmx mapparse_json)
CONDITION_SOURCES=(bitflag utf8 values condition)
ALL_SOURCES=("${MAP_SOURCES[@]}" bitflag values condition)

is_map_target() { [ "$1" = fuzz_tmx ] || [ "$1" = fuzz_json ]; }
is_condition_target() { [ "$1" = fuzz_condition ]; }

# The target whose corpus a target reads besides its own, or nothing.
partner_of() {
    case "$1" in
        fuzz_memory) echo fuzz_stream ;;
        fuzz_stream) echo fuzz_memory ;;
        fuzz_tmx) echo fuzz_json ;;
        fuzz_json) echo fuzz_tmx ;;
        *) echo "" ;;
    esac
}

build() {
    local objs=() src
    for src in "${ALL_SOURCES[@]}"; do
        local obj="$FUZZ_BUILD/$src.o"
        local stale=0 header
        for header in src/"$src".h src/mapfile.h src/mapdesc.h src/mapreport.h src/mapparse.h \
            src/mapreader.h src/values.h src/types.h; do
            if [ -f "$header" ] && [ "$header" -nt "$obj" ]; then stale=1; fi
        done
        if [ ! -f "$obj" ] || [ "src/$src.cpp" -nt "$obj" ] || [ "$stale" = 1 ] ||
            [ fuzz/run.sh -nt "$obj" ]; then
            echo "fuzz: compiling src/$src.cpp"
            "$FUZZ_CXX" "${CXXFLAGS[@]}" "${SDL_CFLAGS[@]}" -c "src/$src.cpp" -o "$obj"
        fi
    done
    local t
    for t in "${TARGETS[@]}"; do
        local bin="$FUZZ_BUILD/$t"
        local stale=0 input libs=()
        objs=()
        if is_map_target "$t"; then
            for src in "${MAP_SOURCES[@]}"; do objs+=("$FUZZ_BUILD/$src.o"); done
            libs=("${MAP_LIBS[@]}")
        elif is_condition_target "$t"; then
            for src in "${CONDITION_SOURCES[@]}"; do objs+=("$FUZZ_BUILD/$src.o"); done
        else
            for src in "${IMAGE_SOURCES[@]}"; do objs+=("$FUZZ_BUILD/$src.o"); done
        fi
        for input in "${objs[@]}" "fuzz/$t.cpp" fuzz/load_check.h fuzz/choppy_stream.h \
            fuzz/fuzz_map.h fuzz/condition_check.h; do
            if [ "$input" -nt "$bin" ]; then stale=1; fi
        done
        if [ ! -f "$bin" ] || [ "$stale" = 1 ]; then
            echo "fuzz: building $t"
            "$FUZZ_CXX" "${CXXFLAGS[@]}" "${SDL_CFLAGS[@]}" "fuzz/$t.cpp" "${objs[@]}" \
                "${SDL_LIBS[@]}" "${libs[@]}" -o "$bin"
        fi
    done
}

# Seeds live in a temporary folder for this run only; the corpus each target grows stays in
# the build folder, so later runs start from what earlier ones found.
seed() {
    SEEDS="$(mktemp -d "$FUZZ_BUILD/seeds.XXXXXX")"
    MAP_SEEDS="$(mktemp -d "$FUZZ_BUILD/seeds.XXXXXX")"
    CONDITION_SEEDS="$(mktemp -d "$FUZZ_BUILD/seeds.XXXXXX")"
    trap 'rm -rf "$SEEDS" "$MAP_SEEDS" "$CONDITION_SEEDS"' EXIT
    cp fuzz/maps/* "$MAP_SEEDS"/
    cp fuzz/conditions/* "$CONDITION_SEEDS"/
    cp "$PNGSUITE"/*.png "$SEEDS"/
    local f
    while IFS= read -r -d '' f; do
        cp "$f" "$SEEDS/game-$(echo "${f#./}" | tr '/' '_')"
    done < <(find ./res ./res-temp -name '*.png' -print0)
    echo "fuzz: $(find "$SEEDS" -type f | wc -l) picture seeds, $(find "$MAP_SEEDS" -type f | wc -l) map seeds, $(find "$CONDITION_SEEDS" -type f | wc -l) condition seeds"
}

# Moves what libFuzzer left in the artifacts folder into fuzz/regressions/, named after the
# target; prints how many it moved.
collect() {
    local t="$1" moved=0 a
    for a in "$FUZZ_BUILD/artifacts/$t-"*; do
        [ -e "$a" ] || continue
        mv "$a" "fuzz/regressions/$(basename "$a")"
        echo "fuzz: new regression input fuzz/regressions/$(basename "$a")" >&2
        moved=$((moved + 1))
    done
    echo "$moved"
}

replay() {
    local t="$1"
    local inputs=(fuzz/regressions/*)
    [ -e "${inputs[0]}" ] || return 0
    ASAN_OPTIONS="$REPLAY_ASAN" "$FUZZ_BUILD/$t" "${FUZZ_FLAGS[@]}" "${inputs[@]}" \
        >"$FUZZ_BUILD/$t-replay.log" 2>&1
}

fuzz_one() {
    local t="$1" other="$2"
    local corpus="$FUZZ_BUILD/corpus/$t"
    local read=()
    mkdir -p "$corpus"
    if [ -n "$other" ]; then
        mkdir -p "$FUZZ_BUILD/corpus/$other"
        read=("$FUZZ_BUILD/corpus/$other")
    fi
    local dict=fuzz/png.dict seeds="$SEEDS" maxlen=16384
    if is_map_target "$t"; then
        dict="fuzz/${t#fuzz_}.dict"
        seeds="$MAP_SEEDS"
    elif is_condition_target "$t"; then
        # A set is at most 1024 bytes: a little more reaches the refusal of a longer one.
        dict=fuzz/condition.dict
        seeds="$CONDITION_SEEDS"
        maxlen=1100
    fi
    # New inputs go into the first folder; the other target's corpus and the seeds are read.
    ASAN_OPTIONS="$FUZZ_ASAN" "$FUZZ_BUILD/$t" "${FUZZ_FLAGS[@]}" -dict="$dict" -max_len="$maxlen" \
        -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
        -artifact_prefix="$FUZZ_BUILD/artifacts/$t-" \
        "$corpus" "$seeds" "${read[@]}" >"$FUZZ_BUILD/$t.log" 2>&1
}

summary() {
    local t="$1" found="$2"
    local log="$FUZZ_BUILD/$t.log"
    local execs rss corp cpu
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)"
    # libFuzzer's own count: the inputs it keeps in memory, seeds and other corpus included.
    corp="$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -1 | sed 's/corp: //')"
    cpu="$(awk '{ printf "%.0f", $1 + $2 }' "$FUZZ_BUILD/$t.cpu" 2>/dev/null || true)"
    printf 'fuzz: %s: %s s (%s CPU s), %s executions, %s crashes, corpus %s in use, %s files in %s, peak RSS %s MB\n' \
        "$t" "$FUZZ_SECONDS" "${cpu:-?}" "${execs:-?}" "$found" "${corp:-?}" \
        "$(find "$FUZZ_BUILD/corpus/$t" -type f | wc -l)" "$FUZZ_BUILD/corpus/$t" "${rss:-?}"
}

build
status=0
for t in "${TARGETS[@]}"; do
    if ! replay "$t"; then
        echo "fuzz: $t fails on fuzz/regressions/; see $FUZZ_BUILD/$t-replay.log"
        status=1
    fi
done
echo "fuzz: fuzz/regressions/ replayed through ${TARGETS[*]}"

seed
for i in "${!TARGETS[@]}"; do
    t="${TARGETS[$i]}"
    # A target reads the corpus of its pair: memory and stream, TMX and JSON.
    other="$(partner_of "$t")"
    echo "fuzz: running $t for $FUZZ_SECONDS s (log: $FUZZ_BUILD/$t.log)"
    rc=0
    # The machine may be shared: CPU seconds say how much fuzzing a run really got.
    TIMEFORMAT='%U %S'
    { time fuzz_one "$t" "$other"; } 2>"$FUZZ_BUILD/$t.cpu" || rc=$?
    found="$(collect "$t")"
    if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
        tail -n 40 "$FUZZ_BUILD/$t.log"
        status=1
    fi
    summary "$t" "$found"
done
exit "$status"
