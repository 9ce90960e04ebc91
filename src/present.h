// Presenting the finished overlay screen in the window, the one step of a frame that faces the
// display. It sees only the two surfaces, and keeps from frame to frame how the overlay is
// scaled into the window and what the window shows of it.
#pragma once

#include <SDL.h>

// Shows the overlay in the window at the largest scale that keeps its shape, centred between
// black bands, and sends it to the display. The first frame into a window, and the first after
// PresentWhole, works the scaling out and copies the whole overlay; later frames rewrite and
// send only the rows that changed, or nothing. 0, or the whole copy's non-zero result. Nothing
// else may draw into the window between frames.
int PresentOverlay(SDL_Surface* window, SDL_Surface* overlay);
// The next PresentOverlay works the scaling out again and copies the whole overlay.
void PresentWhole(void);
