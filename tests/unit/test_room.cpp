// The room module: loading its pictures (whole background, refused tile maps), releasing them,
// drawing the background, and the developer overlay of walls, objects and slope cells.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game.h"
#include "pictures.h"
#include "room.h"
#include "scratch_dir.h"
#include "support.h"

namespace {

constexpr Uint32 BLUE = 0x0000FF;
constexpr Uint32 LIGHT_RED = 0xFF8080;
constexpr Uint32 BLACK = 0x000000;

// Opaque corner-sheet cells, one colour per SlopeType.
constexpr Uint32 CELL_COLOURS[4] = {0xC00000, 0x00C000, 0xC0C000, 0x00C0C0};

const char* const BACKGROUND_FILE = "bg.png";
const char* const CORNER_FILE = PicturePath(PICTURE_CORNER_TILES);

// An 80 x 20 corner sheet whose four 20 x 20 cells are filled with CELL_COLOURS.
SDL_Surface* MakeCornerSheet() {
    SDL_Surface* s = MakeSurface32(4 * TILE_SIZE, TILE_SIZE);
    for (int k = 0; k < 4; k++) {
        SDL_Rect cell = {(Sint16)(k * TILE_SIZE), 0, TILE_SIZE, TILE_SIZE};
        Uint32 c = CELL_COLOURS[k];
        SDL_FillRect(s, &cell, SDL_MapRGB(s->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    }
    return s;
}

// Runs each test in an empty scratch directory, since the corner sheet's path is fixed and
// relative to the working directory; the pictures are copies from the PNG suite in tests/data.
class InitRoomTest : public ScratchDirTest {
  protected:
    void SetUp() override {
        room = new Room{};
        ScratchDirTest::SetUp();
    }
    void TearDown() override {
        FreeRoomImages(room);
        delete room;
        ScratchDirTest::TearDown();
    }

    Room* room = nullptr;
};

TEST_F(InitRoomTest, WholeSheetMissingBackgroundStillSucceeds) {
    room->tilesLen = 7;
    testing::internal::CaptureStdout();
    int result = InitRoom(room, BACKGROUND_FILE, ROOM_SHEET_WHOLE);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(room->sheet.img, nullptr);
    EXPECT_EQ(room->slopespr, nullptr);
    EXPECT_EQ(room->surface, nullptr);
    EXPECT_EQ(room->sheet.type, ROOM_SHEET_WHOLE);
    EXPECT_EQ(room->tilesLen, 0);
}

TEST_F(InitRoomTest, WholeSheetDrawsTheSheetItselfAndReleasesEachPictureOnce) {
    PutPicture(BACKGROUND_FILE);
    PutPicture(CORNER_FILE);
    EXPECT_EQ(InitRoom(room, BACKGROUND_FILE, ROOM_SHEET_WHOLE), 0);
    ASSERT_NE(room->sheet.img, nullptr);
    ASSERT_NE(room->slopespr, nullptr);
    EXPECT_EQ(room->surface, room->sheet.img);
    EXPECT_EQ(room->sheet.img->w, 32);

    // The sanitizer build turns a second release of the shared picture into a failure.
    FreeRoomImages(room);
    EXPECT_EQ(room->surface, nullptr);
    EXPECT_EQ(room->sheet.img, nullptr);
    EXPECT_EQ(room->slopespr, nullptr);
}

struct TilemapCase {
    const char* name;
    bool background;
    bool corners;
    int result;
    const char* out;
};

class InitRoomTilemapTest : public InitRoomTest,
                            public ::testing::WithParamInterface<TilemapCase> {};

TEST_P(InitRoomTilemapTest, RefusedWithoutTouchingTheDrawnSurface) {
    const TilemapCase& c = GetParam();
    if (c.background) {
        PutPicture(BACKGROUND_FILE);
    }
    if (c.corners) {
        PutPicture(CORNER_FILE);
    }
    SDL_Surface* drawn = MakeSurface32(4, 4);
    room->surface = drawn;

    testing::internal::CaptureStdout();
    int result = InitRoom(room, BACKGROUND_FILE, ROOM_SHEET_TILEMAP);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(room->surface, drawn);
    EXPECT_EQ(room->sheet.type, ROOM_SHEET_TILEMAP);
    EXPECT_EQ(room->sheet.img != nullptr, c.background);
    EXPECT_EQ(room->slopespr != nullptr, c.corners);

    room->surface = nullptr;
    SDL_FreeSurface(drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InitRoomTilemapTest,
    ::testing::Values(TilemapCase{"BothPresent", true, true, 2,
                                  "WARNING: InitRoom() sheet type tilemap currently unhandled\n"},
                      TilemapCase{"BackgroundMissing", false, true, 1, ""},
                      TilemapCase{"CornersMissing", true, false, 1, ""},
                      TilemapCase{"BothMissing", false, false, 1, ""}),
    [](const ::testing::TestParamInfo<TilemapCase>& info) { return info.param.name; });

TEST(FreeRoomImages, EmptyRoomStaysEmpty) {
    Room* room = new Room{};
    FreeRoomImages(room);
    EXPECT_EQ(room->surface, nullptr);
    EXPECT_EQ(room->sheet.img, nullptr);
    EXPECT_EQ(room->slopespr, nullptr);
    delete room;
}

// Draws on 32-bit surfaces made by the test; the room's pictures are made here too.
class RoomDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        room = new Room{};
        screen = MakeSurface32(320, 240);
    }
    void TearDown() override {
        SDL_FreeSurface(room->slopespr);
        SDL_FreeSurface(screen);
        delete room;
    }
    bool ScreenIsBlack() {
        for (int y = 0; y < screen->h; y++) {
            for (int x = 0; x < screen->w; x++) {
                if (GetRGB(screen, x, y) != BLACK) {
                    return false;
                }
            }
        }
        return true;
    }

    Room* room = nullptr;
    SDL_Surface* screen = nullptr;
};

TEST_F(RoomDrawTest, DrawRoomBlitsTheBackgroundAtTheOrigin) {
    SDL_Surface* bg = MakeSurface32(50, 30);
    SDL_FillRect(bg, NULL, SDL_MapRGB(bg->format, 10, 20, 30));
    room->surface = bg;
    EXPECT_EQ(DrawRoom(room, screen), 0);
    EXPECT_EQ(GetRGB(screen, 0, 0), 0x0A141Eu);
    EXPECT_EQ(GetRGB(screen, 49, 29), 0x0A141Eu);
    EXPECT_EQ(GetRGB(screen, 50, 29), BLACK);
    EXPECT_EQ(GetRGB(screen, 49, 30), BLACK);
    SDL_FreeSurface(bg);
}

TEST_F(RoomDrawTest, DrawRoomWithoutPictureFailsAndDrawsNothing) {
    EXPECT_NE(DrawRoom(room, screen), 0);
    EXPECT_TRUE(ScreenIsBlack());
}

TEST_F(RoomDrawTest, GizmosOfAnEmptyRoomDrawNothing) {
    EXPECT_EQ(DrawRoomGizmos(room, screen), 0);
    EXPECT_TRUE(ScreenIsBlack());
}

// A wall drawn alone: its rectangle's position and size are each truncated toward zero, so its
// box fills columns left..right and rows top..bottom, and the pixels just outside stay black.
struct WallCase {
    const char* name;
    Rect wall;
    int left, top, right, bottom;
};

class WallGizmoTest : public RoomDrawTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallGizmoTest, CoversItsTruncatedRectangle) {
    const WallCase& c = GetParam();
    room->wallsLen = 1;
    room->walls[0] = c.wall;
    EXPECT_EQ(DrawRoomGizmos(room, screen), 0);
    EXPECT_EQ(GetRGB(screen, c.left, c.top), BLUE);
    EXPECT_EQ(GetRGB(screen, c.right, c.bottom), BLUE);
    EXPECT_EQ(GetRGB(screen, c.right + 1, c.top), BLACK);
    EXPECT_EQ(GetRGB(screen, c.right + 1, c.bottom), BLACK);
    EXPECT_EQ(GetRGB(screen, c.left, c.bottom + 1), BLACK);
    EXPECT_EQ(GetRGB(screen, c.left - 1, c.top), BLACK);
    EXPECT_EQ(GetRGB(screen, c.left, c.top - 1), BLACK);
}

INSTANTIATE_TEST_SUITE_P(
    Walls, WallGizmoTest,
    ::testing::Values(
        // 92 x 15 from (101, 89): columns 101..192, rows 89..103.
        WallCase{"SizesAreTruncated", Rect{101.0f, 89.0f, 92.6f, 15.8f}, 101, 89, 192, 103},
        // 5 x 5 from (10, 20): columns 10..14, rows 20..24.
        WallCase{"PositionIsTruncatedTowardZero", Rect{10.9f, 20.5f, 5.0f, 5.0f}, 10, 20, 14, 24}),
    [](const ::testing::TestParamInfo<WallCase>& info) { return info.param.name; });

TEST_F(RoomDrawTest, ObjectsCoverWallsAndSlopeCellsCoverBoth) {
    room->slopespr = MakeCornerSheet();
    room->wallsLen = 1;
    room->walls[0] = Rect{10.0f, 10.0f, 40.0f, 40.0f};
    room->interactablesLen = 1;
    room->interactables[0].bbox = Rect{30.0f, 30.0f, 40.0f, 40.0f};
    room->slopesLen = 1;
    room->slopes[0] = Slope{Vec2{40.0f, 40.0f}, SLOPE_TOP_RIGHT};

    EXPECT_EQ(DrawRoomGizmos(room, screen), 0);
    EXPECT_EQ(GetRGB(screen, 15, 15), BLUE);
    EXPECT_EQ(GetRGB(screen, 35, 35), LIGHT_RED); // wall and object overlap
    EXPECT_EQ(GetRGB(screen, 65, 65), LIGHT_RED);
    EXPECT_EQ(GetRGB(screen, 40, 40), CELL_COLOURS[SLOPE_TOP_RIGHT]); // over wall and object
    EXPECT_EQ(GetRGB(screen, 59, 59), CELL_COLOURS[SLOPE_TOP_RIGHT]);
    EXPECT_EQ(GetRGB(screen, 60, 59), LIGHT_RED);
    EXPECT_EQ(GetRGB(screen, 5, 5), BLACK);
}

// Each corner type draws its own column of the sheet, exactly one cell, at the slope's position.
TEST_F(RoomDrawTest, EachCornerDrawsItsOwnCell) {
    room->slopespr = MakeCornerSheet();
    const SlopeType corners[4] = {SLOPE_TOP_LEFT, SLOPE_TOP_RIGHT, SLOPE_BOTTOM_LEFT,
                                  SLOPE_BOTTOM_RIGHT};
    const Vec2 places[4] = {{0.0f, 0.0f}, {100.0f, 50.0f}, {200.7f, 100.2f}, {266.0f, 198.0f}};
    const int drawnX[4] = {0, 100, 200, 266};
    const int drawnY[4] = {0, 50, 100, 198};
    room->slopesLen = 4;
    for (int k = 0; k < 4; k++) {
        room->slopes[k] = Slope{places[k], corners[k]};
    }
    EXPECT_EQ(DrawRoomGizmos(room, screen), 0);
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        const int x = drawnX[k];
        const int y = drawnY[k];
        EXPECT_EQ(GetRGB(screen, x, y), CELL_COLOURS[k]);
        EXPECT_EQ(GetRGB(screen, x + 19, y + 19), CELL_COLOURS[k]);
        EXPECT_EQ(GetRGB(screen, x + 20, y + 19), BLACK);
        EXPECT_EQ(GetRGB(screen, x + 19, y + 20), BLACK);
    }
}

TEST_F(RoomDrawTest, MissingCornerSheetStopsAtTheFirstSlopeAfterWallsAndObjects) {
    room->wallsLen = 1;
    room->walls[0] = Rect{10.0f, 10.0f, 20.0f, 20.0f};
    room->interactablesLen = 1;
    room->interactables[0].bbox = Rect{100.0f, 10.0f, 20.0f, 20.0f};
    room->slopesLen = 1;
    room->slopes[0] = Slope{Vec2{10.0f, 10.0f}, SLOPE_TOP_LEFT};

    EXPECT_NE(DrawRoomGizmos(room, screen), 0);
    EXPECT_EQ(GetRGB(screen, 15, 15), BLUE);
    EXPECT_EQ(GetRGB(screen, 105, 15), LIGHT_RED);
}

// The demo room counts four slopes but writes one: the three zero entries are top-left tiles at
// the origin, each drawn. Half-transparent cells let the pixels show how often a cell was drawn.
TEST_F(RoomDrawTest, DemoRoomDrawsTheTopLeftCellThreeTimesAtTheOrigin) {
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SRCALPHA, 4 * TILE_SIZE, TILE_SIZE, 32,
                                              0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    ASSERT_NE(sheet, nullptr);
    SDL_Rect cell0 = {0, 0, TILE_SIZE, TILE_SIZE};
    SDL_Rect cell3 = {3 * TILE_SIZE, 0, TILE_SIZE, TILE_SIZE};
    SDL_FillRect(sheet, &cell0, SDL_MapRGBA(sheet->format, 255, 0, 0, 128));
    SDL_FillRect(sheet, &cell3, SDL_MapRGBA(sheet->format, 0, 255, 0, 128));
    room->slopespr = sheet;
    FillDemoRoom(room);

    // The same cell blended once, twice and three times over black, for comparison.
    SDL_Surface* layered = MakeSurface32(3 * TILE_SIZE, TILE_SIZE);
    for (int n = 1; n <= 3; n++) {
        for (int k = 0; k < n; k++) {
            SDL_Rect src = cell0;
            SDL_Rect dst = {(Sint16)((n - 1) * TILE_SIZE), 0, 0, 0};
            SDL_BlitSurface(sheet, &src, layered, &dst);
        }
    }
    const Uint32 once = GetRGB(layered, 5, 5);
    const Uint32 thrice = GetRGB(layered, 2 * TILE_SIZE + 5, 5);
    ASSERT_NE(once, thrice);
    ASSERT_NE(GetRGB(layered, TILE_SIZE + 5, 5), thrice);

    EXPECT_EQ(DrawRoomGizmos(room, screen), 0);
    EXPECT_EQ(GetRGB(screen, 5, 5), thrice);
    EXPECT_EQ(GetRGB(screen, 17, 19), thrice);
    // Slope 0 draws the bottom-right cell once at (266, 198): green, blended like the red once.
    EXPECT_EQ(GetRGB(screen, 270, 200), (once >> 8) & 0x00FF00);
    EXPECT_EQ(GetRGB(screen, 285, 217), (once >> 8) & 0x00FF00);
    // Walls and objects of the demo room: the left border and the first object.
    EXPECT_EQ(GetRGB(screen, 20, 100), BLUE);
    EXPECT_EQ(GetRGB(screen, 215, 60), LIGHT_RED);
    SDL_FreeSurface(layered);
}

} // namespace
