#!/bin/sh
# SDL 1.2 for 64-bit Windows, which Debian does not package: built from Debian's own libsdl1.2
# source package (Debian's patches applied) with the mingw-w64 cross compiler, into OUT/prefix.
# The build is kept while its inputs (the source package, this script, the compiler) are the
# same; a changed input, or a removed OUT, builds it afresh.
# Usage: build-sdl.sh OUT [JOBS]
set -eu

HOST=x86_64-w64-mingw32
# No stdio redirection: the game keeps its console lines on standard output and error and
# writes no file (SDLmain, which would redirect them, is not linked either).
# No link time stamped into the library, so that the same inputs build the same bytes.
LDFLAGS="-Wl,--no-insert-timestamp"
CONFIGURE_FLAGS="--host=$HOST --enable-shared --disable-static --disable-stdio-redirect --disable-nasm --disable-rpath"

[ $# -ge 1 ] || { echo "usage: $0 OUT [JOBS]" >&2; exit 2; }
OUT=$(realpath -m "$1")
JOBS=${2:-2}
SCRIPT=$(realpath "$0")
mkdir -p "$OUT"

# Debian's source package, with its patches applied, in OUT/source.
"$(dirname "$SCRIPT")/../deb-source.sh" libsdl1.2 "$OUT"
DSC=$(ls "$OUT"/src/libsdl1.2_*.dsc | head -n 1)
VERSION=$(sed -n 's/^Version: //p' "$DSC")
case "$VERSION" in
    1.2.15*) ;;
    *) echo "build-sdl: expected SDL 1.2.15, Debian's source package is $VERSION" >&2; exit 1 ;;
esac
# Debian's patches to configure.in only change probes for Linux back ends (PulseAudio,
# DirectFB), so the configure script shipped in the source serves a Windows build as it is.
SRC=$(realpath "$OUT/source")

KEY=$( { cat "$SCRIPT" "$DSC"; "$HOST-gcc" --version; echo "$CONFIGURE_FLAGS $LDFLAGS"; } | sha256sum | cut -d' ' -f1)
if [ -f "$OUT/prefix/bin/SDL.dll" ] && [ "$(cat "$OUT/stamp" 2>/dev/null)" = "$KEY" ]; then
    echo "SDL $VERSION for Windows is up to date in $OUT/prefix"
    exit 0
fi

echo "Building SDL $VERSION for Windows in $OUT"
rm -rf "$OUT/build" "$OUT/prefix" "$OUT/stamp"
cp -a "$SRC" "$OUT/build"
cd "$OUT/build"
# shellcheck disable=SC2086 # the flags are separate words
./configure $CONFIGURE_FLAGS --prefix="$OUT/prefix" LDFLAGS="$LDFLAGS" >"$OUT/configure.log" 2>&1 ||
    { tail -n 40 "$OUT/configure.log" >&2; exit 1; }
make -j "$JOBS" >"$OUT/make.log" 2>&1 || { tail -n 40 "$OUT/make.log" >&2; exit 1; }
make install >>"$OUT/make.log" 2>&1 || { tail -n 40 "$OUT/make.log" >&2; exit 1; }
# What a player of the Windows build is told about the library's source (the LGPL's notice).
cat >"$OUT/prefix/SDL-SOURCE.txt" <<NOTE
SDL.dll is SDL $(echo "$VERSION" | sed 's/+.*//'), the Simple DirectMedia Layer library,
Copyright (C) 1997-2012 Sam Lantinga and others, distributed under the GNU Lesser General
Public License, version 2.1 or later (SDL-LGPL-2.1.txt beside this note).

It was built, with no change of its own, from Debian's source package libsdl1.2, version
$VERSION, with Debian's patches applied, by the mingw-w64 cross compiler
($HOST), configured with:

    $CONFIGURE_FLAGS LDFLAGS=$LDFLAGS

That source is available from any Debian mirror as the source package "libsdl1.2", version
$VERSION (for example: apt-get source libsdl1.2=$VERSION), and the game's own source
rebuilds this library with tools/windows/build-sdl.sh. The game loads SDL.dll at run time,
so SDL.dll may be replaced by another build of SDL 1.2.
NOTE
cp "$SRC/COPYING" "$OUT/prefix/SDL-LGPL-2.1.txt"
echo "$KEY" >"$OUT/stamp"
echo "SDL $VERSION for Windows built into $OUT/prefix"
