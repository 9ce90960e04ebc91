// Every pixel of a frame comes from the game's own renderer: SDL's blit, stretch and fill are
// wrapped at link time and counted while frames run, through every scene the game draws (room,
// player, gizmos, frame-rate text, both dialogue boxes, the quit notice) and every window shape
// (the overlay's own size, shrunk, enlarged between side bands, between bands above and below).
// A platform whose SDL draws differently, or has no stretch at all, shows the same frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game.h"
#include "statusflag.h"
#include "support.h"

extern "C" {
int __real_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect);
int __real_SDL_SoftStretch(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst,
                           SDL_Rect* dstRect);
int __real_SDL_FillRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 colour);
}

namespace {

bool counting = false;
int blits = 0;
int stretches = 0;
int fills = 0;

} // namespace

extern "C" int __wrap_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst,
                                    SDL_Rect* dstRect) {
    blits += counting ? 1 : 0;
    return __real_SDL_UpperBlit(src, srcRect, dst, dstRect);
}

extern "C" int __wrap_SDL_SoftStretch(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst,
                                      SDL_Rect* dstRect) {
    stretches += counting ? 1 : 0;
    return __real_SDL_SoftStretch(src, srcRect, dst, dstRect);
}

extern "C" int __wrap_SDL_FillRect(SDL_Surface* dst, SDL_Rect* rect, Uint32 colour) {
    fills += counting ? 1 : 0;
    return __real_SDL_FillRect(dst, rect, colour);
}

namespace {

struct Step {
    const char* what;
    SDLKey key;  // pressed and released before the frames; SDLK_UNKNOWN for none
    int resizeW; // a window resize before the frames; 0 for none
    int resizeH;
    int frames;
};

// Walks through everything a frame can draw, in one game, each step on top of the last.
const Step STEPS[] = {
    {"first frames", SDLK_UNKNOWN, 0, 0, 3},
    {"gizmos on", SDLK_v, 0, 0, 2},
    {"frame-rate text on", SDLK_f, 0, 0, 2},
    {"walking with the gizmos", SDLK_LEFT, 0, 0, 4},
    {"a dialogue box in the light world", SDLK_z, 0, 0, 30},
    {"the dark world's box", SDLK_g, 0, 0, 30},
    {"shrunk to 320 x 240", SDLK_1, 0, 0, 2},
    {"side bands at 1001 x 600", SDLK_UNKNOWN, 1001, 600, 2},
    {"bands above and below at 800 x 800", SDLK_UNKNOWN, 800, 800, 2},
    {"enlarged to 960 x 720", SDLK_3, 0, 0, 2},
    {"reloaded", SDLK_F6, 0, 0, 2},
};

TEST(FrameRenderer, NoFrameAsksSdlToDraw) {
    EnsureVideo();
    if (!ClassicSdl()) {
        GTEST_SKIP() << "under sdl12-compat the library draws, as its users expect";
    }
    std::unique_ptr<GameState> st(new GameState());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int init = InitGame(st.get());
    std::string failures;
    for (const Step& step : STEPS) {
        if (step.key != SDLK_UNKNOWN) {
            PushKey(step.key, true);
            PushKey(step.key, false);
        }
        if (step.resizeW != 0) {
            PushResize(step.resizeW, step.resizeH);
        }
        blits = stretches = fills = 0;
        counting = true;
        for (int i = 0; i < step.frames; i++) {
            if (RunFrame(st.get()) != 0) {
                failures += std::string(step.what) + ": a frame failed\n";
            }
        }
        counting = false;
        if (blits + stretches + fills != 0) {
            failures += std::string(step.what) + ": " + std::to_string(blits) + " blits, " +
                        std::to_string(stretches) + " stretches, " + std::to_string(fills) +
                        " fills by SDL\n";
        }
    }
    // Holding Escape draws the quit notice until the game quits.
    PushKey(SDLK_ESCAPE, true);
    counting = true;
    for (int i = 0; i < 40 && (st->statusFlags & STATUS_QUIT) == 0; i++) {
        RunFrame(st.get());
    }
    counting = false;
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(init, 0);
    EXPECT_EQ(st->screen->format->BitsPerPixel, 32);
    EXPECT_NE(st->statusFlags & STATUS_QUIT, 0u);
    EXPECT_EQ(blits + stretches + fills, 0) << "with the quit notice";
    EXPECT_EQ(failures, "");
    FreeGame(st.get());
}

// The check above counts what it should: the same game drawing through SDL is seen.
TEST(FrameRenderer, TheCountersSeeSdlDrawing) {
    EnsureVideo();
    SDL_Surface* s = MakeSurface32(4, 4);
    counting = true;
    fills = 0;
    SDL_FillRect(s, NULL, 0);
    counting = false;
    EXPECT_EQ(fills, 1);
    SDL_FreeSurface(s);
}

} // namespace
