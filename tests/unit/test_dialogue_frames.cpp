// The dialogue's pieces drawn with the game's own pictures and fonts over real frames of the
// classroom, against the references in tests/golden/dialogue/: a name tag over a typed
// message, a choice of four options with the cursor on the third, and the error band over the
// frame-rate text and the quit notice. QUENDRAVIL_GOLDEN_UPDATE=1 (make golden) writes them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bitflag.h"
#include "choice.h"
#include "errorband.h"
#include "game.h"
#include "golden_frame.h"
#include "input.h"
#include "nametag.h"
#include "statusflag.h"
#include "support.h"

namespace {

class DialogueFrames : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        // A 32-bit window first: the game then asks for the depth already in force.
        ASSERT_NE(SDL_SetVideoMode(640, 480, 32, 0), nullptr);
        st.reset(new GameState());
        ConsoleCapture console;
        ASSERT_EQ(InitGame(st.get()), 0);
        ASSERT_EQ(st->vScreen480->format->BitsPerPixel, 32);
    }
    void TearDown() override {
        FreeChoice(&choice);
        if (st != nullptr) {
            FreeGame(st.get());
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; i++) {
            RunFrame(st.get());
        }
    }
    SDL_bool IsDW() { return CheckFlag(st->statusFlags, STATUS_IS_DARK_WORLD); }
    // The overlay as the frame left it, with the pieces drawn over it, against its reference.
    void ExpectGolden(const char* name) {
        const std::string ref = SourcePath((std::string("tests/golden/dialogue/") + name).c_str());
        EXPECT_EQ(CompareWithGolden(SurfaceRGB(st->vScreen480), 640, 480, ref,
                                    std::string("dialogue-") + name),
                  "");
    }

    std::unique_ptr<GameState> st;
    Choice choice = {};
};

// The light world's box open on the first message of the object above the player, typed whole,
// and the speaker's tag on the box's corner.
TEST_F(DialogueFrames, NameTag) {
    PushKey(SDLK_UP, true);
    Frames(25);
    PushKey(SDLK_UP, false);
    PushKey(SDLK_z, true);
    Frames(46);
    ASSERT_TRUE(st->textbox.shouldDraw);
    EXPECT_EQ(DrawNameTag(String{"Professor M\xFCller", 17}, st->textbox.graphic, IsDW(),
                          &st->fonts, st->vScreen480),
              0);
    ExpectGolden("name_tag.png");
}

// The dark world; the question whole, four options, the cursor moved down twice.
TEST_F(DialogueFrames, ChoiceOfFour) {
    PushKey(SDLK_g, true);
    Frames(2);
    InitChoice(&choice);
    const String options[] = {
        {"The red door", 12}, {"The blue door", 13}, {"The window", 10}, {"Stay here", 9}};
    const char question[] = "Which way leads out of the classroom, do you think?";
    ASSERT_EQ(OpenChoice(&choice, String{question, sizeof(question) - 1}, options, 4, 3,
                         &st->statusFlags, nullptr, 0),
              0);
    UpdateChoice(&choice, VKEY_CANCEL, &st->statusFlags);
    UpdateChoice(&choice, VKEY_DOWN, &st->statusFlags);
    UpdateChoice(&choice, VKEY_DOWN, &st->statusFlags);
    ASSERT_EQ(choice.cursor, 2);
    Frames(1);
    EXPECT_EQ(DrawChoice(&choice, st->textbox.graphic, IsDW(), &st->fonts, st->vScreen480), 0);
    ExpectGolden("choice.png");
}

// The frame-rate text on and Escape held: the band covers both.
TEST_F(DialogueFrames, ErrorBand) {
    PushKey(SDLK_f, true);
    PushKey(SDLK_f, false);
    Frames(2);
    PushKey(SDLK_ESCAPE, true);
    Frames(2);
    ErrorBand band = {};
    InitErrorBand(&band);
    const char line[] = "/home/maker/quest/rooms/hall.tmx: object 7 \"exit\" in layer "
                        "\"objects\": a wall must be a rectangle, not a polygon";
    ShowErrorBand(&band, String{line, sizeof(line) - 1});
    ASSERT_EQ(band.lines, 2);
    EXPECT_EQ(DrawErrorBand(&band, &st->fonts, st->vScreen480), 0);
    ExpectGolden("error_band.png");
    PushKey(SDLK_ESCAPE, false);
    Frames(1);
}

} // namespace
