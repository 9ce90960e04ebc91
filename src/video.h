// The window: its video modes, the full-screen switch, and the frame's copy of the overlay
// screen into it.
#pragma once

#include <SDL.h>

struct GameState;

// Sets a video mode; 1 when SDL refuses it (the previous mode is then asked for again).
int setVideoRes(GameState* state, int width, int height, Uint32 flags);
// Scales the overlay screen into the window at 4:3, centred, and shows it (present.h); a raised
// STATUS_WINDOW_RESIZED is consumed here and makes it a whole copy at a scaling worked out again.
int drawVScreenScaled(GameState* state);
// F4: full screen at the largest mode, or back to a 640 x 480 window.
void toggleFullscreen(GameState* state);
