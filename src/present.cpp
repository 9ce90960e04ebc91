// Presenting the finished overlay screen in the window: the letterboxed copy, the black bands
// around it, and the flip to the display. After a whole copy, a frame rewrites and sends only
// the overlay rows that changed since the last one, or nothing when none did.
#include "present.h"

#include <cstring>

#include "bitflag.h"
#include "statusflag.h"
#include "utils.h"

// What the window shows of the overlay since the last whole copy, so that a frame rewrites and
// sends to the display only the rows that changed. Anything that may have moved the picture or
// replaced the window or the overlay makes the next copy a whole one.
typedef struct ShownOverlay {
    Uint32 pixels[RES_WIDTH * RES_HEIGHT]; // the overlay as the window shows it, row after row
    const SDL_Surface* window;             // the window surface and its pixels at that copy
    const void* windowPixels;
    int windowW;
    int windowH;
    // SDL keeps the window's surface, and even its pixels, through a new mode of the same size,
    // but never its format version.
    unsigned int windowFormatVersion;
    const SDL_Surface* overlay; // the overlay surface that copy came from
    SDL_bool valid;             // SDL_FALSE: the next copy is a whole one
} ShownOverlay;

// Kept from frame to frame, like the window it describes.
static ShownOverlay shown = {};

static unsigned int windowVersion(const SDL_Surface* window);
static void fillOutsideOverlay(GameState* state, int copyResult);
static bool showChangedRows(GameState* state);
static bool overlayFitsShown(const SDL_Surface* overlay);
static void rememberShown(GameState* state, int copyResult);

// A frame like the last one rewrites only the rows that changed, or nothing; any other frame
// copies the whole overlay, clears the bands and flips.
int PresentOverlay(GameState* state) {
    // A new mode, or a scaling to work out again, moves the whole picture.
    if (CheckFlag(state->statusFlags, STATUS_WINDOW_RESIZED)) {
        shown.valid = SDL_FALSE;
    }
    if (showChangedRows(state)) {
        return 0;
    }
    int err = drawVScreenScaled(state);
    fillOutsideOverlay(state, err);
    SDL_Flip(state->screen);
    rememberShown(state, err);
    return err;
}

void PresentWhole(void) {
    shown.valid = SDL_FALSE;
    RescaleOverlay();
}

// SDL 1.2 keeps the window's surface, and even its pixels, through a new mode of the same size,
// but never its format version. The browser build's window (web_window.cpp) keeps its pixels then
// too, and the canvas shows them still; its SDL headers have no such field.
static unsigned int windowVersion(const SDL_Surface* window) {
#ifdef __EMSCRIPTEN__
    (void)window;
    return 0;
#else
    return window->format_version;
#endif
}

// Black wherever the overlay's copy did not land: the bands beside or above and below it, or the
// whole window when the copy failed or drew nothing. The copy covers everything else, so this is
// the picture that a full clear before the copy gives, without a second pass over the window.
static void fillOutsideOverlay(GameState* state, int copyResult) {
    SDL_Surface* s = state->screen;
    Vec2 pos = {0.0f, 0.0f};
    float scale = 0.0f;
    GetOverlayPlacement(&pos, &scale);
    SDL_Rect p = GetScaledRect(state->vScreen480, NULL, s, pos, Vec2{scale, scale});
    if (copyResult != 0 || p.w == 0 || p.h == 0 || p.x < 0 || p.y < 0) {
        FillSurfaceRect(s, NULL, 0);
        return;
    }
    const int right = p.x + p.w;
    const int bottom = p.y + p.h;
    const int bands[4][4] = {
        {0, 0, s->w, p.y},                // above
        {0, bottom, s->w, s->h - bottom}, // below
        {0, p.y, p.x, p.h},               // left
        {right, p.y, s->w - right, p.h},  // right
    };
    for (const int* b : bands) {
        if (b[2] > 0 && b[3] > 0) {
            SDL_Rect r = {(Sint16)b[0], (Sint16)b[1], (Uint16)b[2], (Uint16)b[3]};
            FillSurfaceRect(s, &r, 0);
        }
    }
}

// True when the window already shows this frame's overlay once the changed rows are copied and
// sent; false, with nothing drawn, when the frame must be copied whole.
static bool showChangedRows(GameState* state) {
    SDL_Surface* window = state->screen;
    SDL_Surface* overlay = state->vScreen480;
    if (!shown.valid || shown.window != window || shown.windowPixels != window->pixels ||
        shown.windowW != window->w || shown.windowH != window->h ||
        shown.windowFormatVersion != windowVersion(window) || shown.overlay != overlay ||
        !overlayFitsShown(overlay)) {
        return false;
    }
    const size_t rowBytes = sizeof(shown.pixels[0]) * RES_WIDTH;
    const Uint8* rows = (const Uint8*)overlay->pixels;
    int first = 0;
    while (first < RES_HEIGHT && memcmp(rows + (size_t)first * overlay->pitch,
                                        &shown.pixels[first * RES_WIDTH], rowBytes) == 0) {
        first++;
    }
    if (first == RES_HEIGHT) {
        return true;
    }
    int last = RES_HEIGHT - 1;
    while (memcmp(rows + (size_t)last * overlay->pitch, &shown.pixels[last * RES_WIDTH],
                  rowBytes) == 0) {
        last--;
    }
    Vec2 pos = {0.0f, 0.0f};
    float scale = 0.0f;
    GetOverlayPlacement(&pos, &scale);
    SDL_Rect written = {0, 0, 0, 0};
    if (BlitSurfaceScaledRows(overlay, window, pos, Vec2{scale, scale}, first, last, &written) !=
        0) {
        return false;
    }
    for (int y = first; y <= last; y++) {
        memcpy(&shown.pixels[y * RES_WIDTH], rows + (size_t)y * overlay->pitch, rowBytes);
    }
    if (written.h > 0) {
        SDL_UpdateRect(window, written.x, written.y, written.w, written.h);
    }
    return true;
}

// The copy holds one 32-bit overlay of the size the game draws.
static bool overlayFitsShown(const SDL_Surface* overlay) {
    return overlay->w == RES_WIDTH && overlay->h == RES_HEIGHT &&
           overlay->format->BytesPerPixel == sizeof(shown.pixels[0]) && overlay->pixels != NULL;
}

// After a whole copy: the overlay as the window now shows it, when later frames can build on it.
// Only a software window, single-buffered, keeps its pixels from one frame to the next, and
// only the game's own stretch can be limited to some rows. An empty row range asks the limited
// stretch whether it applies to this window at all.
static void rememberShown(GameState* state, int copyResult) {
    SDL_Surface* window = state->screen;
    SDL_Surface* overlay = state->vScreen480;
    Vec2 pos = {0.0f, 0.0f};
    float scale = 0.0f;
    GetOverlayPlacement(&pos, &scale);
    SDL_Rect none = {0, 0, 0, 0};
    const bool keepable =
        copyResult == 0 && overlayFitsShown(overlay) &&
        (window->flags & (SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_OPENGL)) == 0 &&
        BlitSurfaceScaledRows(overlay, window, pos, Vec2{scale, scale}, 1, 0, &none) == 0;
    shown.valid = keepable ? SDL_TRUE : SDL_FALSE;
    if (!shown.valid) {
        return;
    }
    shown.window = window;
    shown.windowPixels = window->pixels;
    shown.windowW = window->w;
    shown.windowH = window->h;
    shown.windowFormatVersion = windowVersion(window);
    shown.overlay = overlay;
    for (int y = 0; y < RES_HEIGHT; y++) {
        memcpy(&shown.pixels[y * RES_WIDTH],
               (const Uint8*)overlay->pixels + (size_t)y * overlay->pitch,
               sizeof(shown.pixels[0]) * RES_WIDTH);
    }
}
