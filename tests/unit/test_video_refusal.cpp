// Video modes that SDL refuses, and full-screen mode lists with no usable entry. The game's
// calls to SDL_SetVideoMode, SDL_ListModes and SDL_GetVideoInfo are wrapped at link time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bitflag.h"
#include "game.h"
#include "statusflag.h"
#include "support.h"

extern "C" {
// Stands between the game and SDL's video calls, so that a test can make a mode request fail or
// choose the answers about modes and desktop. The linker's wrap option sends the game's calls to
// the __wrap_ functions, which consult file-level switches and otherwise pass on to the __real_
// ones. Tests drive the game through InitGame and RunFrame, then check the recorded requests, the
// console output and the GameState. Timing matters: a switch set before Start acts on start-up,
// one set after it on later frames.
SDL_Surface* __real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
SDL_Rect** __real_SDL_ListModes(SDL_PixelFormat* format, Uint32 flags);
const SDL_VideoInfo* __real_SDL_GetVideoInfo(void);
}

namespace {

int refuseCalls = 0;  // refuse this many of the next mode requests
Uint32 lastFlags = 0; // flags of the last mode asked for
std::string asked;    // every mode asked for, as "WxH "
// Null and -1 are meaningful answers from SDL_ListModes, so overrideList, not this pointer, tells
// whether to use it.
SDL_Rect** listAnswer = nullptr;
bool overrideList = false;
SDL_VideoInfo fakeInfo;
bool overrideInfo = false;

} // namespace

extern "C" SDL_Surface* __wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    // Recorded before the refusal check, so refused requests show up in lastFlags and asked too.
    lastFlags = flags;
    asked += std::to_string(width) + "x" + std::to_string(height) + " ";
    if (refuseCalls > 0) {
        refuseCalls--;
        SDL_SetError("mode refused by the test");
        return NULL;
    }
    return __real_SDL_SetVideoMode(width, height, bpp, flags);
}

extern "C" SDL_Rect** __wrap_SDL_ListModes(SDL_PixelFormat* format, Uint32 flags) {
    return overrideList ? listAnswer : __real_SDL_ListModes(format, flags);
}

extern "C" const SDL_VideoInfo* __wrap_SDL_GetVideoInfo(void) {
    return overrideInfo ? &fakeInfo : __real_SDL_GetVideoInfo();
}

namespace {

class Refusal : public testing::Test {
  protected:
    void SetUp() override {
        // Video may still be up from an earlier test; it is started only when it is down.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        }
        // These globals outlive a test. lastFlags and listAnswer need no reset: the first is
        // overwritten by the next request, the second is read only while overrideList is set.
        refuseCalls = 0;
        overrideList = false;
        overrideInfo = false;
        asked.clear();
        st.reset(new GameState());
    }
    // Also runs after a refused start, so FreeGame must cope with null surfaces. The struct itself
    // stays owned by st.
    void TearDown() override { FreeGame(st.get()); }
    void Start() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The result is kept, not asserted, because a failed start is what one test wants.
        initResult = InitGame(st.get());
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
    // One frame without the sleep, with its console output.
    int Frame() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int r = RunFrame(st.get());
        // The capture works on the file descriptor, so text still in stdio's buffer must be
        // written out before it ends.
        fflush(stdout);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return r;
    }
    bool Has(Uint32 f) const { return CheckFlag(st->statusFlags, f) == SDL_TRUE; }

    std::unique_ptr<GameState> st;
    int initResult = 0;
    std::string out;
    std::string err;
};

TEST_F(Refusal, AtStartUpNothingIsCreated) {
    refuseCalls = 1;
    Start();
    EXPECT_EQ(initResult, 1);
    EXPECT_EQ(st->screen, nullptr);
    EXPECT_EQ(st->vScreen240, nullptr) << "start-up stops before the virtual screens";
    EXPECT_EQ(st->vScreen480, nullptr);
    EXPECT_NE(drawGame(st.get()), 0) << "a frame has nothing to draw into";
}

TEST_F(Refusal, EveryWindowedModeIsResizable) {
    Start();
    EXPECT_EQ(lastFlags, (Uint32)WINDOW_RESIZABLE);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(setVideoRes(st.get(), 400, 300, 0), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: setVideoRes: No flags specified, using DEFAULT_VIDEO_FLAGS as fallback\n");
    EXPECT_EQ(lastFlags, (Uint32)DEFAULT_VIDEO_FLAGS);
}

// A mode asked for after start-up, from a 960 x 720 window, that SDL refuses.
struct LaterCase {
    const char* name;
    SDL_Event event;
};

// googletest finds this by argument type; without it a failure would print the bytes of the
// SDL_Event.
void PrintTo(const LaterCase& c, std::ostream* os) {
    *os << c.name;
}

// Refusal already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LaterRefusal : public Refusal, public testing::WithParamInterface<LaterCase> {};

TEST_P(LaterRefusal, KeepsThePreviousWindow) {
    Start();
    PushKey(SDLK_3, true);
    Frame();
    ASSERT_EQ(st->screen->w, 960);
    // Set after the 960 x 720 window exists: the new mode uses up the one refusal and the request
    // to restore the old window goes through.
    refuseCalls = 1;
    asked.clear();
    SDL_Event e = GetParam().event;
    SDL_PushEvent(&e);
    EXPECT_EQ(Frame(), 0) << "the frame still draws";
    ASSERT_NE(st->screen, nullptr);
    EXPECT_EQ(st->screen->w, 960);
    EXPECT_EQ(st->screen->h, 720);
    // The last request must be the restore. For the Resize row asked ends in "1000x700 960x720 ",
    // whose last 8 characters are "960x720 ".
    EXPECT_EQ(asked.substr(asked.size() - 8), "960x720 ") << asked;
    EXPECT_FALSE(Has(STATUS_QUIT));
    EXPECT_FALSE(Has(STATUS_FULLSCREEN)) << "the flag follows the real window";
    EXPECT_NE(err.find("refused"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Requests, LaterRefusal,
                         testing::Values(LaterCase{"Preset", KeyEvent(SDLK_5, true)},
                                         LaterCase{"Resize", ResizeEvent(1000, 700)},
                                         LaterCase{"FullScreen", KeyEvent(SDLK_F4, true)}),
                         [](const testing::TestParamInfo<LaterCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Refusal, PreviousModeRefusedTooEndsTheGame) {
    Start();
    // One refusal for the new mode and one for the attempt to go back, which leaves no window at
    // all.
    refuseCalls = 2;
    PushKey(SDLK_4, true);
    EXPECT_NE(Frame(), 0);
    EXPECT_EQ(st->screen, nullptr);
    EXPECT_TRUE(Has(STATUS_QUIT));
}

// F4 with what SDL_ListModes answers for full screen: no mode, "any size" (the desktop's size,
// read before the first window, is taken) or a list whose first entry is the largest.
enum ModeList { MODES_NONE, MODES_ANY, MODES_LISTED };

struct ModeListCase {
    const char* name;
    ModeList list;
    int desktopW; // what SDL_GetVideoInfo tells at start-up; 0: SDL's own answer
    int desktopH;
    // Both texts are compared whole, so an extra line printed during the F4 frame fails the row.
    const char* stdoutText;
    const char* stderrText;
    bool fullScreen;
    int w; // the window afterwards
    int h;
};

void PrintTo(const ModeListCase& c, std::ostream* os) {
    *os << c.name;
}

const ModeListCase kModeListCases[] = {
    {"NoFullScreenModeStaysWindowed", MODES_NONE, 0, 0, "",
     "WARNING: handleEvents: No full-screen mode available, staying windowed\n", false, 640, 480},
    {"AnySizeMeansTheDesktopsSize", MODES_ANY, 1680, 1050,
     "setVideoRes: Changing screen resolution to 1680 x 1050\n", "", true, 1680, 1050},
    {"ListedModesTakeTheFirstAndLargest", MODES_LISTED, 0, 0,
     "setVideoRes: Changing screen resolution to 1600 x 1200\n", "", true, 1600, 1200},
};

class FullScreenModes : public Refusal, public testing::WithParamInterface<ModeListCase> {};

TEST_P(FullScreenModes, F4TakesWhatTheListOffers) {
    const ModeListCase& c = GetParam();
    if (c.desktopW != 0) {
        // Starts from SDL's own record so that the other fields, such as the pixel format, stay
        // valid; only the size is replaced.
        fakeInfo = *__real_SDL_GetVideoInfo();
        fakeInfo.current_w = c.desktopW;
        fakeInfo.current_h = c.desktopH;
        overrideInfo = true;
    }
    Start();
    // Switched off before F4, so 1680 x 1050 can only come from what the game remembered at
    // start-up.
    overrideInfo = false;
    SDL_Rect big = {0, 0, 1600, 1200};
    SDL_Rect small = {0, 0, 800, 600};
    // SDL 1.2 ends its mode list with a null pointer. The array and its rectangles are locals,
    // valid only while this test body runs.
    SDL_Rect* listed[] = {&big, &small, nullptr};
    overrideList = true;
    switch (c.list) {
        case MODES_NONE:
            listAnswer = nullptr;
            break;
        case MODES_ANY:
            // SDL 1.2's answer for "any size" is a marker, not an address, and must be compared
            // before the list is read.
            listAnswer = (SDL_Rect**)-1;
            break;
        case MODES_LISTED:
            listAnswer = listed;
            break;
    }
    PushKey(SDLK_F4, true);
    Frame();
    EXPECT_EQ(out, c.stdoutText);
    EXPECT_EQ(err, c.stderrText);
    EXPECT_EQ(Has(STATUS_FULLSCREEN), c.fullScreen);
    ASSERT_NE(st->screen, nullptr);
    EXPECT_EQ(st->screen->w, c.w);
    EXPECT_EQ(st->screen->h, c.h);
    // In the windowed row this holds even if F4 asks for no mode, since the start-up request was
    // resizable.
    EXPECT_EQ(lastFlags, (Uint32)(c.fullScreen ? WINDOW_FULLSCREEN : WINDOW_RESIZABLE));
}

INSTANTIATE_TEST_SUITE_P(Lists, FullScreenModes, testing::ValuesIn(kModeListCases),
                         [](const testing::TestParamInfo<ModeListCase>& info) {
                             // Becomes part of the test's name, so row names must be unique and
                             // hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

} // namespace
