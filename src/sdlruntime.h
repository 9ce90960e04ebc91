// Which SDL 1.2 runtime the game is running on: the pixel code decides from this alone whether
// the game's own renderer or SDL draws.
#pragma once

#include <SDL.h>

typedef enum SdlRuntime {
    RUNTIME_CLASSIC_SDL,  // the SDL 1.2 library itself (1.2.0 to 1.2.49)
    RUNTIME_SDL12_COMPAT, // sdl12-compat, SDL 1.2's interface over SDL 2 (1.2.50 and later)
    RUNTIME_OTHER,        // any other, such as a browser's: its own drawing is not SDL 1.2's
} SdlRuntime;

// The runtime linked in, asked of SDL once.
SdlRuntime GetSdlRuntime(void);
