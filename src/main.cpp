// Program entry: starts SDL, owns the one game-state record, runs the frame loop until the
// quit flag is raised, and reports any failed step on standard error.
#include "main.h"

#include <cstdio>

#include <SDL.h>

#include "bitflag.h"
#include "game.h"
#include "statusflag.h"

enum : Uint32 {
    SDL_INIT_ALL_SUBSYSTEMS = 0x0000FFFF, // every subsystem, without SDL's event thread
};

static int runGame(void);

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
#else
int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return runGame();
}
#endif

static int runGame(void) {
    int err = SDL_Init(SDL_INIT_ALL_SUBSYSTEMS);
    if (err != 0) {
        return logError(err, "SDL_Init in main");
    }

    static GameState state; // zero-filled, and too large to want on the stack
    err = InitGame(&state);
    if (err != 0) {
        logError(err, "InitGame");
    }
    // Without a window or the virtual screens there is nothing a frame could draw into.
    if (state.screen == NULL || state.vScreen240 == NULL || state.vScreen480 == NULL) {
        FreeGame(&state);
        SDL_Quit();
        return err != 0 ? err : 1;
    }

    while (!CheckFlag(state.statusFlags, STATUS_QUIT)) {
        err = UpdateDrawFrame(&state);
        if (err != 0) {
            logError(err, "UpdateDrawFrame");
        }
    }
    FreeGame(&state);
    SDL_Quit();
    return err;
}
