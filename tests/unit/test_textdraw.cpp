// Tests of the bitmap font text: which cell each byte takes, where the pen puts it, how lengths,
// NULs and line feeds bound the text, and how the sheets are loaded and replaced.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pictures.h"
#include "scratch_dir.h"
#include "support.h"
#include "text_fixtures.h"
#include "textdraw.h"

namespace {

// One expected glyph: cell is the byte's value, which picks the cell in the font sheet, and x and
// y are whole screen pixels, so a table row states the position after DrawText has turned its
// float pen into integers. x may be negative, as in the row that starts at -5.5 and lands at -5.
struct Glyph {
    int cell;
    int x;
    int y;
};

// What the screen should hold: the glyphs painted in order, a later one over an earlier one,
// cut at the screen's edges.
std::vector<Uint32> Paint(const std::vector<Glyph>& glyphs, Uint32 tag) {
    // Painting starts from a blank screen, so an empty glyph list stands for "nothing was drawn";
    // the tests for refused fonts and missing sheets rely on that.
    std::vector<Uint32> canvas = BlankScreen();
    for (const Glyph& g : glyphs) {
        PaintGlyph(&canvas, tag, g.cell, g.x, g.y);
    }
    return canvas;
}

class DrawTextTest : public FontSheetsTest {};

// One row of the drawing table: the arguments for DrawText and the cells that must appear. The
// sheet's tag is not stored, since the test derives it from font.
struct TextCase {
    const char* name;
    const char* text;
    // Counts bytes, not visible glyphs, and is kept apart from text because a row may hold a NUL
    // inside its literal. Line feeds count too: "A\nBC" with 3 stops after B. "QUITTING..." has 11
    // characters, so its 12 reaches the terminator, which must add no twelfth glyph.
    Uint32 len;
    Vec2 pos;
    FontType font;
    std::vector<Glyph> glyphs; // cell, then where its top-left corner lands
};

// Cells: A 65 at (85, 66), B 66 at (102, 66), C 67, space 32 at (34, 33), tab 9, CR 13, '.' 46,
// Q 81, U 85, I 73, T 84, N 78, G 71; 128 at (136, 132), 0xE9 = 233 at (391, 231), 0xFF = 255
// at (255, 264).
const TextCase kTextCases[] = {
    {"TwoLettersAtTextboxStart",
     "AB",
     2,
     {58.0f, 340.0f},
     FONT_MAIN_LW,
     {{65, 58, 340}, {66, 74, 340}}},
    {"AdvanceIs16SoCellsOverlapOneColumn",
     "ABC",
     3,
     {0.0f, 0.0f},
     FONT_MAIN_LW,
     {{65, 0, 0}, {66, 16, 0}, {67, 32, 0}}},
    {"LineFeedMoves36Down", "A\nB", 3, {0.0f, 0.0f}, FONT_MAIN_LW, {{65, 0, 0}, {66, 0, 36}}},
    {"TwoLineFeedsMove72Down", "A\n\nB", 4, {0.0f, 0.0f}, FONT_MAIN_LW, {{65, 0, 0}, {66, 0, 72}}},
    {"LineFeedReturnsToLineStart",
     "AB\nC",
     4,
     {58.0f, 340.0f},
     FONT_MAIN_LW,
     {{65, 58, 340}, {66, 74, 340}, {67, 58, 376}}},
    {"OnlyLineFeedsDrawNothing", "\n\n", 2, {0.0f, 0.0f}, FONT_MAIN_LW, {}},
    {"ZeroLengthDrawsNothing", "AB", 0, {0.0f, 0.0f}, FONT_MAIN_LW, {}},
    {"LeadingNulDrawsNothing", "\0A", 2, {0.0f, 0.0f}, FONT_MAIN_LW, {}},
    {"NulBeforeLengthEndsText", "AB\0C", 4, {0.0f, 0.0f}, FONT_MAIN_LW, {{65, 0, 0}, {66, 16, 0}}},
    {"LengthShorterThanText", "ABCD", 2, {0.0f, 0.0f}, FONT_MAIN_LW, {{65, 0, 0}, {66, 16, 0}}},
    {"LineFeedCountsTowardLength",
     "A\nBC",
     3,
     {0.0f, 0.0f},
     FONT_MAIN_LW,
     {{65, 0, 0}, {66, 0, 36}}},
    {"QuitNoticeWithItsTerminatorInLength",
     "QUITTING...",
     12,
     {0.0f, 0.0f},
     FONT_MAIN_DW,
     {{81, 0, 0},
      {85, 16, 0},
      {73, 32, 0},
      {84, 48, 0},
      {84, 64, 0},
      {73, 80, 0},
      {78, 96, 0},
      {71, 112, 0},
      {46, 128, 0},
      {46, 144, 0},
      {46, 160, 0}}},
    {"FractionalPositionTruncatedAfterShift", "A", 1, {20.5f, 7.9f}, FONT_MAIN_LW, {{65, 20, 7}}},
    {"SmallFractionalXRoundsUpThroughShift", "A", 1, {10.5f, 0.0f}, FONT_MAIN_LW, {{65, 11, 0}}},
    {"NegativeXIsCutAtLeftEdge", "A", 1, {-5.5f, 0.0f}, FONT_MAIN_LW, {{65, -5, 0}}},
    {"CutAtRightAndBottomEdges",
     "AB",
     2,
     {630.0f, 460.0f},
     FONT_MAIN_LW,
     {{65, 630, 460}, {66, 646, 460}}},
    {"SpaceTabAndCarriageReturnAreGlyphs",
     " \t\rA",
     4,
     {0.0f, 0.0f},
     FONT_MAIN_LW,
     {{32, 0, 0}, {9, 16, 0}, {13, 32, 0}, {65, 48, 0}}},
    {"HighBytesAddressUpperCells",
     "\x80\xE9\xFF",
     3,
     {0.0f, 0.0f},
     FONT_MAIN_LW,
     {{128, 0, 0}, {233, 16, 0}, {255, 32, 0}}},
    {"DarkWorldSheet", "AB", 2, {58.0f, 340.0f}, FONT_MAIN_DW, {{65, 58, 340}, {66, 74, 340}}},
};

// GoogleTest calls this to describe a parameter in its messages; without it a failing row would
// show as a dump of the struct's bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawTextCases : public DrawTextTest, public testing::WithParamInterface<TextCase> {};

TEST_P(DrawTextCases, DrawsExactlyTheExpectedCells) {
    const TextCase& c = GetParam();
    String msg = {c.text, c.len};

    // Standard output is captured to prove that a valid font draws without a warning; this
    // includes the rows that draw nothing.
    testing::internal::CaptureStdout();
    int result = DrawText(msg, &fonts, screen, c.font, c.pos);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "");
    // The whole canvas is the expectation, so a glyph in the wrong place fails as much as a
    // missing one. Both sheets hold the same cells under different tags, so drawing from the other
    // world's sheet fails too.
    ExpectScreen(screen, Paint(c.glyphs, c.font == FONT_MAIN_DW ? DW_TAG : LW_TAG));
}

INSTANTIATE_TEST_SUITE_P(Texts, DrawTextCases, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique in the table and keep to letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(DrawTextTest, LaterGlyphCoversEarlierOnesLastColumn) {
    String msg = {"AB", 2};
    ASSERT_EQ(DrawText(msg, &fonts, screen, FONT_MAIN_LW, Vec2{0.0f, 0.0f}), 0);
    // Cells are 17 pixels wide and 33 high, but the pen advances 16. A covers columns 0 to 16 and
    // B covers 16 to 32, so column 15 is still A's, the shared column 16 belongs to B, (32, 32) is
    // B's last pixel and column 33 stays blank.
    EXPECT_EQ(GetRGB(screen, 15, 0), CellColour(LW_TAG, 65));
    EXPECT_EQ(GetRGB(screen, 16, 0), CellColour(LW_TAG, 66));
    EXPECT_EQ(GetRGB(screen, 32, 32), CellColour(LW_TAG, 66));
    EXPECT_EQ(GetRGB(screen, 33, 0), 0u);
}

class InvalidFont : public DrawTextTest, public testing::WithParamInterface<Uint32> {};

// The number is cast to FontType unchecked, so DrawText itself has to refuse it: result 1, one
// exact line with the number in decimal, and an untouched screen.
TEST_P(InvalidFont, WarnsOnStdoutAndDrawsNothing) {
    const Uint32 font = GetParam();
    String msg = {"AB", 2};

    testing::internal::CaptureStdout();
    int result = DrawText(msg, &fonts, screen, (FontType)font, Vec2{0.0f, 0.0f});
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "WARNING: DrawText: Invalid fonttype " + std::to_string(font) +
                       " specified, returning early\n");
    // With no glyphs to paint, the tag has no effect here.
    ExpectScreen(screen, Paint({}, LW_TAG));
}

INSTANTIATE_TEST_SUITE_P(FontTypes, InvalidFont, testing::Values(2u, 3u, 100u));

TEST_F(DrawTextTest, MissingSheetDrawsNothingButSucceeds) {
    SDL_FreeSurface(fonts.lwMain);
    // Clearing the field after the free makes the sheet count as missing; otherwise DrawText would
    // be handed a dangling pointer.
    fonts.lwMain = nullptr;
    String msg = {"AB", 2};
    // A missing sheet gives 0 where an invalid font gives 1: the text is skipped, but the call
    // does not fail.
    EXPECT_EQ(DrawText(msg, &fonts, screen, FONT_MAIN_LW, Vec2{0.0f, 0.0f}), 0);
    ExpectScreen(screen, Paint({}, LW_TAG));
}

// Runs InitFonts in an empty scratch directory, so the sheets are there only when a test puts
// them there.
class InitFontsTest : public ScratchDirTest {
  protected:
    // Either field may still be null after a failed load; SDL_FreeSurface ignores a null pointer.
    void TearDown() override {
        SDL_FreeSurface(fonts.lwMain);
        SDL_FreeSurface(fonts.dwMain);
        ScratchDirTest::TearDown();
    }
    // Loads into the fixture's own fonts, so a second call in one test is a reload over the first
    // one's sheets. err is overwritten by every call and holds only the latest call's output.
    int RunInitFonts(std::string* err) {
        testing::internal::CaptureStderr();
        int result = InitFonts(&fonts);
        fflush(stderr);
        *err = testing::internal::GetCapturedStderr();
        return result;
    }

    // Starts zeroed, because InitFonts releases what the fields held before; the first load must
    // find null there.
    Fonts fonts = {};
};

// The same text serves whichever sheet is missing. It is compared with all of standard error, so a
// second report when both are missing would fail the test.
constexpr const char* kLoadFailure = "InitFonts: Could not load bitmap font files\n";

// Which sheets are in place: each that is loads (the 32-pixel-wide suite picture), whether or not
// the other does; one missing is reported once, on standard error, with result 1.
struct InitFontsCase {
    const char* name;
    bool lwPresent;
    bool dwPresent;
    int result;
    const char* stderrText;
};

const InitFontsCase kInitFontsCases[] = {
    {"NoSheetsReportsOnceAndFails", false, false, 1, kLoadFailure},
    {"OnlyDarkSheetMissingKeepsLightSheet", true, false, 1, kLoadFailure},
    {"OnlyLightSheetMissingStillLoadsDarkSheet", false, true, 1, kLoadFailure},
    {"BothSheetsLoadSilently", true, true, 0, ""},
};

void PrintTo(const InitFontsCase& c, std::ostream* os) {
    *os << c.name;
}

class InitFontsSheets : public InitFontsTest, public testing::WithParamInterface<InitFontsCase> {};

TEST_P(InitFontsSheets, LoadsWhatIsThereAndReportsWhatIsNot) {
    const InitFontsCase& c = GetParam();
    if (c.lwPresent) {
        PutPicture(PicturePath(PICTURE_FONT_LW));
    }
    if (c.dwPresent) {
        PutPicture(PicturePath(PICTURE_FONT_DW));
    }
    std::string err;
    EXPECT_EQ(RunInitFonts(&err), c.result);
    EXPECT_EQ(err, c.stderrText);
    // Built after the load, since it copies the pointers that InitFonts left in fonts.
    const struct {
        const char* what;
        bool present;
        SDL_Surface* sheet;
    } sheets[] = {{"lwMain", c.lwPresent, fonts.lwMain}, {"dwMain", c.dwPresent, fonts.dwMain}};
    for (const auto& sheet : sheets) {
        if (!sheet.present) {
            EXPECT_EQ(sheet.sheet, nullptr) << sheet.what;
            continue;
        }
        // An assertion rather than an expectation, because the next line reads through the
        // pointer.
        ASSERT_NE(sheet.sheet, nullptr) << sheet.what;
        EXPECT_EQ(sheet.sheet->w, 32) << sheet.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, InitFontsSheets, testing::ValuesIn(kInitFontsCases),
                         [](const testing::TestParamInfo<InitFontsCase>& info) {
                             return std::string(info.param.name);
                         });

// The sheets of the previous load are released on reload (the sanitizer build's leak check
// sees them otherwise); the fields always hold what this load produced.
TEST_F(InitFontsTest, ReloadReplacesSheets) {
    PutPicture(PicturePath(PICTURE_FONT_LW));
    PutPicture(PicturePath(PICTURE_FONT_DW));
    std::string err;
    ASSERT_EQ(RunInitFonts(&err), 0);
    // A reload with both files still in place must succeed as quietly as the first load.
    EXPECT_EQ(RunInitFonts(&err), 0);
    EXPECT_EQ(err, "");
    EXPECT_NE(fonts.lwMain, nullptr);
    EXPECT_NE(fonts.dwMain, nullptr);

    // With only the dark sheet's file gone, the third load must bring the light sheet back and
    // leave dwMain null, not pointing at the surface of the load before.
    std::filesystem::remove(PicturePath(PICTURE_FONT_DW));
    EXPECT_EQ(RunInitFonts(&err), 1);
    EXPECT_EQ(err, kLoadFailure);
    EXPECT_NE(fonts.lwMain, nullptr);
    EXPECT_EQ(fonts.dwMain, nullptr);
}

} // namespace
