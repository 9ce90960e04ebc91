// Every pixel of a frame comes from the game's own renderer: SDL's blit, stretch and fill are
// wrapped at link time and counted while frames run, through every scene the game draws (room,
// player, gizmos, frame-rate text, both dialogue boxes, the quit notice) and every window shape
// (the overlay's own size, shrunk, enlarged between side bands, between bands above and below).
// In 32-, 24- and 16-bit windows alike. A platform whose SDL draws differently, or has no
// stretch at all, shows the same frame.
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
    SDLKey press;   // goes down before the frames; SDLK_UNKNOWN for none
    SDLKey release; // goes up before the frames (after press); SDLK_UNKNOWN for none
    int resizeW;    // a window resize before the frames; 0 for none
    int resizeH;
    int frames;
};

// Walks through everything a frame can draw, in one game, each step on top of the last. From
// the start (260, 110), 25 frames of Up bring the player flush under the wall at y 47, facing
// the missing door (object 4), which Z then inspects.
const Step STEPS[] = {
    {"first frames", SDLK_UNKNOWN, SDLK_UNKNOWN, 0, 0, 3},
    {"gizmos on", SDLK_v, SDLK_v, 0, 0, 2},
    {"frame-rate text on", SDLK_f, SDLK_f, 0, 0, 2},
    {"walking up with the gizmos", SDLK_UP, SDLK_UNKNOWN, 0, 0, 25},
    {"standing still", SDLK_UNKNOWN, SDLK_UP, 0, 0, 2},
    {"a dialogue box in the light world", SDLK_z, SDLK_z, 0, 0, 20},
    {"the dark world's box", SDLK_g, SDLK_g, 0, 0, 20},
    {"shrunk to 320 x 240", SDLK_1, SDLK_1, 0, 0, 2},
    {"side bands at 1001 x 600", SDLK_UNKNOWN, SDLK_UNKNOWN, 1001, 600, 2},
    {"bands above and below at 800 x 800", SDLK_UNKNOWN, SDLK_UNKNOWN, 800, 800, 2},
    {"enlarged to 960 x 720", SDLK_3, SDLK_3, 0, 0, 2},
    {"reloaded", SDLK_F6, SDLK_F6, 0, 0, 2},
};

// Counts SDL's drawing over frames; "" or what SDL was asked to draw.
std::string CountedFrames(GameState* st, int frames, const char* what) {
    blits = stretches = fills = 0;
    counting = true;
    std::string failures;
    for (int i = 0; i < frames; i++) {
        if (RunFrame(st) != 0) {
            failures += std::string(what) + ": a frame failed\n";
        }
    }
    counting = false;
    if (blits + stretches + fills != 0) {
        failures += std::string(what) + ": " + std::to_string(blits) + " blits, " +
                    std::to_string(stretches) + " stretches, " + std::to_string(fills) +
                    " fills by SDL\n";
    }
    return failures;
}

// The display's depth, which the game's window takes.
class FrameRenderer : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        EnsureVideo();
        if (!ClassicSdl()) {
            GTEST_SKIP() << "under sdl12-compat the library draws, as its users expect";
        }
        ASSERT_NE(SDL_SetVideoMode(640, 480, GetParam(), 0), nullptr);
    }
    void TearDown() override { SDL_SetVideoMode(640, 480, 32, 0); }
};

TEST_P(FrameRenderer, NoFrameAsksSdlToDraw) {
    std::unique_ptr<GameState> st(new GameState());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int init = InitGame(st.get());
    std::string failures;
    float walkedTo = 0.0f;
    bool boxOpened = false;
    for (const Step& step : STEPS) {
        if (step.press != SDLK_UNKNOWN) {
            PushKey(step.press, true);
        }
        if (step.release != SDLK_UNKNOWN) {
            PushKey(step.release, false);
        }
        if (step.resizeW != 0) {
            PushResize(step.resizeW, step.resizeH);
        }
        failures += CountedFrames(st.get(), step.frames, step.what);
        if (step.press == SDLK_UP) {
            walkedTo = st->player.pos.y;
        }
        if (step.press == SDLK_z) {
            boxOpened = st->textbox.shouldDraw == SDL_TRUE;
        }
    }
    // Holding Escape draws the quit notice until the game quits.
    PushKey(SDLK_ESCAPE, true);
    failures += CountedFrames(st.get(), 31, "with the quit notice");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(init, 0);
    EXPECT_EQ(st->screen->format->BitsPerPixel, GetParam());
    EXPECT_EQ(walkedTo, 47.0f);
    EXPECT_TRUE(boxOpened);
    EXPECT_NE(st->statusFlags & STATUS_QUIT, 0u);
    EXPECT_EQ(failures, "");
    FreeGame(st.get());
}

// Map rooms through the camera: one larger than the screen, scrolled both ways with the gizmos
// on (parallax, animated tiles, a layer over the player), and one smaller, centred on black.
TEST_P(FrameRenderer, NoMapRoomFrameAsksSdlToDraw) {
    std::string failures;
    for (const char* map : {"tests/data/maps/scroll.tmx", "tests/data/maps/small.tmx"}) {
        std::unique_ptr<GameState> st(new GameState());
        ASSERT_EQ(SetGameMap(st.get(), map), 0);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int init = InitGame(st.get());
        PushKey(SDLK_v, true);
        PushKey(SDLK_v, false);
        failures += CountedFrames(st.get(), 2, map);
        PushKey(SDLK_RIGHT, true);
        PushKey(SDLK_DOWN, true);
        failures += CountedFrames(st.get(), 12, map);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(init, 0) << map;
        EXPECT_STRNE(GetLiveWorldRoom(st.get())->path, "") << map;
        PushKey(SDLK_RIGHT, false);
        PushKey(SDLK_DOWN, false);
        FreeGame(st.get());
    }
    EXPECT_EQ(failures, "");
}

INSTANTIATE_TEST_SUITE_P(Depths, FrameRenderer, testing::Values(32, 24, 16),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Bit";
                         });

// The check above counts what it should: SDL's drawing is seen.
TEST(FrameRendererCounters, SeeSdlDrawing) {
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
