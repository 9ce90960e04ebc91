// Drawing a map's layers: tiles with their flips, tileset margins and offsets, larger tiles, tile
// objects by alignment and draw order, repeated image layers, opacity and tint, and how pixels
// meet: exact copies onto clear pixels, the game's blend onto opaque ones. Pictures are written
// by the tests into a scratch folder; every expected pixel is worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "map_pictures.h"
#include "mappictures.h"
#include "maprasterise.h"
#include "mapsurface.h"
#include "scratch_dir.h"
#include "support.h"
#include "utils.h"

namespace {

// Colours of the test tiles, each channel different so that a misplaced pixel shows.
constexpr Uint32 A = 0xFF102030u;
constexpr Uint32 B = 0xFF405060u;
constexpr Uint32 C = 0xFF708090u;
constexpr Uint32 D = 0xFFA0B0C0u;
constexpr Uint32 E = 0xFF11AA22u;
constexpr Uint32 F = 0xFF33BB44u;
constexpr Uint32 G = 0xFF55CC66u;
constexpr Uint32 H = 0xFF77DD88u;
constexpr Uint32 X = 0xFFFF00FFu; // margin and spacing: never drawn
// Alpha 0, so a pixel drawn onto it must arrive exactly as painted, with its own alpha, which lets
// a test see the source before any blend.
constexpr Uint32 CLEAR = 0x00000000u;
// The usual background. It is opaque and its three channels are equal, unlike those of A to H, so
// a pixel that no tile touched is told apart from a drawn one.
constexpr Uint32 GREY = 0xFF5A5A5Au; // (90, 90, 90)

// Pixels are given row by row from the top as 0xAARRGGBB. ASSERT_TRUE needs a void function and
// returns from this helper only: a failed write is recorded, and the calling test still runs its
// next step.
void WritePng(const std::string& path, int w, int h, const std::vector<Uint32>& argb) {
    ASSERT_TRUE(WriteRgbaPng(path, w, h, argb)) << path;
}

// Two 2 x 2 tiles, A B / C D and E F / G H, with a margin of 1 and a spacing of 1.
void WriteSheet(const std::string& path) {
    // Width 7 is margin 1, tile 2, spacing 1, tile 2, margin 1; height 4 is 1 + 2 + 1. Both tiles
    // are ringed by X, so a source rectangle that is off by one pixel in any direction brings
    // magenta into the result.
    WritePng(path, 7, 4, {X, X, X, X, X, X, X, //
                          X, A, B, X, E, F, X, //
                          X, C, D, X, G, H, X, //
                          X, X, X, X, X, X, X});
}

// Describes the picture of WriteSheet and must be kept in step with it. The second tile starts at
// x = margin 1 + (width 2 + spacing 1) = 4, where E stands. With firstGid 10 the two tiles answer
// to gids 10 and 11.
MapTileset SheetTileset(int firstGid) {
    MapTileset ts;
    ts.name = "sheet";
    ts.file = "m.tmx";
    ts.firstGid = firstGid;
    ts.tileWidth = 2;
    ts.tileHeight = 2;
    ts.margin = 1;
    ts.spacing = 1;
    ts.columns = 2;
    ts.tileCount = 2;
    ts.image = "sheet.png";
    ts.imageWidth = 7;
    ts.imageHeight = 4;
    return ts;
}

// Sizes are in cells of 2 x 2 pixels, so Map(3, 1) is drawn as a 6 x 2 picture. Tilesets and
// layers start out empty and each test adds its own. No m.tmx is written: the name only has to
// appear in report lines.
MapDesc Map(int w, int h) {
    MapDesc map;
    map.file = "m.tmx";
    map.width = w;
    map.height = h;
    map.tileWidth = 2;
    map.tileHeight = 2;
    return map;
}

// Gids run row by row from the top left cell, so index 3 on a map 2 cells wide is cell (1, 1). The
// layer copies the map's size, so set width and height before calling this.
MapLayer Tiles(const MapDesc& map, std::vector<Uint32> gids) {
    MapLayer layer;
    layer.kind = MAP_LAYER_TILES;
    layer.name = "tiles";
    layer.width = map.width;
    layer.height = map.height;
    layer.gids = std::move(gids);
    // A short list is filled up with 0, the empty cell, and a longer one is cut, so the layer
    // holds exactly one gid per cell.
    layer.gids.resize((size_t)(map.width * map.height), 0);
    return layer;
}

// The gid may carry flip bits. Which point of the tile x and y mark depends on its tileset's
// alignment; when that is unspecified it is the bottom left corner, so a 2 x 2 object at y 4
// covers rows 2 and 3.
MapObject TileObject(int id, Uint32 gid, float x, float y, int w, int h) {
    MapObject o;
    o.id = id;
    o.gid = gid;
    o.x = x;
    o.y = y;
    o.width = (float)w;
    o.height = (float)h;
    return o;
}

// The order in a test is: write the pictures, build the map, call Draw, compare dst. Pictures are
// read from disk inside Draw, so a file written later has no effect until they are loaded again.
class MapDrawTest : public ScratchDirTest {
  protected:
    // Also runs after tests that never drew, where dst is still null, which SDL_FreeSurface
    // accepts. The base class's TearDown has to be called by hand because this override replaces
    // it.
    void TearDown() override {
        FreeMapPictures(&pictures);
        SDL_FreeSurface(dst);
        ScratchDirTest::TearDown();
    }
    // Loads the pictures and draws the set onto a w x h picture filled with fill.
    void Draw(const MapDesc& map, Uint32 fill, MapLayerSet set = MAP_LAYERS_ALL) {
        // Meant for one call per test: it overwrites dst without freeing an earlier surface. A
        // test that needs a second background frees dst, makes a new one and calls DrawMapLayers
        // itself. The ASSERTs leave only this helper, not the test.
        MapReport report;
        ASSERT_EQ(LoadMapPictures(&map, &pictures, &report), 0);
        // A return of 0 is not enough: a mere remark in the report fails the test too.
        ASSERT_TRUE(report.lines.empty());
        // The surface is exactly as large as the map's cells, so whatever a tile or picture has
        // beyond them must be cut off.
        dst = CreateMapSurface(map.width * map.tileWidth, map.height * map.tileHeight, fill);
        ASSERT_NE(dst, nullptr);
        ASSERT_EQ(DrawMapLayers(&map, &pictures, set, dst), 0);
    }
    // Expects the whole picture, top row first. The sizes are asserted before any indexing, so a
    // wrong row list stops here instead of reading out of range; pixels use EXPECT, so one run
    // lists every pixel that differs.
    void ExpectRows(const std::vector<std::vector<Uint32>>& rows) {
        ASSERT_EQ((int)rows.size(), dst->h);
        for (int y = 0; y < dst->h; y++) {
            ASSERT_EQ((int)rows[(size_t)y].size(), dst->w);
            for (int x = 0; x < dst->w; x++) {
                EXPECT_EQ(GetPixel32(dst, x, y), rows[(size_t)y][(size_t)x])
                    << "pixel (" << x << ", " << y << ")";
            }
        }
    }

    MapPictures pictures;
    // Owned by the fixture. A test that replaces it must free the old surface first, since
    // TearDown frees only the last one.
    SDL_Surface* dst = nullptr;
};

// ---- Flips: diagonal first, then horizontal, then vertical; the hexagonal bit is ignored. ----

struct FlipCase {
    // Put into the high bits of the gid, next to the tile number.
    Uint32 flags;
    Uint32 tl, tr, bl, br; // the cell's pixels
};

class MapFlipTest : public MapDrawTest, public testing::WithParamInterface<FlipCase> {};

TEST_P(MapFlipTest, TilePixelsFollowTheFlagBits) {
    const FlipCase c = GetParam();
    WriteSheet("sheet.png");
    MapDesc map = Map(1, 1);
    map.tilesets.push_back(SheetTileset(1));
    // The number left once the flag bits are taken off is 1, the tile A B / C D; the lookup must
    // not take the flags for part of the gid.
    map.layers.push_back(Tiles(map, {1u | c.flags}));
    Draw(map, GREY);
    ExpectRows({{c.tl, c.tr}, {c.bl, c.br}});
}

// The order matters. Diagonal turns A B / C D into A C / B D, and mirroring that left to right
// gives C A / D B, the sixth case. Mirroring first and then swapping would give B D / A C, which
// belongs to diagonal with vertical. The hexagonal bit is set in three cases and changes none of
// them.
INSTANTIATE_TEST_SUITE_P(
    AllEight, MapFlipTest,
    testing::Values(
        FlipCase{0, A, B, C, D}, FlipCase{MAP_FLIP_HORIZONTAL, B, A, D, C},
        FlipCase{MAP_FLIP_VERTICAL | MAP_FLIP_HEXAGONAL, C, D, A, B},
        FlipCase{MAP_FLIP_HORIZONTAL | MAP_FLIP_VERTICAL, D, C, B, A},
        FlipCase{MAP_FLIP_DIAGONAL, A, C, B, D},
        FlipCase{MAP_FLIP_DIAGONAL | MAP_FLIP_HORIZONTAL | MAP_FLIP_HEXAGONAL, C, A, D, B},
        FlipCase{MAP_FLIP_DIAGONAL | MAP_FLIP_VERTICAL, B, D, A, C},
        FlipCase{MAP_FLIP_DIAGONAL | MAP_FLIP_HORIZONTAL | MAP_FLIP_VERTICAL | MAP_FLIP_HEXAGONAL,
                 D, B, C, A}));

// ---- Placement ----

TEST_F(MapDrawTest, MarginSpacingAndSecondTilesetChooseTheTile) {
    WriteSheet("sheet.png");
    MapDesc map = Map(3, 1);
    map.tilesets.push_back(SheetTileset(1));
    MapTileset second = SheetTileset(10);
    second.name = "second";
    map.tilesets.push_back(second);
    // Gid 2 is the first tileset's second tile, 2 - 1 = 1. Gid 10 belongs to the second tileset,
    // as its local tile 0. Gid 0 draws nothing, so the last cell stays grey.
    map.layers.push_back(Tiles(map, {2, 10, 0}));
    Draw(map, GREY);
    ExpectRows({{E, F, A, B, GREY, GREY}, {G, H, C, D, GREY, GREY}});
}

TEST_F(MapDrawTest, LayerOffsetsMoveTilesAndRoundHalvesUp) {
    WriteSheet("sheet.png");
    MapDesc map = Map(2, 2);
    map.tilesets.push_back(SheetTileset(1));
    MapLayer layer = Tiles(map, {1, 0, 0, 2});
    // The two tiles fall on x 0.5 and 2.5, which must become 1 and 3. Rounding halves to the
    // nearest even number would give 0 and 2, so both cells are needed to tell the rules apart.
    layer.offsetX = 0.5f; // 1 pixel right
    layer.offsetY = -1.0f;
    map.layers.push_back(layer);
    Draw(map, GREY);
    // Tile 1 from (1, -1): only its bottom row shows; tile 2 from (3, 1), cut at the right edge.
    ExpectRows({{GREY, C, D, GREY},
                {GREY, GREY, GREY, E},
                {GREY, GREY, GREY, G},
                {GREY, GREY, GREY, GREY}});
}

TEST_F(MapDrawTest, LargerTileStandsOnItsCellsBottomLeftWithTheTilesetOffset) {
    // A 3 x 3 tile of nine colours, on 2 x 2 cells.
    std::vector<Uint32> big;
    // Pixel k has k + 1 times 0x10 in each channel: 0xFF101010 for the first, 0xFF909090 for the
    // ninth. None equals GREY, so each place in the tile can be recognised.
    for (Uint32 k = 0; k < 9; k++) {
        big.push_back(0xFF000000u | (k + 1) * 0x101010u);
    }
    WritePng("big.png", 3, 3, big);
    MapDesc map = Map(3, 3);
    MapTileset ts;
    ts.name = "big";
    ts.file = "m.tmx";
    ts.firstGid = 1;
    ts.tileWidth = 3;
    ts.tileHeight = 3;
    ts.columns = 1;
    ts.tileCount = 1;
    ts.image = "big.png";
    ts.offsetX = 1;
    ts.offsetY = 0;
    map.tilesets.push_back(ts);
    map.layers.push_back(Tiles(map, {0, 0, 0, 1, 0, 0, 0, 0, 0})); // cell (0, 1)
    Draw(map, GREY);
    // Cell (0, 1) ends at y 4: the tile covers y 1 to 3, x 0 to 2, moved 1 right.
    const Uint32 g = GREY;
    ExpectRows({{g, g, g, g, g, g},
                {g, big[0], big[1], big[2], g, g},
                {g, big[3], big[4], big[5], g, g},
                {g, big[6], big[7], big[8], g, g},
                {g, g, g, g, g, g},
                {g, g, g, g, g, g}});
}

TEST_F(MapDrawTest, ImageCollectionTileStandsOnItsCellsBottomLeft) {
    WritePng("one.png", 1, 3, {A, B, C});
    MapDesc map = Map(2, 2);
    MapTileset ts;
    ts.name = "collection";
    ts.file = "m.tmx";
    ts.firstGid = 1;
    ts.tileWidth = 1;
    ts.tileHeight = 3;
    // No columns and no picture on the tileset itself: the picture hangs on the tile instead.
    ts.columns = 0;
    ts.tileCount = 1;
    MapTile tile;
    // The id is 4 although the tileset holds a single tile, so the tile has to be found by its id.
    // Taking the id as a position in the list, or checking it against tileCount, would lose it.
    tile.id = 4;
    tile.image = "one.png";
    tile.imageWidth = 1;
    tile.imageHeight = 3;
    ts.tiles.push_back(tile);
    map.tilesets.push_back(ts);
    // Cell (1, 1) starts at x 2 and ends at y 4, so the 1 x 3 picture covers x 2 and y 1 to 3,
    // rising one row above its cell.
    map.layers.push_back(Tiles(map, {0, 0, 0, 5})); // local id 4 in cell (1, 1)
    Draw(map, GREY);
    const Uint32 g = GREY;
    ExpectRows({{g, g, g, g}, {g, g, A, g}, {g, g, B, g}, {g, g, C, g}});
}

// Where tiles larger than their cells overlap, the cell drawn last shows: pixel (2, 1) lies in the
// 3 x 3 tiles of all four 2 x 2 cells, at tile pixel 8 of cell (0, 0), 6 of (1, 0), 2 of (0, 1)
// and 0 of (1, 1).
struct RenderOrderCase {
    MapRenderOrder order;
    int shown; // tile pixel at (2, 1)
};

class MapRenderOrderTest : public MapDrawTest,
                           public testing::WithParamInterface<RenderOrderCase> {};

// One pixel is enough, because all four tiles cover it and each shows a different tile pixel
// there. For cell (0, 0) the tile spans x 0 to 2 and y -1 to 1, so (2, 1) is its column 2, row 2:
// 2 * 3 + 2 = 8.
TEST_P(MapRenderOrderTest, LastCellDrawnShows) {
    std::vector<Uint32> big;
    for (Uint32 k = 0; k < 9; k++) {
        big.push_back(0xFF000000u | (k + 1) * 0x101010u);
    }
    WritePng("big.png", 3, 3, big);
    MapDesc map = Map(2, 2);
    map.renderOrder = GetParam().order;
    MapTileset ts;
    ts.name = "big";
    ts.file = "m.tmx";
    ts.firstGid = 1;
    ts.tileWidth = 3;
    ts.tileHeight = 3;
    ts.columns = 1;
    ts.tileCount = 1;
    ts.image = "big.png";
    map.tilesets.push_back(ts);
    map.layers.push_back(Tiles(map, {1, 1, 1, 1}));
    Draw(map, GREY);
    EXPECT_EQ(GetPixel32(dst, 2, 1), big[(size_t)GetParam().shown]);
}

// The last cell drawn is (1, 1) for right-down, (1, 0) for right-up, (0, 1) for left-down and (0,
// 0) for left-up, which gives tile pixels 0, 6, 2 and 8.
INSTANTIATE_TEST_SUITE_P(FourOrders, MapRenderOrderTest,
                         testing::Values(RenderOrderCase{MAP_RENDER_RIGHT_DOWN, 0},
                                         RenderOrderCase{MAP_RENDER_RIGHT_UP, 6},
                                         RenderOrderCase{MAP_RENDER_LEFT_DOWN, 2},
                                         RenderOrderCase{MAP_RENDER_LEFT_UP, 8}));

// ---- Tile objects ----

struct AlignCase {
    MapAlignment alignment;
    int left, top; // where a 2 x 2 tile lands for an object at (4, 4)
};

class MapAlignTest : public MapDrawTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(MapAlignTest, TileObjectStandsWhereItsTilesetAlignsIt) {
    const AlignCase c = GetParam();
    WriteSheet("sheet.png");
    MapDesc map = Map(4, 4);
    MapTileset ts = SheetTileset(1);
    ts.alignment = c.alignment;
    map.tilesets.push_back(ts);
    MapLayer layer;
    layer.kind = MAP_LAYER_OBJECTS;
    layer.objects.push_back(TileObject(1, 1, 4.0f, 4.0f, 2, 2));
    map.layers.push_back(layer);
    Draw(map, GREY);
    // Two opposite corners fix the tile's place, and the grey neighbours to the left and above
    // show that nothing spilled over. Landings lie between 2 and 4, so all four reads stay inside
    // the 8 x 8 picture.
    EXPECT_EQ(GetPixel32(dst, c.left, c.top), A);
    EXPECT_EQ(GetPixel32(dst, c.left + 1, c.top + 1), D);
    EXPECT_EQ(GetPixel32(dst, c.left - 1, c.top), GREY);
    EXPECT_EQ(GetPixel32(dst, c.left, c.top - 1), GREY);
}

// Each direction takes off none, half or all of the tile's size: center gives 4 - 2 / 2 = 3 both
// ways, bottom right 4 - 2 = 2 both ways. Unspecified has to land like bottom left on this map.
INSTANTIATE_TEST_SUITE_P(
    EveryAlignment, MapAlignTest,
    testing::Values(AlignCase{MAP_ALIGN_UNSPECIFIED, 4, 2}, AlignCase{MAP_ALIGN_BOTTOM_LEFT, 4, 2},
                    AlignCase{MAP_ALIGN_TOP_LEFT, 4, 4}, AlignCase{MAP_ALIGN_TOP, 3, 4},
                    AlignCase{MAP_ALIGN_TOP_RIGHT, 2, 4}, AlignCase{MAP_ALIGN_LEFT, 4, 3},
                    AlignCase{MAP_ALIGN_CENTER, 3, 3}, AlignCase{MAP_ALIGN_RIGHT, 2, 3},
                    AlignCase{MAP_ALIGN_BOTTOM, 3, 2}, AlignCase{MAP_ALIGN_BOTTOM_RIGHT, 2, 2}));

TEST_F(MapDrawTest, FlippedTileObjectOnAFractionalPosition) {
    WriteSheet("sheet.png");
    MapDesc map = Map(2, 2);
    map.tilesets.push_back(SheetTileset(1));
    MapLayer layer;
    layer.kind = MAP_LAYER_OBJECTS;
    // Bottom-left at (0.5, 3.5): the tile's top-left (0.5, 1.5) lands on (1, 2).
    layer.objects.push_back(TileObject(1, 1u | MAP_FLIP_HORIZONTAL, 0.5f, 3.5f, 2, 2));
    map.layers.push_back(layer);
    Draw(map, GREY);
    const Uint32 g = GREY;
    // The flip mirrors the tile within its own rectangle; it does not move the rectangle.
    ExpectRows({{g, g, g, g}, {g, g, g, g}, {g, B, A, g}, {g, D, C, g}});
}

struct OrderCase {
    MapDrawOrder order;
    float firstY, secondY; // tile 1 (A B / C D) then tile 2 (E F / G H), both at x 0
    Uint32 top;            // what shows where they overlap, at (0, 2)
};

class MapDrawOrderTest : public MapDrawTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(MapDrawOrderTest, OverlappingTileObjects) {
    const OrderCase c = GetParam();
    WriteSheet("sheet.png");
    MapDesc map = Map(2, 3);
    map.tilesets.push_back(SheetTileset(1));
    MapLayer layer;
    layer.kind = MAP_LAYER_OBJECTS;
    layer.drawOrder = c.order;
    layer.objects.push_back(TileObject(1, 1, 0.0f, c.firstY, 2, 2));
    layer.objects.push_back(TileObject(2, 2, 0.0f, c.secondY, 2, 2));
    map.layers.push_back(layer);
    Draw(map, GREY);
    // Row 2 is covered by both tiles in each case, and A, C, E and G tell both which tile won and
    // which of its rows is showing. The first two cases use the same positions, so only the draw
    // order can change their result.
    EXPECT_EQ(GetPixel32(dst, 0, 2), c.top);
}

// y 4 puts the tile on rows 2-3, y 3 on rows 1-2: at row 2, A from y 4, C from y 3; E, G.
INSTANTIATE_TEST_SUITE_P(
    TopdownAndIndex, MapDrawOrderTest,
    testing::Values(OrderCase{MAP_DRAW_TOPDOWN, 4.0f, 3.0f, A}, // sorted: the y-3 one first
                    OrderCase{MAP_DRAW_INDEX, 4.0f, 3.0f, G},   // file order: tile 2 last
                    OrderCase{MAP_DRAW_TOPDOWN, 3.0f, 4.0f, E},
                    OrderCase{MAP_DRAW_TOPDOWN, 4.0f, 4.0f, E})); // a tie keeps file order

// ---- Image layers ----

struct RepeatCase {
    bool repeatX, repeatY;
    std::vector<std::vector<Uint32>> rows;
};

class MapRepeatTest : public MapDrawTest, public testing::WithParamInterface<RepeatCase> {};

TEST_P(MapRepeatTest, ImageLayerFromItsOffset) {
    const RepeatCase& c = GetParam();
    // Here the letters are single pixels of a 3 x 2 picture, A B C over D E F, not the tiles of
    // the sheet.
    WritePng("strip.png", 3, 2, {A, B, C, D, E, F});
    MapDesc map = Map(3, 2); // 6 x 4 pixels
    MapLayer layer;
    layer.kind = MAP_LAYER_IMAGE;
    layer.name = "strip";
    layer.image = "strip.png";
    // The picture starts one pixel in from the top left, so repeating has to fill backwards as
    // well as forwards. With a width of 3, x 0 shows column (0 - 1) mod 3 = 2, which is C; with a
    // height of 2, y 0 shows row 1, D E F.
    layer.offsetX = 1.0f;
    layer.offsetY = 1.0f;
    layer.repeatX = c.repeatX;
    layer.repeatY = c.repeatY;
    map.layers.push_back(layer);
    Draw(map, GREY);
    ExpectRows(c.rows);
}

// At namespace scope because the case tables below stand outside any test, where a local shorthand
// is out of reach.
constexpr Uint32 g_ = GREY;
INSTANTIATE_TEST_SUITE_P(Axes, MapRepeatTest,
                         testing::Values(RepeatCase{false,
                                                    false,
                                                    {{g_, g_, g_, g_, g_, g_},
                                                     {g_, A, B, C, g_, g_},
                                                     {g_, D, E, F, g_, g_},
                                                     {g_, g_, g_, g_, g_, g_}}},
                                         RepeatCase{true,
                                                    false,
                                                    {{g_, g_, g_, g_, g_, g_},
                                                     {C, A, B, C, A, B},
                                                     {F, D, E, F, D, E},
                                                     {g_, g_, g_, g_, g_, g_}}},
                                         RepeatCase{false,
                                                    true,
                                                    {{g_, D, E, F, g_, g_},
                                                     {g_, A, B, C, g_, g_},
                                                     {g_, D, E, F, g_, g_},
                                                     {g_, A, B, C, g_, g_}}},
                                         RepeatCase{true,
                                                    true,
                                                    {{F, D, E, F, D, E},
                                                     {C, A, B, C, A, B},
                                                     {F, D, E, F, D, E},
                                                     {C, A, B, C, A, B}}}));

// ---- How pixels meet ----

TEST_F(MapDrawTest, TranslucentPixelsUseTheGameBlendOnOpaqueAndAreCopiedOntoClear) {
    // (200, 100, 50) at alpha 128 over (90, 90, 90): 90 + (110 * 128 >> 8) = 145,
    // 90 + (10 * 128 >> 8) = 95, 90 + (-40 * 128 >> 8) = 70, as Tiled draws it too.
    WritePng("half.png", 1, 1, {0x80C86432u});
    MapDesc map = Map(1, 1);
    map.tileWidth = 1;
    map.tileHeight = 1;
    MapLayer layer;
    layer.kind = MAP_LAYER_IMAGE;
    layer.image = "half.png";
    map.layers.push_back(layer);
    Draw(map, GREY);
    // 145, 95 and 70 are 0x91, 0x5F and 0x46. The alpha stays 0xFF: an opaque background remains
    // opaque.
    EXPECT_EQ(GetPixel32(dst, 0, 0), 0xFF915F46u);
    SDL_FreeSurface(dst);
    dst = CreateMapSurface(1, 1, CLEAR);
    ASSERT_EQ(DrawMapLayers(&map, &pictures, MAP_LAYERS_ALL, dst), 0);
    // Colour and alpha come through unchanged. Blending toward the clear pixel's black would have
    // darkened the colour.
    EXPECT_EQ(GetPixel32(dst, 0, 0), 0x80C86432u);
    // Red at half over blue at half, the usual "over": alpha 128 + 128 * 127 / 255 = 192,
    // red 255 * 32640 / 48896 = 170, blue 255 * 16256 / 48896 = 85.
    WritePng("half.png", 1, 1, {0x80FF0000u});
    // The decoded picture is held in memory, so rewriting half.png changes nothing until the old
    // pictures are freed and loaded again.
    FreeMapPictures(&pictures);
    MapReport report;
    ASSERT_EQ(LoadMapPictures(&map, &pictures, &report), 0);
    SDL_FreeSurface(dst);
    dst = CreateMapSurface(1, 1, 0x800000FFu);
    ASSERT_EQ(DrawMapLayers(&map, &pictures, MAP_LAYERS_ALL, dst), 0);
    // 192, 170, 0 and 85 are 0xC0, 0xAA, 0x00 and 0x55. Neither exact copy nor the blend onto
    // opaque pixels gives this, so the half clear background needs its own sum.
    EXPECT_EQ(GetPixel32(dst, 0, 0), 0xC0AA0055u);
}

// The result onto clear shows the source after opacity and tint, before any blend; the one on grey
// adds the blend to it.
struct PaintCase {
    Uint32 source;
    float opacity;
    Uint32 tint;
    Uint32 onGrey;  // drawn over GREY
    Uint32 onClear; // the same onto a clear picture
};

class MapPaintTest : public MapDrawTest, public testing::WithParamInterface<PaintCase> {};

TEST_P(MapPaintTest, OpacityAndTint) {
    const PaintCase c = GetParam();
    WritePng("p.png", 1, 1, {c.source});
    MapDesc map = Map(1, 1);
    map.tileWidth = 1;
    map.tileHeight = 1;
    MapLayer layer;
    layer.kind = MAP_LAYER_IMAGE;
    layer.image = "p.png";
    layer.opacity = c.opacity;
    layer.tint = c.tint;
    map.layers.push_back(layer);
    Draw(map, GREY);
    EXPECT_EQ(GetPixel32(dst, 0, 0), c.onGrey);
    // The second draw uses the same loaded pictures, so the first must not have changed them. If
    // the tint were written into the picture, a green of 50 from tint 0x80 would come out near 25
    // here.
    SDL_FreeSurface(dst);
    dst = CreateMapSurface(1, 1, CLEAR);
    ASSERT_EQ(DrawMapLayers(&map, &pictures, MAP_LAYERS_ALL, dst), 0);
    EXPECT_EQ(GetPixel32(dst, 0, 0), c.onClear);
}

// (200, 100, 50) opaque: tint multiplies, green 100 * 128 / 255 = 50, blue 50 * 64 / 255 = 13
// (rounded). Opacity 0.5 makes alpha 128: red 90 + (110 * 128 >> 8) = 145, green 95, blue 70.
// The tint's own alpha acts as opacity: 0x80 with full opacity gives alpha 128 as well.
// The same colour at alpha 128 is taken toward white before the tint, as Tiled tints: red
// 255 * (200 * 128 + 255 * 127) / 65025 = 227, green 128 * (100 * 128 + 32385) / 65025 = 89,
// blue 64 * (50 * 128 + 32385) / 65025 = 38; over grey 90 + (137 * 128 >> 8) = 158,
// 90 + (-1 * 128 >> 8) = 89, 90 + (-52 * 128 >> 8) = 64.
constexpr Uint32 RGB_SOURCE = 0xFFC86432u;
// Opacity 0.5 gives 255 * 0.5 = 127.5, rounded to 128, the 0x80 seen in the results onto clear.
// Opacity 0 must leave both backgrounds exactly as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapPaintTest,
    testing::Values(PaintCase{RGB_SOURCE, 1.0f, 0xFFFFFFFFu, 0xFFC86432u, 0xFFC86432u},
                    PaintCase{RGB_SOURCE, 1.0f, 0xFFFF8040u, 0xFFC8320Du, 0xFFC8320Du},
                    PaintCase{RGB_SOURCE, 0.5f, 0xFFFFFFFFu, 0xFF915F46u, 0x80C86432u},
                    PaintCase{RGB_SOURCE, 1.0f, 0x80FFFFFFu, 0xFF915F46u, 0x80C86432u},
                    PaintCase{RGB_SOURCE, 0.0f, 0xFFFFFFFFu, GREY, CLEAR},
                    PaintCase{0x80C86432u, 1.0f, 0xFFFF8040u, 0xFF9E5940u, 0x80E35926u}));

// ---- Which layers ----

TEST_F(MapDrawTest, HiddenLayersAreNotDrawnAndSetsSplitByAbove) {
    WriteSheet("sheet.png");
    MapDesc map = Map(3, 1);
    map.tilesets.push_back(SheetTileset(1));
    MapLayer under = Tiles(map, {1, 0, 0});
    MapLayer over = Tiles(map, {0, 2, 0});
    over.above = true;
    // Its tile would land in the third cell, which the other two layers leave empty, so drawing it
    // by mistake shows in each comparison below.
    MapLayer hidden = Tiles(map, {0, 0, 1});
    hidden.visible = false;
    map.layers = {under, over, hidden};
    const Uint32 g = GREY;
    Draw(map, GREY, MAP_LAYERS_UNDER);
    ExpectRows({{A, B, g, g, g, g}, {C, D, g, g, g, g}});
    // Wipes the first result, so that the next comparison sees only what the second set draws. The
    // pitch counts bytes, hence the division by 4 to step in Uint32 pixels.
    for (int x = 0; x < 6; x++) {
        for (int y = 0; y < 2; y++) {
            ((Uint32*)dst->pixels)[y * dst->pitch / 4 + x] = CLEAR;
        }
    }
    ASSERT_EQ(DrawMapLayers(&map, &pictures, MAP_LAYERS_OVER, dst), 0);
    ExpectRows({{CLEAR, CLEAR, E, F, CLEAR, CLEAR}, {CLEAR, CLEAR, G, H, CLEAR, CLEAR}});
    // Drawn on top of the previous result: the opaque tiles of the upper layer land on themselves,
    // and the lower layer's tile joins them.
    ASSERT_EQ(DrawMapLayers(&map, &pictures, MAP_LAYERS_ALL, dst), 0);
    ExpectRows({{A, B, E, F, CLEAR, CLEAR}, {C, D, G, H, CLEAR, CLEAR}});
}

// ---- Pictures ----

TEST_F(MapDrawTest, MissingAndDamagedPicturesAreNamed) {
    FILE* f = fopen("bad.png", "wb");
    ASSERT_NE(f, nullptr);
    fputs("not a picture", f);
    fclose(f);
    MapDesc map = Map(1, 1);
    MapTileset ts = SheetTileset(1);
    // This file is never written, so one picture is missing and the other, bad.png, is there but
    // cannot be decoded.
    ts.image = "gone.png";
    map.tilesets.push_back(ts);
    MapLayer layer;
    layer.kind = MAP_LAYER_IMAGE;
    layer.name = "sky";
    layer.image = "bad.png";
    map.layers.push_back(layer);
    MapReport report;
    // Loading goes on after the first failure, so both pictures are named in one run. The return
    // value only says that something failed; the count is in report.errors.
    EXPECT_EQ(LoadMapPictures(&map, &pictures, &report), 1);
    ASSERT_EQ(report.lines.size(), 2u);
    EXPECT_EQ(report.errors, 2);
    // rfind with position 0 matches only at the start, so this compares the beginning of the line
    // and leaves the reason after the last colon open. The next line is compared whole.
    EXPECT_EQ(
        report.lines[0].rfind("m.tmx: tileset \"sheet\": cannot read picture \"gone.png\": ", 0),
        0u)
        << report.lines[0];
    EXPECT_EQ(report.lines[1],
              "m.tmx: layer \"sky\": cannot read picture \"bad.png\": STBIMG_Load_RW(): Couldn't "
              "get image info: unknown image type!");
    // After a failure no tileset entries are left behind for a caller to draw from.
    EXPECT_TRUE(pictures.tilesets.empty());
}

TEST(MapPictureLayout, DecodedWithoutAVideoModeInLoadImagesLayout) {
    // --check decodes before any window exists; cases before this one in the process may have
    // opened one.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ASSERT_EQ(SDL_GetVideoSurface(), nullptr);
    SDL_Surface* s = DecodeMapPicture(TestDataPath("pngsuite/basn6a08.png").c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format->BytesPerPixel, 4);
    // The masks spell 0xAARRGGBB, the same layout as the colour constants above.
    EXPECT_EQ(s->format->Amask, 0xFF000000u);
    EXPECT_EQ(s->format->Rmask, 0x00FF0000u);
    EXPECT_EQ(s->format->Gmask, 0x0000FF00u);
    EXPECT_EQ(s->format->Bmask, 0x000000FFu);
    // Of these three flags just the alpha one may be set: a colour key or run-length encoding
    // would make the surface blit differently.
    EXPECT_EQ(s->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCEL), (Uint32)SDL_SRCALPHA);
    SDL_FreeSurface(s);
}

TEST_F(MapDrawTest, PicturesMatchLoadImagesAndTakeTheRenderersBlend) {
    const std::string path = TestDataPath("pngsuite/basn6a08.png");
    SDL_Surface* mine = DecodeMapPicture(path.c_str());
    SDL_Surface* theirs = LoadImage(path.c_str());
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(mine->w, theirs->w);
    // The layouts are compared before the pixels, so a swapped channel is reported as such and not
    // only as wrong colours.
    EXPECT_EQ(mine->format->Rmask, theirs->format->Rmask);
    EXPECT_EQ(mine->format->Amask, theirs->format->Amask);
    for (int y = 0; y < mine->h; y++) {
        for (int x = 0; x < mine->w; x++) {
            // ASSERT here, unlike in ExpectRows: the first differing pixel ends the test, because
            // a wrong decode would otherwise report nearly the whole picture.
            ASSERT_EQ(GetPixel32(mine, x, y), GetPixel32(theirs, x, y)) << x << ", " << y;
        }
    }
    EXPECT_TRUE(IsOwnAlphaBlit(mine, SDL_GetVideoSurface()));
    SDL_FreeSurface(mine);
    SDL_FreeSurface(theirs);
}

} // namespace
