// What each frame sends to the display. The game's calls to SDL_Flip and SDL_UpdateRect are
// wrapped at link time and recorded: a whole copy is flipped, an unchanged frame sends nothing,
// and a change sends exactly the window rows it rewrote; in the game's frames, and in the
// presentation alone between two surfaces of the test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bitflag.h"
#include "game.h"
#include "present.h"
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
    const int resized = setVideoRes(st.get(), 1920, 1080, WINDOW_RESIZABLE);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(resized, 0);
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

// The presentation alone: a 640 x 480 overlay of random pixels shown in 1920 x 1080 windows,
// where the picture is 1440 x 1080 at x 240 (factor 1080 / 480 = 2.25). Whatever the presentation
// does not write keeps the test's mark colour.
class PresentTwoSurfaces : public testing::Test {
  protected:
    static constexpr Uint32 MARK = 0xA5A5A5A5u;

    void SetUp() override {
        EnsureVideo(); // SDL_Flip asks after SDL's own window before it looks at the one given
        if (!ClassicSdl()) {
            GTEST_SKIP() << "changed rows are copied alone only under the classic SDL 1.2";
        }
        std::mt19937 rng(43);
        overlay = MakeSurface32(640, 480);
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                Put(overlay, x, y, (Uint32)rng() & 0xFFFFFFu);
            }
        }
        window = NewWindow();
        // What the last test showed is gone with its surfaces, as after FreeGame.
        PresentWhole();
    }
    void TearDown() override {
        SDL_FreeSurface(window);
        SDL_FreeSurface(overlay);
    }

    static void Put(SDL_Surface* s, int x, int y, Uint32 v) {
        ((Uint32*)((Uint8*)s->pixels + y * s->pitch))[x] = v;
    }
    // A window showing nothing but the mark.
    static SDL_Surface* NewWindow(int width = 1920, int height = 1080) {
        SDL_Surface* w = MakeSurface32(width, height);
        SDL_FillRect(w, NULL, MARK);
        return w;
    }
    // Presents the overlay in w and records what was sent.
    int Present(SDL_Surface* w) {
        flips = 0;
        updates.clear();
        return PresentOverlay(w, overlay);
    }
    // Inside area the window holds what a whole copy gives (SDL's own stretch of the overlay
    // into picture, between black bands), and the mark everywhere else: "" or the first pixel
    // that differs.
    std::string Shows(SDL_Surface* w, SDL_Rect area, SDL_Rect picture = {240, 0, 1440, 1080}) {
        SDL_Surface* whole = MakeSurface32(w->w, w->h);
        EXPECT_EQ(SDL_SoftStretch(overlay, NULL, whole, &picture), 0);
        std::string difference;
        for (int y = 0; y < w->h && difference.empty(); y++) {
            for (int x = 0; x < w->w; x++) {
                const bool inside =
                    x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
                if (GetPixel32(w, x, y) != (inside ? GetPixel32(whole, x, y) : MARK)) {
                    difference = std::to_string(x) + "," + std::to_string(y);
                    break;
                }
            }
        }
        SDL_FreeSurface(whole);
        return difference;
    }

    SDL_Surface* overlay = nullptr;
    SDL_Surface* window = nullptr;
};

// A window the presentation has not drawn into, of the last one's size or of another, gets the
// whole picture with its bands, flipped, and nothing else sent. At 800 x 800 the picture is
// 800 x 600 at y 100 (800 < 800 * 4 / 3: the width's factor 800 / 640 = 1.25).
TEST_F(PresentTwoSurfaces, ANewWindowIsCopiedWholeAndFlipped) {
    const SDL_Rect all = {0, 0, 1920, 1080};
    ASSERT_EQ(Present(window), 0);
    EXPECT_EQ(flips, 1);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(Shows(window, all), "");

    SDL_Surface* second = NewWindow();
    ASSERT_EQ(Present(second), 0);
    EXPECT_EQ(flips, 1);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(Shows(second, all), "");
    SDL_Surface* square = NewWindow(800, 800);
    ASSERT_EQ(Present(square), 0);
    EXPECT_EQ(flips, 1);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(Shows(square, SDL_Rect{0, 0, 800, 800}, SDL_Rect{0, 100, 800, 600}), "");
    SDL_FreeSurface(square);
    // Back to the first: no longer the window last drawn into, so whole again.
    SDL_FillRect(window, NULL, MARK);
    ASSERT_EQ(Present(window), 0);
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(Shows(window, all), "");
    SDL_FreeSurface(second);
}

// The same overlay again: nothing is written and nothing is sent.
TEST_F(PresentTwoSurfaces, AnUnchangedOverlaySendsNothing) {
    ASSERT_EQ(Present(window), 0);
    SDL_FillRect(window, NULL, MARK);
    ASSERT_EQ(Present(window), 0);
    EXPECT_EQ(flips, 0);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(Shows(window, SDL_Rect{0, 0, 0, 0}), "");
}

// Overlay rows first..last changed. Window row r takes overlay row (r * 29127) >> 16, where
// 29127 = (480 << 16) / 1080, so exactly the window rows top..bottom show them: those rows are
// rewritten across the picture's width and sent, and the bands and every other row keep the mark.
struct RowsCase {
    int first, last; // overlay rows changed
    int top, bottom; // window rows that show them
};

TEST_F(PresentTwoSurfaces, ChangedRowsRewriteAndSendExactlyTheirWindowRows) {
    const RowsCase cases[] = {
        // 22 * 29127 = 640794 (row 9), 23 * 29127 = 669921 (10); 29 * 29127 = 844683 (12),
        // 30 * 29127 = 873810 (13).
        {10, 12, 23, 29},
        // 2 * 29127 = 58254 (row 0), 3 * 29127 = 87381 (1).
        {0, 0, 0, 2},
        // 1077 * 29127 = 31369779 (row 478), 1078 * 29127 = 31398906 (479).
        {479, 479, 1078, 1079},
        // 225 * 29127 = 6553575 (row 99), 226 * 29127 = 6582702 (100); 677 * 29127 = 19718979
        // (300), 678 * 29127 = 19748106 (301).
        {100, 300, 226, 677},
    };
    ASSERT_EQ(Present(window), 0);
    for (const RowsCase& c : cases) {
        SCOPED_TRACE("overlay rows " + std::to_string(c.first) + ".." + std::to_string(c.last));
        for (int y = c.first; y <= c.last; y++) {
            for (int x = 0; x < 640; x++) {
                Put(overlay, x, y, GetPixel32(overlay, x, y) ^ 0xFFFFFFu);
            }
        }
        SDL_FillRect(window, NULL, MARK);
        ASSERT_EQ(Present(window), 0);
        EXPECT_EQ(flips, 0);
        ASSERT_EQ(updates.size(), 1u);
        const SDL_Rect rows = {240, (Sint16)c.top, 1440, (Uint16)(c.bottom - c.top + 1)};
        EXPECT_EQ(updates[0].x, rows.x);
        EXPECT_EQ(updates[0].y, rows.y);
        EXPECT_EQ(updates[0].w, rows.w);
        EXPECT_EQ(updates[0].h, rows.h);
        EXPECT_EQ(Shows(window, rows), "");
    }
}

// After PresentWhole the next frame is a whole copy even of an unchanged overlay, and the one
// after it sends nothing again.
TEST_F(PresentTwoSurfaces, PresentWholeMakesTheNextFrameAWholeCopy) {
    ASSERT_EQ(Present(window), 0);
    PresentWhole();
    SDL_FillRect(window, NULL, MARK);
    ASSERT_EQ(Present(window), 0);
    EXPECT_EQ(flips, 1);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(Shows(window, SDL_Rect{0, 0, 1920, 1080}), "");
    ASSERT_EQ(Present(window), 0);
    EXPECT_EQ(flips, 0);
    EXPECT_TRUE(updates.empty());
}

// A 16-bit window keeps no rows for the presentation to build on: every frame, changed or not,
// is a whole copy, flipped.
TEST_F(PresentTwoSurfaces, AWindowThatKeepsNoRowsIsCopiedWholeEveryFrame) {
    SDL_Surface* overlay16 = SDL_CreateRGBSurface(0, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* window16 = SDL_CreateRGBSurface(0, 1920, 1080, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_FillRect(overlay16, NULL, 0x1234);
    for (int frame = 0; frame < 3; frame++) {
        flips = 0;
        updates.clear();
        SDL_FillRect(window16, NULL, 0xFFFF);
        ASSERT_EQ(PresentOverlay(window16, overlay16), 0);
        EXPECT_EQ(flips, 1) << "frame " << frame;
        EXPECT_TRUE(updates.empty());
        EXPECT_EQ(GetPixelAny(window16, 0, 500), 0u) << "the left band";
        EXPECT_EQ(GetPixelAny(window16, 960, 500), 0x1234u) << "the picture";
    }
    SDL_FreeSurface(window16);
    SDL_FreeSurface(overlay16);
}

} // namespace
