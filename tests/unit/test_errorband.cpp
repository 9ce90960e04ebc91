// Tests of the error band: its life frame by frame and at a key, the line it shows (the base
// name for the path, wrapped and cut to two lines), and the band drawn over the overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_fixtures.h"
#include "errorband.h"

namespace {

void Show(ErrorBand* band, const std::string& line) {
    ShowErrorBand(band, String{line.data(), (Uint32)line.size()});
}

std::string Shown(const ErrorBand& band) {
    return std::string(band.text, band.len);
}

// Frame 1 is the one whose events showed the band; each frame draws, then passes.
TEST(ErrorBand, ShowsFromFrame1ToFrame150) {
    ErrorBand band = {};
    InitErrorBand(&band);
    EXPECT_FALSE(ErrorBandShowing(&band));
    Show(&band, "hall.tmx: line 3: oops");
    for (int frame = 1; frame <= 151; frame++) {
        EXPECT_EQ(ErrorBandShowing(&band), frame <= 150 ? SDL_TRUE : SDL_FALSE)
            << "frame " << frame;
        ErrorBandFramePassed(&band);
    }
    ErrorBandFramePassed(&band);
    EXPECT_FALSE(ErrorBandShowing(&band));
}

// The press that made the band (F6, in its frame) does not take it away; the next one does.
TEST(ErrorBand, GoesAtTheNextKeyPress) {
    ErrorBand band = {};
    InitErrorBand(&band);
    Show(&band, "hall.tmx: line 3: oops");
    ErrorBandKeyPressed(&band);
    EXPECT_TRUE(ErrorBandShowing(&band));
    ErrorBandFramePassed(&band);
    EXPECT_TRUE(ErrorBandShowing(&band));
    ErrorBandKeyPressed(&band);
    EXPECT_FALSE(ErrorBandShowing(&band));
    // A key with no band is nothing, and a band shown again lasts its 150 frames again.
    ErrorBandKeyPressed(&band);
    EXPECT_FALSE(ErrorBandShowing(&band));
    Show(&band, "again");
    for (int frame = 1; frame <= 149; frame++) {
        ErrorBandFramePassed(&band);
    }
    EXPECT_TRUE(ErrorBandShowing(&band));
    ErrorBandFramePassed(&band);
    EXPECT_FALSE(ErrorBandShowing(&band));
}

TEST(ErrorBand, ANewLineReplacesTheBandAndStartsItsTimeAgain) {
    ErrorBand band = {};
    InitErrorBand(&band);
    Show(&band, "first");
    for (int frame = 1; frame <= 100; frame++) {
        ErrorBandFramePassed(&band);
    }
    Show(&band, "second");
    EXPECT_EQ(Shown(band), "second");
    for (int frame = 1; frame <= 149; frame++) {
        ErrorBandFramePassed(&band);
    }
    EXPECT_TRUE(ErrorBandShowing(&band));
}

TEST(ErrorBand, EmptyLineShowsNothing) {
    ErrorBand band = {};
    InitErrorBand(&band);
    Show(&band, "");
    EXPECT_FALSE(ErrorBandShowing(&band));
    Show(&band, "   \nsecond line");
    EXPECT_FALSE(ErrorBandShowing(&band));
}

struct LineCase {
    const char* name;
    std::string line;
    std::string shown;
    int lines;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string X40 = std::string(40, 'x');

const LineCase kLines[] = {
    {"PathBecomesBaseName", "/x/y/rooms/hall.tmx: line 3: bad", "hall.tmx: line 3: bad", 1},
    {"RelativePath", "rooms/hall.tmx: line 3: bad", "hall.tmx: line 3: bad", 1},
    {"WindowsPath", "C:\\games\\rooms\\hall.tmx: line 1: x", "hall.tmx: line 1: x", 1},
    {"PathWithASpace", "/home/me/My Game/yard.tmj: layer \"x\"", "yard.tmj: layer \"x\"", 1},
    {"BaseNameStays", "hall.tmx: line 3: bad", "hall.tmx: line 3: bad", 1},
    {"NotAPath", "InitFonts: Could not load", "InitFonts: Could not load", 1},
    {"NoColonAndSpace", "a/b/c without colon", "a/b/c without colon", 1},
    // Only the part before the first ": " is the path.
    {"LaterPathsStay", "rooms/hall.tmx: to: no object in \"rooms/yard.tmj\"",
     "hall.tmx: to: no object in\n\"rooms/yard.tmj\"", 2},
    {"FirstLineOnly", "hall.tmx: bad\nmore", "hall.tmx: bad", 1},
    // The console's UTF-8 in the font's Latin-1.
    {"Utf8BecomesLatin1", "/r/h\xC3\xA4ll.tmx: object \"T\xC3\xBCr\xC3\x9F\" \xC2\xA0!",
     "h\xE4ll.tmx: object \"T\xFCr\xDF\" \xA0!", 1},
    {"BeyondLatin1IsAQuestionMark", "a.tmx: \xE2\x82\xAC \xC4\x80 \xF0\x9F\x98\x80 end",
     "a.tmx: ? ? ? end", 1},
    {"BytesThatAreNotUtf8StayAsTheyAre", "a.tmx: \xFC \xC3 x \xE2\x82 y \x80",
     "a.tmx: \xFC \xC3 x \xE2\x82 y \x80", 1},
    // 9 + 31 = 40 fits a line; the next word goes to the second.
    {"WrapsAt40", "hall.tmx: " + std::string(30, 'a') + " bbb",
     "hall.tmx: " + std::string(30, 'a') + "\nbbb", 2},
    {"CutAfterTwoLines", X40 + X40 + "yyy", X40 + "\n" + X40, 2},
    {"CutAfterTwoLinesOfWords",
     "/p/hall.tmx: " + std::string(30, 'a') + " " + std::string(39, 'b') + " lost words",
     "hall.tmx: " + std::string(30, 'a') + "\n" + std::string(39, 'b'), 2},
};

class ErrorBandLine : public testing::TestWithParam<LineCase> {};

TEST_P(ErrorBandLine, ShowsTheLineAsItFits) {
    ErrorBand band = {};
    InitErrorBand(&band);
    Show(&band, GetParam().line);
    EXPECT_TRUE(ErrorBandShowing(&band));
    EXPECT_EQ(Shown(band), GetParam().shown);
    EXPECT_EQ(band.lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Lines, ErrorBandLine, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Drawing -------------------------------------------------------------------------------

constexpr Uint32 BAND = 0x781014;
constexpr Uint32 EDGE = 0xE04840;

class ErrorBandDraw : public BoxPictureTest {
  protected:
    void SetUp() override {
        BoxPictureTest::SetUp();
        InitErrorBand(&band);
    }
    // The expected screen: the band over rows 0 to height - 1, its last 2 rows the edge, and the
    // text in the dark world's font from (0, 6).
    std::vector<Uint32> Painted(int height, const std::string& text) {
        std::vector<Uint32> want = BackgroundScreen();
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < SCREEN_W; x++) {
                want[y * SCREEN_W + x] = y >= height - 2 ? EDGE : BAND;
            }
        }
        PaintText(&want, text, DW_TAG, 0, 6);
        return want;
    }

    ErrorBand band = {};
};

// One line: 6 + 33 + 6 = 45 rows; two: 6 + 36 + 33 + 6 = 81.
TEST_F(ErrorBandDraw, OneLineBand) {
    Show(&band, "/a/hall.tmx: line 3: bad");
    EXPECT_EQ(ErrorBandRect(&band).h, 45);
    EXPECT_EQ(ErrorBandRect(&band).w, 640);
    EXPECT_EQ(DrawErrorBand(&band, &fonts, screen), 0);
    EXPECT_EQ(GetRGB(screen, 639, 0), BAND);
    EXPECT_EQ(GetRGB(screen, 639, 42), BAND);
    EXPECT_EQ(GetRGB(screen, 639, 43), EDGE);
    EXPECT_EQ(GetRGB(screen, 0, 44), EDGE);
    EXPECT_EQ(GetRGB(screen, 0, 45), BACKGROUND);
    EXPECT_EQ(GetRGB(screen, 0, 6), CellColour(DW_TAG, 'h'));
    ExpectScreen(screen, Painted(45, "hall.tmx: line 3: bad"));
}

// Forty characters fill the width: the last cell starts at x 624, and its 17th column is cut.
TEST_F(ErrorBandDraw, TwoFullLinesFillTheWidth) {
    Show(&band, std::string(80, 'x') + "cut");
    EXPECT_EQ(ErrorBandRect(&band).h, 81);
    EXPECT_EQ(DrawErrorBand(&band, &fonts, screen), 0);
    EXPECT_EQ(GetRGB(screen, 639, 42 + 32), CellColour(DW_TAG, 'x'));
    EXPECT_EQ(GetRGB(screen, 639, 80), EDGE);
    ExpectScreen(screen, Painted(81, X40 + "\n" + X40));
}

TEST_F(ErrorBandDraw, HiddenBandDrawsNothing) {
    EXPECT_EQ(ErrorBandRect(&band).h, 0);
    EXPECT_EQ(DrawErrorBand(&band, &fonts, screen), 0);
    Show(&band, "x");
    ErrorBandFramePassed(&band);
    ErrorBandKeyPressed(&band);
    EXPECT_EQ(DrawErrorBand(&band, &fonts, screen), 0);
    ExpectScreen(screen, BackgroundScreen());
}

TEST_F(ErrorBandDraw, NoScreenIsAFailure) {
    Show(&band, "x");
    EXPECT_EQ(DrawErrorBand(&band, &fonts, nullptr), -1);
    EXPECT_TRUE(ErrorBandShowing(&band));
}

} // namespace
