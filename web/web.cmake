# The browser build (`make web`, configured with emcmake): the game as a static site in
# QUENDRAVIL_SITE_DIR (the page, quendravil.js and .wasm, the pictures packed into
# quendravil.data at their paths res/... and res-temp/..., and licences/ of what is compiled in
# and asks for it), and a test build of the same game
# whose entry points run scripted frames (tests/web/), as a second site beside the build.
set(QUENDRAVIL_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder of the browser build's site")

file(GLOB_RECURSE QUENDRAVIL_PICTURES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/res/* ${PROJECT_SOURCE_DIR}/res-temp/*)
# No preload plugins: the game decodes its PNG files itself, byte for byte as on the desktop.
# The game's records are static (the world alone is two sets of 32 rooms), and with the 5 MB
# stack they no longer fit the default 16 MB of initial memory, which must hold them all.
set(QUENDRAVIL_WEB_ENGINE_OPTIONS
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=33554432
  -sALLOW_MEMORY_GROWTH=1
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/web_sdl.js")
set(QUENDRAVIL_WEB_LINK_OPTIONS ${QUENDRAVIL_WEB_ENGINE_OPTIONS}
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/res@res"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/res-temp@res-temp")

set(QUENDRAVIL_WEB_LINK_DEPENDS ${QUENDRAVIL_PICTURES} ${PROJECT_SOURCE_DIR}/web/web_sdl.js)
set_target_properties(quendravil PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${QUENDRAVIL_SITE_DIR}
  LINK_DEPENDS "${QUENDRAVIL_WEB_LINK_DEPENDS}")
# The two entry points of the desktop build stay reachable by name, as Module._InitGame and
# Module._UpdateDrawFrame.
target_link_options(quendravil PRIVATE ${QUENDRAVIL_WEB_LINK_OPTIONS}
  -sEXPORTED_FUNCTIONS=_main,_InitGame,_UpdateDrawFrame,_malloc,_free)
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${QUENDRAVIL_SITE_DIR}/index.html COPYONLY)
# Lua, compiled into the game, brings its licence and a note of its source (licences/).
set(QUENDRAVIL_SITE_LICENCES ${QUENDRAVIL_SITE_DIR}/licences/Lua-MIT.txt
  ${QUENDRAVIL_SITE_DIR}/licences/Lua-SOURCE.txt)
add_custom_command(OUTPUT ${QUENDRAVIL_SITE_LICENCES}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/lua/licence.py ${QUENDRAVIL_LUA_SOURCE_DIR}
    ${QUENDRAVIL_SITE_DIR}/licences
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/lua/licence.py ${QUENDRAVIL_LUA_SOURCE_DIR}/src/lua.h
    ${QUENDRAVIL_LUA_SOURCE_DIR}/debian/changelog
  COMMENT "Writing Lua's licence and source note into the site")
add_custom_target(quendravil_site_licences DEPENDS ${QUENDRAVIL_SITE_LICENCES})
add_dependencies(quendravil quendravil_site_licences)

# The test build: same game and page, an entry that starts the game without running frames, and
# the file system reachable from the page, so a test can take a picture away before start-up.
add_executable(quendravil_webtest EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/web/test_entry.cpp)
target_link_libraries(quendravil_webtest PRIVATE quendravil_core)
set(QUENDRAVIL_WEBTEST_DIR ${CMAKE_BINARY_DIR}/webtest)
set_target_properties(quendravil_webtest PROPERTIES
  OUTPUT_NAME quendravil
  RUNTIME_OUTPUT_DIRECTORY ${QUENDRAVIL_WEBTEST_DIR}
  LINK_DEPENDS "${QUENDRAVIL_WEB_LINK_DEPENDS}")
# It also carries the benchmark's maps (bench/maps/), for the browser's figure of the same frames.
file(GLOB QUENDRAVIL_BENCH_MAPS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/maps/*)
set_property(TARGET quendravil_webtest APPEND PROPERTY LINK_DEPENDS ${QUENDRAVIL_BENCH_MAPS})
target_link_options(quendravil_webtest PRIVATE ${QUENDRAVIL_WEB_LINK_OPTIONS}
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/bench/maps@bench/maps"
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free -sEXPORTED_RUNTIME_METHODS=FS)
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${QUENDRAVIL_WEBTEST_DIR}/index.html COPYONLY)

# The engine alone, for a game's own site (make site GAME=DIR): the same game, linked with the
# same options but without packed files, into engine/. tools/games/make-site.py packs the
# engine's pictures and the game's folder beside it (quendravil-data.js, quendravil.data),
# which the page loads before the game.
add_executable(quendravil_engine EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/src/main.cpp)
target_link_libraries(quendravil_engine PRIVATE quendravil_core)
set_target_properties(quendravil_engine PROPERTIES
  OUTPUT_NAME quendravil
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/engine
  LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/web_sdl.js)
target_link_options(quendravil_engine PRIVATE ${QUENDRAVIL_WEB_ENGINE_OPTIONS} -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_InitGame,_UpdateDrawFrame,_malloc,_free)
