// Presenting the finished overlay screen in the window, the one step of a frame that faces the
// display. Each platform has its own presentation behind these two functions.
#pragma once

#include "game.h"

// Shows this frame's overlay in the window, letterboxed between black bands: the result of
// drawVScreenScaled, 0 or SDL's non-zero code. Nothing else may draw into the window between
// frames: a frame may rewrite only what changed since the last.
int PresentOverlay(GameState* state);
// The next PresentOverlay copies the whole overlay, its scaling worked out again.
void PresentWhole(void);
