# Front door: `make run` plays the demo, `make adventure` the example adventure made in Tiled
# (res/adventure/), `make test` runs every test. They install what is missing.
BUILD     ?= build
ASAN      ?= build-asan
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

# Debian packages the build and the tests need; only the missing ones are installed. Lua is
# compiled from Debian's lua5.4 source package (dpkg-dev unpacks it and applies Debian's patches,
# patch applies the game's own), fetched into each build folder and kept there.
PKGS_BUILD := g++ cmake make libsdl1.2-dev libstb-dev libpugixml-dev nlohmann-json3-dev googletest \
	libgtest-dev dpkg-dev patch
LUA_SOURCE = ./tools/deb-source.sh lua5.4 $(1)/lua
PKGS_TEST  := python3 xvfb xdotool x11-utils x11-apps libsdl1.2-compat desktop-file-utils tiled
PKGS_HYGIENE := clang-format cppcheck
# The Windows build (make windows) and its tests under Wine; pugixml is compiled from Debian's
# source package, nlohmann-json's header is the host's.
PKGS_WINDOWS      := g++-mingw-w64-x86-64 dpkg-dev python3 nlohmann-json3-dev
# Wine's preloader, which Debian only suggests, reserves the addresses Wine maps at fixed places
# before anything else is loaded. Without it the kernel's random heap now and then covers the
# shared user data's address, and about one start in a few thousand ends at once with exit code
# 1, saying nothing under WINEDEBUG=-all ("failed to map the shared user data: c0000018").
PKGS_WINDOWS_TEST := wine wine64 wine64-preloader
WINDOWS_BUILD     ?= build-windows
# The browser build: emscripten, whose optimiser runs on Node with Debian's acorn; its tests
# drive Debian's Chromium with puppeteer-core. As for Windows, pugixml is compiled from Debian's
# source package, and nlohmann-json's header is the host's.
PKGS_WEB      := emscripten node-acorn dpkg-dev nlohmann-json3-dev
PKGS_WEB_TEST := chromium

.PHONY: new-game game-named game-build site zip hooks screenshots golden all run adventure test build deps deps-test unit e2e asan-test format format-check cppcheck hygiene clean assets bench fuzz fuzz-ci web web-test-build serve-web web-test deps-web bench-web screenshot-web windows windows-test

all: build

deps:
	@./tools/install-deps.sh $(PKGS_BUILD)

# One call, so that a fresh machine updates the package lists once.
deps-test:
	@./tools/install-deps.sh $(PKGS_BUILD) $(PKGS_TEST) $(PKGS_HYGIENE) $(PKGS_WEB) \
		$(PKGS_WEB_TEST) $(PKGS_WINDOWS) $(PKGS_WINDOWS_TEST)
	@command -v npm >/dev/null 2>&1 || ./tools/install-deps.sh npm

# Configured on every call, so that CMAKE_ARGS given to any make reaches the build, not only the
# first; with nothing changed, CMake leaves the build files as they are.
build: deps
	$(call LUA_SOURCE,$(BUILD))
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quendravil

adventure: build
	./$(BUILD)/quendravil res/adventure/start.tmx

# The checks that take seconds come first, so a formatting slip fails before any build; the
# steps run one after another even under make -j. The browser site and the Windows zip are
# built before ctest; their tests run with the others, and fail rather than skip if what they
# test is missing (a plain ctest skips them then). A failed run ends by repeating why each failed
# test failed, for a log read from its end.
test: deps-test
	$(MAKE) hygiene
	$(MAKE) build
	$(MAKE) web-test-build
	$(MAKE) windows
	cd $(BUILD) && { QUENDRAVIL_REQUIRE_BUILDS=1 ctest --output-on-failure -j $(JOBS) || \
		{ $(CURDIR)/tools/failed-tests.py .; exit 1; }; }
	$(MAKE) asan-test

asan-test: deps-test
	$(call LUA_SOURCE,$(ASAN))
	cmake -S . -B $(ASAN) $(CMAKE_ARGS) -DCMAKE_BUILD_TYPE=Debug -DQUENDRAVIL_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 && \
		{ ctest --output-on-failure -j $(JOBS) || { $(CURDIR)/tools/failed-tests.py .; exit 1; }; }

# The quick tests only: the soak (100,000 frames) and the hundred reloads are left to `make test`.
unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

e2e: deps-test build
	cd $(BUILD) && ctest --output-on-failure -L e2e

# The browser build: `make web` makes a static site in $(WEB) (the page, the game's .js and .wasm,
# and its pictures packed into quendravil.data) with Debian's emscripten; `make serve-web` serves
# it on 127.0.0.1 to play. The CMake tree lives in $(WEB_CMAKE), with the test build of
# tests/web/ in its webtest/ folder; `make web-test` runs the browser tests (make test does too).
WEB       ?= build-web
WEB_CMAKE ?= build-web-cmake
WEB_PORT  ?= 8000
# emcc runs its JavaScript optimiser under Node, which must find Debian's acorn module.
WEB_ENV    = NODE_PATH="$(patsubst %/acorn,%,$(shell dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn$$'))"

deps-web:
	@./tools/install-deps.sh $(PKGS_WEB)

# Debian's pugixml and lua5.4 sources are fetched, or found kept, before the tree is configured
# and built.
$(WEB_CMAKE)/CMakeCache.txt:
	./tools/deb-source.sh pugixml $(WEB_CMAKE)/pugixml
	$(call LUA_SOURCE,$(WEB_CMAKE))
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_CMAKE) -DCMAKE_BUILD_TYPE=Release \
		-DQUENDRAVIL_TESTS=OFF -DQUENDRAVIL_TOOLS=OFF -DQUENDRAVIL_SITE_DIR=$(abspath $(WEB)) \
		-DQUENDRAVIL_PUGIXML_SOURCE_DIR=$(abspath $(WEB_CMAKE))/pugixml/source \
		-DQUENDRAVIL_LUA_SOURCE_DIR=$(abspath $(WEB_CMAKE))/lua/source

web: deps-web $(WEB_CMAKE)/CMakeCache.txt
	./tools/deb-source.sh pugixml $(WEB_CMAKE)/pugixml
	$(call LUA_SOURCE,$(WEB_CMAKE))
	$(WEB_ENV) cmake --build $(WEB_CMAKE) -j $(JOBS) --target quendravil

# The site, the test build, the engine of a game's own site and the tests' own packages
# (puppeteer-core, pinned by the lockfile).
web-test-build: web
	@./tools/install-deps.sh $(PKGS_WEB_TEST)
	@command -v npm >/dev/null 2>&1 || ./tools/install-deps.sh npm
	$(WEB_ENV) cmake --build $(WEB_CMAKE) -j $(JOBS) --target quendravil_webtest quendravil_engine
	cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] || \
		npm ci --no-audit --no-fund; }

serve-web: web
	@echo "QUENDRAVIL in the browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB) $(WEB_PORT)

web-test: deps-test build web-test-build
	cd $(BUILD) && QUENDRAVIL_REQUIRE_BUILDS=1 ctest --output-on-failure -L web

# The game for 64-bit Windows, cross-compiled with mingw-w64 against SDL 1.2 built from Debian's
# libsdl1.2 source (kept in $(WINDOWS_BUILD)/sdl while its inputs are unchanged):
# $(WINDOWS_BUILD)/quendravil-windows.zip. `make windows-test` runs its tests under Wine (make
# test does too).
windows:
	@./tools/install-deps.sh $(PKGS_BUILD) $(PKGS_WINDOWS)
	./tools/windows/build.sh $(WINDOWS_BUILD) $(JOBS)

windows-test: deps-test build windows
	cd $(BUILD) && QUENDRAVIL_REQUIRE_BUILDS=1 ctest --output-on-failure -L windows

# A game of your own: `make new-game DIR=...` copies the template game (res/template/: two rooms,
# a door, a sign, and the Tiled project with its object types) into a new folder. A game is a
# folder whose start map is start.tmx or start.tmj; `make site GAME=DIR` builds its static site
# in build-games/NAME/site/ and `make zip GAME=DIR` its Windows zip,
# build-games/NAME/NAME-windows.zip, NAME being the folder's name. Both check the game first
# (the Linux build's --check) and stop on an error; the same game gives the same files.
GAMES ?= build-games

new-game:
	@python3 tools/games/new-game.py $(CURDIR) "$(DIR)"

# The Linux game alone, without the tests, for the check that site and zip run first.
game-build: deps
	$(call LUA_SOURCE,$(BUILD))
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target quendravil

# Before anything is built: a game's folder must be named.
game-named:
	@[ -n "$(GAME)" ] || { echo "make site, make zip: name the game's folder: GAME=DIR" >&2; \
		exit 2; }

# The engine of the site: the browser build linked without packed files (web/web.cmake).
site: game-named game-build web
	$(WEB_ENV) cmake --build $(WEB_CMAKE) -j $(JOBS) --target quendravil_engine
	python3 tools/games/make-site.py $(CURDIR) "$(GAME)" ./$(BUILD)/quendravil \
		$(WEB_CMAKE)/engine $(WEB) $(GAMES)

zip: game-named game-build windows
	python3 tools/games/make-zip.py $(CURDIR) "$(GAME)" ./$(BUILD)/quendravil $(WINDOWS_BUILD) \
		$(GAMES)

# The frame benchmark (bench/): frame time against the memory floor at every window size,
# instructions per frame under callgrind and the running game's CPU, in a private Xvfb display.
# It builds in a folder of its own, so the game's build never needs the benchmark library.
BENCH_BUILD ?= build-bench
bench: deps
	@./tools/install-deps.sh libbenchmark-dev valgrind xvfb
	$(call LUA_SOURCE,$(BENCH_BUILD))
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_ARGS) -DQUENDRAVIL_BENCH=ON -DQUENDRAVIL_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target quendravil quendravil_bench quendravil_bench_doors \
		quendravil_bench_dialogue quendravil_bench_conditions
	./bench/run.sh $(BENCH_BUILD)

# The browser build's benchmark (bench/web_bench.mjs): the frame in Chromium against the native
# frame of the same scene at 640 x 480 and 1920 x 1080, the pace over 60 s of scripted play, and
# the time to the first frame. Figures only; nothing is asserted.
bench-web: deps web-test-build
	@./tools/install-deps.sh libbenchmark-dev valgrind xvfb
	$(call LUA_SOURCE,$(BENCH_BUILD))
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_ARGS) -DQUENDRAVIL_BENCH=ON -DQUENDRAVIL_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target quendravil quendravil_bench quendravil_bench_doors
	node bench/web_bench.mjs $(WEB) $(WEB_CMAKE)/webtest $(BENCH_BUILD)

# Rewrites the PNG files under res/ and res-temp/, and the icon dist/quendravil.png, with the
# picture generator in tools/.
assets: deps
	@./tools/install-deps.sh zlib1g-dev console-setup-linux
	$(call LUA_SOURCE,$(BUILD))
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS) --target mkassets
	./$(BUILD)/tools/mkassets .

# libFuzzer targets of the image-loading layer, of the map reader (TMX and JSON) and of the
# readers of an object's `if` and `set`, built with clang apart from CMake: fuzz/run.sh replays
# fuzz/regressions/, then fuzzes each of the five targets for FUZZ_SECONDS seconds, so
# `make fuzz` takes 25 minutes and `make fuzz-ci` 5. Crash inputs land in fuzz/regressions/.
FUZZ_SECONDS ?= 300
FUZZ_BUILD   ?= build-fuzzers

fuzz: deps
	@./tools/install-deps.sh clang libclang-rt-14-dev
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_BUILD=$(FUZZ_BUILD) ./fuzz/run.sh

fuzz-ci:
	$(MAKE) fuzz FUZZ_SECONDS=60

# Code hygiene, for CI: `make hygiene` is `format-check` (every C and C++ file of ours follows
# .clang-format) and `cppcheck` (static analysis of the game's sources; any finding fails, and
# each suppression in .cppcheck-suppressions says why it is there).
SOURCE_FILES = $(shell find $(wildcard src tests tools bench fuzz) -name node_modules -prune -o \
	-type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort)
CPPCHECK_FLAGS := --enable=warning,style,performance,portability --error-exitcode=1 \
	--inline-suppr --suppress-xml=.cppcheck-suppressions --std=c++20 --language=c++ -q -I src

format:
	clang-format -i $(SOURCE_FILES)

format-check:
	@./tools/install-deps.sh clang-format
	clang-format --dry-run --Werror $(SOURCE_FILES)

cppcheck:
	@./tools/install-deps.sh cppcheck
	cppcheck $(CPPCHECK_FLAGS) src/

hygiene: format-check cppcheck

clean:
	rm -rf $(BUILD) $(ASAN) $(WEB) $(WEB_CMAKE) $(WINDOWS_BUILD) $(GAMES)

# Rewrites the golden frames under tests/golden/ from the current build: only after a change
# that is meant to alter what the game draws (new pictures, a new look), never to make a
# failing comparison pass.
golden: build
	QUENDRAVIL_GOLDEN_UPDATE=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./$(BUILD)/tests/test_golden
	QUENDRAVIL_GOLDEN_UPDATE=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
		./$(BUILD)/tests/test_adventure_walk
	QUENDRAVIL_GOLDEN_UPDATE=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
		./$(BUILD)/tests/test_dialogue_frames
	QUENDRAVIL_GOLDEN_UPDATE=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
		./$(BUILD)/tests/test_template_game

# Git's commit-msg hook, tools/commit-msg, as a link in the repository's hooks folder (in a
# worktree, the folder all worktrees of the repository share). Other hooks are left alone, a
# commit-msg file of one's own is not overwritten, and history is not touched.
hooks:
	@hooks=$$(git rev-parse --git-path hooks) && mkdir -p "$$hooks" && \
	if [ -e "$$hooks/commit-msg" ] && [ ! -L "$$hooks/commit-msg" ]; then \
		echo "$$hooks/commit-msg is a hook of your own: move it away, then make hooks" >&2; \
		exit 1; \
	fi && \
	ln -sfn "$$(realpath --relative-to="$$hooks" tools/commit-msg)" "$$hooks/commit-msg" && \
	echo "$$hooks/commit-msg -> $$(readlink "$$hooks/commit-msg")"

# The README's picture of the browser build, taken in headless Chromium.
screenshot-web: web-test-build
	node tools/web_screenshot.mjs $(WEB) docs/screenshot-browser.png

# The README's screenshots, taken from the real game in a private Xvfb display.
screenshots: build
	@./tools/install-deps.sh xvfb xdotool x11-utils x11-apps imagemagick
	python3 tools/screenshots.py ./$(BUILD)/quendravil docs
