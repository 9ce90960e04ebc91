// Tests of the dialogue box: frame-by-frame typing, skipping, advancing and closing driven with
// hand-made pads and dialogue tables, the guards on table indices, and the drawn box and text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "bitflag.h"
#include "input.h"
#include "pictures.h"
#include "scratch_dir.h"
#include "statusflag.h"
#include "support.h"
#include "text_fixtures.h"
#include "textbox.h"

namespace {

// Long enough for every message length used here; only the count matters to the update.
constexpr char kFiller[] = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl";

constexpr Uint32 ACCEPT = VKEY_ACCEPT | VKEY_ACCEPT_HELD; // the frame of a Z press
constexpr Uint32 CANCEL = VKEY_CANCEL | VKEY_CANCEL_HELD; // the frame of an X press
constexpr Uint32 MENU_HELD = VKEY_MENU_HELD;              // C kept down

class TextboxUpdate : public testing::Test {
  protected:
    void SetMessage(int index, Uint32 len, int next) {
        msgs[index].msg = String{kFiller, len};
        msgs[index].next = next;
    }
    // What the player's inspection does in the frame it opens the box, before the update runs.
    void Open(int msgToDraw) {
        SetFlag(&status, STATUS_IS_CUTSCENE);
        tb.shouldDraw = SDL_TRUE;
        tb.msgToDraw = msgToDraw;
    }
    void Frame(Uint32 pad) { UpdateTextbox(&tb, msgs, pad, &status); }
    void ExpectOpen(int msgToDraw, unsigned int charsDrawn, int frame) {
        EXPECT_EQ(tb.shouldDraw, SDL_TRUE) << "frame " << frame;
        EXPECT_EQ(tb.msgToDraw, msgToDraw) << "frame " << frame;
        EXPECT_EQ(tb.charsDrawn, charsDrawn) << "frame " << frame;
        EXPECT_TRUE(CheckFlag(status, STATUS_IS_CUTSCENE)) << "frame " << frame;
    }
    void ExpectClosed(int frame) {
        EXPECT_EQ(tb.shouldDraw, SDL_FALSE) << "frame " << frame;
        EXPECT_EQ(tb.charsDrawn, 0u) << "frame " << frame;
        EXPECT_FALSE(CheckFlag(status, STATUS_IS_CUTSCENE)) << "frame " << frame;
        // Closing touches the cutscene bit only.
        EXPECT_TRUE(CheckFlag(status, STATUS_IS_DARK_WORLD)) << "frame " << frame;
    }

    Textbox tb = {};
    RoomMessage msgs[MAX_ROOM_MESSAGES] = {};
    Uint32 status = STATUS_IS_DARK_WORLD;
};

// Two messages of 25 and 44 bytes; accept in frame 30 and again in frame 80.
TEST_F(TextboxUpdate, ChainOf25And44TypesOneBytePerFrame) {
    SetMessage(0, 25, 1);
    SetMessage(1, 44, -1);
    Open(0);
    for (int frame = 1; frame <= 80; frame++) {
        Frame(frame == 30 || frame == 80 ? ACCEPT : 0);
        if (frame <= 25) {
            ExpectOpen(0, (unsigned)frame, frame);
        } else if (frame < 30) {
            ExpectOpen(0, 25, frame); // complete, waiting
        } else if (frame == 30) {
            ExpectOpen(1, 0, frame); // the empty frame between messages
        } else if (frame <= 74) {
            ExpectOpen(1, (unsigned)(frame - 30), frame);
        } else if (frame < 80) {
            ExpectOpen(1, 44, frame);
        } else {
            ExpectClosed(frame);
            EXPECT_EQ(tb.msgToDraw, 1);
        }
    }
}

TEST_F(TextboxUpdate, AcceptWhileTypingIsIgnored) {
    SetMessage(0, 25, 1);
    SetMessage(1, 44, -1);
    Open(0);
    for (int frame = 1; frame <= 25; frame++) {
        Frame(ACCEPT);
        ExpectOpen(0, (unsigned)frame, frame);
    }
    Frame(ACCEPT);
    ExpectOpen(1, 0, 26);
}

TEST_F(TextboxUpdate, CancelCompletesButDoesNotAdvance) {
    SetMessage(0, 25, 1);
    SetMessage(1, 44, -1);
    Open(0);
    for (int frame = 1; frame <= 4; frame++) {
        Frame(0);
    }
    ExpectOpen(0, 4, 4);
    Frame(CANCEL);
    ExpectOpen(0, 25, 5);
    Frame(CANCEL);
    ExpectOpen(0, 25, 6);
    Frame(0);
    ExpectOpen(0, 25, 7);
    Frame(ACCEPT);
    ExpectOpen(1, 0, 8);
    Frame(0);
    ExpectOpen(1, 1, 9);
}

TEST_F(TextboxUpdate, MenuHeldClosesChainOfThreeInFrameSix) {
    SetMessage(0, 5, 1);
    SetMessage(1, 9, 2);
    SetMessage(2, 3, -1);
    Open(0);
    const struct {
        int msgToDraw;
        unsigned int charsDrawn;
    } kFrames[] = {{0, 5}, {1, 0}, {1, 9}, {2, 0}, {2, 3}};
    int frame = 0;
    for (const auto& want : kFrames) {
        frame++;
        Frame(frame == 1 ? (Uint32)(VKEY_MENU | MENU_HELD) : MENU_HELD);
        ExpectOpen(want.msgToDraw, want.charsDrawn, frame);
    }
    Frame(MENU_HELD);
    ExpectClosed(6);
    EXPECT_EQ(tb.msgToDraw, 2);
}

// A message with no bytes is complete before it types anything, so the opening press moves on.
struct ZeroLengthCase {
    const char* name;
    int next;    // successor of the empty message 0
    bool closes; // the opening frame closes the box
};

void PrintTo(const ZeroLengthCase& c, std::ostream* os) {
    *os << c.name;
}

class ZeroLengthMessage : public TextboxUpdate,
                          public testing::WithParamInterface<ZeroLengthCase> {};

TEST_P(ZeroLengthMessage, OpeningPressMovesOnAtOnce) {
    SetMessage(0, 0, GetParam().next);
    SetMessage(1, 4, -1);
    Open(0);
    Frame(ACCEPT);
    if (GetParam().closes) {
        ExpectClosed(1);
    } else {
        ExpectOpen(1, 0, 1);
        Frame(0);
        ExpectOpen(1, 1, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Successors, ZeroLengthMessage,
                         testing::Values(ZeroLengthCase{"LastOfChain", -1, true},
                                         ZeroLengthCase{"WithSuccessor", 1, false}),
                         [](const testing::TestParamInfo<ZeroLengthCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextboxUpdate, ZeroLengthMessageWaitsWithoutPress) {
    SetMessage(0, 0, -1);
    Open(0);
    Frame(0);
    ExpectOpen(0, 0, 1);
    Frame(CANCEL);
    ExpectOpen(0, 0, 2);
}

// -1 is the marker of an object without messages; any other index outside the table must not
// be read and gets the same fallback text of 37 bytes with no successor.
class BadMessageIndex : public TextboxUpdate, public testing::WithParamInterface<int> {};

TEST_P(BadMessageIndex, TypesFallbackTextThenClosesOnAccept) {
    // A table entry that a wrong read would find: different length and a successor.
    for (int i = 0; i < MAX_ROOM_MESSAGES; i++) {
        SetMessage(i, 3, 0);
    }
    const int index = GetParam();
    Open(index);
    for (int frame = 1; frame <= 37; frame++) {
        Frame(0);
        ExpectOpen(index, (unsigned)frame, frame);
    }
    Frame(0);
    ExpectOpen(index, 37, 38);
    Frame(ACCEPT);
    ExpectClosed(39);
}

INSTANTIATE_TEST_SUITE_P(Indices, BadMessageIndex,
                         testing::Values(-1, -2, MAX_ROOM_MESSAGES, MAX_ROOM_MESSAGES + 1000,
                                         INT_MIN, INT_MAX));

// A successor beyond the table ends the chain like a negative one.
class BadNextIndex : public TextboxUpdate, public testing::WithParamInterface<int> {};

TEST_P(BadNextIndex, EndsTheChain) {
    SetMessage(0, 2, GetParam());
    Open(0);
    Frame(0);
    Frame(0);
    ExpectOpen(0, 2, 2);
    Frame(ACCEPT);
    ExpectClosed(3);
    EXPECT_EQ(tb.msgToDraw, 0);
}

INSTANTIATE_TEST_SUITE_P(Indices, BadNextIndex,
                         testing::Values(-1, -7, MAX_ROOM_MESSAGES, MAX_ROOM_MESSAGES + 1,
                                         INT_MAX));

// Which pads take a complete message on, and which reveal the rest of a typing one: pressed
// accept and cancel of any binding, menu held on any binding; held accept and cancel, and a
// pressed menu, do not.
struct PadCase {
    const char* name;
    Uint32 pad;
    bool advances; // on a complete message
    bool skips;    // on a message still typing
};

const PadCase kPadCases[] = {
    {"Nothing", 0, false, false},
    {"Accept", VKEY_ACCEPT, true, false},
    {"AcceptA", VKEY_ACCEPT_A, true, false},
    {"AcceptB", VKEY_ACCEPT_B, true, false},
    {"AcceptHeldOnly", VKEY_ACCEPT_HELD | VKEY_ACCEPT_A_HELD | VKEY_ACCEPT_B_HELD, false, false},
    {"Cancel", VKEY_CANCEL, false, true},
    {"CancelA", VKEY_CANCEL_A, false, true},
    {"CancelB", VKEY_CANCEL_B, false, true},
    {"CancelHeldOnly", VKEY_CANCEL_HELD | VKEY_CANCEL_A_HELD | VKEY_CANCEL_B_HELD, false, false},
    {"MenuHeld", VKEY_MENU_HELD, true, true},
    {"MenuAHeld", VKEY_MENU_A_HELD, true, true},
    {"MenuBHeld", VKEY_MENU_B_HELD, true, true},
    {"MenuPressedOnly", VKEY_MENU | VKEY_MENU_A | VKEY_MENU_B, false, false},
    {"Directions", VKEY_DOWN | VKEY_UP_HELD | VKEY_LEFT | VKEY_RIGHT_HELD, false, false},
};

void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.name;
}

class PadEffect : public TextboxUpdate, public testing::WithParamInterface<PadCase> {
  protected:
    void SetUp() override {
        SetMessage(0, 10, 1);
        SetMessage(1, 6, -1);
    }
};

TEST_P(PadEffect, OnCompleteMessage) {
    Open(0);
    tb.charsDrawn = 10;
    Frame(GetParam().pad);
    if (GetParam().advances) {
        ExpectOpen(1, 0, 1);
    } else {
        ExpectOpen(0, 10, 1);
    }
}

TEST_P(PadEffect, OnTypingMessage) {
    Open(0);
    tb.charsDrawn = 3;
    Frame(GetParam().pad);
    ExpectOpen(0, GetParam().skips ? 10u : 4u, 1);
}

INSTANTIATE_TEST_SUITE_P(Pads, PadEffect, testing::ValuesIn(kPadCases),
                         [](const testing::TestParamInfo<PadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextboxUpdate, ClosedBoxIgnoresEveryPad) {
    SetMessage(3, 10, -1);
    tb.shouldDraw = SDL_FALSE;
    tb.charsDrawn = 0;
    tb.msgToDraw = 3;
    status = STATUS_IS_CUTSCENE | STATUS_DRAW_FPS;
    for (const PadCase& c : kPadCases) {
        Frame(c.pad);
        EXPECT_EQ(tb.shouldDraw, SDL_FALSE) << c.name;
        EXPECT_EQ(tb.charsDrawn, 0u) << c.name;
        EXPECT_EQ(tb.msgToDraw, 3) << c.name;
        EXPECT_EQ(status, (Uint32)(STATUS_IS_CUTSCENE | STATUS_DRAW_FPS)) << c.name;
    }
    Frame(0x03FFFFFFu);
    EXPECT_EQ(tb.shouldDraw, SDL_FALSE);
    EXPECT_EQ(tb.charsDrawn, 0u);
    EXPECT_EQ(tb.msgToDraw, 3);
    EXPECT_EQ(status, (Uint32)(STATUS_IS_CUTSCENE | STATUS_DRAW_FPS));
}

// ---- Drawing -------------------------------------------------------------------------------

constexpr Uint32 DW_FRAME = 0x102030; // upper half of the synthetic box picture
constexpr Uint32 LW_FRAME = 0x405060; // lower half

// The expected overlay: optionally the box frame at (24, 312), then the text from (58, 340)
// with a 16-pixel advance and 36-pixel lines, later glyphs over earlier ones.
std::vector<Uint32> PaintBox(bool withFrame, Uint32 frameColour, const std::string& text,
                             Uint32 tag) {
    std::vector<Uint32> canvas = BlankScreen();
    if (withFrame) {
        for (int y = 312; y < 312 + 167; y++) {
            for (int x = 24; x < 24 + 593; x++) {
                canvas[y * SCREEN_W + x] = frameColour;
            }
        }
    }
    int gx = 58;
    int gy = 340;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            gx = 58;
            gy += 36;
            continue;
        }
        PaintGlyph(&canvas, tag, ch, gx, gy);
        gx += 16;
    }
    return canvas;
}

class TextboxDraw : public FontSheetsTest {
  protected:
    void SetUp() override {
        FontSheetsTest::SetUp();
        tb.graphic = MakeSurface32(593, 334);
        FillRGB(tb.graphic, SDL_Rect{0, 0, 593, 167}, DW_FRAME);
        FillRGB(tb.graphic, SDL_Rect{0, 167, 593, 167}, LW_FRAME);
        msgs[0].msg = String{"AB", 2};
        msgs[0].next = -1;
    }
    void TearDown() override {
        SDL_FreeSurface(tb.graphic);
        FontSheetsTest::TearDown();
    }
    // The box open on message msgToDraw with charsDrawn bytes of it revealed.
    void Show(int msgToDraw, unsigned int charsDrawn) {
        tb.shouldDraw = SDL_TRUE;
        tb.msgToDraw = msgToDraw;
        tb.charsDrawn = charsDrawn;
    }
    int Draw(bool isDW) {
        return DrawTextbox(&tb, msgs, isDW ? SDL_TRUE : SDL_FALSE, &fonts, screen);
    }

    Textbox tb = {};
    RoomMessage msgs[MAX_ROOM_MESSAGES] = {};
};

struct WorldCase {
    const char* name;
    bool isDW;
    Uint32 frameColour;
    Uint32 fontTag;
};

// How much of message 0 ("AB") is revealed, and what the box then shows of it.
struct RevealCase {
    const char* name;
    unsigned int charsDrawn;
    const char* shown;
};

void PrintTo(const WorldCase& c, std::ostream* os) {
    *os << c.name;
}

void PrintTo(const RevealCase& c, std::ostream* os) {
    *os << c.name;
}

const WorldCase kWorlds[] = {
    {"DarkWorld", true, DW_FRAME, DW_TAG},
    {"LightWorld", false, LW_FRAME, LW_TAG},
};

const RevealCase kReveals[] = {
    {"FrameSliceAndFontOfTheWorld", 2, "AB"},
    {"OnlyRevealedBytesAreDrawn", 1, "A"},
    {"EmptyFrameBetweenMessagesShowsOnlyTheBox", 0, ""},
};

class TextboxWorld : public TextboxDraw,
                     public testing::WithParamInterface<std::tuple<WorldCase, RevealCase>> {};

// The screen holds the world's box and the revealed bytes in the world's font.
TEST_P(TextboxWorld, ShowsTheWorldsBoxAndTheRevealedBytes) {
    const WorldCase& w = std::get<0>(GetParam());
    const RevealCase& r = std::get<1>(GetParam());
    Show(0, r.charsDrawn);
    EXPECT_EQ(Draw(w.isDW), 0);
    ExpectScreen(screen, PaintBox(true, w.frameColour, r.shown, w.fontTag));
}

INSTANTIATE_TEST_SUITE_P(Worlds, TextboxWorld,
                         testing::Combine(testing::ValuesIn(kWorlds), testing::ValuesIn(kReveals)),
                         [](const testing::TestParamInfo<std::tuple<WorldCase, RevealCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_F(TextboxDraw, FallbackTextOnTwoLines) {
    Show(-1, 37);
    EXPECT_EQ(Draw(false), 0);
    ExpectScreen(screen,
                 PaintBox(true, LW_FRAME, "You FUCKED up the room messages\nIDIOT", LW_TAG));
}

TEST_F(TextboxDraw, IndexOutsideTableDrawsFallbackText) {
    Show(MAX_ROOM_MESSAGES, 5);
    EXPECT_EQ(Draw(true), 0);
    ExpectScreen(screen, PaintBox(true, DW_FRAME, "You F", DW_TAG));
}

// Three lines at y 340, 376 and 412; a fourth at 448 runs past the box and is cut at y 479.
TEST_F(TextboxDraw, FourthLineRunsPastTheBox) {
    msgs[0].msg = String{"A\nB\nC\nD", 7};
    Show(0, 7);
    EXPECT_EQ(Draw(false), 0);
    ExpectScreen(screen, PaintBox(true, LW_FRAME, "A\nB\nC\nD", LW_TAG));
    EXPECT_EQ(GetRGB(screen, 58, 448), CellColour(LW_TAG, 'D'));
    EXPECT_EQ(GetRGB(screen, 58, 479), CellColour(LW_TAG, 'D'));
}

TEST_F(TextboxDraw, MissingPictureStillShowsText) {
    SDL_FreeSurface(tb.graphic);
    tb.graphic = nullptr;
    Show(0, 2);
    EXPECT_EQ(Draw(true), 0);
    ExpectScreen(screen, PaintBox(false, 0, "AB", DW_TAG));
}

TEST_F(TextboxDraw, ClosedBoxDrawsNothing) {
    tb.shouldDraw = SDL_FALSE;
    tb.msgToDraw = 0;
    tb.charsDrawn = 2;
    EXPECT_EQ(Draw(true), 0);
    EXPECT_EQ(Draw(false), 0);
    ExpectScreen(screen, PaintBox(false, 0, "", LW_TAG));
}

// ---- Loading -------------------------------------------------------------------------------

const char* const TEXTBOX_PICTURE = PicturePath(PICTURE_TEXTBOX);

// Runs InitTextbox in an empty scratch directory, so the picture is there only when a test
// puts it there.
class InitTextboxTest : public ScratchDirTest {
  protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        // A box left open mid-message, as a reload can find it.
        tb.shouldDraw = SDL_TRUE;
        tb.charsDrawn = 12;
        tb.msgToDraw = 5;
    }
    void TearDown() override {
        SDL_FreeSurface(tb.graphic);
        ScratchDirTest::TearDown();
    }

    Textbox tb = {};
};

TEST_F(InitTextboxTest, MissingPictureFailsButClosesTheBox) {
    EXPECT_EQ(InitTextbox(&tb), 1);
    EXPECT_EQ(tb.graphic, nullptr);
    EXPECT_EQ(tb.shouldDraw, SDL_FALSE);
    EXPECT_EQ(tb.charsDrawn, 0u);
    EXPECT_EQ(tb.msgToDraw, 5);
}

TEST_F(InitTextboxTest, LoadsPictureAndClosesTheBox) {
    PutPicture(TEXTBOX_PICTURE);
    EXPECT_EQ(InitTextbox(&tb), 0);
    ASSERT_NE(tb.graphic, nullptr);
    EXPECT_EQ(tb.graphic->w, 32);
    EXPECT_EQ(tb.shouldDraw, SDL_FALSE);
    EXPECT_EQ(tb.charsDrawn, 0u);
    EXPECT_EQ(tb.msgToDraw, 5);
}

// The picture of the previous load is released on reload (the sanitizer build's leak check
// sees it otherwise); the field always holds what this load produced.
TEST_F(InitTextboxTest, ReloadReplacesPicture) {
    PutPicture(TEXTBOX_PICTURE);
    ASSERT_EQ(InitTextbox(&tb), 0);
    EXPECT_EQ(InitTextbox(&tb), 0);
    EXPECT_NE(tb.graphic, nullptr);
    std::filesystem::remove(TEXTBOX_PICTURE);
    EXPECT_EQ(InitTextbox(&tb), 1);
    EXPECT_EQ(tb.graphic, nullptr);
}

} // namespace
