// Tests of choices: the question's typing and the options' keys frame by frame with hand-made
// pads, the refusals of OpenChoice, and the drawn question and options box, pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitflag.h"
#include "box_fixtures.h"
#include "boxframe.h"
#include "choice.h"
#include "input.h"
#include "statusflag.h"
#include "textbox.h"

namespace {

// A key pressed in this frame sets its pressed and held bits; a key kept down its held bit.
constexpr Uint32 ACCEPT = VKEY_ACCEPT | VKEY_ACCEPT_HELD;
constexpr Uint32 CANCEL = VKEY_CANCEL | VKEY_CANCEL_HELD;
constexpr Uint32 UP = VKEY_UP | VKEY_UP_HELD;
constexpr Uint32 DOWN = VKEY_DOWN | VKEY_DOWN_HELD;
constexpr Uint32 MENU_HELD = VKEY_MENU_HELD;

class ChoiceUpdate : public testing::Test {
  protected:
    void SetUp() override { InitChoice(&c); }
    // OpenChoice with std::strings; the strings go before the choice is used.
    int Open(const std::string& question, const std::vector<std::string>& options,
             int cancelOption) {
        std::vector<String> views;
        for (const std::string& o : options) {
            views.push_back(String{o.data(), (Uint32)o.size()});
        }
        return OpenChoice(&c, String{question.data(), (Uint32)question.size()}, views.data(),
                          (int)views.size(), cancelOption, &status, why, sizeof(why));
    }
    void Frame(Uint32 pad) { UpdateChoice(&c, pad, &status); }
    void ExpectAsking(int page, unsigned int charsDrawn, int frame) {
        EXPECT_EQ(c.stage, CHOICE_ASKING) << "frame " << frame;
        EXPECT_EQ(c.page, page) << "frame " << frame;
        EXPECT_EQ(c.charsDrawn, charsDrawn) << "frame " << frame;
        EXPECT_TRUE(CheckFlag(status, STATUS_IS_CUTSCENE)) << "frame " << frame;
    }
    void ExpectOptions(int cursor, int frame) {
        EXPECT_EQ(c.stage, CHOICE_OPTIONS) << "frame " << frame;
        EXPECT_EQ(c.cursor, cursor) << "frame " << frame;
        EXPECT_EQ(ChoiceAnswer(&c), 0) << "frame " << frame;
        EXPECT_TRUE(CheckFlag(status, STATUS_IS_CUTSCENE)) << "frame " << frame;
    }
    // Answered with option (from 1): closed, the player released, the other status bits kept.
    void ExpectAnswered(int option, int frame) {
        EXPECT_EQ(c.stage, CHOICE_ANSWERED) << "frame " << frame;
        EXPECT_EQ(ChoiceAnswer(&c), option) << "frame " << frame;
        EXPECT_FALSE(CheckFlag(status, STATUS_IS_CUTSCENE)) << "frame " << frame;
        EXPECT_TRUE(CheckFlag(status, STATUS_IS_DARK_WORLD)) << "frame " << frame;
    }

    Choice c = {};
    Uint32 status = STATUS_IS_DARK_WORLD;
    char why[128] = {};
};

const std::vector<std::string> kFour = {"North", "East", "South", "West"};

TEST_F(ChoiceUpdate, OpeningHoldsThePlayerAndTypesTheQuestion) {
    ASSERT_EQ(Open("Go?", {"Yes", "No"}, -1), 0);
    EXPECT_STREQ(why, "");
    ExpectAsking(0, 0, 0);
    EXPECT_EQ(c.cursor, 0);
    // Accept while typing does nothing more than a frame without keys.
    Frame(ACCEPT);
    ExpectAsking(0, 1, 1);
    Frame(0);
    ExpectAsking(0, 2, 2);
    // The last byte shows and so do the options, in the same frame.
    Frame(0);
    EXPECT_EQ(c.charsDrawn, 3u);
    ExpectOptions(0, 3);
}

TEST_F(ChoiceUpdate, CancelShowsTheRestAndAnswersOnlyOnceTheOptionsShow) {
    ASSERT_EQ(Open("abcdefghij", {"Yes", "No"}, 1), 0);
    Frame(0);
    Frame(0);
    ExpectAsking(0, 2, 2);
    Frame(CANCEL);
    EXPECT_EQ(c.charsDrawn, 10u);
    ExpectOptions(0, 3);
    Frame(0);
    ExpectOptions(0, 4);
    Frame(CANCEL);
    ExpectAnswered(2, 5);
}

TEST_F(ChoiceUpdate, HoldingMenuCompletesTheQuestionButNeverAnswers) {
    ASSERT_EQ(Open("abcdef", kFour, 0), 0);
    Frame(VKEY_MENU | MENU_HELD);
    EXPECT_EQ(c.charsDrawn, 6u);
    ExpectOptions(0, 1);
    // Held with accept and cancel held too: no pressed bit, no answer, however long.
    for (int frame = 2; frame <= 100; frame++) {
        Frame(MENU_HELD | VKEY_MENU_A_HELD | VKEY_ACCEPT_HELD | VKEY_CANCEL_HELD);
        ExpectOptions(0, frame);
    }
}

// The cursor moves a step per press, stops at both ends, and does not repeat while held.
TEST_F(ChoiceUpdate, CursorStopsAtBothEnds) {
    ASSERT_EQ(Open("Q", kFour, -1), 0);
    Frame(0);
    ExpectOptions(0, 1);
    const struct {
        Uint32 pad;
        int cursor;
    } kSteps[] = {
        {UP, 0},   {DOWN, 1}, {VKEY_DOWN_HELD, 1}, {DOWN, 2}, {DOWN, 3}, {DOWN, 3}, {0, 3},
        {DOWN, 3}, {UP, 2},   {VKEY_UP_HELD, 2},   {UP, 1},   {UP, 0},   {UP, 0},   {UP | DOWN, 0},
    };
    int frame = 1;
    for (const auto& step : kSteps) {
        frame++;
        Frame(step.pad);
        ExpectOptions(step.cursor, frame);
    }
}

TEST_F(ChoiceUpdate, UpAndDownInOneFrameLeaveTheCursor) {
    ASSERT_EQ(Open("Q", kFour, -1), 0);
    Frame(0);
    Frame(DOWN);
    Frame(UP | DOWN);
    ExpectOptions(1, 3);
}

TEST_F(ChoiceUpdate, AcceptConfirmsTheOptionUnderTheCursor) {
    for (int option = 0; option < 4; option++) {
        InitChoice(&c);
        status = STATUS_IS_DARK_WORLD;
        ASSERT_EQ(Open("Q", kFour, 0), 0);
        Frame(0);
        for (int k = 0; k < option; k++) {
            Frame(DOWN);
        }
        ExpectOptions(option, option + 1);
        Frame(ACCEPT);
        ExpectAnswered(option + 1, option + 2);
        // A closed choice takes no more keys and keeps its answer.
        Frame(ACCEPT | UP | CANCEL);
        ExpectAnswered(option + 1, option + 3);
    }
}

// Accept of the second and third bindings confirms as well; cancel is not looked at then, and
// the frame that confirms does not move the cursor first.
TEST_F(ChoiceUpdate, AcceptComesBeforeCancelAndTheMove) {
    const Uint32 kAccepts[] = {VKEY_ACCEPT_A, VKEY_ACCEPT_B, ACCEPT};
    for (Uint32 accept : kAccepts) {
        InitChoice(&c);
        status = STATUS_IS_DARK_WORLD;
        ASSERT_EQ(Open("Q", kFour, 3), 0);
        Frame(0);
        Frame(DOWN);
        Frame(accept | CANCEL | DOWN);
        ExpectAnswered(2, 3);
    }
}

TEST_F(ChoiceUpdate, CancelConfirmsTheCancelOptionWhereverTheCursorIs) {
    ASSERT_EQ(Open("Q", kFour, 3), 0);
    Frame(0);
    Frame(DOWN);
    ExpectOptions(1, 2);
    Frame(VKEY_CANCEL_B);
    ExpectAnswered(4, 3);
}

TEST_F(ChoiceUpdate, CancelWithoutACancelOptionDoesNothing) {
    ASSERT_EQ(Open("Q", kFour, -1), 0);
    Frame(0);
    Frame(CANCEL);
    ExpectOptions(0, 2);
    // Nothing was confirmed, so the move of the same frame counts.
    Frame(CANCEL | DOWN);
    ExpectOptions(1, 3);
    Frame(ACCEPT);
    ExpectAnswered(2, 4);
}

// A press in the frame the options first show is ignored, whether the question completed by
// typing, by cancel or held menu, or was empty; the key still held in the next frame does
// nothing either, and a new press then answers.
struct FirstFrameCase {
    const char* name;
    const char* question;
    int typingFrames; // frames without keys before the one with the press
    Uint32 press;
    Uint32 held; // what the pad keeps in the next frame
};

void PrintTo(const FirstFrameCase& c, std::ostream* os) {
    *os << c.name;
}

const FirstFrameCase kFirstFrames[] = {
    {"EmptyQuestionAccept", "", 0, ACCEPT, VKEY_ACCEPT_HELD},
    {"EmptyQuestionCancel", "", 0, CANCEL, VKEY_CANCEL_HELD},
    {"EmptyQuestionDown", "", 0, DOWN, VKEY_DOWN_HELD},
    {"TypedQuestionAccept", "abc", 2, ACCEPT, VKEY_ACCEPT_HELD},
    {"TypedQuestionAcceptAndDown", "abc", 2, ACCEPT | DOWN, VKEY_ACCEPT_HELD | VKEY_DOWN_HELD},
    {"CancelledQuestionCancel", "abcdefgh", 1, CANCEL, VKEY_CANCEL_HELD},
    {"HeldMenuWithAccept", "abcdefgh", 1, VKEY_MENU | MENU_HELD | ACCEPT,
     MENU_HELD | VKEY_ACCEPT_HELD},
};

class OptionsFirstFrame : public ChoiceUpdate,
                          public testing::WithParamInterface<FirstFrameCase> {};

TEST_P(OptionsFirstFrame, PressIsIgnored) {
    const FirstFrameCase& p = GetParam();
    ASSERT_EQ(Open(p.question, kFour, 1), 0);
    int frame = 0;
    for (; frame < p.typingFrames; frame++) {
        Frame(0);
        ExpectAsking(0, (unsigned)frame + 1, frame + 1);
    }
    Frame(p.press);
    frame++;
    ExpectOptions(0, frame);
    Frame(p.held);
    frame++;
    ExpectOptions(0, frame);
    Frame(ACCEPT);
    frame++;
    ExpectAnswered(1, frame);
}

INSTANTIATE_TEST_SUITE_P(Presses, OptionsFirstFrame, testing::ValuesIn(kFirstFrames),
                         [](const testing::TestParamInfo<FirstFrameCase>& info) {
                             return std::string(info.param.name);
                         });

// Four lines wrap to two pages: "a\nb\nc" (5 bytes) and "d".
TEST_F(ChoiceUpdate, QuestionOfTwoPagesTurnsOnAccept) {
    ASSERT_EQ(Open("a\nb\nc\nd", {"Yes", "No"}, -1), 0);
    ASSERT_EQ(c.pagesLen, 2);
    for (int frame = 1; frame <= 5; frame++) {
        Frame(0);
        ExpectAsking(0, (unsigned)frame, frame);
    }
    Frame(CANCEL);
    ExpectAsking(0, 5, 6); // cancel does not turn a page
    Frame(ACCEPT);
    ExpectAsking(1, 0, 7);
    Frame(ACCEPT);
    EXPECT_EQ(c.charsDrawn, 1u);
    ExpectOptions(0, 8);
    Frame(ACCEPT);
    ExpectAnswered(1, 9);
}

TEST_F(ChoiceUpdate, HeldMenuRunsThroughThePagesToTheOptions) {
    ASSERT_EQ(Open("a\nb\nc\nd", {"Yes", "No"}, 0), 0);
    Frame(MENU_HELD);
    ExpectAsking(0, 5, 1);
    Frame(MENU_HELD);
    ExpectAsking(1, 0, 2);
    Frame(MENU_HELD);
    ExpectOptions(0, 3);
    Frame(MENU_HELD);
    ExpectOptions(0, 4);
}

TEST_F(ChoiceUpdate, OptionsAreCopied) {
    std::vector<std::string> options = {"Yes please", "No thanks", "\xC0 bient\xF4t"};
    std::string question = "Tea?";
    ASSERT_EQ(Open(question, options, 2), 0);
    options.assign(3, "xxxxxxxxxxxx");
    question.assign("yyyy");
    EXPECT_EQ(c.optionsLen, 3);
    EXPECT_STREQ(c.options[0], "Yes please");
    EXPECT_STREQ(c.options[1], "No thanks");
    EXPECT_STREQ(c.options[2], "\xC0 bient\xF4t");
    EXPECT_EQ(std::string(c.question + c.pages[0].start, c.pages[0].len), "Tea?");
    EXPECT_EQ(c.cancelOption, 2);
}

TEST_F(ChoiceUpdate, OpeningAgainStartsAfresh) {
    ASSERT_EQ(Open("abc", kFour, -1), 0);
    for (int i = 0; i < 5; i++) {
        Frame(i < 3 ? 0 : DOWN);
    }
    ExpectOptions(2, 5);
    ASSERT_EQ(Open("xy", {"Yes", "No"}, -1), 0);
    ExpectAsking(0, 0, 6);
    EXPECT_EQ(c.cursor, 0);
    EXPECT_EQ(c.optionsLen, 2);
}

struct RefusalCase {
    const char* name;
    std::string question;
    std::vector<std::string> options;
    int cancelOption;
    int err;
    const char* why;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

// Thirteen lines wrap to five pages; twelve to four.
std::string Lines(int n) {
    std::string text;
    for (int i = 0; i < n; i++) {
        text += i > 0 ? "\nline" : "line";
    }
    return text;
}

const RefusalCase kRefusals[] = {
    {"OneOption", "Q", {"Yes"}, -1, CHOICE_OPTION_COUNT, "a choice has 2 to 4 options, not 1"},
    {"FiveOptions",
     "Q",
     {"a", "b", "c", "d", "e"},
     -1,
     CHOICE_OPTION_COUNT,
     "a choice has 2 to 4 options, not 5"},
    {"EmptyOption", "Q", {"Yes", ""}, -1, CHOICE_OPTION_EMPTY, "option 2 is empty"},
    {"OptionOf21",
     "Q",
     {"Yes", std::string(21, 'n')},
     -1,
     CHOICE_OPTION_TOO_LONG,
     "option 2 has 21 characters; an option holds 20"},
    {"OptionOfTwoLines",
     "Q",
     {"a\nb", "c"},
     -1,
     CHOICE_OPTION_LINE_FEED,
     "option 1 has a line break; an option is one line"},
    {"CancelPastTheOptions",
     "Q",
     {"Yes", "No"},
     2,
     CHOICE_CANCEL_OUTSIDE,
     "the cancel option 3 is not one of the 2 options"},
    {"CancelBelowNone",
     "Q",
     {"Yes", "No"},
     -2,
     CHOICE_CANCEL_OUTSIDE,
     "the cancel option -1 is not one of the 2 options"},
    {"QuestionOfFivePages",
     Lines(13),
     {"Yes", "No"},
     -1,
     CHOICE_QUESTION_TOO_LONG,
     "the question takes more than 4 pages of the box"},
    {"LongestThatFits", Lines(12), {std::string(20, 'y'), "No"}, 1, CHOICE_OK, ""},
};

class ChoiceRefusal : public ChoiceUpdate, public testing::WithParamInterface<RefusalCase> {};

// A refusal says why and changes nothing: a choice opened before goes on as it was.
TEST_P(ChoiceRefusal, SaysWhyAndChangesNothing) {
    const RefusalCase& p = GetParam();
    ASSERT_EQ(Open("abc", kFour, -1), 0);
    Frame(0);
    Uint32 before = status;
    EXPECT_EQ(Open(p.question, p.options, p.cancelOption), p.err);
    EXPECT_STREQ(why, p.why);
    if (p.err != CHOICE_OK) {
        ExpectAsking(0, 1, 1);
        EXPECT_EQ(c.optionsLen, 4);
        EXPECT_EQ(status, before);
    } else {
        ExpectAsking(0, 0, 1);
        EXPECT_EQ(c.pagesLen, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, ChoiceRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ChoiceUpdate, RefusalWithoutRoomForWhy) {
    const String options[] = {{"Yes", 3}};
    EXPECT_EQ(OpenChoice(&c, String{"Q", 1}, options, 1, -1, &status, nullptr, 0),
              CHOICE_OPTION_COUNT);
    EXPECT_EQ(c.stage, CHOICE_CLOSED);
    EXPECT_FALSE(CheckFlag(status, STATUS_IS_CUTSCENE));
}

TEST_F(ChoiceUpdate, ClosedChoiceTakesNoKeys) {
    for (Uint32 pad : {ACCEPT, CANCEL, DOWN, UP, MENU_HELD, 0x03FFFFFFu}) {
        Frame(pad);
        EXPECT_EQ(c.stage, CHOICE_CLOSED);
        EXPECT_EQ(ChoiceAnswer(&c), 0);
        EXPECT_EQ(status, (Uint32)STATUS_IS_DARK_WORLD);
    }
}

// ---- Drawing -------------------------------------------------------------------------------

class ChoiceDraw : public BoxPictureTest {
  protected:
    void SetUp() override {
        BoxPictureTest::SetUp();
        InitChoice(&c);
    }
    void TearDown() override {
        FreeChoice(&c);
        BoxPictureTest::TearDown();
    }
    void Open(const std::vector<std::string>& options) {
        std::vector<String> views;
        for (const std::string& o : options) {
            views.push_back(String{o.data(), (Uint32)o.size()});
        }
        ASSERT_EQ(OpenChoice(&c, String{"Which way?", 10}, views.data(), (int)views.size(), -1,
                             &status, nullptr, 0),
                  0);
    }
    int Draw(bool isDW) {
        return DrawChoice(&c, picture, isDW ? SDL_TRUE : SDL_FALSE, &fonts, screen);
    }

    Choice c = {};
    Uint32 status = 0;
};

const std::vector<std::string> kLongest = {"North", "East", "abcdefghijklmnopqrst", "West"};

// 20 characters: 24 + 32 + 19 x 16 + 17 + 24 = 401 wide; 4 lines: 16 + 3 x 36 + 33 + 16 = 173
// high; right edge at 617 and bottom at 312.
TEST_F(ChoiceDraw, BoxIsAsWideAsTheLongestOption) {
    Open(kLongest);
    const SDL_Rect r = ChoiceBoxRect(&c);
    EXPECT_EQ(r.x, 216);
    EXPECT_EQ(r.y, 139);
    EXPECT_EQ(r.w, 401);
    EXPECT_EQ(r.h, 173);
    Open({"Yes", "No"});
    const SDL_Rect two = ChoiceBoxRect(&c);
    EXPECT_EQ(two.x, 617 - 129);
    EXPECT_EQ(two.y, 312 - 101);
    EXPECT_EQ(two.w, 129);
    EXPECT_EQ(two.h, 101);
}

// While the question types only the dialogue box shows, with the revealed bytes.
TEST_F(ChoiceDraw, AskingShowsTheQuestionInTheBox) {
    Open(kLongest);
    for (int i = 0; i < 4; i++) {
        UpdateChoice(&c, 0, &status);
    }
    EXPECT_EQ(Draw(false), 0);
    std::vector<Uint32> want = BackgroundScreen();
    PaintBox(&want, LW_TOP);
    PaintText(&want, "Whic", LW_TAG, 58, 340);
    ExpectScreen(screen, want);
}

struct DrawWorld {
    const char* name;
    bool isDW;
    int top;
    Uint32 fontTag;
};

void PrintTo(const DrawWorld& w, std::ostream* os) {
    *os << w.name;
}

class ChoiceWorld : public ChoiceDraw, public testing::WithParamInterface<DrawWorld> {};

// Four options, the cursor on the third: the question whole in the box, the options box on its
// top-right corner, the options from x 272 and the cursor at x 240, lines 36 apart from y 155.
TEST_P(ChoiceWorld, OptionsBoxSitsOnTheBoxsTopRightCorner) {
    const DrawWorld& w = GetParam();
    Open(kLongest);
    UpdateChoice(&c, VKEY_CANCEL, &status);
    UpdateChoice(&c, VKEY_DOWN, &status);
    UpdateChoice(&c, VKEY_DOWN, &status);
    ASSERT_EQ(c.cursor, 2);
    EXPECT_EQ(Draw(w.isDW), 0);

    // The options box's corners by hand: its top-left is the picture's top-left, its bottom-right
    // (616, 311) the picture's bottom-right; nothing left of x 216, above y 139 or right of 616.
    EXPECT_EQ(GetRGB(screen, 216, 139), PictureColour(0, w.top));
    EXPECT_EQ(GetRGB(screen, 616, 311), PictureColour(592, w.top + 166));
    EXPECT_EQ(GetRGB(screen, 616, 139), PictureColour(592, w.top));
    EXPECT_EQ(GetRGB(screen, 216, 311), PictureColour(0, w.top + 166));
    EXPECT_EQ(GetRGB(screen, 215, 200), BACKGROUND);
    EXPECT_EQ(GetRGB(screen, 300, 138), BACKGROUND);
    EXPECT_EQ(GetRGB(screen, 617, 200), BACKGROUND);
    // The dialogue box below starts on the next row.
    EXPECT_EQ(GetRGB(screen, 616, 312), PictureColour(592, w.top));
    // 173 rows: 16 of the top corner, the inside's 134 rows from row 16, the inside again from
    // row 16 for 7 rows, then the 16 rows of the bottom corner (picture rows 151 to 166).
    EXPECT_EQ(GetRGB(screen, 216, 139 + 149), PictureColour(0, w.top + 149));
    EXPECT_EQ(GetRGB(screen, 216, 139 + 150), PictureColour(0, w.top + 16));
    EXPECT_EQ(GetRGB(screen, 216, 139 + 156), PictureColour(0, w.top + 22));
    EXPECT_EQ(GetRGB(screen, 216, 139 + 157), PictureColour(0, w.top + 151));
    // The cursor's cell on the third line, none on the first.
    EXPECT_EQ(GetRGB(screen, 240, 155 + 72), CellColour(w.fontTag, '>'));
    EXPECT_EQ(GetRGB(screen, 240 + 5, 155), PictureColour(24 + 5, w.top + 16));
    EXPECT_EQ(GetRGB(screen, 272, 155), CellColour(w.fontTag, 'N'));

    std::vector<Uint32> want = BackgroundScreen();
    PaintBox(&want, w.top);
    PaintText(&want, "Which way?", w.fontTag, 58, 340);
    PaintFrame(&want, 216, 139, 401, 173, w.top);
    PaintText(&want, "North\nEast\nabcdefghijklmnopqrst\nWest", w.fontTag, 272, 155);
    PaintText(&want, ">", w.fontTag, 240, 155 + 72);
    ExpectScreen(screen, want);
}

INSTANTIATE_TEST_SUITE_P(Worlds, ChoiceWorld,
                         testing::Values(DrawWorld{"DarkWorld", true, 0, DW_TAG},
                                         DrawWorld{"LightWorld", false, LW_TOP, LW_TAG}),
                         [](const testing::TestParamInfo<DrawWorld>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ChoiceDraw, NoScreenIsAFailure) {
    Open(kLongest);
    UpdateChoice(&c, VKEY_CANCEL, &status);
    EXPECT_NE(DrawChoice(&c, picture, SDL_TRUE, &fonts, nullptr), 0);
    EXPECT_EQ(c.inside, nullptr);
}

TEST_F(ChoiceDraw, ClosedOrAnsweredDrawsNothing) {
    EXPECT_EQ(Draw(true), 0);
    Open({"Yes", "No"});
    UpdateChoice(&c, VKEY_CANCEL, &status);
    UpdateChoice(&c, VKEY_ACCEPT, &status);
    ASSERT_EQ(ChoiceAnswer(&c), 1);
    EXPECT_EQ(Draw(false), 0);
    ExpectScreen(screen, BackgroundScreen());
}

// The options box kept from frame to frame gives the pixels of drawing it whole, and drawing it
// whole is what a picture whose inside is not opaque gets. Both against the pieces drawn one by
// one over a background of many colours, every pixel's whole value compared.
class ChoiceKept : public ChoiceDraw {
  protected:
    // A picture with alpha: opaque, but for its corners' outermost pixels, which are clear or
    // half transparent, and insideAlpha at a pixel of each world's inside.
    SDL_Surface* AlphaPicture(Uint32 insideAlpha) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, BOX_PICTURE_W, BOX_PICTURE_H, 32,
                                              0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
        for (int y = 0; y < BOX_PICTURE_H; y++) {
            Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
            for (int x = 0; x < BOX_PICTURE_W; x++) {
                const int fy = y % 167;
                const bool corner = (x < 2 || x > 590) && (fy < 2 || fy > 164);
                const Uint32 alpha = corner ? (x % 2 == 0 ? 0x00u : 0x80u) : 0xFFu;
                row[x] = alpha << 24 | PictureColour(x, y);
            }
            if (y == 60 || y == 167 + 60) {
                row[100] = insideAlpha << 24 | PictureColour(100, y);
            }
        }
        return s;
    }
    // Stripes of colours under everything, so that what is blended shows.
    void Background(SDL_Surface* s) {
        for (int y = 0; y < SCREEN_H; y++) {
            Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
            for (int x = 0; x < SCREEN_W; x++) {
                row[x] = (Uint32)((x * 7 + y * 13) & 0xFF) << 16 | (Uint32)(y & 0xFF);
            }
        }
    }
    // The choice's frame as the pieces draw it, one by one, onto a second screen.
    void ExpectAsDrawnWhole(SDL_Surface* alpha, bool isDW) {
        SDL_Surface* want = MakeSurface32(SCREEN_W, SCREEN_H);
        Background(want);
        const SDL_bool dw = isDW ? SDL_TRUE : SDL_FALSE;
        const FontType font = isDW ? FONT_MAIN_DW : FONT_MAIN_LW;
        DrawTextboxPage(alpha, String{"Which way?", 10}, dw, &fonts, want);
        const SDL_Rect box = ChoiceBoxRect(&c);
        DrawBoxFrame(alpha, dw, box, BOX_FRAME_WHOLE, want);
        for (int i = 0; i < c.optionsLen; i++) {
            DrawText(String{c.options[i], 20}, &fonts, want, font,
                     Vec2{(float)(box.x + 56), (float)(box.y + 16 + 36 * i)});
        }
        DrawText(String{">", 1}, &fonts, want, font,
                 Vec2{(float)(box.x + 24), (float)(box.y + 16 + 36 * c.cursor)});
        int differing = 0;
        for (int y = 0; y < SCREEN_H; y++) {
            for (int x = 0; x < SCREEN_W; x++) {
                differing += GetPixel32(screen, x, y) != GetPixel32(want, x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(want);
    }
    void DrawFrame(SDL_Surface* alpha, bool isDW) {
        Background(screen);
        EXPECT_EQ(DrawChoice(&c, alpha, isDW ? SDL_TRUE : SDL_FALSE, &fonts, screen), 0);
    }
};

TEST_F(ChoiceKept, OpaqueInsideIsKeptAndGivesTheSamePixels) {
    SDL_Surface* alpha = AlphaPicture(0xFF);
    Open(kLongest);
    UpdateChoice(&c, VKEY_CANCEL, &status);
    DrawFrame(alpha, false);
    EXPECT_NE(c.inside, nullptr);
    EXPECT_EQ(c.insideWorld, 0);
    ExpectAsDrawnWhole(alpha, false);
    // The next frame copies what was kept, with the cursor moved.
    UpdateChoice(&c, VKEY_DOWN, &status);
    SDL_Surface* kept = c.inside;
    DrawFrame(alpha, false);
    EXPECT_EQ(c.inside, kept);
    ExpectAsDrawnWhole(alpha, false);
    // Another world mode composes the inside again.
    DrawFrame(alpha, true);
    EXPECT_EQ(c.insideWorld, 1);
    ExpectAsDrawnWhole(alpha, true);
    // So does another choice.
    Open({"Yes", "No"});
    UpdateChoice(&c, VKEY_CANCEL, &status);
    EXPECT_EQ(c.insideWorld, -1);
    DrawFrame(alpha, true);
    EXPECT_EQ(c.insideWorld, 1);
    ExpectAsDrawnWhole(alpha, true);
    SDL_FreeSurface(alpha);
}

TEST_F(ChoiceKept, InsideThatIsNotOpaqueIsDrawnEveryFrame) {
    SDL_Surface* alpha = AlphaPicture(0x80);
    Open(kLongest);
    UpdateChoice(&c, VKEY_CANCEL, &status);
    UpdateChoice(&c, VKEY_DOWN, &status);
    DrawFrame(alpha, false);
    EXPECT_EQ(c.insideWorld, -1);
    ExpectAsDrawnWhole(alpha, false);
    DrawFrame(alpha, true);
    EXPECT_EQ(c.insideWorld, -1);
    ExpectAsDrawnWhole(alpha, true);
    SDL_FreeSurface(alpha);
}

TEST_F(ChoiceKept, ReloadReleasesWhatWasKept) {
    Open(kLongest);
    UpdateChoice(&c, VKEY_CANCEL, &status);
    DrawFrame(picture, false);
    ASSERT_NE(c.inside, nullptr);
    InitChoice(&c);
    EXPECT_EQ(c.inside, nullptr);
    EXPECT_EQ(c.stage, CHOICE_CLOSED);
    EXPECT_EQ(Draw(false), 0);
}

} // namespace
