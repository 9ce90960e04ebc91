// Bits of the game's status word, through which the shell, the player and the dialogue box signal.
#pragma once

#include <SDL.h>

enum StatusFlag : Uint32 {
    STATUS_QUIT = 1,            // the entry loop runs no further frame
    STATUS_WINDOW_RESIZED = 4,  // the window surface is new; recompute the overlay scaling
    STATUS_FULLSCREEN = 8,      // the window is full screen; picks the direction of the next F4
    STATUS_QUIT_KEY_HELD = 16,  // Escape is down: the quit timer runs and the notice shows
    STATUS_DRAW_FPS = 32,       // the frame-rate text is drawn
    STATUS_DRAW_GIZMOS = 64,    // collision shapes of the room and the player are drawn
    STATUS_IS_DARK_WORLD = 128, // dark world mode; clear means the light world
    STATUS_IS_CUTSCENE = 256,   // a dialogue is open and the player is frozen
};
