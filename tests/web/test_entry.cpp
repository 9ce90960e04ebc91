// Entry of the browser test build: the same game and page as the site, but no frame runs by
// itself. The page's tests start the game and run frames one call at a time, with key events
// from the page's keyboard in between, through the functions below (Module._webTest...), as
// the desktop's golden-frame test runs its scenes.
#include <SDL.h>
#include <emscripten.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bitflag.h"
#include "game.h"
#include "script.h"
#include "statusflag.h"

enum : Uint32 {
    SDL_INIT_ALL_SUBSYSTEMS = 0x0000FFFF,
};

// What changes from one frame of webTestBenchFrame to the next, as in bench/bench_frame.cpp.
enum BenchScene {
    BENCH_STILL = 0,   // nothing: after its first frame nothing is copied or sent
    BENCH_TYPING = 1,  // the box types its longest message, and starts again when done
    BENCH_REPAINT = 2, // every frame copied whole into the window, as after a mode change
    BENCH_SCROLL = 3,  // the player steps every frame, so the camera moves: a whole repaint too
};

// The benchmark's scrolling room, packed into this build at its path in the repository.
constexpr const char* BENCH_SCROLL_MAP = "bench/maps/scroll.tmx";
// The camera's path in BENCH_SCROLL, as in bench/bench_frame.cpp: back and forth on a diagonal.
constexpr int SCROLL_LEG_FRAMES = 100;
constexpr int SCROLL_START_X = 200;
constexpr int SCROLL_START_Y = 150;
constexpr int SCROLL_STEP_X = 7;
constexpr int SCROLL_STEP_Y = 5;

static GameState state;
static int scrollStep = 0; // frames into BENCH_SCROLL's back-and-forth walk

// webTestScripts' scripts: numbers as print writes them, and a loop the budget stops.
constexpr const char* SMOKE_SCRIPT = "print(string.format('%.3f', 1 / 3), 7 // 2, 2 ^ 10, "
                                     "utf8.len('h\\u{e9}llo'), 1e15, 2 ^ 63, math.huge, "
                                     "-math.huge, tostring({}))";
constexpr const char* LOOP_SCRIPT = "while true do end";

// Runs text as the script at path in host; 0, or 1 with its error line on the console.
static int runScript(ScriptHost* host, const char* path, const char* text) {
    int script = 0;
    int err = LoadScript(host, path, text, strlen(text), &script);
    if (err == 0) {
        err = RunScript(host, script);
    }
    if (err != 0) {
        printf("%s\n", host->error);
    }
    return err;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE int webTestStart(void) {
    return InitGame(&state);
}

// The game started in the benchmark's scrolling room instead of the classroom.
EMSCRIPTEN_KEEPALIVE int webTestStartScroll(void) {
    if (SetGameMap(&state, BENCH_SCROLL_MAP) != 0) {
        return 1;
    }
    return InitGame(&state);
}

// n frames as the desktop tests run them: events, updates, drawing and the end of the frame,
// without the frame's timing. The last frame's result.
EMSCRIPTEN_KEEPALIVE int webTestFrames(int n) {
    int err = 0;
    for (int i = 0; i < n; i++) {
        updateGame(&state);
        err = drawGame(&state);
        endFrame(&state);
    }
    return err;
}

EMSCRIPTEN_KEEPALIVE int webTestWindow(int w, int h) {
    return setVideoRes(&state, w, h, WINDOW_RESIZABLE);
}

// The longest message of the room fully typed out in the open dialogue box, for BENCH_TYPING.
EMSCRIPTEN_KEEPALIVE void webTestOpenDialogue(void) {
    int longest = 0;
    for (int i = 0; i < MAX_ROOM_MESSAGES; i++) {
        if (state.room.msgs[i].msg.len > state.room.msgs[longest].msg.len) {
            longest = i;
        }
    }
    state.textbox.shouldDraw = SDL_TRUE;
    state.textbox.msgToDraw = longest;
    state.textbox.charsDrawn = state.room.msgs[longest].msg.len;
    SetFlag(&state.statusFlags, STATUS_IS_CUTSCENE);
    ClearFlag(&state.statusFlags, STATUS_DRAW_GIZMOS);
}

EMSCRIPTEN_KEEPALIVE int webTestBenchFrame(int scene) {
    if (scene == BENCH_TYPING &&
        state.textbox.charsDrawn >= state.room.msgs[state.textbox.msgToDraw].msg.len) {
        state.textbox.charsDrawn = 0;
    } else if (scene == BENCH_REPAINT) {
        SetFlag(&state.statusFlags, STATUS_WINDOW_RESIZED);
    } else if (scene == BENCH_SCROLL) {
        // The camera moves on both axes every frame; the player stays clear of the edges' clamps.
        const int k =
            scrollStep < SCROLL_LEG_FRAMES ? scrollStep : 2 * SCROLL_LEG_FRAMES - scrollStep;
        scrollStep = (scrollStep + 1) % (2 * SCROLL_LEG_FRAMES);
        state.player.pos = Vec2{(float)(SCROLL_START_X + SCROLL_STEP_X * k),
                                (float)(SCROLL_START_Y + SCROLL_STEP_Y * k)};
        SetFlag(&state.statusFlags, STATUS_WINDOW_RESIZED);
    }
    return webTestFrames(1);
}

// Lua in the browser: the game's script host runs SMOKE_SCRIPT, which prints its line, and
// LOOP_SCRIPT, which its budget stops with an error line. 0 when the first runs and the second
// is stopped.
EMSCRIPTEN_KEEPALIVE int webTestScripts(void) {
    // On the heap: the host's fixed arrays would not fit the page's initial memory beside the
    // game's state.
    ScriptHost* host = (ScriptHost*)calloc(1, sizeof(ScriptHost));
    int err = host == NULL || OpenScriptHost(host) != 0;
    if (err == 0) {
        err = runScript(host, "smoke.lua", SMOKE_SCRIPT);
    }
    if (err == 0) {
        err = runScript(host, "loop.lua", LOOP_SCRIPT) != 1;
    }
    if (host != NULL) {
        CloseScriptHost(host);
    }
    free(host);
    return err;
}

} // extern "C"

int main(void) {
    return SDL_Init(SDL_INIT_ALL_SUBSYSTEMS);
}
