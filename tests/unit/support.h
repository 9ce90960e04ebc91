// Helpers shared by the unit tests: SDL set-up, 32-bit surfaces and pixel reads.
#pragma once

#include <SDL.h>

#include <string>

struct GameState;

// Starts SDL's video (dummy driver in tests) with a 640 x 480 32-bit window, once per process.
void EnsureVideo(void);
// A 32-bit XRGB software surface filled with colour 0.
SDL_Surface* MakeSurface32(int w, int h);
// The pixel at (x, y) of a 32-bit surface.
Uint32 GetPixel32(SDL_Surface* s, int x, int y);
// The pixel's colour as 0xRRGGBB, whatever the surface's masks.
Uint32 GetRGB(SDL_Surface* s, int x, int y);
// True under the classic SDL 1.2 library, false under sdl12-compat (1.2.50 and later).
bool ClassicSdl(void);
// A path under the repository.
std::string SourcePath(const char* rel);
// A path under the test data that the repository carries, tests/data.
std::string TestDataPath(const char* rel);
// The raw pixel value at (x, y) of a surface of any depth.
Uint32 GetPixelAny(SDL_Surface* s, int x, int y);
// An SDL key event for sym, down or up.
SDL_Event KeyEvent(SDLKey sym, bool down);
// An SDL window-resize event for w x h.
SDL_Event ResizeEvent(int w, int h);
// Queues the key event for the next frame's event handling.
void PushKey(SDLKey sym, bool down);
// Queues a window resize for the next frame's event handling.
void PushResize(int w, int h);
// One frame of the game without its sleep: events, updates, drawing, end of frame.
int RunFrame(GameState* state);
// Resident memory in kB, once the allocator has returned its free pages.
long ResidentKb(void);

// The game's standard output and error, captured for as long as the record lives. All the cases
// of an executable run in one process, where GoogleTest has one capture of each stream: a case
// that an ASSERT ends early must still give it back, or the next case to capture aborts the run.
struct ConsoleCapture {
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    // Ends the capture before the record goes.
    void Release(void);

    bool capturing;
};
