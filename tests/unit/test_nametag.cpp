// Tests of the speaker's name tag and of the frames cut from the box picture: where the tag
// lies and what it shows, pixel by pixel, the speakers of a room's messages, and frames of
// sizes that repeat the picture's edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_fixtures.h"
#include "boxframe.h"
#include "nametag.h"

namespace {

class NameTagDraw : public BoxPictureTest {
  protected:
    int Draw(const std::string& name, bool isDW) {
        return DrawNameTag(String{name.data(), (Uint32)name.size()}, picture,
                           isDW ? SDL_TRUE : SDL_FALSE, &fonts, screen);
    }
};

// "Ann": 24 + 2 x 16 + 17 + 24 = 97 wide, 16 + 33 + 16 = 65 high, from (24, 247): the last row
// 311 touches the box, which starts at 312, and the last column is 120.
TEST_F(NameTagDraw, TagSitsOnTheBoxsTopLeftCorner) {
    const SDL_Rect r = NameTagRect(3);
    EXPECT_EQ(r.x, 24);
    EXPECT_EQ(r.y, 247);
    EXPECT_EQ(r.w, 97);
    EXPECT_EQ(r.h, 65);
    EXPECT_EQ(Draw("Ann", false), 0);
    EXPECT_EQ(GetRGB(screen, 24, 247), PictureColour(0, LW_TOP));
    EXPECT_EQ(GetRGB(screen, 24, 311), PictureColour(0, LW_TOP + 166));
    EXPECT_EQ(GetRGB(screen, 120, 311), PictureColour(592, LW_TOP + 166));
    EXPECT_EQ(GetRGB(screen, 120, 247), PictureColour(592, LW_TOP));
    EXPECT_EQ(GetRGB(screen, 24, 312), BACKGROUND);
    EXPECT_EQ(GetRGB(screen, 23, 280), BACKGROUND);
    EXPECT_EQ(GetRGB(screen, 121, 280), BACKGROUND);
    EXPECT_EQ(GetRGB(screen, 60, 246), BACKGROUND);
    // The name's first cell 24 pixels in from the tag's left edge and 16 down from its top.
    EXPECT_EQ(GetRGB(screen, 48, 263), CellColour(LW_TAG, 'A'));
    EXPECT_EQ(GetRGB(screen, 47, 263), PictureColour(23, LW_TOP + 16));
    EXPECT_EQ(GetRGB(screen, 48, 262), PictureColour(24, LW_TOP + 15));
}

struct TagCase {
    const char* name;
    std::string given;
    std::string shown;
    bool isDW;
};

void PrintTo(const TagCase& c, std::ostream* os) {
    *os << c.name;
}

const TagCase kTags[] = {
    {"DarkWorld", "Ann", "Ann", true},
    {"LightWorld", "Ann", "Ann", false},
    {"OneLetter", "Q", "Q", false},
    {"Latin1", "Chlo\xEB M\xFCller", "Chlo\xEB M\xFCller", true},
    {"TwentyFourCharacters", std::string(24, 'x'), std::string(24, 'x'), false},
    {"CutAt24", std::string(24, 'x') + "yz", std::string(24, 'x'), true},
    {"EndsAtALineFeed", "Ann\nBob", "Ann", false},
};

class NameTagWorld : public NameTagDraw, public testing::WithParamInterface<TagCase> {};

// The whole screen: the frame as wide as the name needs, from the world's picture frame, and
// the name in the world's font.
TEST_P(NameTagWorld, ShowsTheNameInItsFrame) {
    const TagCase& p = GetParam();
    EXPECT_EQ(Draw(p.given, p.isDW), 0);
    const int w = 16 * (int)p.shown.size() + 49;
    std::vector<Uint32> want = BackgroundScreen();
    PaintFrame(&want, 24, 247, w, 65, p.isDW ? 0 : LW_TOP);
    PaintText(&want, p.shown, p.isDW ? DW_TAG : LW_TAG, 48, 263);
    ExpectScreen(screen, want);
}

INSTANTIATE_TEST_SUITE_P(Names, NameTagWorld, testing::ValuesIn(kTags),
                         [](const testing::TestParamInfo<TagCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(NameTagDraw, EmptyNameDrawsNothing) {
    EXPECT_EQ(Draw("", true), 0);
    EXPECT_EQ(Draw("\nAnn", true), 0);
    EXPECT_EQ(NameTagRect(0).w, 0);
    EXPECT_EQ(NameTagRect(0).h, 0);
    ExpectScreen(screen, BackgroundScreen());
}

TEST_F(NameTagDraw, MissingPictureStillShowsTheName) {
    EXPECT_NE(DrawNameTag(String{"Ann", 3}, nullptr, SDL_FALSE, &fonts, screen), 0);
    std::vector<Uint32> want = BackgroundScreen();
    PaintText(&want, "Ann", LW_TAG, 48, 263);
    ExpectScreen(screen, want);
}

// ---- The speakers of a room's messages -----------------------------------------------------

TEST(SpeakerTags, SetsAndRefuses) {
    SpeakerTags tags = {};
    EXPECT_EQ(SetMessageSpeaker(&tags, 3, String{"Ann", 3}), 0);
    EXPECT_STREQ(tags.names[3], "Ann");
    const std::string longest(24, 'x');
    EXPECT_EQ(SetMessageSpeaker(&tags, 63, String{longest.data(), 24}), 0);
    EXPECT_EQ(std::string(tags.names[63]), longest);
    // Refused: nothing changes.
    const std::string over(25, 'y');
    EXPECT_EQ(SetMessageSpeaker(&tags, 3, String{over.data(), 25}), 1);
    EXPECT_EQ(SetMessageSpeaker(&tags, 3, String{"An\nn", 4}), 1);
    EXPECT_EQ(SetMessageSpeaker(&tags, 64, String{"Bob", 3}), 1);
    EXPECT_EQ(SetMessageSpeaker(&tags, -1, String{"Bob", 3}), 1);
    EXPECT_STREQ(tags.names[3], "Ann");
    // A NUL ends the name; an empty one takes the tag away.
    EXPECT_EQ(SetMessageSpeaker(&tags, 3, String{"Bo\0b", 4}), 0);
    EXPECT_STREQ(tags.names[3], "Bo");
    EXPECT_EQ(SetMessageSpeaker(&tags, 3, String{"", 0}), 0);
    EXPECT_STREQ(tags.names[3], "");
}

class SpeakerTagDraw : public NameTagDraw {
  protected:
    void SetUp() override {
        NameTagDraw::SetUp();
        tb.graphic = picture;
        ASSERT_EQ(SetMessageSpeaker(&tags, 1, String{"Ann", 3}), 0);
    }
    int Draw(bool isDW) {
        return DrawSpeakerTag(&tags, &tb, isDW ? SDL_TRUE : SDL_FALSE, &fonts, screen);
    }

    SpeakerTags tags = {};
    Textbox tb = {};
};

TEST_F(SpeakerTagDraw, OpenBoxShowsItsMessagesSpeaker) {
    tb.shouldDraw = SDL_TRUE;
    tb.msgToDraw = 1;
    tb.charsDrawn = 0; // the box's first frame: the tag is whole already
    EXPECT_EQ(Draw(true), 0);
    std::vector<Uint32> want = BackgroundScreen();
    PaintFrame(&want, 24, 247, 97, 65, 0);
    PaintText(&want, "Ann", DW_TAG, 48, 263);
    ExpectScreen(screen, want);
}

struct NoTagCase {
    const char* name;
    SDL_bool shouldDraw;
    int msgToDraw;
};

void PrintTo(const NoTagCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeakerTagAbsent : public SpeakerTagDraw, public testing::WithParamInterface<NoTagCase> {};

TEST_P(SpeakerTagAbsent, DrawsNothing) {
    tb.shouldDraw = GetParam().shouldDraw;
    tb.msgToDraw = GetParam().msgToDraw;
    EXPECT_EQ(Draw(false), 0);
    ExpectScreen(screen, BackgroundScreen());
}

INSTANTIATE_TEST_SUITE_P(Boxes, SpeakerTagAbsent,
                         testing::Values(NoTagCase{"ClosedBox", SDL_FALSE, 1},
                                         NoTagCase{"MessageWithoutSpeaker", SDL_TRUE, 2},
                                         NoTagCase{"FallbackText", SDL_TRUE, -1},
                                         NoTagCase{"IndexPastTheTable", SDL_TRUE, 64}),
                         [](const testing::TestParamInfo<NoTagCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Frames of other sizes -----------------------------------------------------------------

// 640 x 200 at (0, 10): across, the corner, the inside from column 16 for 560 columns, again
// from 16 for 48, and the right corner from column 577; down, the inside repeats after 134 rows.
TEST_F(NameTagDraw, LargeFrameRepeatsTheInsideInEvenRuns) {
    EXPECT_EQ(DrawBoxFrame(picture, SDL_TRUE, SDL_Rect{0, 10, 640, 200}, screen), 0);
    EXPECT_EQ(GetRGB(screen, 575, 10), PictureColour(575, 0));
    EXPECT_EQ(GetRGB(screen, 576, 10), PictureColour(16, 0));
    EXPECT_EQ(GetRGB(screen, 623, 10), PictureColour(63, 0));
    EXPECT_EQ(GetRGB(screen, 624, 10), PictureColour(577, 0));
    EXPECT_EQ(GetRGB(screen, 639, 209), PictureColour(592, 166));
    EXPECT_EQ(GetRGB(screen, 0, 10 + 150), PictureColour(0, 16));
    EXPECT_EQ(GetRGB(screen, 0, 10 + 184), PictureColour(0, 151));
    std::vector<Uint32> want = BackgroundScreen();
    PaintFrame(&want, 0, 10, 640, 200, 0);
    ExpectScreen(screen, want);
}

TEST_F(NameTagDraw, SmallFrameIsTwoCornersLong) {
    EXPECT_EQ(DrawBoxFrame(picture, SDL_FALSE, SDL_Rect{100, 100, 5, 0}, screen), 0);
    std::vector<Uint32> want = BackgroundScreen();
    PaintFrame(&want, 100, 100, 32, 32, LW_TOP);
    ExpectScreen(screen, want);
    EXPECT_EQ(GetRGB(screen, 116, 116), PictureColour(577, LW_TOP + 151));
}

} // namespace
