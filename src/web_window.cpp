// The browser build's SDL 1.2 window: the video mode as a canvas of the window's size, the flip
// as one upload of the changed pixels, the cursor, and full screen as the browser grants it.
// Defined here, these take the place of the browser SDL's own (the linker prefers them); its
// events and timer stay.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <emscripten.h> // EMSCRIPTEN_KEEPALIVE

#include "memsurface.h"
#include "pixels.h"

enum : Uint32 {
    // SDL 1.2's video flags, as the game passes them (the headers here carry SDL 1.3's values).
    SDL12_FULLSCREEN = 0x80000000u,
};

enum {
    // The largest canvas side browsers draw; a larger mode is refused as a display would.
    CANVAS_MAX_SIDE = 16384,
    SHOW_CURSOR_QUERY = -1,
};

// Where full screen stands. The browser shows and leaves it in its own time, and says so
// (webFullscreenChanged); until it does, the canvas stays as it was.
typedef enum FullscreenState {
    FULLSCREEN_OFF,     // a window: full screen not shown, whether asked for or not
    FULLSCREEN_SHOWN,   // shown, at the size the browser announced
    FULLSCREEN_LEAVING, // shown, and the game has set a window since; the browser has yet to leave
} FullscreenState;

// What the canvas shows: the window surface the game draws into, and the same pixels in the
// canvas's byte order (red first), which one upload hands to the canvas.
typedef struct WebWindow {
    SDL_Surface* surface;
    Uint32* canvasPixels;
    FullscreenState fullscreen;
    int shownW; // the size full screen was announced with (FULLSCREEN_SHOWN, FULLSCREEN_LEAVING)
    int shownH;
    int windowedW; // the window's size when full screen was last asked for from a window
    int windowedH;
    int cursorShown;
} WebWindow;

static WebWindow window = {NULL, NULL, FULLSCREEN_OFF, 0, 0, 0, 0, 1};

static SDL_Surface* newWindow(int width, int height);
static void freeWindow(void);
static void upload(int x, int y, int w, int h);
static SDL_Surface* askFullscreen(void);

// The page's side of the window, in web/web_sdl.js.
extern "C" {
void webSetCanvasSize(int w, int h);
void webPutPixels(const void* pixels, int w, int h, int x, int y, int dw, int dh);
void webSetCursorShown(int shown);
int webFullscreenAllowed(void);
void webRequestFullscreen(void);
void webExitFullscreen(void);
}

extern "C" {

SDL_Rect** SDL_ListModes(const SDL_PixelFormat* format, Uint32 flags) {
    (void)format;
    (void)flags;
    // Any size: the browser gives full screen at the screen's own size.
    return (SDL_Rect**)-1;
}

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    (void)bpp;
    if ((flags & SDL12_FULLSCREEN) != 0) {
        return askFullscreen();
    }
    if (width <= 0 || height <= 0 || width > CANVAS_MAX_SIDE || height > CANVAS_MAX_SIDE) {
        SDL_SetError("Invalid video mode %d x %d", width, height);
        return NULL;
    }
    // The size announced on entering full screen keeps it; any other mode is a window.
    const bool shown = window.fullscreen != FULLSCREEN_OFF;
    if (shown && (width != window.shownW || height != window.shownH)) {
        window.fullscreen = FULLSCREEN_LEAVING;
        webExitFullscreen();
    }
    if (window.surface != NULL && window.surface->w == width && window.surface->h == height) {
        return window.surface;
    }
    freeWindow();
    return newWindow(width, height);
}

SDL_Surface* SDL_GetVideoSurface(void) {
    return window.surface;
}

int SDL_Flip(SDL_Surface* screen) {
    if (screen == window.surface && screen != NULL) {
        upload(0, 0, screen->w, screen->h);
    }
    return 0;
}

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    if (screen != window.surface || screen == NULL) {
        return;
    }
    if (x == 0 && y == 0 && w == 0 && h == 0) {
        upload(0, 0, screen->w, screen->h);
        return;
    }
    upload(x, y, (int)w, (int)h);
}

// One upload of the rectangle that holds them all. The signature is SDL's.
// cppcheck-suppress constParameter
void SDL_UpdateRects(SDL_Surface* screen, int numrects, SDL_Rect* rects) {
    if (screen != window.surface || screen == NULL || numrects <= 0) {
        return;
    }
    int left = rects[0].x;
    int top = rects[0].y;
    int right = rects[0].x + rects[0].w;
    int bottom = rects[0].y + rects[0].h;
    for (int i = 1; i < numrects; i++) {
        left = rects[i].x < left ? rects[i].x : left;
        top = rects[i].y < top ? rects[i].y : top;
        right = rects[i].x + rects[i].w > right ? rects[i].x + rects[i].w : right;
        bottom = rects[i].y + rects[i].h > bottom ? rects[i].y + rects[i].h : bottom;
    }
    upload(left, top, right - left, bottom - top);
}

int SDL_ShowCursor(int toggle) {
    const int was = window.cursorShown;
    if (toggle != SHOW_CURSOR_QUERY) {
        window.cursorShown = toggle != 0 ? 1 : 0;
        webSetCursorShown(window.cursorShown);
    }
    return was;
}

SDL_GrabMode SDL_WM_GrabInput(SDL_GrabMode mode) {
    (void)mode;
    // A page cannot hold the keyboard or the mouse; nothing is ever grabbed.
    return SDL_GRAB_OFF;
}

void SDL_Quit(void) {
    freeWindow();
}

// Called by the page's script when the canvas enters or leaves full screen.
EMSCRIPTEN_KEEPALIVE void webFullscreenChanged(int shown, int screenW, int screenH) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_VIDEORESIZE;
    if (shown != 0) {
        window.fullscreen = FULLSCREEN_SHOWN;
        window.shownW = screenW;
        window.shownH = screenH;
        e.resize.w = screenW;
        e.resize.h = screenH;
        SDL_PushEvent(&e);
        return;
    }
    const FullscreenState was = window.fullscreen;
    window.fullscreen = FULLSCREEN_OFF;
    if (was == FULLSCREEN_LEAVING) {
        // The game has already set the window it wants.
        return;
    }
    // Left by the browser's own means: the window comes back as it was.
    e.resize.w = window.windowedW;
    e.resize.h = window.windowedH;
    SDL_PushEvent(&e);
}

// Called by the page's script when the browser turns down a request it had let the game make.
// The canvas was left as it was; the line is the one of a refused mode.
EMSCRIPTEN_KEEPALIVE void webFullscreenRefused(void) {
    SDL_SetError("the browser refused full screen");
    const int w = window.surface != NULL ? window.surface->w : 0;
    const int h = window.surface != NULL ? window.surface->h : 0;
    fprintf(stderr, "WARNING: setVideoRes: %d x %d refused (%s), restoring %d x %d\n", w, h,
            SDL_GetError(), w, h);
}

} // extern "C"

// The canvas takes the window's size; the window starts black, as a new desktop window does.
static SDL_Surface* newWindow(int width, int height) {
    SDL_Surface* s =
        CreateMemSurface(width, height, 32, ARGB_RED, ARGB_GREEN, ARGB_BLUE, 0, NULL, 0);
    Uint32* canvas = (Uint32*)calloc((size_t)width * (size_t)height, sizeof(Uint32));
    if (s == NULL || canvas == NULL) {
        FreeMemSurface(s);
        free(canvas);
        SDL_SetError("Out of memory");
        return NULL;
    }
    webSetCanvasSize(width, height);
    window.surface = s;
    window.canvasPixels = canvas;
    return s;
}

static void freeWindow(void) {
    FreeMemSurface(window.surface);
    free(window.canvasPixels);
    window.surface = NULL;
    window.canvasPixels = NULL;
}

// The window's rectangle, cut to the window, into the canvas's byte order (red, green, blue,
// opaque alpha), then onto the canvas.
static void upload(int x, int y, int w, int h) {
    SDL_Surface* s = window.surface;
    int left = x < 0 ? 0 : x;
    int top = y < 0 ? 0 : y;
    int right = x + w > s->w ? s->w : x + w;
    int bottom = y + h > s->h ? s->h : y + h;
    if (right <= left || bottom <= top) {
        return;
    }
    for (int row = top; row < bottom; row++) {
        const Uint32* in = (const Uint32*)((const Uint8*)s->pixels + (size_t)row * s->pitch);
        Uint32* out = window.canvasPixels + (size_t)row * s->w;
        for (int col = left; col < right; col++) {
            const Uint32 p = in[col];
            out[col] = ARGB_ALPHA | (p & ARGB_GREEN) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    webPutPixels(window.canvasPixels, s->w, s->h, left, top, right - left, bottom - top);
}

// The browser decides: a page that may not ask, or asks outside a key press, is refused at once
// and the game keeps its window; otherwise the canvas stays as it is until the browser shows it
// full screen and announces the new size as a resize.
static SDL_Surface* askFullscreen(void) {
    if (window.surface == NULL || webFullscreenAllowed() == 0) {
        SDL_SetError("the browser refused full screen");
        return NULL;
    }
    if (window.fullscreen == FULLSCREEN_OFF) {
        window.windowedW = window.surface->w;
        window.windowedH = window.surface->h;
    } else {
        window.fullscreen = FULLSCREEN_SHOWN;
    }
    webRequestFullscreen();
    return window.surface;
}
