// The template game that `make new-game` copies (res/template/): every room it reaches checks
// clean, its first frame is the golden one that its site and zip must show too, and its door
// leads into the house and back, frame by frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "cli.h"
#include "game.h"
#include "golden_frame.h"
#include "support.h"
#include "worldroom.h"

namespace {

const char startMap[] = "res/template/start.tmx";

std::string EndOfPath(const GameState* st) {
    const std::string path = GetLiveWorldRoom(st)->path;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::unique_ptr<GameState> StartTemplate() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    }
    // A 32-bit window first: the game then asks for the depth already in force.
    EXPECT_NE(SDL_SetVideoMode(640, 480, 32, 0), nullptr);
    std::unique_ptr<GameState> st(new GameState());
    EXPECT_EQ(SetGameMap(st.get(), startMap), 0);
    EXPECT_EQ(InitGame(st.get()), 0);
    return st;
}

TEST(TemplateGame, EveryRoomChecksWithoutErrorOrWarning) {
    char out[512] = {0};
    char err[512] = {0};
    FILE* o = fmemopen(out, sizeof(out) - 1, "w");
    FILE* e = fmemopen(err, sizeof(err) - 1, "w");
    ASSERT_NE(o, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(CheckMapCommand(startMap, o, e), CLI_EXIT_OK);
    fclose(o);
    fclose(e);
    EXPECT_STREQ(out, "res/template/start.tmx: 0 errors, 0 warnings\n");
    EXPECT_STREQ(err, "");
}

TEST(TemplateGame, FirstFrameMatchesItsReference) {
    ConsoleCapture console;
    std::unique_ptr<GameState> st = StartTemplate();
    ASSERT_NE(st->screen, nullptr);
    ASSERT_EQ(st->screen->format->BitsPerPixel, 32);
    RunFrame(st.get());
    console.Release();
    const std::vector<unsigned char> actual = SurfaceRGB(st->screen);
    const int w = st->screen->w;
    const int h = st->screen->h;
    FreeGame(st.get());
    EXPECT_EQ(CompareWithGolden(actual, w, h, SourcePath("tests/golden/template/first_frame.png"),
                                "template-first_frame"),
              "");
}

// Up from the start into the cottage's door, which leads into the house; then down through the
// house's front door, back to the yard. Each passage takes its 16 frames of fade.
TEST(TemplateGame, TheDoorLeadsIntoTheHouseAndBack) {
    ConsoleCapture console;
    std::unique_ptr<GameState> st = StartTemplate();
    ASSERT_EQ(EndOfPath(st.get()), "start.tmx");
    PushKey(SDLK_UP, true);
    int frames = 0;
    for (; frames < 120 && EndOfPath(st.get()) == "start.tmx"; frames++) {
        RunFrame(st.get());
    }
    EXPECT_EQ(EndOfPath(st.get()), "house.tmj") << "after " << frames << " frames";
    PushKey(SDLK_UP, false);
    for (int i = 0; i < 20; i++) {
        RunFrame(st.get());
    }
    PushKey(SDLK_DOWN, true);
    for (frames = 0; frames < 120 && EndOfPath(st.get()) == "house.tmj"; frames++) {
        RunFrame(st.get());
    }
    EXPECT_EQ(EndOfPath(st.get()), "start.tmx") << "after " << frames << " frames";
    PushKey(SDLK_DOWN, false);
    console.Release();
    FreeGame(st.get());
}

} // namespace
