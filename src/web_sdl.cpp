// The browser build's SDL 1.2 surfaces, window, file streams and error text. The browser's own
// SDL keeps every surface on a canvas and draws with the canvas's compositing; defined here, these
// functions take its place (the linker prefers them), so the game's renderer draws SDL 1.2 memory
// surfaces and the window reaches the canvas in one upload per flip. Its events and timer stay.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <emscripten.h> // EMSCRIPTEN_KEEPALIVE

#include "render.h"

enum : Uint32 {
    // SDL 1.2's video flags, as the game passes them (the headers here carry SDL 1.3's values).
    SDL12_FULLSCREEN = 0x80000000u,
    // The desktop's 32-bit layout, which the game's pictures and golden frames are drawn in.
    ARGB_ALPHA = 0xFF000000u,
    ARGB_RED = 0x00FF0000u,
    ARGB_GREEN = 0x0000FF00u,
    ARGB_BLUE = 0x000000FFu,
    RGB565_RED = 0xF800u,
    RGB565_GREEN = 0x07E0u,
    RGB565_BLUE = 0x001Fu,
};

enum {
    ERROR_TEXT_SIZE = 1024,
    // The largest canvas side browsers draw; a larger mode is refused as a display would.
    CANVAS_MAX_SIDE = 16384,
    SHOW_CURSOR_QUERY = -1,
};

// What the canvas shows: the window surface the game draws into, and the same pixels in the
// canvas's byte order (red first), which one upload hands to the canvas.
typedef struct WebWindow {
    SDL_Surface* surface;
    Uint32* canvasPixels;
    int fullscreenW; // the size the entered full screen was announced with; 0: none announced
    int fullscreenH;
    int windowedW; // the window's size before full screen was asked for
    int windowedH;
    SDL_bool leavingFullscreen; // the game asked for a window while full screen was shown
    int cursorShown;
} WebWindow;

static char errorText[ERROR_TEXT_SIZE] = "";
static WebWindow window = {NULL, NULL, 0, 0, 0, 0, SDL_FALSE, 1};

static SDL_Surface* newSurface(int width, int height, int depth, Uint32 rmask, Uint32 gmask,
                               Uint32 bmask, Uint32 amask, void* pixels, int pitch);
static SDL_PixelFormat* newFormat(int depth, Uint32 rmask, Uint32 gmask, Uint32 bmask,
                                  Uint32 amask);
static void maskShiftLoss(Uint32 mask, Uint8* shift, Uint8* loss);
static Uint32 readPixel(const Uint8* p, int bytes);
static void writeRgb(Uint32 pixel, const SDL_PixelFormat* f, Uint32* argb);
static SDL_Surface* newWindow(int width, int height);
static void freeWindow(void);
static void upload(int x, int y, int w, int h);
static SDL_Surface* askFullscreen(void);
static long streamSeek(SDL_RWops* context, long offset, int whence);
static size_t streamRead(SDL_RWops* context, void* ptr, size_t size, size_t maxnum);
static size_t streamWrite(SDL_RWops* context, const void* ptr, size_t size, size_t num);
static int streamClose(SDL_RWops* context);

// The page's side of the window, in web/web_sdl.js.
extern "C" {
void webSetCanvasSize(int w, int h);
void webPutPixels(const void* pixels, int w, int h, int x, int y, int dw, int dh);
void webSetCursorShown(int shown);
int webFullscreenAllowed(void);
void webRequestFullscreen(void);
int webFullscreenShown(void);
void webExitFullscreen(void);
}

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

// SDL 1.2's file streams over the C library's, which read the packed files. The browser's own
// SDL_RWFromFile hands out a number, not a stream.
SDL_RWops* SDL_RWFromFile(const char* file, const char* mode) {
    if (file == NULL || *file == '\0' || mode == NULL || *mode == '\0') {
        SDL_SetError("SDL_RWFromFile(): No file or no mode specified");
        return NULL;
    }
    FILE* fp = fopen(file, mode);
    if (fp == NULL) {
        SDL_SetError("Couldn't open %s", file);
        return NULL;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == NULL) {
        fclose(fp);
        return NULL;
    }
    rw->seek = streamSeek;
    rw->read = streamRead;
    rw->write = streamWrite;
    rw->close = streamClose;
    rw->hidden.unknown.data1 = fp;
    return rw;
}

SDL_RWops* SDL_AllocRW(void) {
    SDL_RWops* rw = (SDL_RWops*)calloc(1, sizeof(SDL_RWops));
    if (rw == NULL) {
        SDL_SetError("Out of memory");
    }
    return rw;
}

void SDL_FreeRW(SDL_RWops* area) {
    free(area);
}

SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 Rmask,
                                  Uint32 Gmask, Uint32 Bmask, Uint32 Amask) {
    (void)flags;
    return newSurface(width, height, depth, Rmask, Gmask, Bmask, Amask, NULL, 0);
}

SDL_Surface* SDL_CreateRGBSurfaceFrom(void* pixels, int width, int height, int depth, int pitch,
                                      Uint32 Rmask, Uint32 Gmask, Uint32 Bmask, Uint32 Amask) {
    return newSurface(width, height, depth, Rmask, Gmask, Bmask, Amask, pixels, pitch);
}

void SDL_FreeSurface(SDL_Surface* surface) {
    // The window belongs to the video mode, as in SDL 1.2.
    if (surface == NULL || surface == window.surface) {
        return;
    }
    if (--surface->refcount > 0) {
        return;
    }
    if ((surface->flags & SDL_PREALLOC) == 0) {
        free(surface->pixels);
    }
    free(surface->format);
    free(surface);
}

int SDL_LockSurface(SDL_Surface* surface) {
    surface->locked++;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface* surface) {
    if (surface->locked > 0) {
        surface->locked--;
    }
}

int SDL_SetAlpha(SDL_Surface* surface, Uint32 flag, Uint8 alpha) {
    (void)alpha;
    if (surface == NULL) {
        SDL_SetError("Passed a NULL surface");
        return -1;
    }
    if ((flag & SDL_SRCALPHA) != 0) {
        surface->flags |= SDL_SRCALPHA;
    } else {
        surface->flags &= ~(Uint32)SDL_SRCALPHA;
    }
    return 0;
}

Uint32 SDL_MapRGB(const SDL_PixelFormat* f, Uint8 r, Uint8 g, Uint8 b) {
    return ((Uint32)(r >> f->Rloss) << f->Rshift) | ((Uint32)(g >> f->Gloss) << f->Gshift) |
           ((Uint32)(b >> f->Bloss) << f->Bshift) | f->Amask;
}

// SDL 1.2's conversion to the display's layout with alpha: the desktop's 32-bit ARGB, each
// channel taken whole; a picture without alpha becomes opaque.
SDL_Surface* SDL_DisplayFormatAlpha(SDL_Surface* surface) {
    if (surface == NULL || surface->pixels == NULL) {
        SDL_SetError("Passed a NULL surface");
        return NULL;
    }
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel < 2) {
        SDL_SetError("Unsupported picture depth %d", f->BitsPerPixel);
        return NULL;
    }
    SDL_Surface* out = newSurface(surface->w, surface->h, 32, ARGB_RED, ARGB_GREEN, ARGB_BLUE,
                                  ARGB_ALPHA, NULL, 0);
    if (out == NULL) {
        return NULL;
    }
    for (int y = 0; y < surface->h; y++) {
        const Uint8* in = (const Uint8*)surface->pixels + (size_t)y * surface->pitch;
        Uint32* row = (Uint32*)((Uint8*)out->pixels + (size_t)y * out->pitch);
        for (int x = 0; x < surface->w; x++) {
            writeRgb(readPixel(in + (size_t)x * f->BytesPerPixel, f->BytesPerPixel), f, &row[x]);
        }
    }
    return out;
}

// The browser's SDL has no stretch; the game's renderer is SDL 1.2's, down to its 16-bit
// rectangles.
int SDL_SoftStretch(SDL_Surface* src, const SDL_Rect* srcrect, SDL_Surface* dst,
                    const SDL_Rect* dstrect) {
    PixelRect from = {0, 0, 0, 0};
    PixelRect to = {0, 0, 0, 0};
    if (srcrect != NULL) {
        from = PixelRect{(Sint16)srcrect->x, (Sint16)srcrect->y, (Uint16)srcrect->w,
                         (Uint16)srcrect->h};
    }
    if (dstrect != NULL) {
        to = PixelRect{(Sint16)dstrect->x, (Sint16)dstrect->y, (Uint16)dstrect->w,
                       (Uint16)dstrect->h};
    }
    return RenderStretch(src, srcrect != NULL ? &from : NULL, dst, dstrect != NULL ? &to : NULL);
}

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
    const bool fullscreenResize =
        webFullscreenShown() != 0 && width == window.fullscreenW && height == window.fullscreenH;
    if (!fullscreenResize && webFullscreenShown() != 0) {
        window.leavingFullscreen = SDL_TRUE;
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
        window.fullscreenW = screenW;
        window.fullscreenH = screenH;
        e.resize.w = screenW;
        e.resize.h = screenH;
    } else {
        window.fullscreenW = 0;
        window.fullscreenH = 0;
        if (window.leavingFullscreen) {
            // The game has already set the window it wants.
            window.leavingFullscreen = SDL_FALSE;
            return;
        }
        // Left by the browser's own means: the window comes back as it was.
        e.resize.w = window.windowedW;
        e.resize.h = window.windowedH;
    }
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

static SDL_Surface* newSurface(int width, int height, int depth, Uint32 rmask, Uint32 gmask,
                               Uint32 bmask, Uint32 amask, void* pixels, int pitch) {
    if (width < 0 || height < 0 || (depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
        SDL_SetError("Invalid surface %d x %d at %d bits", width, height, depth);
        return NULL;
    }
    SDL_Surface* s = (SDL_Surface*)calloc(1, sizeof(SDL_Surface));
    SDL_PixelFormat* f = newFormat(depth, rmask, gmask, bmask, amask);
    if (s == NULL || f == NULL) {
        free(s);
        free(f);
        SDL_SetError("Out of memory");
        return NULL;
    }
    s->format = f;
    s->w = width;
    s->h = height;
    s->refcount = 1;
    s->clip_rect.w = width;
    s->clip_rect.h = height;
    if (f->Amask != 0) {
        s->flags |= SDL_SRCALPHA;
    }
    if (pixels != NULL) {
        s->flags |= SDL_PREALLOC;
        s->pixels = pixels;
        s->pitch = pitch;
        return s;
    }
    // SDL 1.2 pads every row to four bytes.
    s->pitch = (width * f->BytesPerPixel + 3) & ~3;
    if (width > 0 && height > 0) {
        s->pixels = calloc((size_t)height, (size_t)s->pitch);
        if (s->pixels == NULL) {
            free(f);
            free(s);
            SDL_SetError("Out of memory");
            return NULL;
        }
    }
    return s;
}

// SDL 1.2's format: without masks, a true-colour depth gets the desktop's own layout.
static SDL_PixelFormat* newFormat(int depth, Uint32 rmask, Uint32 gmask, Uint32 bmask,
                                  Uint32 amask) {
    SDL_PixelFormat* f = (SDL_PixelFormat*)calloc(1, sizeof(SDL_PixelFormat));
    if (f == NULL) {
        return NULL;
    }
    if (depth > 8 && rmask == 0 && gmask == 0 && bmask == 0) {
        const bool wide = depth > 16;
        rmask = wide ? ARGB_RED : RGB565_RED;
        gmask = wide ? ARGB_GREEN : RGB565_GREEN;
        bmask = wide ? ARGB_BLUE : RGB565_BLUE;
    }
    f->BitsPerPixel = (Uint8)depth;
    f->BytesPerPixel = (Uint8)((depth + 7) / 8);
    f->Rmask = rmask;
    f->Gmask = gmask;
    f->Bmask = bmask;
    f->Amask = amask;
    maskShiftLoss(rmask, &f->Rshift, &f->Rloss);
    maskShiftLoss(gmask, &f->Gshift, &f->Gloss);
    maskShiftLoss(bmask, &f->Bshift, &f->Bloss);
    maskShiftLoss(amask, &f->Ashift, &f->Aloss);
    f->refcount = 1;
    return f;
}

static void maskShiftLoss(Uint32 mask, Uint8* shift, Uint8* loss) {
    *shift = 0;
    *loss = 8;
    if (mask == 0) {
        return;
    }
    while ((mask & 1u) == 0) {
        mask >>= 1;
        (*shift)++;
    }
    while ((mask & 1u) != 0) {
        mask >>= 1;
        (*loss)--;
    }
}

static Uint32 readPixel(const Uint8* p, int bytes) {
    Uint32 v = 0;
    memcpy(&v, p, (size_t)bytes);
    return v;
}

static void writeRgb(Uint32 pixel, const SDL_PixelFormat* f, Uint32* argb) {
    const Uint32 r = ((pixel & f->Rmask) >> f->Rshift) << f->Rloss;
    const Uint32 g = ((pixel & f->Gmask) >> f->Gshift) << f->Gloss;
    const Uint32 b = ((pixel & f->Bmask) >> f->Bshift) << f->Bloss;
    const Uint32 a = f->Amask != 0 ? ((pixel & f->Amask) >> f->Ashift) << f->Aloss : 0xFFu;
    *argb = (a << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

// The canvas takes the window's size; the window starts black, as a new desktop window does.
static SDL_Surface* newWindow(int width, int height) {
    SDL_Surface* s = newSurface(width, height, 32, ARGB_RED, ARGB_GREEN, ARGB_BLUE, 0, NULL, 0);
    Uint32* canvas = (Uint32*)calloc((size_t)width * (size_t)height, sizeof(Uint32));
    if (s == NULL || canvas == NULL) {
        if (s != NULL) {
            free(s->pixels);
            free(s->format);
            free(s);
        }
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
    if (window.surface != NULL) {
        free(window.surface->pixels);
        free(window.surface->format);
        free(window.surface);
    }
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
    if (webFullscreenShown() == 0) {
        window.windowedW = window.surface->w;
        window.windowedH = window.surface->h;
    }
    window.leavingFullscreen = SDL_FALSE;
    webRequestFullscreen();
    return window.surface;
}

static long streamSeek(SDL_RWops* context, long offset, int whence) {
    FILE* fp = (FILE*)context->hidden.unknown.data1;
    if (fseek(fp, offset, whence) != 0) {
        SDL_SetError("Error seeking in datastream");
        return -1;
    }
    return ftell(fp);
}

static size_t streamRead(SDL_RWops* context, void* ptr, size_t size, size_t maxnum) {
    FILE* fp = (FILE*)context->hidden.unknown.data1;
    size_t got = fread(ptr, size, maxnum, fp);
    if (got == 0 && ferror(fp) != 0) {
        SDL_SetError("Error reading from datastream");
    }
    return got;
}

static size_t streamWrite(SDL_RWops* context, const void* ptr, size_t size, size_t num) {
    FILE* fp = (FILE*)context->hidden.unknown.data1;
    size_t put = fwrite(ptr, size, num, fp);
    if (put == 0 && ferror(fp) != 0) {
        SDL_SetError("Error writing to datastream");
    }
    return put;
}

static int streamClose(SDL_RWops* context) {
    fclose((FILE*)context->hidden.unknown.data1);
    SDL_FreeRW(context);
    return 0;
}
