// Program entry: reads the command line, starts SDL, owns the one game-state record, runs the
// frame loop until the quit flag is raised, and reports any failed step on standard error.
#include "main.h"

#include <cstdio>

#include <SDL.h>

#include "bitflag.h"
#include "cli.h"
#include "game.h"
#include "statusflag.h"

enum : Uint32 {
    SDL_INIT_ALL_SUBSYSTEMS = 0x0000FFFF, // every subsystem, without SDL's event thread
};

// The desktop loop; the browser runs the frames itself (webFrame).
// Without a command line (argc 0), the classroom is played.
[[maybe_unused]] static int runGame(int argc = 0, char** argv = NULL);
[[maybe_unused]] static bool takeCommandLine(GameState* state, int argc, char** argv,
                                             int* exitCode);
static bool startGame(GameState* state, int* err);
static void endGame(GameState* state);

int logError(int err, const char* callerFn) {
    fprintf(stderr, "WARNING: %s returned error: `%s`\n", callerFn, SDL_GetError());
    return err;
}

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd) {
    (void)hInstance;
    (void)hPrevInstance;
    (void)lpCmdLine;
    (void)nShowCmd;
    return runGame();
}
#elif defined(__EMSCRIPTEN__)
#include <emscripten.h>

// Tells the page that the game has ended, with the last frame's result (web/web_sdl.js).
extern "C" void webGameEnded(int result);

// A page may not block: the browser calls the frame every TICK_RATE milliseconds instead of the
// frame sleeping out its period, and the loop ends by being cancelled.
static void webFrame(void* arg) {
    GameState* state = (GameState*)arg;
    int err = stepFrame(state);
    if (err != 0) {
        logError(err, "UpdateDrawFrame");
    }
    if (CheckFlag(state->statusFlags, STATUS_QUIT)) {
        emscripten_cancel_main_loop();
        endGame(state);
        // There is no process to exit: the page says that the game has ended.
        webGameEnded(err);
    }
}

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    static GameState state; // zero-filled, and alive for as long as the page runs the game
    int err = 0;
    if (!startGame(&state, &err)) {
        return err;
    }
    emscripten_set_main_loop_arg(webFrame, &state, 0, 0);
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, TICK_RATE);
    return 0;
}
#else
int main(int argc, char** argv) {
    return runGame(argc, argv);
}
#endif

static int runGame(int argc, char** argv) {
    static GameState state; // zero-filled, and too large to want on the stack
    int err = 0;
    if (!takeCommandLine(&state, argc, argv, &err)) {
        return err;
    }
    if (!startGame(&state, &err)) {
        return err;
    }
    while (!CheckFlag(state.statusFlags, STATUS_QUIT)) {
        err = UpdateDrawFrame(&state);
        if (err != 0) {
            logError(err, "UpdateDrawFrame");
        }
    }
    endGame(&state);
    return err;
}

// What the command line asks for, before SDL starts: help, version, a wrong command line and
// --check end the program here (false, with *exitCode); a map to play is read and checked
// here, so that a broken one ends the program with its lines alone and no window.
static bool takeCommandLine(GameState* state, int argc, char** argv, int* exitCode) {
    CliOptions opts = {};
    ParseCommandLine(argc, argv, &opts);
    *exitCode = AnswerCommandLine(&opts, stdout, stderr);
    if (opts.action == CLI_CHECK) {
        *exitCode = CheckMapCommand(opts.map, stdout, stderr);
    }
    if (opts.action != CLI_PLAY) {
        return false;
    }
    if (opts.map != NULL && (SetGameMap(state, opts.map) != 0 || LoadGameMap(state) != 0)) {
        *exitCode = CLI_EXIT_USAGE;
        return false;
    }
    return true;
}

// SDL and the game's start-up; false, with everything released and *err the exit code, when
// there is nothing a frame could draw into.
static bool startGame(GameState* state, int* err) {
    *err = SDL_Init(SDL_INIT_ALL_SUBSYSTEMS);
    if (*err != 0) {
        logError(*err, "SDL_Init in main");
        return false;
    }
    *err = InitGame(state);
    if (*err != 0) {
        logError(*err, "InitGame");
    }
    if (state->screen == NULL || state->vScreen240 == NULL || state->vScreen480 == NULL) {
        endGame(state);
        *err = *err != 0 ? *err : 1;
        return false;
    }
    return true;
}

static void endGame(GameState* state) {
    FreeGame(state);
    SDL_Quit();
}
