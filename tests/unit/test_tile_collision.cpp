// Collision drawn in a tileset: the shapes of Tiled's collision editor act wherever a tile layer
// places their tile. Each flip's shapes and slope corners, the merging of walls, the room's limit
// after merging, the refusals with their exact lines, and the shapes read from Tiled's own files
// (as Tiled 1.8.2 writes them, in .tsx and .tsj).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mapfile.h"
#include "roombuild.h"
#include "worldroom.h"
#include "scratch_dir.h"

// Walls compare and print by value; found by argument lookup, so beside Rect.
static bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

static std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

namespace {

// Tile ids of the test tileset "walls" (sets/walls.tsx, 20 x 20 tiles, first gid 1).
enum {
    BLOCK = 0,    // a wall over the whole tile
    TOP_HALF = 1, // a wall over its top half
    SHAPES = 2,   // a rectangle near the top-left corner and a bottom-left triangle
    RAMP = 3,     // a bottom-right triangle
};

MapObject RectShape(float x, float y, float w, float h) {
    MapObject o;
    o.shape = MAP_SHAPE_RECTANGLE;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    return o;
}

MapObject Polygon(float x, float y, std::vector<float> points) {
    MapObject o;
    o.shape = MAP_SHAPE_POLYGON;
    o.x = x;
    o.y = y;
    o.points = std::move(points);
    return o;
}

MapTile TileWith(int id, std::vector<MapObject> shapes) {
    MapTile t;
    t.id = id;
    t.collision = std::move(shapes);
    return t;
}

// A 12 x 10 map of 20-pixel cells with the tileset and one tile layer "tiles", empty.
MapDesc TileMap() {
    MapDesc map;
    map.file = "m.tmx";
    map.width = 12;
    map.height = 10;
    map.tileWidth = 20;
    map.tileHeight = 20;
    MapTileset ts;
    ts.name = "walls";
    ts.file = "sets/walls.tsx";
    ts.firstGid = 1;
    ts.tileWidth = 20;
    ts.tileHeight = 20;
    ts.columns = 4;
    ts.tileCount = 8;
    ts.tiles = {TileWith(BLOCK, {RectShape(0, 0, 20, 20)}),
                TileWith(TOP_HALF, {RectShape(0, 0, 20, 10)}),
                TileWith(SHAPES, {RectShape(2, 3, 6, 10), Polygon(0, 0, {0, 0, 0, 20, 20, 20})}),
                TileWith(RAMP, {Polygon(20, 0, {0, 0, 0, 20, -20, 20})})};
    map.tilesets.push_back(ts);
    MapLayer layer;
    layer.kind = MAP_LAYER_TILES;
    layer.name = "tiles";
    layer.width = 12;
    layer.height = 10;
    layer.gids.assign(120, 0u);
    map.layers.push_back(layer);
    return map;
}

void Put(MapDesc* map, int cx, int cy, Uint32 gid, size_t layer = 0) {
    map->layers[layer].gids[(size_t)cy * 12 + (size_t)cx] = gid;
}

struct Built {
    std::unique_ptr<WorldRoom> world{new WorldRoom()};
    Room* room = &world->room;
    std::vector<DoorLead> doors;
    MapReport report;
    int result = -1;
};

Built Build(const MapDesc& map) {
    Built b;
    b.result = BuildMapRoom(&map, b.world.get(), 0, &b.doors, &b.report);
    return b;
}

std::vector<Rect> Walls(const Room& room) {
    return std::vector<Rect>(room.walls, room.walls + room.wallsLen);
}

// ---- Every flip combination -------------------------------------------------------------------

// Tile SHAPES at cell (1, 1), whose top-left corner is (20, 20). Its rectangle spans x 2..8 and
// y 3..13 of the tile, its triangle has the right angle at the bottom-left corner. The diagonal
// flip swaps x and y, then the horizontal flip takes x to 20 - x, then the vertical flip y to
// 20 - y. The fourth flag bit (hexagonal) changes nothing.
struct FlipCase {
    const char* name;
    Uint32 flags;
    Rect wall;
    SlopeType corner;
};

class TileCollisionFlip : public testing::TestWithParam<FlipCase> {};

TEST_P(TileCollisionFlip, ShapesAndCornerFollowTheTile) {
    const FlipCase& c = GetParam();
    MapDesc map = TileMap();
    Put(&map, 1, 1, (1u + SHAPES) | c.flags);
    Built b = Build(map);
    ASSERT_EQ(b.result, 0);
    EXPECT_TRUE(b.report.lines.empty());
    ASSERT_EQ(b.room->wallsLen, 1);
    EXPECT_EQ(b.room->walls[0], c.wall);
    ASSERT_EQ(b.room->slopesLen, 1);
    EXPECT_EQ(b.room->slopes[0].pos.x, 20.0f);
    EXPECT_EQ(b.room->slopes[0].pos.y, 20.0f);
    EXPECT_EQ(b.room->slopes[0].corner, c.corner);
}

constexpr Uint32 H = MAP_FLIP_HORIZONTAL;
constexpr Uint32 V = MAP_FLIP_VERTICAL;
constexpr Uint32 D = MAP_FLIP_DIAGONAL;

INSTANTIATE_TEST_SUITE_P(
    EveryFlip, TileCollisionFlip,
    testing::Values(FlipCase{"None", 0, {22, 23, 6, 10}, SLOPE_BOTTOM_LEFT},
                    FlipCase{"Horizontal", H, {32, 23, 6, 10}, SLOPE_BOTTOM_RIGHT},
                    FlipCase{"Vertical", V, {22, 27, 6, 10}, SLOPE_TOP_LEFT},
                    FlipCase{"Both", H | V, {32, 27, 6, 10}, SLOPE_TOP_RIGHT},
                    FlipCase{"Diagonal", D, {23, 22, 10, 6}, SLOPE_TOP_RIGHT},
                    FlipCase{"DiagonalHorizontal", D | H, {27, 22, 10, 6}, SLOPE_TOP_LEFT},
                    FlipCase{"DiagonalVertical", D | V, {23, 32, 10, 6}, SLOPE_BOTTOM_RIGHT},
                    FlipCase{"All", D | H | V, {27, 32, 10, 6}, SLOPE_BOTTOM_LEFT},
                    FlipCase{"HexagonalBitIgnored",
                             MAP_FLIP_HEXAGONAL | H,
                             {32, 23, 6, 10},
                             SLOPE_BOTTOM_RIGHT}),
    [](const testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

// A triangle written with its points anywhere around the object's position: the RAMP tile's
// object stands at (20, 0) and its points go left from there.
TEST(TileCollision, TrianglePointsAreRelativeToTheirObject) {
    MapDesc map = TileMap();
    Put(&map, 3, 2, 1u + RAMP);
    Built b = Build(map);
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(b.room->slopesLen, 1);
    EXPECT_EQ(b.room->slopes[0].pos.x, 60.0f);
    EXPECT_EQ(b.room->slopes[0].pos.y, 40.0f);
    EXPECT_EQ(b.room->slopes[0].corner, SLOPE_BOTTOM_RIGHT);
}

// ---- Where a tile stands ----------------------------------------------------------------------

// As the tile is drawn: the layer's offset rounded to whole pixels, the tileset's offset, and a
// tile taller than its cell standing on the cell's bottom-left corner.
TEST(TileCollision, OffsetsAndLargerTilesMoveTheShapes) {
    MapDesc map = TileMap();
    map.tilesets[0].offsetX = 3;
    map.tilesets[0].offsetY = -4;
    map.layers[0].offsetX = 5.4f;
    map.layers[0].offsetY = 0.6f;
    Put(&map, 2, 1, 1u + TOP_HALF);
    MapTileset tall;
    tall.name = "tall";
    tall.file = "m.tmx";
    tall.firstGid = 9;
    tall.columns = 0; // an image collection
    tall.tileCount = 1;
    MapTile lamp = TileWith(0, {RectShape(5, 0, 10, 40)});
    lamp.imageWidth = 20;
    lamp.imageHeight = 40;
    tall.tiles = {lamp};
    map.tilesets.push_back(tall);
    Put(&map, 6, 3, 9u);
    Built b = Build(map);
    ASSERT_EQ(b.result, 0);
    // (40 + 3 + 5, 20 - 4 + 1); the lamp's top at 4 * 20 - 40 + 1, its x at 120 + 5 + 5.
    EXPECT_EQ(Walls(*b.room), (std::vector<Rect>{{48, 17, 20, 10}, {130, 41, 10, 40}}));
}

// Hidden layers act; tile objects' shapes do not, class or none.
TEST(TileCollision, HiddenLayersActTileObjectsDoNot) {
    MapDesc map = TileMap();
    map.layers[0].visible = false;
    Put(&map, 0, 0, 1u + BLOCK);
    MapLayer objects;
    objects.kind = MAP_LAYER_OBJECTS;
    objects.name = "objects";
    MapObject tileObject = RectShape(100, 100, 20, 20);
    tileObject.id = 3;
    tileObject.gid = 1u + BLOCK;
    objects.objects = {tileObject};
    map.layers.push_back(objects);
    Built b = Build(map);
    ASSERT_EQ(b.result, 0);
    EXPECT_EQ(Walls(*b.room), (std::vector<Rect>{{0, 0, 20, 20}}));
    EXPECT_EQ(b.room->slopesLen, 0);
}

// ---- Merging ----------------------------------------------------------------------------------

struct Cell {
    int x;
    int y;
    int tile;
};

struct MergeCase {
    const char* name;
    std::vector<Cell> cells;
    std::vector<Rect> walls; // in the room's order
};

class TileCollisionMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(TileCollisionMerge, RowsThenColumnsThenRowByRow) {
    const MergeCase& c = GetParam();
    MapDesc map = TileMap();
    for (const Cell& cell : c.cells) {
        Put(&map, cell.x, cell.y, 1u + (Uint32)cell.tile);
    }
    Built b = Build(map);
    ASSERT_EQ(b.result, 0);
    EXPECT_EQ(Walls(*b.room), c.walls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TileCollisionMerge,
    testing::Values(
        MergeCase{"Row", {{3, 2, BLOCK}, {1, 2, BLOCK}, {2, 2, BLOCK}}, {{20, 40, 60, 20}}},
        MergeCase{"Column", {{1, 1, BLOCK}, {1, 2, BLOCK}, {1, 3, BLOCK}}, {{20, 20, 20, 60}}},
        MergeCase{"Square",
                  {{1, 1, BLOCK}, {2, 1, BLOCK}, {1, 2, BLOCK}, {2, 2, BLOCK}},
                  {{20, 20, 40, 40}}},
        // The rows (20, 20, 40, 20) and (20, 40, 20, 20) differ in width: two walls.
        MergeCase{"LShape",
                  {{1, 1, BLOCK}, {2, 1, BLOCK}, {1, 2, BLOCK}},
                  {{20, 20, 40, 20}, {20, 40, 20, 20}}},
        MergeCase{
            "GapInARow", {{3, 1, BLOCK}, {1, 1, BLOCK}}, {{20, 20, 20, 20}, {60, 20, 20, 20}}},
        // A half wall and a whole one in a row: not the same height. Top halves of two rows:
        // not touching top to bottom.
        MergeCase{"HeightsDiffer",
                  {{1, 1, TOP_HALF}, {2, 1, TOP_HALF}, {3, 1, BLOCK}, {1, 2, TOP_HALF}},
                  {{20, 20, 40, 10}, {60, 20, 20, 20}, {20, 40, 20, 10}}},
        // Row by row by the top-left corner: (100, 20) before (20, 40), whatever the cells'
        // order in the layer.
        MergeCase{"OrderedByTopLeftCorner",
                  {{1, 2, BLOCK}, {5, 1, BLOCK}, {0, 3, TOP_HALF}},
                  {{100, 20, 20, 20}, {20, 40, 20, 20}, {0, 60, 20, 10}}},
        // Rows merge first: two rows of three become one block, and the single cell under
        // their left end stays apart (its width differs).
        MergeCase{"RowsBeforeColumns",
                  {{1, 1, BLOCK},
                   {2, 1, BLOCK},
                   {3, 1, BLOCK},
                   {1, 2, BLOCK},
                   {2, 2, BLOCK},
                   {3, 2, BLOCK},
                   {1, 3, BLOCK}},
                  {{20, 20, 60, 40}, {20, 60, 20, 20}}}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// Tile walls follow the hand-drawn ones; the same cell in two layers is one wall.
TEST(TileCollision, AfterTheWallObjectsAndOnceForTwoLayers) {
    MapDesc map = TileMap();
    map.layers.push_back(map.layers[0]);
    map.layers[1].name = "more";
    Put(&map, 2, 2, 1u + BLOCK, 0);
    Put(&map, 2, 2, 1u + BLOCK, 1);
    Put(&map, 3, 2, 1u + BLOCK, 1);
    MapLayer objects;
    objects.kind = MAP_LAYER_OBJECTS;
    objects.name = "objects";
    MapObject wall = RectShape(200, 5, 10, 10);
    wall.cls = "wall";
    wall.id = 4;
    objects.objects = {wall};
    map.layers.push_back(objects);
    Built b = Build(map);
    ASSERT_EQ(b.result, 0);
    EXPECT_EQ(Walls(*b.room), (std::vector<Rect>{{200, 5, 10, 10}, {40, 40, 40, 20}}));
}

// Slopes follow the hand-drawn ones, row by row; one tile square and corner gives one slope.
TEST(TileCollision, SlopesAfterTheSlopeObjectsOncePerSquareAndCorner) {
    MapDesc map = TileMap();
    map.layers.push_back(map.layers[0]);
    map.layers.push_back(map.layers[0]);
    Put(&map, 4, 3, 1u + RAMP, 0);
    Put(&map, 4, 3, 1u + RAMP, 1);
    Put(&map, 1, 3, 1u + RAMP, 1);
    Put(&map, 4, 3, (1u + RAMP) | MAP_FLIP_HORIZONTAL, 2);
    MapLayer objects;
    objects.kind = MAP_LAYER_OBJECTS;
    objects.name = "objects";
    MapObject slope = RectShape(200, 100, 20, 20);
    slope.cls = "slope";
    slope.id = 4;
    MapProperty corner;
    corner.name = "corner";
    corner.type = "string";
    corner.value = "top-right";
    slope.properties = {corner};
    objects.objects = {slope};
    map.layers.push_back(objects);
    Built b = Build(map);
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(b.room->slopesLen, 4);
    const Slope expected[] = {{{200, 100}, SLOPE_TOP_RIGHT},
                              {{20, 60}, SLOPE_BOTTOM_RIGHT},
                              {{80, 60}, SLOPE_BOTTOM_LEFT},
                              {{80, 60}, SLOPE_BOTTOM_RIGHT}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(b.room->slopes[i].pos.x, expected[i].pos.x) << i;
        EXPECT_EQ(b.room->slopes[i].pos.y, expected[i].pos.y) << i;
        EXPECT_EQ(b.room->slopes[i].corner, expected[i].corner) << i;
    }
}

// ---- The room's limit, after merging ----------------------------------------------------------

struct LimitCase {
    const char* name;
    int handDrawn;    // wall objects
    int rowLength;    // blocks in row 1, from cell 0: one wall after merging
    int singles;      // blocks on row 5 at every other cell: one wall each
    std::string line; // "" when it fits
};

class TileCollisionLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(TileCollisionLimit, CountsMergedWalls) {
    const LimitCase& c = GetParam();
    MapDesc map = TileMap();
    for (int x = 0; x < c.rowLength; x++) {
        Put(&map, x, 1, 1u + BLOCK);
    }
    for (int k = 0; k < c.singles; k++) {
        Put(&map, 2 * k, 5, 1u + BLOCK);
    }
    MapLayer objects;
    objects.kind = MAP_LAYER_OBJECTS;
    objects.name = "objects";
    for (int i = 0; i < c.handDrawn; i++) {
        MapObject wall = RectShape((float)i, 0, 1, 1);
        wall.cls = "wall";
        wall.id = i + 1;
        objects.objects.push_back(wall);
    }
    map.layers.push_back(objects);
    Built b = Build(map);
    if (c.line.empty()) {
        EXPECT_EQ(b.result, 0);
        EXPECT_TRUE(b.report.lines.empty());
        EXPECT_EQ(b.room->wallsLen, MAX_WALLS);
    } else {
        EXPECT_EQ(b.result, 1);
        ASSERT_EQ(b.report.lines.size(), 1u);
        EXPECT_EQ(b.report.lines[0], c.line);
        EXPECT_EQ(b.room->wallsLen, MAX_WALLS);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TileCollisionLimit,
    testing::Values(
        // Twelve blocks in a row are one wall: 63 + 1 fits.
        LimitCase{"FitsAfterMerging", 63, 12, 0, ""},
        LimitCase{"OnePastWithATileWall", 64, 12, 0,
                  "m.tmx: layer \"tiles\": too many walls: 65, the room holds 64"},
        // 58 objects, the row and six single blocks: 65.
        LimitCase{"SinglesPast", 58, 12, 6,
                  "m.tmx: layer \"tiles\": too many walls: 65, the room holds 64"},
        LimitCase{"ObjectsAlonePast", 65, 12, 0,
                  "m.tmx: object 65 \"\" in layer \"objects\": too many walls: 66, the room "
                  "holds 64"}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A 64 x 64 layer of a tile with 16 shapes places 65536; one more tile is refused before any
// merging.
TEST(TileCollision, ShapesPlacedAreBoundedBeforeMerging) {
    MapDesc map = TileMap();
    map.width = 64;
    map.height = 64;
    std::vector<MapObject> strips;
    for (int k = 0; k < 16; k++) {
        strips.push_back(RectShape(0, 1.25f * (float)k, 20, 1.25f)); // the whole tile
    }
    map.tilesets[0].tiles.push_back(TileWith(5, strips));
    map.layers[0].width = 64;
    map.layers[0].height = 64;
    map.layers[0].gids.assign(64 * 64, 6u);
    Built fits = Build(map);
    EXPECT_EQ(fits.result, 0);
    EXPECT_EQ(fits.room->wallsLen, 1); // strips merge along rows, then down the column
    EXPECT_EQ(fits.room->walls[0], (Rect{0, 0, 1280, 1280}));

    map.layers.push_back(map.layers[0]);
    map.layers[1].name = "more";
    map.layers[1].gids.assign(64 * 64, 0u);
    map.layers[1].gids[0] = 1u + BLOCK;
    Built past = Build(map);
    EXPECT_EQ(past.result, 1);
    ASSERT_EQ(past.report.lines.size(), 1u);
    EXPECT_EQ(past.report.lines[0],
              "m.tmx: layer \"more\": tiles place more than 65536 collision shapes");
}

// ---- Refusals, each with its exact line -------------------------------------------------------

const char* const TILE_PLACE = "sets/walls.tsx: tileset \"walls\": tile 5: ";

MapObject Shape(MapShape shape) {
    MapObject o = RectShape(2, 2, 4, 4);
    o.shape = shape;
    return o;
}

MapObject Turned(MapObject o) {
    o.rotation = 45.0f;
    return o;
}

struct RefusalCase {
    const char* name;
    MapObject shape;
    int cellSize;
    std::string what;
};

class TileCollisionRefusal : public testing::TestWithParam<RefusalCase> {};

// The bad tile is placed twice and reported once; a good tile beside it still builds.
TEST_P(TileCollisionRefusal, OneLineNamingTheTilesetAndTheTile) {
    const RefusalCase& c = GetParam();
    MapDesc map = TileMap();
    map.tileWidth = c.cellSize;
    map.tileHeight = c.cellSize;
    map.tilesets[0].tiles.push_back(TileWith(5, {RectShape(0, 0, 20, 20), c.shape}));
    Put(&map, 1, 1, 6u);
    Put(&map, 2, 1, 6u | MAP_FLIP_HORIZONTAL);
    Put(&map, 4, 4, 1u + BLOCK);
    Built b = Build(map);
    EXPECT_EQ(b.result, 1);
    ASSERT_EQ(b.report.lines.size(), 1u);
    EXPECT_EQ(b.report.errors, 1);
    EXPECT_EQ(b.report.lines[0], TILE_PLACE + c.what);
}

const std::string CANNOT_ACT =
    " cannot act; draw rectangles for walls and right triangles with legs of 20 pixels for slopes";

INSTANTIATE_TEST_SUITE_P(
    Table, TileCollisionRefusal,
    testing::Values(
        RefusalCase{"Ellipse", Shape(MAP_SHAPE_ELLIPSE), 20, "a collision ellipse" + CANNOT_ACT},
        RefusalCase{"Point", Shape(MAP_SHAPE_POINT), 20, "a collision point" + CANNOT_ACT},
        RefusalCase{"Polyline", Shape(MAP_SHAPE_POLYLINE), 20, "a collision polyline" + CANNOT_ACT},
        RefusalCase{"Text", Shape(MAP_SHAPE_TEXT), 20, "a collision text" + CANNOT_ACT},
        RefusalCase{"Square", Polygon(0, 0, {0, 0, 20, 0, 20, 20, 0, 20}), 20,
                    "a collision polygon must be a right triangle with legs of 20 pixels along "
                    "the axes, which makes a slope"},
        RefusalCase{"SmallTriangle", Polygon(0, 0, {0, 0, 10, 10, 0, 10}), 20,
                    "a collision polygon must be a right triangle with legs of 20 pixels along "
                    "the axes, which makes a slope"},
        RefusalCase{"TriangleOnOtherCells", Polygon(0, 0, {0, 0, 20, 20, 0, 20}), 16,
                    "a collision triangle makes a slope only on a map of 20 x 20 cells, not 16 "
                    "x 16"},
        RefusalCase{"Rotated", Turned(RectShape(0, 0, 20, 10)), 20,
                    "rotated collision shapes are not supported (rotation 45)"},
        RefusalCase{"Empty", RectShape(3, 3, 0, 5), 20,
                    "a collision rectangle needs a width and a height"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A tile whose shapes cannot act is no error where they would not act anyway: unplaced, or a tile
// object.
TEST(TileCollision, UnplacedOrObjectTilesAreNotChecked) {
    MapDesc map = TileMap();
    map.tilesets[0].tiles.push_back(TileWith(5, {Shape(MAP_SHAPE_ELLIPSE)}));
    MapLayer objects;
    objects.kind = MAP_LAYER_OBJECTS;
    objects.name = "objects";
    MapObject tileObject = RectShape(100, 100, 20, 20);
    tileObject.id = 3;
    tileObject.gid = 6u;
    objects.objects = {tileObject};
    map.layers.push_back(objects);
    Built b = Build(map);
    EXPECT_EQ(b.result, 0);
    EXPECT_TRUE(b.report.lines.empty());
}

// ---- Tiled's own files ------------------------------------------------------------------------

// As Tiled 1.8.2 writes a tileset after its collision editor, exported once as .tsx and once as
// .tsj (tiled --export-tileset): tile 0 a rectangle, tile 1 a triangle.
const char* const TSX = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="walls" tilewidth="20" tileheight="20" tilecount="4" columns="2">
 <image source="walls.png" width="40" height="40"/>
 <tile id="0">
  <objectgroup draworder="index" id="2">
   <object id="1" x="0" y="0" width="20" height="10"/>
  </objectgroup>
 </tile>
 <tile id="1">
  <objectgroup draworder="index" id="2">
   <object id="1" x="0" y="0">
    <polygon points="0,0 20,20 0,20"/>
   </object>
  </objectgroup>
 </tile>
</tileset>
)";

const char* const TSJ = R"({ "columns":2,
 "image":"walls.png",
 "imageheight":40,
 "imagewidth":40,
 "margin":0,
 "name":"walls",
 "spacing":0,
 "tilecount":4,
 "tiledversion":"1.8.2",
 "tileheight":20,
 "tiles":[
        {
         "id":0,
         "objectgroup":
            {
             "draworder":"index",
             "id":2,
             "name":"",
             "objects":[
                    {
                     "height":10,
                     "id":1,
                     "name":"",
                     "rotation":0,
                     "type":"",
                     "visible":true,
                     "width":20,
                     "x":0,
                     "y":0
                    }],
             "opacity":1,
             "type":"objectgroup",
             "visible":true,
             "x":0,
             "y":0
            }
        },
        {
         "id":1,
         "objectgroup":
            {
             "draworder":"index",
             "id":2,
             "name":"",
             "objects":[
                    {
                     "height":0,
                     "id":1,
                     "name":"",
                     "polygon":[
                            {
                             "x":0,
                             "y":0
                            },
                            {
                             "x":20,
                             "y":20
                            },
                            {
                             "x":0,
                             "y":20
                            }],
                     "rotation":0,
                     "type":"",
                     "visible":true,
                     "width":0,
                     "x":0,
                     "y":0
                    }],
             "opacity":1,
             "type":"objectgroup",
             "visible":true,
             "x":0,
             "y":0
            }
        }],
 "tilewidth":20,
 "type":"tileset",
 "version":"1.8"
}
)";

// Two rectangle tiles side by side in row 0, the triangle flipped horizontally (gid 2 with
// 0x80000000) at cell (2, 1), and the rectangle mirrored on the diagonal (0x20000000 | 1) at
// cell (0, 2): a wall of 10 x 20 at (0, 40).
const char* const TMX = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="3" height="3" tilewidth="20" tileheight="20" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" source="walls.SUFFIX"/>
 <layer id="1" name="collision" width="3" height="3" visible="0">
  <data encoding="csv">
1,1,0,
0,0,2147483650,
536870913,0,0
</data>
 </layer>
</map>
)";

class TileCollisionFiles : public ScratchDirTest,
                           public testing::WithParamInterface<const char*> {};

TEST_P(TileCollisionFiles, ShapesFromTheCollisionEditor) {
    const std::string suffix = GetParam();
    std::ofstream(scratch / ("walls." + suffix)) << (suffix == "tsx" ? TSX : TSJ);
    std::string map = TMX;
    map.replace(map.find("SUFFIX"), 6, suffix);
    std::ofstream(scratch / "room.tmx") << map;
    MapDesc desc;
    MapReport report;
    ASSERT_EQ(LoadMapFile("room.tmx", &desc, &report), 0);
    Built b = Build(desc);
    ASSERT_EQ(b.result, 0);
    EXPECT_TRUE(b.report.lines.empty());
    EXPECT_EQ(Walls(*b.room), (std::vector<Rect>{{0, 0, 40, 10}, {0, 40, 10, 20}}));
    ASSERT_EQ(b.room->slopesLen, 1);
    EXPECT_EQ(b.room->slopes[0].pos.x, 40.0f);
    EXPECT_EQ(b.room->slopes[0].pos.y, 20.0f);
    EXPECT_EQ(b.room->slopes[0].corner, SLOPE_BOTTOM_RIGHT);
}

INSTANTIATE_TEST_SUITE_P(Formats, TileCollisionFiles, testing::Values("tsx", "tsj"));

} // namespace
