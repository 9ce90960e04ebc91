// Presenting the finished overlay screen in the window: the letterboxed scaling, worked out
// again for every new window, the copy with the black bands around it, and the flip to the
// display. After a whole copy, a frame rewrites and sends only the overlay rows that changed
// since the last one, or nothing when none did.
#include "present.h"

#include <cstring>

#include "types.h"
#include "utils.h"

enum {
    SHOWN_MAX_PIXELS = 640 * 480, // the largest overlay whose rows are kept: the game's own
};

// How the overlay fits into the window, kept from one copy to the next.
typedef struct ScreenScaling {
    Vec2 pos;           // top-left corner of the scaled overlay in the window, window pixels
    float scale;        // factor applied to both dimensions of the overlay
    SDL_bool landscape; // the window was at least as wide as 4:3 at the last computation
    SDL_bool resized;   // the next copy works the scaling out again, and is a whole one
} ScreenScaling;

// A window surface, as far as a new one can be told apart from the last: SDL keeps the surface
// through a new mode of the same size, but never its format version.
typedef struct ShownWindow {
    const SDL_Surface* surface;
    int w;
    int h;
    unsigned int formatVersion;
} ShownWindow;

// What the window shows of the overlay since the last whole copy, so that a frame rewrites and
// sends to the display only the rows that changed.
typedef struct ShownOverlay {
    ShownWindow window;       // the window that copy went into
    const void* windowPixels; // and its pixels then
    SDL_bool rowsKept;        // the window keeps the copy's rows and pixels holds them: not after a
                              // failed copy, nor in a window that only a whole copy may update
    int w;                    // the overlay's size at that copy
    int h;
    Uint32 pixels[SHOWN_MAX_PIXELS]; // the overlay as the window shows it, row after row
} ShownOverlay;

// Kept from frame to frame, like the window they describe. The first copy works the scaling out.
static ScreenScaling scaling = {{0.0f, 0.0f}, 0.0f, SDL_FALSE, SDL_TRUE};
static ShownOverlay shown = {};

static bool isShownWindow(const SDL_Surface* window);
static unsigned int windowVersion(const SDL_Surface* window);
static void computeScaling(const SDL_Surface* window, const SDL_Surface* overlay);
static int copyWhole(SDL_Surface* window, SDL_Surface* overlay);
static void fillOutsideOverlay(SDL_Surface* window, SDL_Surface* overlay, int copyResult);
static bool copyChangedRows(SDL_Surface* window, SDL_Surface* overlay);
static bool overlayFitsShown(const SDL_Surface* overlay);
static void rememberShown(SDL_Surface* window, SDL_Surface* overlay, int copyResult);

int PresentOverlay(SDL_Surface* window, SDL_Surface* overlay) {
    if (window == NULL || overlay == NULL) {
        // The whole copy's own refusal of a missing surface.
        return BlitSurfaceScaled(overlay, NULL, window, scaling.pos,
                                 Vec2{scaling.scale, scaling.scale});
    }
    // A window other than the last one copied into comes from a new mode, whoever set it.
    if (!isShownWindow(window)) {
        PresentWhole();
    }
    if (!scaling.resized && copyChangedRows(window, overlay)) {
        return 0;
    }
    return copyWhole(window, overlay);
}

void PresentWhole(void) {
    scaling.resized = SDL_TRUE;
}

static bool isShownWindow(const SDL_Surface* window) {
    const ShownWindow& s = shown.window;
    return s.surface == window && s.w == window->w && s.h == window->h &&
           s.formatVersion == windowVersion(window);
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

// The largest scale that keeps the overlay's 4:3 shape, centred: the picture fits the window's
// height when the window is at least 4:3 wide, else its width. The whole-number comparison is
// the one of w with h * 4 / 3 in floating point: for 16-bit sizes h * 4 / 3 is either whole or
// a third away from any whole number, far beyond a float's rounding.
static void computeScaling(const SDL_Surface* window, const SDL_Surface* overlay) {
    const int w = window->w;
    const int h = window->h;
    const int ow = overlay->w;
    const int oh = overlay->h;
    scaling.resized = SDL_FALSE;
    if (ow <= 0 || oh <= 0) {
        // An empty overlay has nothing to place.
        scaling.pos = Vec2{0.0f, 0.0f};
        scaling.scale = 0.0f;
        scaling.landscape = SDL_FALSE;
        return;
    }
    scaling.landscape = (long long)w * oh >= (long long)h * ow ? SDL_TRUE : SDL_FALSE;
    if (scaling.landscape) {
        scaling.scale = (float)h / (float)oh;
        scaling.pos.x = (float)(((double)w - (double)scaling.scale * (double)ow) / 2.0);
        scaling.pos.y = 0.0f;
    } else {
        scaling.scale = (float)w / (float)ow;
        scaling.pos.y = (float)(((double)h - (double)scaling.scale * (double)oh) / 2.0);
        scaling.pos.x = 0.0f;
    }
}

// The overlay stretched whole to its place, black around it, and the window flipped.
static int copyWhole(SDL_Surface* window, SDL_Surface* overlay) {
    if (scaling.resized) {
        computeScaling(window, overlay);
    }
    const int err =
        BlitSurfaceScaled(overlay, NULL, window, scaling.pos, Vec2{scaling.scale, scaling.scale});
    fillOutsideOverlay(window, overlay, err);
    SDL_Flip(window);
    rememberShown(window, overlay, err);
    return err;
}

// Black wherever the overlay's copy did not land: the bands beside or above and below it, or the
// whole window when the copy failed or drew nothing. The copy covers everything else, so this is
// the picture that a full clear before the copy gives, without a second pass over the window.
static void fillOutsideOverlay(SDL_Surface* window, SDL_Surface* overlay, int copyResult) {
    SDL_Surface* s = window;
    SDL_Rect p = GetScaledRect(overlay, NULL, s, scaling.pos, Vec2{scaling.scale, scaling.scale});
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

// True when the window already shows the overlay once the changed rows are copied and sent;
// false, with nothing drawn, when the frame must be copied whole.
static bool copyChangedRows(SDL_Surface* window, SDL_Surface* overlay) {
    if (!shown.rowsKept || shown.windowPixels != window->pixels || overlay->w != shown.w ||
        overlay->h != shown.h || !overlayFitsShown(overlay)) {
        return false;
    }
    const int w = shown.w;
    const int h = shown.h;
    const size_t rowBytes = sizeof(shown.pixels[0]) * (size_t)w;
    const Uint8* rows = (const Uint8*)overlay->pixels;
    int first = 0;
    while (first < h &&
           memcmp(rows + (size_t)first * overlay->pitch, &shown.pixels[first * w], rowBytes) == 0) {
        first++;
    }
    if (first == h) {
        return true;
    }
    int last = h - 1;
    while (memcmp(rows + (size_t)last * overlay->pitch, &shown.pixels[last * w], rowBytes) == 0) {
        last--;
    }
    SDL_Rect written = {0, 0, 0, 0};
    if (BlitSurfaceScaledRows(overlay, window, scaling.pos, Vec2{scaling.scale, scaling.scale},
                              first, last, &written) != 0) {
        return false;
    }
    for (int y = first; y <= last; y++) {
        memcpy(&shown.pixels[y * w], rows + (size_t)y * overlay->pitch, rowBytes);
    }
    if (written.h > 0) {
        SDL_UpdateRect(window, written.x, written.y, written.w, written.h);
    }
    return true;
}

// The copy holds one 32-bit overlay of at most the game's size.
static bool overlayFitsShown(const SDL_Surface* overlay) {
    return overlay->w > 0 && overlay->h > 0 && overlay->w * overlay->h <= SHOWN_MAX_PIXELS &&
           overlay->format->BytesPerPixel == sizeof(shown.pixels[0]) && overlay->pixels != NULL;
}

// After a whole copy: the window it went into, and the overlay as the window now shows it when
// later frames can build on it. Only a software window, single-buffered, keeps its pixels from
// one frame to the next, and only where the stretch can be limited to some rows.
static void rememberShown(SDL_Surface* window, SDL_Surface* overlay, int copyResult) {
    shown.window = ShownWindow{window, window->w, window->h, windowVersion(window)};
    shown.windowPixels = window->pixels;
    const bool kept = copyResult == 0 && overlayFitsShown(overlay) &&
                      (window->flags & (SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_OPENGL)) == 0 &&
                      CanBlitSurfaceScaledRows(overlay, window, scaling.pos,
                                               Vec2{scaling.scale, scaling.scale}) == SDL_TRUE;
    shown.rowsKept = kept ? SDL_TRUE : SDL_FALSE;
    if (!kept) {
        return;
    }
    shown.w = overlay->w;
    shown.h = overlay->h;
    for (int y = 0; y < shown.h; y++) {
        memcpy(&shown.pixels[y * shown.w],
               (const Uint8*)overlay->pixels + (size_t)y * overlay->pitch,
               sizeof(shown.pixels[0]) * (size_t)shown.w);
    }
}
