# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64).
# Libraries and headers are taken from the cross toolchain's own root and from folders named on
# the command line (SDL_INCLUDE_DIR, SDL_LIBRARY, STB_INCLUDE_DIR), never from the build
# machine's /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUENDRAVIL_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUENDRAVIL_MINGW_HOST}-gcc)
set(CMAKE_CXX_COMPILER ${QUENDRAVIL_MINGW_HOST}-g++)
set(CMAKE_RC_COMPILER ${QUENDRAVIL_MINGW_HOST}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUENDRAVIL_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
