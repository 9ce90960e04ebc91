// The game shell driven headless, frame by frame: start-up, the pad, the quit timer,
// developer keys, resizing, the reload, the letterbox scaling and the frame timing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "bitflag.h"
#include "game.h"
#include "statusflag.h"
#include "support.h"

namespace {

// Each test gets a fresh game, opened by InitGame and closed by FreeGame. A test queues SDL events
// with PushKey or PushResize, runs a frame to have them handled, then reads the state the frame
// left behind. A queued event changes nothing until updateGame or a whole frame runs, so the push
// has to come first.
class Shell : public testing::Test {
  protected:
    void SetUp() override {
        // Checked before each test, so video is started whether or not an earlier test left it
        // running.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        }
        st.reset(new GameState());
        // InitGame reports the mode it sets. That text is kept in startOut for the start-up test,
        // while the error output is collected only to be dropped.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        InitGame(st.get());
        fflush(stdout);
        startOut = testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        // A fatal failure in SetUp keeps gtest from running the test body, so the bodies can use
        // st->screen without checking it.
        ASSERT_NE(st->screen, nullptr);
    }
    void TearDown() override { FreeGame(st.get()); }

    // One frame without the sleep; returns the frame's result.
    int Frame() { return RunFrame(st.get()); }
    // One frame, with its standard output.
    std::string FrameOut() {
        testing::internal::CaptureStdout();
        Frame();
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    bool Has(Uint32 flag) const { return CheckFlag(st->statusFlags, flag) == SDL_TRUE; }

    std::unique_ptr<GameState> st;
    std::string startOut;
};

TEST_F(Shell, StartUpOpensTheWindowAndClearsTheState) {
    EXPECT_EQ(startOut, "setVideoRes: Changing screen resolution to 640 x 480\n");
    EXPECT_EQ(st->screen->w, 640);
    EXPECT_EQ(st->screen->h, 480);
    EXPECT_EQ(st->statusFlags, 0u) << "the resize raised by opening the window is cleared";
    EXPECT_EQ(st->vPad, 0u);
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "QUENDRAVIL");
    EXPECT_EQ(icon, nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 0);
    EXPECT_EQ(SDL_WM_GrabInput(SDL_GRAB_QUERY), SDL_GRAB_OFF);
    // Two formats of equal depth can still order their channels differently, so the masks are
    // compared too. The letterbox tests rely on the match: they map colours in the overlay's
    // format and look for them as raw window pixels.
    for (SDL_Surface* v : {st->vScreen240, st->vScreen480}) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->format->BitsPerPixel, st->screen->format->BitsPerPixel);
        EXPECT_EQ(v->format->Rmask, st->screen->format->Rmask);
        EXPECT_EQ(v->format->Gmask, st->screen->format->Gmask);
        EXPECT_EQ(v->format->Bmask, st->screen->format->Bmask);
        EXPECT_EQ(v->format->Amask, st->screen->format->Amask);
    }
    EXPECT_EQ(st->vScreen240->w, 320);
    EXPECT_EQ(st->vScreen240->h, 240);
    EXPECT_EQ(st->vScreen480->w, 640);
    EXPECT_EQ(st->vScreen480->h, 480);
    EXPECT_EQ(st->cfg.keys.accept, SDLK_z);
}

// One key-down with no release counts as a hold, because the held flag stays set from frame to
// frame without new events.
TEST_F(Shell, EscapeHeldQuitsInTheThirtyFirstFrame) {
    PushKey(SDLK_ESCAPE, true);
    for (int frame = 1; frame <= 30; frame++) {
        Frame();
        ASSERT_FALSE(Has(STATUS_QUIT)) << "frame " << frame;
        // The frame that receives the key-down already counts as 1, so the timer equals the frame
        // number up to 30.
        ASSERT_EQ(GetQuitTimer(), frame);
        ASSERT_TRUE(Has(STATUS_QUIT_KEY_HELD));
    }
    Frame();
    EXPECT_TRUE(Has(STATUS_QUIT));
    // The frame that quits does not count further: the timer stays at 30 instead of reaching 31.
    EXPECT_EQ(GetQuitTimer(), 30);
}

// The release throws the 20 counted frames away. Were they kept, the second hold would quit in its
// 11th frame instead of its 31st.
TEST_F(Shell, EscapeReleasedEarlyStartsTheCountAgain) {
    PushKey(SDLK_ESCAPE, true);
    for (int frame = 1; frame <= 20; frame++) {
        Frame();
    }
    EXPECT_EQ(GetQuitTimer(), 20);
    PushKey(SDLK_ESCAPE, false);
    Frame();
    EXPECT_EQ(GetQuitTimer(), 0);
    EXPECT_FALSE(Has(STATUS_QUIT_KEY_HELD));
    PushKey(SDLK_ESCAPE, true);
    for (int frame = 1; frame <= 30; frame++) {
        Frame();
        ASSERT_FALSE(Has(STATUS_QUIT)) << "second hold, frame " << frame;
    }
    Frame();
    EXPECT_TRUE(Has(STATUS_QUIT));
}

// Both events are handled in the same frame, and the count goes by the state after the whole
// batch, when the key is already up.
TEST_F(Shell, EscapeTappedInsideOneBatchNeverCounts) {
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_ESCAPE, false);
    Frame();
    EXPECT_EQ(GetQuitTimer(), 0);
    EXPECT_FALSE(Has(STATUS_QUIT_KEY_HELD));
}

// The parts of a frame are called one by one here, because endFrame drops the pressed bits and a
// whole Frame() would hide them from the test.
TEST_F(Shell, PressedBitLivesOneFrameHeldBitUntilKeyUp) {
    PushKey(SDLK_z, true);
    updateGame(st.get());
    EXPECT_EQ(st->vPad, (Uint32)(VKEY_ACCEPT | VKEY_ACCEPT_HELD));
    drawGame(st.get());
    endFrame(st.get());
    EXPECT_EQ(st->vPad, (Uint32)VKEY_ACCEPT_HELD);
    // No event arrives in this frame, so nothing sets the pressed bit again and only the held bit
    // remains.
    Frame();
    EXPECT_EQ(st->vPad, (Uint32)VKEY_ACCEPT_HELD) << "held without repeat";
    PushKey(SDLK_z, false);
    Frame();
    EXPECT_EQ(st->vPad, 0u);
}

// The release clears only the held bit, so a tap shorter than a frame still reaches the game as a
// press. Return sets the bit of acceptA, and CheckVInput folds that into VKEY_ACCEPT.
TEST_F(Shell, KeyPressedAndReleasedInOneBatchShowsOnlyThePress) {
    PushKey(SDLK_RETURN, true);
    PushKey(SDLK_RETURN, false);
    updateGame(st.get());
    EXPECT_EQ(st->vPad, (Uint32)VKEY_ACCEPT_A);
    EXPECT_EQ(CheckVInput(st->vPad, VKEY_ACCEPT), SDL_TRUE);
    endFrame(st.get());
    EXPECT_EQ(st->vPad, 0u);
}

// X, left Shift and right Shift all mean cancel, but each has its own held bit. Tapping X must
// therefore leave the bits of both Shift keys and of Down alone.
TEST_F(Shell, HeldBitSurvivesAnotherKeysPressAndRelease) {
    PushKey(SDLK_DOWN, true);
    Frame();
    PushKey(SDLK_x, true);
    PushKey(SDLK_x, false);
    Frame();
    PushKey(SDLK_LSHIFT, true);
    Frame();
    PushKey(SDLK_RSHIFT, true);
    PushKey(SDLK_x, true);
    PushKey(SDLK_x, false);
    Frame();
    EXPECT_EQ(st->vPad, (Uint32)(VKEY_DOWN_HELD | VKEY_CANCEL_B_HELD | VKEY_CANCEL_A_HELD));
    EXPECT_EQ(CheckVInput(st->vPad, VKEY_CANCEL_HELD), SDL_TRUE);
}

// Every binding is compared with the key, with no stop at the first match, so z acts as accept and
// as menu.
TEST_F(Shell, KeyBoundTwiceDrivesBothButtons) {
    st->cfg.keys.menu = SDLK_z;
    PushKey(SDLK_z, true);
    updateGame(st.get());
    EXPECT_EQ(st->vPad, (Uint32)(VKEY_ACCEPT | VKEY_ACCEPT_HELD | VKEY_MENU | VKEY_MENU_HELD));
    // No endFrame ran between the two updates, so the pressed bits of the first are still set and
    // only the held bits go.
    PushKey(SDLK_z, false);
    updateGame(st.get());
    EXPECT_EQ(st->vPad, (Uint32)(VKEY_ACCEPT | VKEY_MENU));
}

struct PresetCase {
    SDLKey key;
    int w;
    int h;
};

// The digit multiplies 320 x 240, so key 5 gives 1600 x 1200. Each size differs from the one
// before it, starting from the 640 x 480 window, so every case has a real mode change to report.
TEST_F(Shell, PresetKeysOpenWindowsOfTheWorldSizeTimesN) {
    const PresetCase presets[] = {
        {SDLK_1, 320, 240},   {SDLK_2, 640, 480},   {SDLK_3, 960, 720},
        {SDLK_4, 1280, 960},  {SDLK_5, 1600, 1200}, {SDLK_6, 1920, 1440},
        {SDLK_7, 2240, 1680}, {SDLK_8, 2560, 1920}, {SDLK_9, 2880, 2160},
    };
    for (const PresetCase& p : presets) {
        PushKey(p.key, true);
        PushKey(p.key, false);
        std::string out = FrameOut();
        // The whole output is compared, so this also shows that the resize raised by the new mode
        // does not set a mode a second time.
        EXPECT_EQ(out, "setVideoRes: Changing screen resolution to " + std::to_string(p.w) + " x " +
                           std::to_string(p.h) + "\n");
        EXPECT_EQ(st->screen->w, p.w);
        EXPECT_EQ(st->screen->h, p.h);
        EXPECT_FALSE(Has(STATUS_WINDOW_RESIZED)) << "consumed by the frame that raised it";
    }
}

// The window is first made 1280 x 960, so that a return to 640 x 480 can be told apart from a
// return to the earlier size. F4 is never released here: each key-down counts as a switch.
TEST_F(Shell, FullScreenSwitchAlternatesAndPresetsKeepTheFlag) {
    PushKey(SDLK_4, true);
    Frame();
    PushKey(SDLK_F4, true);
    Frame();
    EXPECT_TRUE(Has(STATUS_FULLSCREEN));
    EXPECT_TRUE(st->screen->flags & SDL_FULLSCREEN);
    PushKey(SDLK_F4, true);
    std::string out = FrameOut();
    EXPECT_FALSE(Has(STATUS_FULLSCREEN));
    EXPECT_EQ(out, "setVideoRes: Changing screen resolution to 640 x 480\n")
        << "back to 640 x 480, not to the 1280 x 960 window";
    EXPECT_FALSE(st->screen->flags & SDL_FULLSCREEN);

    PushKey(SDLK_F4, true);
    Frame();
    PushKey(SDLK_3, true);
    Frame();
    EXPECT_TRUE(Has(STATUS_FULLSCREEN)) << "a preset does not touch the flag";
    EXPECT_EQ(st->screen->w, 960);
    PushKey(SDLK_F4, true);
    out = FrameOut();
    EXPECT_EQ(out, "setVideoRes: Changing screen resolution to 640 x 480\n");
    EXPECT_FALSE(Has(STATUS_FULLSCREEN));
}

// The second resize changes the height alone, which is enough to set a mode. The third repeats the
// current size and must print nothing.
TEST_F(Shell, ResizeSetsAModeWhenEitherDimensionChanges) {
    PushResize(800, 600);
    EXPECT_EQ(FrameOut(), "setVideoRes: Changing screen resolution to 800 x 600\n");
    EXPECT_EQ(st->screen->w, 800);
    PushResize(800, 700);
    EXPECT_EQ(FrameOut(), "setVideoRes: Changing screen resolution to 800 x 700\n");
    EXPECT_EQ(st->screen->h, 700);
    PushResize(800, 700);
    EXPECT_EQ(FrameOut(), "") << "same size: nothing to do";
}

TEST_F(Shell, DeveloperTogglesAndLines) {
    struct Toggle {
        SDLKey key;
        Uint32 flag;
    };
    for (Toggle t : {Toggle{SDLK_f, STATUS_DRAW_FPS}, Toggle{SDLK_g, STATUS_IS_DARK_WORLD},
                     Toggle{SDLK_v, STATUS_DRAW_GIZMOS}}) {
        // Two key-downs without a release between them are two presses, so the second one turns
        // the flag off again.
        PushKey(t.key, true);
        Frame();
        EXPECT_TRUE(Has(t.flag));
        PushKey(t.key, true);
        Frame();
        EXPECT_FALSE(Has(t.flag));
    }
    PushKey(SDLK_LEFTBRACKET, true);
    EXPECT_EQ(FrameOut(), "Player noclip enabled\n");
    EXPECT_EQ(st->player.noclip, SDL_TRUE);
    PushKey(SDLK_LEFTBRACKET, true);
    EXPECT_EQ(FrameOut(), "Player noclip enabled\n") << "written on every press";
    EXPECT_EQ(st->player.noclip, SDL_FALSE);

    // The float nearest to 12.345 lies slightly above it, so two decimals give 12.35 and not
    // 12.34.
    st->player.pos = Vec2{12.345f, -7.0f};
    st->textbox.shouldDraw = SDL_TRUE; // keeps the player still through this frame
    SetFlag(&st->statusFlags, STATUS_IS_CUTSCENE);
    PushKey(SDLK_p, true);
    EXPECT_EQ(FrameOut().substr(0, 31), "Player position: 12.35, -7.00\n");
}

// The quit event is queued ahead of the g key, so the dark world flag shows that the loop went on
// after it. The frame still returns 0: the quit is reported by the flag, not by the result.
TEST_F(Shell, WindowCloseStillHandlesTheWholeBatch) {
    SDL_Event q = {};
    q.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&q), 0);
    PushKey(SDLK_g, true);
    EXPECT_EQ(Frame(), 0);
    EXPECT_TRUE(Has(STATUS_QUIT));
    EXPECT_TRUE(Has(STATUS_IS_DARK_WORLD));
}

// The first frames move as much as they can away from the start values: window size, flags,
// no-clip, a held key and a running quit timer. The reload then has something to undo in each of
// them.
TEST_F(Shell, ReloadResetsTheGameAndKeepsWhatItDoesNotWrite) {
    PushKey(SDLK_4, true);
    PushKey(SDLK_g, true);
    PushKey(SDLK_v, true);
    PushKey(SDLK_f, true);
    PushKey(SDLK_LEFTBRACKET, true);
    PushKey(SDLK_DOWN, true);
    Frame();
    // Escape goes down after the first frame, so exactly two frames count towards the timer.
    PushKey(SDLK_ESCAPE, true);
    Frame();
    Frame();
    ASSERT_EQ(GetQuitTimer(), 2);
    st->room.interactables[0].checkCount = 1;
    st->player.stillCount = 3;

    PushKey(SDLK_F6, true);
    std::string out = FrameOut();
    // Searching backwards from position 0 finds the text only at the very start, so this is a
    // prefix test and later output in the frame is allowed.
    EXPECT_EQ(out.rfind("Reload game requested, re-running InitGame()\n"
                        "setVideoRes: Changing screen resolution to 640 x 480\n",
                        0),
              0u)
        << out;
    EXPECT_EQ(st->statusFlags, 0u);
    EXPECT_EQ(st->vPad, 0u) << "the held Down counts as released";
    // Escape was never released either, yet the reload stops its count.
    EXPECT_EQ(GetQuitTimer(), 0);
    EXPECT_EQ(st->screen->w, 640);
    EXPECT_EQ(st->room.interactables[0].checkCount, 0);
    EXPECT_EQ(st->player.noclip, SDL_TRUE) << "no-clip survives a reload";
    EXPECT_EQ(st->textbox.shouldDraw, SDL_FALSE);
}

// The state is copied after the first reload and compared with the live one after the second, so
// anything that piles up from reload to reload would show as a difference.
TEST_F(Shell, TwoReloadsLeaveTheStateOfOne) {
    PushKey(SDLK_F6, true);
    Frame();
    // On the heap: a game state holds its worlds of rooms, too large for the stack.
    std::unique_ptr<GameState> kept(new GameState(*st));
    const GameState& once = *kept;
    PushKey(SDLK_F6, true);
    Frame();
    EXPECT_EQ(st->statusFlags, once.statusFlags);
    EXPECT_EQ(st->vPad, once.vPad);
    EXPECT_EQ(memcmp(&st->cfg, &once.cfg, sizeof(once.cfg)), 0);
    EXPECT_EQ(memcmp(st->room.walls, once.room.walls, sizeof(once.room.walls)), 0);
    EXPECT_EQ(memcmp(st->room.msgs, once.room.msgs, sizeof(once.room.msgs)), 0);
    EXPECT_EQ(
        memcmp(st->room.interactables, once.room.interactables, sizeof(once.room.interactables)),
        0);
    EXPECT_EQ(memcmp(&st->player.pos, &once.player.pos, sizeof(Vec2)), 0);
    EXPECT_EQ(st->player.facing, once.player.facing);
}

// The overlay filled with two colours, left half and right half, scaled into a black window.
class Letterbox : public Shell {
  protected:
    // Repaints the overlay and blackens the window on each call, so a pixel read afterwards comes
    // from this draw alone. A failed assertion here leaves only this helper, and the calling test
    // goes on.
    void DrawMarked(void) {
        left = SDL_MapRGB(st->vScreen480->format, 255, 0, 0);
        right = SDL_MapRGB(st->vScreen480->format, 0, 0, 255);
        SDL_Rect l = {0, 0, 320, 480};
        SDL_Rect r = {320, 0, 320, 480};
        SDL_FillRect(st->vScreen480, &l, left);
        SDL_FillRect(st->vScreen480, &r, right);
        SDL_FillRect(st->screen, NULL, 0);
        ASSERT_EQ(drawVScreenScaled(st.get()), 0);
    }
    // Gives the raw pixel value, so it can be compared with left, right or 0 for black.
    Uint32 At(int x, int y) { return GetPixelAny(st->screen, x, y); }
    Uint32 left = 0;
    Uint32 right = 0;
};

// The scale is the smaller of w / 640 and h / 480. For 1920 x 1080 that is 2.25, giving a picture
// of 1440 x 1080 at x = (1920 - 1440) / 2 = 240. Fractions are dropped: 1001 x 600 leaves 201
// columns, so the picture starts at 100.
struct ScaleCase {
    int w, h;
    int x, y;   // where the picture's top-left lands
    int pw, ph; // the picture's size in the window
};

TEST_F(Letterbox, KeepsFourThirdsCentredBetweenBlackBands) {
    const ScaleCase cases[] = {
        {640, 480, 0, 0, 640, 480},   {320, 240, 0, 0, 320, 240},
        {960, 720, 0, 0, 960, 720},   {1920, 1080, 240, 0, 1440, 1080},
        {800, 800, 0, 100, 800, 600}, {1001, 600, 100, 0, 800, 600},
        {1024, 768, 0, 0, 1024, 768}, {1333, 1000, 0, 0, 1333, 999},
    };
    for (const ScaleCase& c : cases) {
        testing::internal::CaptureStdout();
        const int changed = setVideoRes(st.get(), c.w, c.h, WINDOW_RESIZABLE);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(changed, 0);
        DrawMarked();
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        int midY = c.y + c.ph / 2;
        EXPECT_EQ(At(c.x, midY), left);
        EXPECT_EQ(At(c.x + c.pw - 1, midY), right);
        // The probes stay two pixels off the middle, so rounding at the colour seam does not
        // matter. They also reach the picture's first and last rows.
        EXPECT_EQ(At(c.x + c.pw / 2 - 2, c.y), left);
        EXPECT_EQ(At(c.x + c.pw / 2 + 2, c.y + c.ph - 1), right);
        if (c.x > 0) {
            EXPECT_EQ(At(c.x - 1, midY), 0u);
            EXPECT_EQ(At(c.x + c.pw, midY), 0u);
        }
        // Tested apart from the top band, since there can be a lower band alone: 1333 x 1000 gives
        // a picture 999 high at y 0, which leaves row 999 black.
        if (c.y + c.ph < c.h) {
            EXPECT_EQ(At(c.x + 5, c.y + c.ph), 0u);
        }
        if (c.y > 0) {
            EXPECT_EQ(At(c.x + 5, c.y - 1), 0u);
        }
    }
}

TEST_F(Letterbox, ScalingIsKeptUntilTheNextModeChange) {
    DrawMarked();
    // A window replaced behind the shell's back: no resize signal, so the old scale stays.
    st->screen = SDL_SetVideoMode(1280, 960, 0, WINDOW_RESIZABLE);
    ASSERT_NE(st->screen, nullptr);
    DrawMarked();
    // At the kept scale of 1 the picture ends at x 639. A recomputed scale of 2 would show overlay
    // x 319 there, the left colour, and x 640 would not be black.
    EXPECT_EQ(At(639, 100), right);
    EXPECT_EQ(At(640, 100), 0u);
}

TEST_F(Letterbox, ReloadRecomputesTheScalingForItsWindow) {
    PushKey(SDLK_3, true);
    Frame();
    PushKey(SDLK_F6, true);
    testing::internal::CaptureStdout();
    // Only the update runs, not a whole frame, so DrawMarked makes the first draw into the new
    // window.
    updateGame(st.get());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(st->screen->w, 640);
    DrawMarked();
    // At the stale 1.5 the window's x 400 would show the overlay's x 266, the left colour.
    EXPECT_EQ(At(400, 10), right);
    // The stale scale would give the right colour here too, so the check at x 400 is the one that
    // tells the two apart.
    EXPECT_EQ(At(639, 479), right);
}

// SDL owns the window surface, so clearing the pointer leaks nothing. The draw has to report the
// missing window with a nonzero result.
TEST_F(Shell, NoFrameDrawsIntoAMissingWindow) {
    st->screen = nullptr;
    EXPECT_NE(drawGame(st.get()), 0);
}

TEST_F(Shell, RandomEventsNeverCrash) {
    // A fixed seed gives the same events on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    const Uint8 types[] = {SDL_KEYDOWN,     SDL_KEYUP,       SDL_MOUSEMOTION, SDL_ACTIVEEVENT,
                           SDL_VIDEOEXPOSE, SDL_VIDEORESIZE, SDL_USEREVENT,   SDL_JOYAXISMOTION};
    ConsoleCapture console;
    for (int frame = 0; frame < 400; frame++) {
        for (int n = (int)(rng() % 4); n > 0; n--) {
            SDL_Event e = {};
            e.type = types[rng() % (sizeof(types) / sizeof(types[0]))];
            if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
                // F6 and the digits 1 to 4 stay possible, so reloads and mode changes happen among
                // the other events.
                SDLKey k = (SDLKey)(rng() % SDLK_LAST);
                // Keep the run alive: no quit, and no full-screen or huge windows to slow it.
                if (k == SDLK_ESCAPE || k == SDLK_F4 || (k >= SDLK_5 && k <= SDLK_9)) {
                    k = SDLK_UNKNOWN;
                }
                e.key.type = e.type;
                e.key.keysym.sym = k;
            } else if (e.type == SDL_VIDEORESIZE) {
                e.resize.type = e.type;
                // The added 1 keeps both sides above zero: widths run from 1 to 900 and heights
                // from 1 to 700.
                e.resize.w = 1 + (int)(rng() % 900);
                e.resize.h = 1 + (int)(rng() % 700);
            }
            SDL_PushEvent(&e);
        }
        Frame();
        ASSERT_NE(st->screen, nullptr);
        // 0x1FD has bits 0 and 2 to 8 set, so bit 1 must stay clear as well as everything above
        // bit 8.
        ASSERT_EQ(st->statusFlags & ~0x1FDu, 0u) << "only the eight known bits";
    }
}

struct TimingCase {
    Uint32 start;
    Uint32 end;
    Uint32 renderTime;
    Uint32 delay;
    float fps;
};

// A frame shorter than 33 ms sleeps for the difference and counts as 33 ms in the frame rate; a
// longer one does not sleep and counts as it is. The case that starts at 0xFFFFFFF0 wraps past
// zero: unsigned subtraction still gives 16 + 4 = 20 ms, leaving 13 to sleep.
TEST(FrameTiming, SleepsOutTheRestOfThirtyThreeMilliseconds) {
    const TimingCase cases[] = {
        {1000, 1000, 0, 33, 1000.0f / 33.0f}, {1000, 1032, 32, 1, 1000.0f / 33.0f},
        {1000, 1033, 33, 0, 1000.0f / 33.0f}, {1000, 1034, 34, 0, 1000.0f / 34.0f},
        {1000, 1050, 50, 0, 20.0f},           {0xFFFFFFF0u, 4, 20, 13, 1000.0f / 33.0f},
    };
    for (const TimingCase& c : cases) {
        RenderInfo ri = {};
        MeasureFrame(&ri, c.start, c.end);
        EXPECT_EQ(ri.start, c.start);
        EXPECT_EQ(ri.end, c.end);
        EXPECT_EQ(ri.renderTime, c.renderTime);
        EXPECT_EQ(ri.delay, c.delay);
        EXPECT_EQ(ri.fps, c.fps);
    }
}

TEST(FrameTiming, FrameRateTextFormat) {
    char buf[64];
    RenderInfo first = {};
    FormatFrameTimeText(buf, sizeof(buf), &first);
    EXPECT_STREQ(buf, "FPS: 0.000\nRender time: 0 ms\n(target < 33)");
    RenderInfo ri = {};
    // Four milliseconds of work still read as 30.303 frames a second, because the sleep stretches
    // the frame to 33 ms.
    MeasureFrame(&ri, 100, 104);
    FormatFrameTimeText(buf, sizeof(buf), &ri);
    EXPECT_STREQ(buf, "FPS: 30.303\nRender time: 4 ms\n(target < 33)");
    ri.renderTime = 0xFFFFFFFFu;
    EXPECT_EQ(FormatFrameTimeText(buf, sizeof(buf), &ri), 52) << "the longest text fits";
    EXPECT_EQ(strlen(buf), 52u);
}

} // namespace
