// Tests of the speaker's name tag and of the frames cut from the box picture: where the tag
// lies and what it shows, pixel by pixel, the speakers of a room's messages, and frames of
// sizes that repeat the picture's edges.
#include <gtest/gtest.h>

#include <string>
#include <utility>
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
    EXPECT_EQ(DrawBoxFrame(picture, SDL_TRUE, SDL_Rect{0, 10, 640, 200}, BOX_FRAME_WHOLE, screen),
              0);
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
    EXPECT_EQ(DrawBoxFrame(picture, SDL_FALSE, SDL_Rect{100, 100, 5, 0}, BOX_FRAME_WHOLE, screen),
              0);
    std::vector<Uint32> want = BackgroundScreen();
    PaintFrame(&want, 100, 100, 32, 32, LW_TOP);
    ExpectScreen(screen, want);
    EXPECT_EQ(GetRGB(screen, 116, 116), PictureColour(577, LW_TOP + 151));
}

// The edges alone leave the inside as it was; the inside alone leaves the edges.
TEST_F(NameTagDraw, PartsOfAFrame) {
    const SDL_Rect where = {50, 60, 100, 40};
    EXPECT_EQ(DrawBoxFrame(picture, SDL_TRUE, where, BOX_FRAME_EDGES, screen), 0);
    std::vector<Uint32> want = BackgroundScreen();
    PaintFrame(&want, 50, 60, 100, 40, 0);
    for (int y = 60 + 16; y < 60 + 40 - 16; y++) {
        for (int x = 50 + 16; x < 50 + 100 - 16; x++) {
            want[y * SCREEN_W + x] = BACKGROUND;
        }
    }
    ExpectScreen(screen, want);

    FillRGB(screen, SDL_Rect{0, 0, (Uint16)SCREEN_W, (Uint16)SCREEN_H}, BACKGROUND);
    EXPECT_EQ(DrawBoxFrame(picture, SDL_TRUE, where, BOX_FRAME_INSIDE, screen), 0);
    std::vector<Uint32> inside = BackgroundScreen();
    for (int y = 60 + 16; y < 60 + 40 - 16; y++) {
        for (int x = 50 + 16; x < 50 + 100 - 16; x++) {
            inside[y * SCREEN_W + x] = PictureColour(x - 50, y - 60);
        }
    }
    ExpectScreen(screen, inside);
}

// A picture with alpha: opaque but for the pixels set here.
SDL_Surface* MakeAlphaPicture(const std::vector<std::pair<int, int>>& translucent) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, BOX_PICTURE_W, BOX_PICTURE_H, 32,
                                          0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    for (int y = 0; y < BOX_PICTURE_H; y++) {
        Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
        for (int x = 0; x < BOX_PICTURE_W; x++) {
            row[x] = 0xFF000000u | PictureColour(x, y);
        }
    }
    for (const auto& [x, y] : translucent) {
        Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
        row[x] = 0x80000000u | PictureColour(x, y);
    }
    return s;
}

// Which pixels of the picture a frame's inside takes: from (16, 16) of the world's frame, as far
// as the frame's inside reaches, at most the first run (560 x 134).
TEST(BoxFrameInsideOpaque, LooksAtThePixelsTheInsideTakes) {
    EnsureVideo();
    SDL_Surface* plain = MakePositionPicture();
    EXPECT_TRUE(BoxFrameInsideOpaque(plain, SDL_TRUE, 100, 100));
    EXPECT_FALSE(BoxFrameInsideOpaque(nullptr, SDL_TRUE, 100, 100));
    SDL_SetColorKey(plain, SDL_SRCCOLORKEY, 0);
    EXPECT_FALSE(BoxFrameInsideOpaque(plain, SDL_TRUE, 100, 100));
    SDL_FreeSurface(plain);

    const struct {
        int x, y;  // the one translucent pixel
        bool isDW; // the frame looked at
        int w, h;  // its size
        bool opaque;
    } kCases[] = {
        {100, 167 + 50, false, 200, 100, false}, // in the light world's inside
        {100, 167 + 50, true, 200, 100, true},   // the dark world's frame is above it
        {15, 20, true, 200, 100, true},          // an edge, not the inside
        {16, 16, true, 200, 100, false},         // the inside's first pixel
        {16 + 168, 16, true, 200, 100, true},    // right of a 168-pixel inside
        {16 + 168, 16, true, 201, 100, false},   // the last column of a 169-pixel one
        {16, 16 + 133, true, 100, 1000, false},  // the last row of the first run down
        {16, 16 + 134, true, 100, 1000, true},   // the edge row, below the run
        {575, 20, true, 640, 100, false},        // the last column of the first run across
        {576, 20, true, 640, 100, true},         // the edge column
    };
    for (const auto& c : kCases) {
        SDL_Surface* s = MakeAlphaPicture({{c.x, c.y}});
        EXPECT_EQ(BoxFrameInsideOpaque(s, c.isDW ? SDL_TRUE : SDL_FALSE, c.w, c.h),
                  c.opaque ? SDL_TRUE : SDL_FALSE)
            << c.x << ", " << c.y << " in " << c.w << " x " << c.h;
        SDL_FreeSurface(s);
    }
    // A picture too small for the inside does not hold it.
    SDL_Surface* small = SDL_CreateRGBSurface(SDL_SWSURFACE, 100, 100, 32, 0x00FF0000, 0x0000FF00,
                                              0x000000FF, 0xFF000000);
    EXPECT_FALSE(BoxFrameInsideOpaque(small, SDL_TRUE, 200, 50));
    SDL_FreeSurface(small);
}

} // namespace
