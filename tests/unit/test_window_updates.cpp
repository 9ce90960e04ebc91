// What each frame sends to the display. The game's calls to SDL_Flip and SDL_UpdateRect are
// wrapped at link time and recorded: a whole copy is flipped, an unchanged frame sends nothing,
// and a change sends exactly the window rows it rewrote.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bitflag.h"
#include "game.h"
#include "statusflag.h"
#include "support.h"

extern "C" {
int __real_SDL_Flip(SDL_Surface* screen);
void __real_SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h);
}

namespace {

int flips = 0;
std::vector<SDL_Rect> updates;

} // namespace

extern "C" int __wrap_SDL_Flip(SDL_Surface* screen) {
    flips++;
    return __real_SDL_Flip(screen);
}

extern "C" void __wrap_SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    updates.push_back(SDL_Rect{(Sint16)x, (Sint16)y, (Uint16)w, (Uint16)h});
    __real_SDL_UpdateRect(screen, x, y, w, h);
}

namespace {

class WindowUpdates : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        if (!ClassicSdl()) {
            GTEST_SKIP() << "changed rows are copied alone only under the classic SDL 1.2";
        }
        st.reset(new GameState());
        testing::internal::CaptureStdout();
        const int init = InitGame(st.get());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(init, 0);
        ASSERT_EQ(st->screen->format->BitsPerPixel, 32);
    }
    void TearDown() override {
        if (st) {
            FreeGame(st.get());
        }
    }

    // Runs a frame and records what it sent.
    void Frame() {
        flips = 0;
        updates.clear();
        ASSERT_EQ(RunFrame(st.get()), 0);
    }
    std::vector<Uint32> Snapshot() {
        SDL_Surface* s = st->screen;
        std::vector<Uint32> pixels((size_t)s->w * s->h);
        for (int y = 0; y < s->h; y++) {
            memcpy(&pixels[(size_t)y * s->w], (Uint8*)s->pixels + y * s->pitch, (size_t)s->w * 4);
        }
        return pixels;
    }
    // The first and last window rows, and the first and last columns, that differ from before.
    SDL_Rect Changed(const std::vector<Uint32>& before) {
        const std::vector<Uint32> after = Snapshot();
        const int w = st->screen->w;
        int top = -1, bottom = -1, left = w, right = -1;
        for (int y = 0; y < st->screen->h; y++) {
            for (int x = 0; x < w; x++) {
                if (before[(size_t)y * w + x] != after[(size_t)y * w + x]) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    left = x < left ? x : left;
                    right = x > right ? x : right;
                }
            }
        }
        if (top < 0) {
            return SDL_Rect{0, 0, 0, 0};
        }
        return SDL_Rect{(Sint16)left, (Sint16)top, (Uint16)(right - left + 1),
                        (Uint16)(bottom - top + 1)};
    }
    std::unique_ptr<GameState> st;
};

// At 1920 x 1080 the picture spans columns 240 to 1679: a mode change flips the whole window,
// a still frame sends nothing, and the frame-rate text (drawn from the overlay's top-left
// corner) sends the picture's full width over exactly the rows that changed.
TEST_F(WindowUpdates, AChangeSendsTheRowsItRewrote) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(setVideoRes(st.get(), 1920, 1080, WINDOW_RESIZABLE), 0);
    testing::internal::GetCapturedStdout();
    Frame();
    EXPECT_EQ(flips, 1);
    EXPECT_TRUE(updates.empty());

    std::vector<Uint32> before = Snapshot();
    Frame();
    EXPECT_EQ(flips, 0);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(Changed(before).h, 0);

    PushKey(SDLK_f, true);
    PushKey(SDLK_f, false);
    before = Snapshot();
    Frame();
    const SDL_Rect changed = Changed(before);
    ASSERT_GT(changed.h, 0);
    EXPECT_EQ(flips, 0);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].x, 240);
    EXPECT_EQ(updates[0].w, 1440);
    EXPECT_EQ(updates[0].y, changed.y);
    EXPECT_EQ(updates[0].h, changed.h);
    EXPECT_GE(changed.x, 240);
    EXPECT_LE(changed.x + changed.w, 1680);
}

// Walking changes the player's rows only; every frame sends them and nothing else, and what it
// sends covers every pixel that changed.
TEST_F(WindowUpdates, WalkingSendsWhatChanged) {
    Frame();
    PushKey(SDLK_DOWN, true);
    int sent = 0;
    for (int i = 0; i < 20; i++) {
        std::vector<Uint32> before = Snapshot();
        Frame();
        const SDL_Rect changed = Changed(before);
        EXPECT_EQ(flips, 0);
        if (changed.h == 0) {
            continue;
        }
        ASSERT_EQ(updates.size(), 1u) << "frame " << i;
        EXPECT_LE(updates[0].y, changed.y);
        EXPECT_GE(updates[0].y + updates[0].h, changed.y + changed.h);
        EXPECT_LT(updates[0].h, 480) << "frame " << i << " sent the whole picture";
        sent++;
    }
    PushKey(SDLK_DOWN, false);
    EXPECT_GT(sent, 10);
}

} // namespace
