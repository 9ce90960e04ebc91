// The browser build's SDL error text. Defined here, the functions take the place of the browser
// SDL's own (the linker prefers them), so every SDL call of the game and of its browser files
// words its failures into one text, as SDL 1.2 does.
#include <cstdarg>
#include <cstdio>

#include <SDL.h>

enum {
    ERROR_TEXT_SIZE = 1024,
};

static char errorText[ERROR_TEXT_SIZE] = "";

extern "C" {

void SDL_SetError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vsnprintf(errorText, sizeof(errorText), fmt, args);
    va_end(args);
}

const char* SDL_GetError(void) {
    return errorText;
}

void SDL_ClearError(void) {
    errorText[0] = '\0';
}

} // extern "C"
