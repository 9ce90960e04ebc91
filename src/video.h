// The window: its video modes (with the way back from a refused one), the full-screen switch,
// and the frame's copy of the overlay screen into it. What it changes it is handed: the window
// surface and the status word.
#pragma once

#include <SDL.h>

enum {
    RES_WIDTH = 640,  // overlay screen width; the window's width at start-up
    RES_HEIGHT = 480, // overlay screen height; the window's height at start-up
    SCREEN_BPP = 0,   // ask every video mode for the display's own depth
};

// Video flags; unsigned because the full-screen bit is the word's top bit.
enum : Uint32 {
    DEFAULT_VIDEO_FLAGS = 0x10000000u, // SDL_ANYFORMAT: fallback, not resizable
    WINDOW_RESIZABLE = 0x10000010u,    // SDL_ANYFORMAT | SDL_RESIZABLE: every windowed mode
    WINDOW_FULLSCREEN = 0x90000000u,   // SDL_ANYFORMAT | SDL_FULLSCREEN
};

// Sets a video mode into *screen, raising STATUS_WINDOW_RESIZED in *statusFlags; 1 when SDL
// refuses it (the previous mode is then asked for again, and STATUS_QUIT raised when that is
// refused too).
int SetWindowMode(SDL_Surface** screen, Uint32* statusFlags, int width, int height, Uint32 flags);
// Scales overlay into the window screen at 4:3, centred, and shows it (present.h); a raised
// STATUS_WINDOW_RESIZED is consumed here and makes it a whole copy at a scaling worked out again.
int ShowOverlay(SDL_Surface* screen, SDL_Surface* overlay, Uint32* statusFlags);
// Full screen at the largest mode (STATUS_FULLSCREEN raised), or back to a 640 x 480 window.
void ToggleFullScreen(SDL_Surface** screen, Uint32* statusFlags);
