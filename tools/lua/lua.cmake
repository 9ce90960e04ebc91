# Lua 5.4 for the game's scripts (quendravil_lua): compiled inside the project, on every platform,
# from Debian's lua5.4 source package, unpacked with Debian's patches by
# tools/deb-source.sh lua5.4 DIR (make build, make web and make windows run it and keep it in the
# build folder). Lua's core and the libraries the scripts get (base, string, table, math, utf8),
# not its interpreter, compiler, I/O, OS, package, debug or coroutine libraries. Four files are
# compiled from copies with the game's patch (sandbox.patch beside this file) applied, and every
# file is compiled with src/script_luaconf.h forced in, which fixes the string-hash seed and the
# sort pivot and defines the step charge that the patch adds.
set(QUENDRAVIL_LUA_SOURCE_DIR "${CMAKE_BINARY_DIR}/lua/source" CACHE PATH
  "Debian's lua5.4 source, unpacked (tools/deb-source.sh lua5.4 DIR)")
if(NOT EXISTS "${QUENDRAVIL_LUA_SOURCE_DIR}/src/lua.h")
  message(FATAL_ERROR "QUENDRAVIL_LUA_SOURCE_DIR (${QUENDRAVIL_LUA_SOURCE_DIR}) holds no "
    "src/lua.h: unpack Debian's lua5.4 with tools/deb-source.sh lua5.4 DIR, then give DIR/source "
    "(make does both, into the build folder)")
endif()

set(QUENDRAVIL_LUA_FILES lapi lcode lctype ldebug ldo ldump lfunc llex lmem lobject lopcodes
  lparser lstate lstring ltable ltm lundump lvm lzio lbaselib lmathlib lutf8lib)
set(QUENDRAVIL_LUA_PATCHED lauxlib lgc lstrlib ltablib)
set(QUENDRAVIL_LUA_PATCH ${CMAKE_CURRENT_LIST_DIR}/sandbox.patch)
set(QUENDRAVIL_LUA_PATCHED_DIR ${CMAKE_BINARY_DIR}/lua-patched)

set(lua_sources "")
foreach(name ${QUENDRAVIL_LUA_FILES})
  list(APPEND lua_sources ${QUENDRAVIL_LUA_SOURCE_DIR}/src/${name}.c)
endforeach()
set(lua_originals "")
set(lua_patched "")
foreach(name ${QUENDRAVIL_LUA_PATCHED})
  list(APPEND lua_originals ${QUENDRAVIL_LUA_SOURCE_DIR}/src/${name}.c)
  list(APPEND lua_patched ${QUENDRAVIL_LUA_PATCHED_DIR}/${name}.c)
endforeach()
# Fresh copies every time, so that the patch always meets Debian's text; a hunk that no longer
# applies (another Lua release) fails the build rather than leaving a file half patched.
add_custom_command(OUTPUT ${lua_patched}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUENDRAVIL_LUA_PATCHED_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${lua_originals} ${QUENDRAVIL_LUA_PATCHED_DIR}
  COMMAND patch --quiet --forward --no-backup-if-mismatch --reject-file=- -p2
    -d ${QUENDRAVIL_LUA_PATCHED_DIR} -i ${QUENDRAVIL_LUA_PATCH}
  DEPENDS ${lua_originals} ${QUENDRAVIL_LUA_PATCH}
  COMMENT "Applying tools/lua/sandbox.patch to Lua's lauxlib.c, lgc.c, lstrlib.c and ltablib.c")

# Debian's luaconf.h includes the header its own build writes with the machine's multiarch name,
# from which it spells the paths where require() looks for modules; the game has no require, so
# the name is only a placeholder.
set(QUENDRAVIL_LUA_INCLUDE_DIR ${CMAKE_BINARY_DIR}/lua-include)
file(CONFIGURE OUTPUT ${QUENDRAVIL_LUA_INCLUDE_DIR}/lua5.4-deb-multiarch.h CONTENT
  "/* Written by tools/lua/lua.cmake: the game compiles no package library. */\n#define DEB_HOST_MULTIARCH \"none\"\n")

add_library(quendravil_lua STATIC ${lua_sources} ${lua_patched})
set_target_properties(quendravil_lua PROPERTIES LINKER_LANGUAGE C)
# The patched copies include Lua's headers from the source folder.
target_include_directories(quendravil_lua SYSTEM PUBLIC ${QUENDRAVIL_LUA_SOURCE_DIR}/src
  ${QUENDRAVIL_LUA_INCLUDE_DIR})
target_compile_options(quendravil_lua PRIVATE
  "SHELL:-include ${PROJECT_SOURCE_DIR}/src/script_luaconf.h")
set_property(SOURCE ${lua_sources} ${lua_patched} APPEND PROPERTY OBJECT_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/script_luaconf.h)
if(WIN32)
  # msvcrt's printf writes numbers its own way (1e+020, 1.#INF); mingw-w64's own formatting
  # writes them as every other platform does.
  target_compile_definitions(quendravil_lua PRIVATE __USE_MINGW_ANSI_STDIO=1)
  # As the game's own sources: no build folder's path in the shipped bytes.
  target_compile_options(quendravil_lua PRIVATE
    -ffile-prefix-map=${QUENDRAVIL_LUA_SOURCE_DIR}/=lua/
    -ffile-prefix-map=${QUENDRAVIL_LUA_PATCHED_DIR}/=lua/src/)
endif()
