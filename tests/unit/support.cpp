// Helpers shared by the unit tests: SDL set-up, 32-bit surfaces and pixel reads.
#include "support.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "game.h"
#include "sdlruntime.h"

// The window surface marks the work as done, so a later call returns at once and leaves the
// current mode alone. SDL_Init is skipped when a test has already started video itself. A failure
// aborts, as there is no result to report it through.
void EnsureVideo(void) {
    if (SDL_GetVideoSurface() != NULL) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) != 0) {
        abort();
    }
    if (SDL_SetVideoMode(640, 480, 32, 0) == NULL) {
        abort();
    }
}

// The last mask, alpha, is 0, so SDL ignores the top byte of each pixel. The caller frees the
// surface.
SDL_Surface* MakeSurface32(int w, int h) {
    return SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
}

Uint32 GetPixel32(SDL_Surface* s, int x, int y) {
    // The pitch counts bytes and may exceed w * 4, so the row is found in bytes before x counts
    // whole pixels.
    const Uint8* row = (const Uint8*)s->pixels + y * s->pitch;
    return ((const Uint32*)row)[x];
}

Uint32 GetRGB(SDL_Surface* s, int x, int y) {
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(GetPixel32(s, x, y), s->format, &r, &g, &b);
    // Red 0x12, green 0x34 and blue 0x56 give 0x123456.
    return ((Uint32)r << 16) | ((Uint32)g << 8) | b;
}

std::string SourcePath(const char* rel) {
    return std::string(QUENDRAVIL_SOURCE_DIR) + "/" + rel;
}

std::string TestDataPath(const char* rel) {
    return std::string(QUENDRAVIL_TESTDATA_DIR) + "/" + rel;
}

Uint32 GetPixelAny(SDL_Surface* s, int x, int y) {
    const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
        case 1:
            return *p;
        case 2:
            return *(const Uint16*)p;
        case 3:
            // No integer type is three bytes wide, so the value is built lowest byte first: 0x56,
            // 0x34, 0x12 give 0x123456.
            return (Uint32)p[0] | ((Uint32)p[1] << 8) | ((Uint32)p[2] << 16);
        default:
            return *(const Uint32*)p;
    }
}

SDL_Event KeyEvent(SDLKey sym, bool down) {
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event ResizeEvent(int w, int h) {
    SDL_Event e = {};
    e.type = SDL_VIDEORESIZE;
    e.resize.type = SDL_VIDEORESIZE;
    e.resize.w = w;
    e.resize.h = h;
    return e;
}

void PushKey(SDLKey sym, bool down) {
    SDL_Event e = KeyEvent(sym, down);
    // SDL refuses an event when its queue is full; aborting here keeps a test from running on
    // without its key.
    if (SDL_PushEvent(&e) != 0) {
        abort();
    }
}

void PushResize(int w, int h) {
    SDL_Event e = ResizeEvent(w, h);
    if (SDL_PushEvent(&e) != 0) {
        abort();
    }
}

int RunFrame(GameState* state) {
    updateGame(state);
    // The result is held back so that endFrame runs even when drawing reports an error.
    int r = drawGame(state);
    endFrame(state);
    return r;
}

// What is left after the allocator hands its free pages back is what the game holds.
long ResidentKb(void) {
    malloc_trim(0);
    FILE* f = fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (f != NULL) {
        // The second number is the resident size in pages; if either is unreadable the result is
        // 0.
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        fclose(f);
    }
    // Counts pages of 4 kB: 2500 pages give 10000.
    return resident * 4;
}

bool ClassicSdl(void) {
    return GetSdlRuntime() == RUNTIME_CLASSIC_SDL;
}

// All the cases of an executable run in one process: an event that one case left queued, such as
// a key still held, must not reach the next.
class EmptyEventQueue : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            return;
        }
        SDL_Event drop = {};
        while (SDL_PollEvent(&drop)) {
        }
    }
};

// Initialising this constant registers the listener before main runs the tests; GoogleTest then
// owns and deletes it.
[[maybe_unused]] static const bool eventQueueEmptied = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new EmptyEventQueue);
    return true;
}();

ConsoleCapture::ConsoleCapture() : capturing(true) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
}

ConsoleCapture::~ConsoleCapture() {
    Release();
}

// Fetching the text is what ends a capture; the text is dropped. The flag lets the destructor
// follow an explicit call without ending the captures twice.
void ConsoleCapture::Release(void) {
    if (!capturing) {
        return;
    }
    capturing = false;
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}
