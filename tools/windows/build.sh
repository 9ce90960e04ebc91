#!/bin/sh
# `make windows`: SDL 1.2 for Windows (built once, kept while its inputs are unchanged), the
# game cross-compiled against it, and BUILD/quendravil-windows.zip for a Windows player.
# Usage: build.sh BUILD [JOBS]
set -eu
[ $# -ge 1 ] || { echo "usage: $0 BUILD [JOBS]" >&2; exit 2; }
BUILD=$(realpath -m "$1")
JOBS=${2:-2}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)

"$ROOT/tools/windows/build-sdl.sh" "$BUILD/sdl" "$JOBS"
SDL_PREFIX="$BUILD/sdl/prefix"
# pugixml and Lua are compiled with the game, from Debian's source packages.
"$ROOT/tools/deb-source.sh" pugixml "$BUILD/pugixml"
PUGIXML_SOURCE="$BUILD/pugixml/source"
"$ROOT/tools/deb-source.sh" lua5.4 "$BUILD/lua"
LUA_SOURCE="$BUILD/lua/source"

# stb_image is header-only; it is reached through a folder of its own, so that the cross
# compiler never searches the build machine's /usr/include.
mkdir -p "$BUILD/stb-include"
ln -sfn /usr/include/stb "$BUILD/stb-include/stb"

# The linker orders the import tables by the path of the library each comes from; SDL's is
# named relative to the game's build folder, so that the bytes do not depend on where the
# checkout lies.
SDL_LIB_DIR=$(realpath -m --relative-to="$BUILD/game" "$SDL_PREFIX/lib")

cmake -S "$ROOT" -B "$BUILD/game" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DQUENDRAVIL_TESTS=OFF -DQUENDRAVIL_TOOLS=OFF \
    -DSDL_INCLUDE_DIR="$SDL_PREFIX/include/SDL" -DSDL_LIBRARY="-L$SDL_LIB_DIR;-lSDL" \
    -DSTB_INCLUDE_DIR="$BUILD/stb-include" -DQUENDRAVIL_PUGIXML_SOURCE_DIR="$PUGIXML_SOURCE" \
    -DQUENDRAVIL_LUA_SOURCE_DIR="$LUA_SOURCE"
cmake --build "$BUILD/game" -j "$JOBS" --target quendravil

python3 "$ROOT/tools/windows/make-zip.py" "$BUILD/quendravil-windows.zip" \
    "$BUILD/game/quendravil.exe" "$SDL_PREFIX" "$ROOT" "$PUGIXML_SOURCE" "$LUA_SOURCE"
