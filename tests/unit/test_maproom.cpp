// A room built from a map's description: each class and shape, each refusal with its exact line,
// how chains split into messages and are laid out in the room's table, Latin-1 texts, warnings
// and the room's capacities.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bitflag.h"
#include "map_pictures.h"
#include "mapfile.h"
#include "mappictures.h"
#include "maprasterise.h"
#include "worldroom.h"
#include "mapsurface.h"
#include "roombuild.h"
#include "roomload.h"
#include "roompictures.h"
#include "pictures.h"
#include "player.h"
#include "scratch_dir.h"
#include "support.h"
#include "utils.h"

namespace {

// The start of each refusal or warning about an object. It repeats the id and name that Rectangle
// gives and the file and layer name that MapOf gives, so a change to one of those must be made
// here too. Tests that give objects other ids write the whole line out instead.
const char* const PLACE = "m.tmx: object 7 \"thing\" in layer \"objects\": ";

// The type defaults to string because most properties here are strings; chainNotString passes
// "int" to get a property whose text is fine but whose declared type is not.
MapProperty Prop(const char* name, const std::string& value, const char* type = "string") {
    MapProperty p;
    p.name = name;
    p.type = type;
    p.value = value;
    return p;
}

// The id and name must stay 7 and "thing", the ones PLACE names. Tests with several objects
// overwrite the id afterwards so that a line can tell them apart.
MapObject Rectangle(const char* cls, float x, float y, float w, float h) {
    MapObject o;
    o.id = 7;
    o.name = "thing";
    o.cls = cls;
    o.shape = MAP_SHAPE_RECTANGLE;
    o.x = x;
    o.y = y;
    o.width = w;
    o.height = h;
    return o;
}

// Gives the object a position but no size and no points. A wall of shape polygon is thus refused
// for its shape alone, with an empty point list; a polygon that should be read further is made by
// Triangle.
MapObject Shaped(const char* cls, MapShape shape) {
    MapObject o = Rectangle(cls, 10.0f, 20.0f, 0.0f, 0.0f);
    o.shape = shape;
    return o;
}

// The points are a flat list of x, y pairs relative to the object's own x and y. With x 100, y 50
// and the points 0,0, 20,20, 0,20 the corners lie at (100, 50), (120, 70) and (100, 70), so the
// right angle is at the bottom left.
MapObject Triangle(float x, float y, std::vector<float> points) {
    MapObject o = Shaped("slope", MAP_SHAPE_POLYGON);
    o.x = x;
    o.y = y;
    o.points = std::move(points);
    return o;
}

// The four numbers of the box all differ, so a builder that mixed up position and size would be
// seen where the chain test reads bbox.x as 1 and bbox.h as 4.
MapObject Inspectable(std::vector<MapProperty> props) {
    MapObject o = Rectangle("interactable", 1.0f, 2.0f, 3.0f, 4.0f);
    o.properties = std::move(props);
    return o;
}

// Wraps the objects in one object layer of a map of 16 x 12 cells of 20 pixels, which makes a room
// of 320 x 240. It has no tileset and no tile layer; a test that needs a tile object to be read
// adds the tileset itself.
MapDesc MapOf(std::vector<MapObject> objects) {
    MapDesc map;
    map.file = "m.tmx";
    map.width = 16;
    map.height = 12;
    map.tileWidth = 20;
    map.tileHeight = 20;
    MapLayer layer;
    layer.kind = MAP_LAYER_OBJECTS;
    layer.name = "objects";
    layer.objects = std::move(objects);
    map.layers.push_back(layer);
    return map;
}

// A world room, zero-filled as the game hands it over, and its Room.
struct Built {
    // The world must be declared before room, because members are initialised in order and room
    // points into it. The room sits on the heap, so moving a Built out of Build leaves that
    // pointer valid.
    std::unique_ptr<WorldRoom> world{new WorldRoom()};
    Room* room = &world->room;
    std::vector<DoorLead> doors;
    MapReport report;
    // Neither 0 nor 1, the two results the tests expect, so a result that was never set cannot
    // pass for one of them.
    int result = -1;
};

// With requirePlayer left at 0 a map needs no player point, so a test about a single wall or sign
// gets no extra line about a missing player. The player tests pass 1.
Built Build(const MapDesc& map, int requirePlayer = 0) {
    Built b;
    b.result = BuildMapRoom(&map, b.world.get(), requirePlayer, &b.doors, &b.report);
    return b;
}

// The room's player start: its entity's point and facing.
struct Start {
    // A count rather than a flag: a test that expects 1 also fails when the room holds two player
    // entities.
    int has = 0;
    Vec2 pos = {0.0f, 0.0f};
    Uint32 facing = 0;
};

// Walks the whole entity list without stopping at the first player, so has counts them all, while
// pos and facing are those of the last one. Without a player the result keeps has 0 and zeros.
Start StartOf(const WorldRoom& r) {
    Start st;
    for (int i = 0; i < r.entitiesLen; i++) {
        if (r.entities[i].kind == ENTITY_PLAYER) {
            st.has++;
            st.pos = Vec2{r.entities[i].box.x, r.entities[i].box.y};
            st.facing = r.entities[i].facing;
        }
    }
    return st;
}

// Takes the length from the message and does not look for a terminator, because the messages lie
// back to back in the room's text: "hi" is followed directly by "there".
std::string Text(const RoomMessage& m) {
    return std::string(m.msg.data, m.msg.len);
}

// The messages of the chain starting at index first, following next.
std::vector<std::string> Chain(const Room& room, int first) {
    std::vector<std::string> out;
    // A chain ends at a negative next. The bound on the size keeps the loop finite if a broken
    // builder links messages into a ring; the comparison with the expected texts then fails
    // instead of the test hanging.
    for (int i = first; i >= 0 && out.size() < MAX_ROOM_MESSAGES; i = room.msgs[i].next) {
        out.push_back(Text(room.msgs[i]));
    }
    return out;
}

// ---- Refusals, each with its exact line ----

struct RefusalCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* label;
    MapObject object;
    std::string what;
};

class MapRoomRefusal : public testing::TestWithParam<RefusalCase> {};

// Asks for exactly one line, so a refusal must not bring further errors or warnings after it. The
// size is an ASSERT because the next checks index the list.
TEST_P(MapRoomRefusal, OneErrorLine) {
    const RefusalCase& c = GetParam();
    Built b = Build(MapOf({c.object}));
    EXPECT_EQ(b.result, 1);
    ASSERT_EQ(b.report.lines.size(), 1u);
    EXPECT_EQ(b.report.errors, 1);
    EXPECT_EQ(b.report.lines[0], PLACE + c.what);
}

// Works on a copy and sets the angle that the expected lines print as "rotation 90".
MapObject Rotated(MapObject o) {
    o.rotation = 90.0f;
    return o;
}

MapObject WithProps(MapObject o, std::vector<MapProperty> props) {
    o.properties = std::move(props);
    return o;
}

// A tile object in Tiled is placed by its bottom-left corner, so y 20 with height 20 covers the
// pixels from y 0 to 20. The gid other than 0 is what marks it as a tile object.
MapObject TileObject(const char* cls) {
    MapObject o = Rectangle(cls, 0.0f, 20.0f, 20.0f, 20.0f);
    o.gid = 1;
    return o;
}

// Each object breaks one rule and is otherwise complete: slopeSize carries a valid corner, so only
// 20 x 30 is refused. Where two rules could apply the table fixes which one speaks: chainNine also
// lacks chain2 to chain8, yet the one line is about the capacity. Byte positions count from 1: in
// "ab\xff" the bad byte is number 3, and in "caf\xc3" the unfinished sequence starts at byte 4.
INSTANTIATE_TEST_SUITE_P(
    Table, MapRoomRefusal,
    testing::Values(
        RefusalCase{"wallPolygon", Shaped("wall", MAP_SHAPE_POLYGON),
                    "a wall must be a rectangle, not a polygon"},
        RefusalCase{"wallPoint", Shaped("wall", MAP_SHAPE_POINT),
                    "a wall must be a rectangle, not a point"},
        RefusalCase{"wallRotated", Rotated(Rectangle("wall", 0, 0, 5, 5)),
                    "rotated objects are not supported (rotation 90)"},
        RefusalCase{"unclassedTileRotated", Rotated(TileObject("")),
                    "rotated objects are not supported (rotation 90)"},
        RefusalCase{"interactableEllipse", Shaped("interactable", MAP_SHAPE_ELLIPSE),
                    "an interactable must be a rectangle, not an ellipse"},
        RefusalCase{"playerRectangle", Rectangle("player", 0, 0, 19, 38),
                    "a player must be a point, not a rectangle"},
        RefusalCase{"playerFacing",
                    WithProps(Shaped("player", MAP_SHAPE_POINT), {Prop("facing", "north")}),
                    "facing must be down, right, up or left, not \"north\""},
        RefusalCase{"slopeText", Shaped("slope", MAP_SHAPE_TEXT),
                    "a slope must be a 20 x 20 rectangle or a right triangle, not a text"},
        RefusalCase{"slopeSize",
                    WithProps(Rectangle("slope", 0, 0, 20, 30), {Prop("corner", "top-left")}),
                    "a slope rectangle must be 20 x 20 pixels, not 20 x 30"},
        RefusalCase{"slopeNoCorner", Rectangle("slope", 0, 0, 20, 20),
                    "a slope rectangle needs the string property corner (top-left, top-right, "
                    "bottom-left or bottom-right)"},
        RefusalCase{"slopeBadCorner",
                    WithProps(Rectangle("slope", 0, 0, 20, 20), {Prop("corner", "middle")}),
                    "corner must be top-left, top-right, bottom-left or bottom-right, not "
                    "\"middle\""},
        RefusalCase{"slopeLegs", Triangle(0, 0, {0, 0, 20, 0, 0, 25}),
                    "a slope polygon must be a right triangle with legs of 20 pixels along the "
                    "axes"},
        RefusalCase{"slopeSlanted", Triangle(0, 0, {0, 0, 20, 10, 0, 20}),
                    "a slope polygon must be a right triangle with legs of 20 pixels along the "
                    "axes"},
        RefusalCase{"slopeSquare", Triangle(0, 0, {0, 0, 20, 0, 20, 20, 0, 20}),
                    "a slope polygon must be a right triangle with legs of 20 pixels along the "
                    "axes"},
        RefusalCase{"chainGap", Inspectable({Prop("chain1", "a"), Prop("chain3", "c")}),
                    "chain3 without chain2"},
        RefusalCase{"chainNine", Inspectable({Prop("chain1", "a"), Prop("chain9", "i")}),
                    "too many chains: chain9, the room holds 8"},
        RefusalCase{"chainNotString", Inspectable({Prop("chain1", "5", "int")}),
                    "chain1 must be a string property, not int"},
        RefusalCase{"chainBlank", Inspectable({Prop("chain1", " \n\t\n")}),
                    "chain1 has no message"},
        // The dialogue box's fallback text is for the compiled-in room's own slip alone.
        RefusalCase{"noChain", Inspectable({}),
                    "an interactable needs chain1: the text its first inspection shows"},
        RefusalCase{"emptyChainIsNotWritten", Inspectable({Prop("chain1", "")}),
                    "an interactable needs chain1: the text its first inspection shows"},
        RefusalCase{"chainOutsideLatin1", Inspectable({Prop("chain1", "snow \xe2\x98\x83")}),
                    "chain1: character U+2603 is not in Latin-1, the only characters the font "
                    "has"},
        RefusalCase{"chainInvalidUtf8", Inspectable({Prop("chain1", "ab\xff")}),
                    "chain1: not valid UTF-8 at byte 3"},
        RefusalCase{"chainOverlong", Inspectable({Prop("chain1", "\xc0\xaf")}),
                    "chain1: not valid UTF-8 at byte 1"},
        RefusalCase{"chainCut", Inspectable({Prop("chain1", "caf\xc3")}),
                    "chain1: not valid UTF-8 at byte 4"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// ---- A maker's slips: each with its exact lines, the object's error first ----

struct SlipCase {
    const char* label;
    MapObject object;
    // An empty list means that the object must pass without a word, as emptyIsQuiet does.
    std::vector<std::string> lines; // after the object's place
};

class MakerSlip : public testing::TestWithParam<SlipCase> {};

// The result is not checked, because the table mixes a slip that is an error with slips that only
// warn. Comparing by index fixes the order of the lines, and the size is asserted first so that
// the loop cannot run past the report.
TEST_P(MakerSlip, NamedWithWhatWasMeant) {
    const SlipCase& c = GetParam();
    Built b = Build(MapOf({c.object}));
    ASSERT_EQ(b.report.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); i++) {
        EXPECT_EQ(b.report.lines[i], PLACE + c.lines[i]) << i;
    }
}

// A property is unknown relative to its object's class: corner is read on a slope but ignored on a
// wall. The hint covers a synonym (text for chain1), swapped letters (chian2), a capital (Facing)
// and a missing letter (rom). With no name near enough, the line lists what the class reads
// instead.
INSTANTIATE_TEST_SUITE_P(
    Table, MakerSlip,
    testing::Values(
        // A sign's text under a name of its own: the sign shows nothing, so it is an error too.
        SlipCase{"textForChain",
                 Inspectable({Prop("text", "Welcome!")}),
                 {"an interactable needs chain1: the text its first inspection shows",
                  "warning: unknown property \"text\" is ignored: did you mean chain1?"}},
        SlipCase{"messageForChain",
                 Inspectable({Prop("chain1", "a"), Prop("message", "b")}),
                 {"warning: unknown property \"message\" is ignored: did you mean chain1?"}},
        SlipCase{"dialogForChain",
                 Inspectable({Prop("chain1", "a"), Prop("dialog", "b")}),
                 {"warning: unknown property \"dialog\" is ignored: did you mean chain1?"}},
        SlipCase{"transposed",
                 Inspectable({Prop("chain1", "a"), Prop("chian2", "b")}),
                 {"warning: unknown property \"chian2\" is ignored: did you mean chain2?"}},
        SlipCase{"capital",
                 WithProps(Shaped("player", MAP_SHAPE_POINT), {Prop("Facing", "left")}),
                 {"warning: unknown property \"Facing\" is ignored: did you mean facing?"}},
        SlipCase{"doorTypo",
                 WithProps(Rectangle("door", 0, 0, 10, 10), {Prop("to", "x"), Prop("rom", "y")}),
                 {"warning: unknown property \"rom\" is ignored: did you mean room?"}},
        SlipCase{
            "nothingNear",
            WithProps(Rectangle("door", 0, 0, 10, 10), {Prop("to", "x"), Prop("colour", "red")}),
            {"warning: unknown property \"colour\" is ignored (a door reads room, to and "
             "facing)"}},
        SlipCase{"wallReadsNone",
                 WithProps(Rectangle("wall", 0, 0, 10, 10), {Prop("corner", "top-left")}),
                 {"warning: unknown property \"corner\" is ignored (a wall reads no property)"}},
        // Tiled's object types give every property an empty default: such a one is not written.
        SlipCase{
            "emptyIsQuiet", WithProps(Rectangle("wall", 0, 0, 10, 10), {Prop("speaker", "")}), {}}),
    [](const testing::TestParamInfo<SlipCase>& info) { return std::string(info.param.label); });

// ---- Each class and shape ----

TEST(MapRoomBuild, WallsSlopesAndObjectsInFileOrderAcrossLayers) {
    MapObject tileWall = TileObject("wall"); // bottom-left at (0, 20): its rectangle from y 0
    // Moved away from x 0 so that the tile object's wall can be told from the others by its x
    // alone.
    tileWall.x = 40.0f;
    // The rectangle without a class stands between real objects on purpose: it must leave no wall,
    // no slope and no line in the report, and must not disturb the order of what follows it.
    MapDesc map = MapOf({Rectangle("wall", 69.0f, 123.0f, 38.0f, 16.0f),
                         WithProps(Rectangle("slope", 266.0f, 198.0f, 20.0f, 20.0f),
                                   {Prop("corner", "bottom-right")}),
                         Rectangle("", 1.0f, 1.0f, 1.0f, 1.0f), tileWall});
    // Covers gid 1, the one TileObject uses: the range starts at 1 and holds one tile. Its size is
    // the object's own, 20 x 20.
    MapTileset ts;
    ts.firstGid = 1;
    ts.tileCount = 1;
    ts.tileWidth = 20;
    ts.tileHeight = 20;
    map.tilesets.push_back(ts);
    // A hidden layer's objects still act: authors hide collision layers.
    MapLayer hidden = map.layers[0];
    hidden.name = "collision";
    hidden.visible = false;
    // These replace the objects copied from the first layer; the copy was made just to keep the
    // layer's kind.
    hidden.objects = {Rectangle("wall", 101.0f, 89.0f, 92.6f, 15.8f),
                      Triangle(100.0f, 50.0f, {0, 0, 20, 20, 0, 20})};
    map.layers.push_back(hidden);
    Built b = Build(map);
    ASSERT_EQ(b.result, 0) << (b.report.lines.empty() ? "" : b.report.lines[0]);
    EXPECT_TRUE(b.report.lines.empty());
    // Walls keep the order of the file across both layers: x 69 and then the tile object at 40
    // from the first, and after them the one from the hidden layer. Slopes have a list of their
    // own, with 266 before 100.
    ASSERT_EQ(b.room->wallsLen, 3);
    EXPECT_EQ(b.room->walls[0].x, 69.0f);
    EXPECT_EQ(b.room->walls[0].h, 16.0f);
    EXPECT_EQ(b.room->walls[1].x, 40.0f);
    // The tile object was given y 20, its bottom edge; the wall must start at 20 - 20 = 0.
    EXPECT_EQ(b.room->walls[1].y, 0.0f);
    EXPECT_EQ(b.room->walls[1].w, 20.0f);
    // Compared for exact equality with the same float literal, so a size that is not whole must
    // reach the room without rounding.
    EXPECT_EQ(b.room->walls[2].w, 92.6f);
    EXPECT_EQ(b.room->walls[2].h, 15.8f);
    ASSERT_EQ(b.room->slopesLen, 2);
    EXPECT_EQ(b.room->slopes[0].pos.x, 266.0f);
    EXPECT_EQ(b.room->slopes[0].corner, SLOPE_BOTTOM_RIGHT);
    EXPECT_EQ(b.room->slopes[1].pos.x, 100.0f);
    EXPECT_EQ(b.room->slopes[1].corner, SLOPE_BOTTOM_LEFT);
    EXPECT_EQ(b.room->interactablesLen, 0);
    // The room's size comes from the map's cells: 16 x 20 = 320 across and 12 x 20 = 240 down.
    EXPECT_EQ(b.room->size.x, 320.0f);
    EXPECT_EQ(b.room->size.y, 240.0f);
    EXPECT_EQ(b.room->sheet.type, ROOM_SHEET_TILEMAP);
}

struct TriangleCase {
    std::vector<float> points;
    SlopeType corner;
    float x, y; // the square's top-left
};

class MapRoomTriangle : public testing::TestWithParam<TriangleCase> {};

// The corner must follow from the points alone, since Triangle writes no corner property. Position
// is checked as well, because the slope's pos is the top-left of the square around the points and
// not the object's own origin.
TEST_P(MapRoomTriangle, RightAngleGivesTheCorner) {
    const TriangleCase& c = GetParam();
    Built b = Build(MapOf({Triangle(100.0f, 50.0f, c.points)}));
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(b.room->slopesLen, 1);
    EXPECT_EQ(b.room->slopes[0].corner, c.corner);
    EXPECT_EQ(b.room->slopes[0].pos.x, c.x);
    EXPECT_EQ(b.room->slopes[0].pos.y, c.y);
}

// The right angle is at the first, second or third point in the first three cases, so the builder
// cannot rely on the point order. In the last case the corners are (100, 50), (80, 50) and (100,
// 30): the right angle at (100, 50) is the bottom right of a square whose top-left is (80, 30).
INSTANTIATE_TEST_SUITE_P(
    FourCorners, MapRoomTriangle,
    testing::Values(TriangleCase{{0, 0, 20, 0, 0, 20}, SLOPE_TOP_LEFT, 100, 50},
                    TriangleCase{{0, 0, 20, 0, 20, 20}, SLOPE_TOP_RIGHT, 100, 50},
                    TriangleCase{{0, 0, 0, 20, 20, 20}, SLOPE_BOTTOM_LEFT, 100, 50},
                    // Tiled draws from the first click: points may lie left of and above it.
                    TriangleCase{{0, 0, -20, 0, 0, -20}, SLOPE_BOTTOM_RIGHT, 80, 30}));

TEST(MapRoomBuild, PlayerPointAndFacing) {
    const char* const names[] = {"down", "right", "up", "left"};
    // Runs parallel to names: entry k is the facing that names[k] must give, so both lists have to
    // be changed together.
    const Uint32 faces[] = {PLAYER_FACE_DOWN, PLAYER_FACE_RIGHT, PLAYER_FACE_UP, PLAYER_FACE_LEFT};
    for (int k = 0; k < 4; k++) {
        MapObject p = WithProps(Shaped("player", MAP_SHAPE_POINT), {Prop("facing", names[k])});
        // Differs from the 10, 20 that Shaped sets, which shows that the start is taken from the
        // point itself.
        p.x = 260.0f;
        p.y = 110.0f;
        Built b = Build(MapOf({p}), 1);
        ASSERT_EQ(b.result, 0);
        EXPECT_EQ(StartOf(*b.world).has, 1);
        EXPECT_EQ(StartOf(*b.world).pos.x, 260.0f);
        EXPECT_EQ(StartOf(*b.world).pos.y, 110.0f);
        EXPECT_EQ(StartOf(*b.world).facing, faces[k]) << names[k];
    }
    // A player point without the property is accepted and faces down.
    Built plain = Build(MapOf({Shaped("player", MAP_SHAPE_POINT)}), 1);
    EXPECT_EQ(plain.result, 0);
    EXPECT_EQ(StartOf(*plain.world).facing, (Uint32)PLAYER_FACE_DOWN);
}

TEST(MapRoomBuild, ExactlyOnePlayerWhenTheGameStartsInIt) {
    // An empty map is refused when a player is required. The line names the map, as there is no
    // object to blame, and the same map builds without complaint when no player is asked for.
    Built none = Build(MapOf({}), 1);
    EXPECT_EQ(none.result, 1);
    ASSERT_EQ(none.report.lines.size(), 1u);
    EXPECT_EQ(none.report.lines[0],
              "m.tmx: map: no object of class player: the room needs one point");
    EXPECT_EQ(Build(MapOf({}), 0).result, 0);

    // Gets an id and a name of its own because the error is placed at the second point and
    // mentions the first by its id: object 9 is at fault, object 7 is the first. Left at 7, the
    // line could not show which was which.
    MapObject second = Shaped("player", MAP_SHAPE_POINT);
    second.id = 9;
    second.name = "again";
    Built two = Build(MapOf({Shaped("player", MAP_SHAPE_POINT), second}), 1);
    EXPECT_EQ(two.result, 1);
    ASSERT_EQ(two.report.lines.size(), 1u);
    EXPECT_EQ(two.report.lines[0], "m.tmx: object 9 \"again\" in layer \"objects\": a second "
                                   "player point; object 7 is the first");
}

TEST(MapRoomBuild, UnknownClassWarnsAndNoClassIsANote) {
    // Two objects but one line: the unknown class warns, while the polyline without a class adds
    // nothing to the report. Neither makes the build fail.
    Built b = Build(MapOf({Rectangle("chest", 0, 0, 1, 1), Shaped("", MAP_SHAPE_POLYLINE)}));
    EXPECT_EQ(b.result, 0);
    ASSERT_EQ(b.report.lines.size(), 1u);
    EXPECT_EQ(b.report.warnings, 1);
    EXPECT_EQ(b.report.lines[0], std::string(PLACE) +
                                     "warning: unknown class \"chest\" is ignored (the room knows "
                                     "wall, slope, interactable, player and door)");
}

// ---- Chains ----

struct SplitCase {
    const char* label;
    std::string text;
    std::vector<std::string> messages;
};

class MapRoomSplit : public testing::TestWithParam<SplitCase> {};

// The whole text is one property, so there must be one chain however many messages it splits into.
// msgs[0] is the index of the chain's first message in the room's table, and Chain follows it from
// there.
TEST_P(MapRoomSplit, ChainTextIntoMessages) {
    const SplitCase& c = GetParam();
    Built b = Build(MapOf({Inspectable({Prop("chain1", c.text)})}));
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(b.room->interactablesLen, 1);
    ASSERT_EQ(b.room->interactables[0].msgsLen, 1);
    EXPECT_EQ(Chain(*b.room, b.room->interactables[0].msgs[0]), c.messages);
}

// A line that is empty or holds nothing but spaces and tabs ends a message, and several in a row
// count as one break. Leading spaces on a line with text are kept, as in "  first". Carriage
// returns vanish: "a\r\nb\r\n\r\nc\r\n" gives "a\nb" and "c". Texts come out as Latin-1, so the
// two bytes C3 A9 become the single byte E9.
INSTANTIATE_TEST_SUITE_P(
    Table, MapRoomSplit,
    testing::Values(
        SplitCase{"one", "* (You checked the time.)", {"* (You checked the time.)"}},
        SplitCase{"innerBreakAndIndent",
                  "* (... It seems to not be time\n  for class.)",
                  {"* (... It seems to not be time\n  for class.)"}},
        SplitCase{"twoByOneBlank", "first\n\nsecond", {"first", "second"}},
        SplitCase{"blanksOfSpacesAndTabs", "first\n  \n\t\n \t \nsecond", {"first", "second"}},
        SplitCase{"leadingAndTrailingBlanks", "\n\n  first\n\n", {"  first"}},
        SplitCase{"crlf", "a\r\nb\r\n\r\nc\r\n", {"a\nb", "c"}},
        SplitCase{"three", "1\n\n2\n\n\n3", {"1", "2", "3"}},
        SplitCase{"latin1", "caf\xc3\xa9 \xc2\xbf", {"caf\xe9 \xbf"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.label); });

TEST(MapRoomBuild, ChainsAreConsecutiveMessagesAndTheirStarts) {
    MapObject second = Inspectable({Prop("chain1", "x")});
    // Tells the two interactables apart by id, since both come from the same helper.
    second.id = 8;
    // Properties in any order: the numbers decide.
    Built b = Build(
        MapOf({Inspectable({Prop("chain2", "c\n\nd\n\ne"), Prop("chain1", "a\n\nb")}), second}));
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(b.room->interactablesLen, 2);
    const Interactable& first = b.room->interactables[0];
    EXPECT_EQ(first.bbox.x, 1.0f);
    EXPECT_EQ(first.bbox.h, 4.0f);
    // Two chains but five messages: msgs holds the chains' starts. Chain 1 fills entries 0 and 1
    // of the table although it is written after chain 2 in the properties, so chain 2 starts at 2.
    ASSERT_EQ(first.msgsLen, 2);
    EXPECT_EQ(first.msgs[0], 0);
    EXPECT_EQ(first.msgs[1], 2);
    EXPECT_EQ(first.checkCount, 0);
    // Read as links: 0 to 1 is "a", "b"; 2 to 3 to 4 is "c", "d", "e"; 5 stands alone as the
    // second object's chain. Each -1 ends a chain, so no chain runs on into its neighbour.
    const int next[] = {1, -1, 3, 4, -1, -1};
    const char* const texts[] = {"a", "b", "c", "d", "e", "x"};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(b.room->msgs[i].next, next[i]) << i;
        EXPECT_EQ(Text(b.room->msgs[i]), texts[i]) << i;
    }
    EXPECT_EQ(b.room->interactables[1].msgs[0], 5);
    // Six messages of one byte each make 6, so neither terminators nor the blank lines between
    // messages are counted or stored.
    EXPECT_EQ(b.world->textLen, 6);
    EXPECT_TRUE(b.report.lines.empty());
}

TEST(MapRoomBuild, LongLinesAndTallMessagesWarn) {
    const std::string line33(33, 'x');
    // Makes three messages. The first has lines of 33 and 34 characters, and only the second line
    // is over. The second has three lines and fits; the third has four. Both limits are thus
    // tested at the last value that passes and the first that does not.
    const std::string text = line33 + "\n" + line33 + "y\n\n1\n2\n3\n\n1\n2\n3\n4";
    Built b = Build(MapOf({Inspectable({Prop("chain1", text)})}));
    // Text that does not fit the box is a warning: the room is still built.
    EXPECT_EQ(b.result, 0);
    EXPECT_EQ(b.report.warnings, 2);
    ASSERT_EQ(b.report.lines.size(), 2u);
    EXPECT_EQ(b.report.lines[0], std::string(PLACE) + "warning: chain1 message 1: line 2 has 34 "
                                                      "characters; the box shows 33");
    EXPECT_EQ(b.report.lines[1],
              std::string(PLACE) + "warning: chain1 message 3 has 4 lines; the box shows 3");
    // Latin-1 counts characters, not UTF-8 bytes: 33 e-acutes are one line that fits.
    std::string accents;
    // Makes 66 bytes of UTF-8 that become 33 characters, exactly the width of the box. A count of
    // bytes would warn here.
    for (int k = 0; k < 33; k++) {
        accents += "\xc3\xa9";
    }
    EXPECT_TRUE(Build(MapOf({Inspectable({Prop("chain1", accents)})})).report.lines.empty());
}

// ---- Capacities ----

struct LimitCase {
    const char* label;
    int count;
    int fits; // how many of the same objects make a room
    MapObject object;
    // The whole line with its place, unlike in RefusalCase, because the id in it depends on which
    // object went over the limit.
    std::string what;
};

class MapRoomLimit : public testing::TestWithParam<LimitCase> {};

// Objects are numbered from 1 so that the line shows where the capacity ran out. With 40 slopes it
// names object 33, the first that does not fit, but counts all 40, so counting must go on past the
// limit. For messages each object brings two: 32 objects fill the 64 exactly and the 33rd makes
// 66.
TEST_P(MapRoomLimit, OneLineNamingTheLimitAndTheCount) {
    const LimitCase& c = GetParam();
    std::vector<MapObject> objects((size_t)c.count, c.object);
    for (int i = 0; i < c.count; i++) {
        objects[(size_t)i].id = i + 1;
    }
    Built b = Build(MapOf(objects));
    EXPECT_EQ(b.result, 1);
    ASSERT_EQ(b.report.lines.size(), 1u);
    EXPECT_EQ(b.report.lines[0], c.what);
    // Within the capacity, the same objects make a room.
    objects.resize((size_t)c.fits);
    EXPECT_EQ(Build(MapOf(objects)).result, 0);
}

// The corner is needed: without it each slope would be refused for that reason and the capacity
// line would not be the only one.
MapObject Slope() {
    return WithProps(Rectangle("slope", 0, 0, 20, 20), {Prop("corner", "top-left")});
}

INSTANTIATE_TEST_SUITE_P(
    Table, MapRoomLimit,
    testing::Values(
        LimitCase{"walls", 65, 64, Rectangle("wall", 0, 0, 1, 1),
                  "m.tmx: object 65 \"thing\" in layer \"objects\": too many walls: 65, the room "
                  "holds 64"},
        LimitCase{"slopes", 40, 32, Slope(),
                  "m.tmx: object 33 \"thing\" in layer \"objects\": too many slopes: 40, the room "
                  "holds 32"},
        LimitCase{"messages", 33, 32, Inspectable({Prop("chain1", "a\n\nb")}),
                  "m.tmx: object 33 \"thing\" in layer \"objects\": too many messages: 66, the "
                  "room holds 64"}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.label); });

// With one message per interactable, both tables overflow at object 65. Each must report its own
// line, the interactables first, so that a map maker learns of both limits in one go.
TEST(MapRoomBuild, InteractablesAndMessagesPastTheirCapacitiesTogether) {
    std::vector<MapObject> objects(65, Inspectable({Prop("chain1", "a")}));
    for (int i = 0; i < 65; i++) {
        objects[(size_t)i].id = i + 1;
    }
    Built b = Build(MapOf(objects));
    EXPECT_EQ(b.result, 1);
    ASSERT_EQ(b.report.lines.size(), 2u);
    EXPECT_EQ(b.report.lines[0], "m.tmx: object 65 \"thing\" in layer \"objects\": too many "
                                 "interactables: 65, the room holds 64");
    EXPECT_EQ(b.report.lines[1], "m.tmx: object 65 \"thing\" in layer \"objects\": too many "
                                 "messages: 65, the room holds 64");
}

TEST(MapRoomBuild, TextCapacity) {
    // Eight chains of 2100 bytes each on one interactable: 16800 bytes, over 16384.
    std::vector<MapProperty> chains;
    const char* const names[] = {"chain1", "chain2", "chain3", "chain4",
                                 "chain5", "chain6", "chain7", "chain8"};
    for (const char* name : names) {
        // One long line without a break makes each chain a single message, so the number of
        // messages stays far below its limit and the bytes are what overflows.
        chains.push_back(Prop(name, std::string(2100, 'x')));
    }
    Built b = Build(MapOf({Inspectable(chains)}));
    EXPECT_EQ(b.result, 1);
    // Further lines are allowed, because each chain is a line of 2100 characters and so also draws
    // the warning about the 33 the box shows. The capacity line must come last.
    ASSERT_GE(b.report.lines.size(), 1u);
    EXPECT_EQ(b.report.lines.back(), std::string(PLACE) + "too many bytes of message text: "
                                                          "16800, the room holds 16384");
    chains.pop_back();
    Built fits = Build(MapOf({Inspectable(chains)}));
    EXPECT_EQ(fits.result, 0);
    // Seven chains make 14700 bytes, which is under 16384, and the length must be their exact sum.
    EXPECT_EQ(fits.world->textLen, 7 * 2100);
}

} // namespace

// ---- Loading a map file into the game's room ----

namespace {

// Opaque colours in the order alpha, red, green, blue. A to D are the four pixels of the first
// tile and all differ, so a shifted or mirrored tile is noticed.
constexpr Uint32 A = 0xFF102030u;
constexpr Uint32 B = 0xFF405060u;
constexpr Uint32 C = 0xFF708090u;
constexpr Uint32 D = 0xFFA0B0C0u;
constexpr Uint32 E = 0xFF11AA22u;
// Fills the margin and the spacing of the sheet. It belongs to no tile, so a tile cut out one
// pixel off would bring it into the picture.
constexpr Uint32 X = 0xFFFF00FFu;

// Two cells of 2 x 2: a floor tile on the left, a roof tile over the player on the right, a
// player and an object to inspect.
const char* const ROOM_TMJ = R"({"orientation":"orthogonal","renderorder":"right-down",
 "width":2,"height":1,"tilewidth":2,"tileheight":2,"infinite":false,"backgroundcolor":"#336699",
 "tilesets":[{"firstgid":1,"name":"sheet","tilewidth":2,"tileheight":2,"tilecount":2,"columns":2,
              "margin":1,"spacing":1,"image":"sheet.png","imagewidth":7,"imageheight":4}],
 "layers":[
  {"type":"tilelayer","id":1,"name":"floor","width":2,"height":1,"data":[1,0]},
  {"type":"tilelayer","id":2,"name":"roof","width":2,"height":1,"data":[0,2],
   "properties":[{"name":"above","type":"bool","value":true}]},
  {"type":"objectgroup","id":3,"name":"objects","visible":false,"objects":[
   {"id":1,"name":"start","type":"player","point":true,"x":1,"y":1,
    "properties":[{"name":"facing","type":"string","value":"left"}]},
   {"id":2,"name":"sign","type":"interactable","x":0,"y":0,"width":2,"height":2,
    "properties":[{"name":"chain1","type":"string","value":"hi\n\nthere"}]}]}]})";

// Replaces a file that is already there, which is how tests change the map between two loads.
// Binary mode writes the text byte for byte on each platform. The ASSERT leaves just this
// function, not the test that called it.
void Put(const char* path, const char* text) {
    FILE* f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fputs(text, f);
    fclose(f);
}

class MapRoomLoad : public ScratchDirTest {
  protected:
    // The base class goes first, since the files made here belong in its scratch directory. The
    // picture of the corner tiles is copied to the same relative path that PicturePath gives, and
    // its folder must exist before copy_file can write there.
    void SetUp() override {
        ScratchDirTest::SetUp();
        const char* corners = PicturePath(PICTURE_CORNER_TILES);
        std::filesystem::create_directories(std::filesystem::path(corners).parent_path());
        std::filesystem::copy_file(SourcePath(corners), corners);
        // The width is margin 1, tile 2, spacing 1, tile 2 and margin 1, which makes 7; the height
        // is 1 + 2 + 1 = 4. These must agree with the imagewidth, margin and spacing in ROOM_TMJ.
        // The first tile starts at (1, 1) and the second at (4, 1).
        ASSERT_TRUE(WriteRgbaPng("sheet.png", 7, 4, {X, X, X, X, X, X, X, //
                                                     X, A, B, X, E, E, X, //
                                                     X, C, D, X, E, E, X, //
                                                     X, X, X, X, X, X, X}));
        Put("room.tmj", ROOM_TMJ);
    }
    // Runs after each test, also one that stopped at a failed ASSERT, so the tests do not free the
    // loaded room themselves. The room is released before the base class tidies up.
    void TearDown() override {
        FreeMapRoom(room, pictures);
        ScratchDirTest::TearDown();
    }
    // Loads the same name into the same world each time, so a second call is a reload over a room
    // that is already running.
    int Load(MapReport* report) { return LoadMapRoom("room.tmj", world.get(), report); }

    // Must stay above room and pictures, which are initialised from it.
    std::unique_ptr<WorldRoom> world{new WorldRoom()};
    Room* room = &world->room;
    RoomPictures* pictures = &world->pictures;
};

// The first picture drawn over the player, or NULL when no layer over the player draws anything.
SDL_Surface* OverPicture(const RoomPictures& m) {
    for (int i = 0; i < m.picturesLen; i++) {
        if (m.pictures[i].above != 0) {
            return m.pictures[i].surface;
        }
    }
    return nullptr;
}

TEST_F(MapRoomLoad, ComposesTheLayersAndBuildsTheRoom) {
    MapReport report;
    ASSERT_EQ(Load(&report), 0) << (report.lines.empty() ? "" : report.lines[0]);
    EXPECT_TRUE(report.lines.empty());
    // Loading alone is not enough to read pixels: the pictures are composed on request, so the
    // tests compose them before they look at the surface.
    ASSERT_EQ(ComposeMapPictures(pictures), 0);
    ASSERT_NE(room->surface, nullptr);
    EXPECT_EQ(room->surface, room->sheet.img);
    EXPECT_EQ(room->sheet.type, ROOM_SHEET_TILEMAP);
    ASSERT_EQ(room->surface->w, 4);
    ASSERT_EQ(room->surface->h, 2);
    // Under: the floor on the background colour; the roof is not in it.
    EXPECT_EQ(GetPixel32(room->surface, 0, 0), A);
    EXPECT_EQ(GetPixel32(room->surface, 1, 1), D);
    EXPECT_EQ(GetPixel32(room->surface, 2, 0), 0xFF336699u);
    // Over: the roof alone, on clear pixels.
    SDL_Surface* over = OverPicture(*pictures);
    ASSERT_NE(over, nullptr);
    // The picture over the player has no background: where the roof layer has no tile the pixel is
    // 0, fully clear, so that the floor and the player show through.
    EXPECT_EQ(GetPixel32(over, 0, 0), 0u);
    EXPECT_EQ(GetPixel32(over, 3, 1), E);
    EXPECT_TRUE(IsOwnAlphaBlit(over, SDL_GetVideoSurface()));
    ASSERT_NE(room->slopespr, nullptr);
    EXPECT_EQ(room->slopespr->w, 80);
    EXPECT_EQ(room->size.x, 4.0f);
    // The objects of a hidden layer act.
    EXPECT_EQ(StartOf(*world).has, 1);
    EXPECT_EQ(StartOf(*world).pos.x, 1.0f);
    EXPECT_EQ(StartOf(*world).facing, (Uint32)PLAYER_FACE_LEFT);
    ASSERT_EQ(room->interactablesLen, 1);
    EXPECT_EQ(Chain(*room, room->interactables[0].msgs[0]),
              (std::vector<std::string>{"hi", "there"}));
    // The texts are the room's own, not the builder's.
    EXPECT_EQ(room->msgs[0].msg.data, world->text);
    EXPECT_EQ(room->msgs[1].msg.data, world->text + 2);
}

TEST_F(MapRoomLoad, NoLayerOverThePlayerMeansNoPicture) {
    std::string text = ROOM_TMJ;
    // Renames the property that lifts the roof over the player. Both names are 7 characters with
    // their quotes, and the rest of the JSON stays as it was.
    text.replace(text.find("\"above\""), 7, "\"other\"");
    Put("room.tmj", text.c_str());
    MapReport report;
    ASSERT_EQ(Load(&report), 0);
    ASSERT_EQ(ComposeMapPictures(pictures), 0);
    EXPECT_EQ(OverPicture(*pictures), nullptr);
    EXPECT_EQ(GetPixel32(room->surface, 3, 1), E); // the roof is under the player now
}

// A room wider than a part of composition (1024 pixels), whose tiles are taller than their cells,
// moved by the tileset's offset (either way) and flipped, so that they straddle the parts' edges,
// with a translucent image layer repeated from a negative offset and flipped tile objects across
// a part's edge. Each picture, composed part by part when asked, equals its layers drawn whole in
// one go: a small rectangle across a part's edge first (its pixels only), then the rest; and
// every square found clear is clear in the whole picture.
TEST_F(MapRoomLoad, PicturesComposedInPartsEqualTheLayersDrawnWhole) {
    constexpr int TILE_W = 24;
    constexpr int TILE_H = 40;
    std::vector<Uint32> sheet;
    for (int y = 0; y < TILE_H; y++) {
        for (int t = 0; t < 4; t++) {
            for (int x = 0; x < TILE_W; x++) {
                // Mixes clear, half-clear and opaque pixels. The half-clear ones matter most:
                // drawn twice where two parts meet, they would come out denser than in the picture
                // drawn whole.
                const Uint32 a = (x + y + t) % 5 == 0 ? 0u : (x * 3 + y) % 7 == 0 ? 0x80u : 0xFFu;
                // Packs alpha, red, green and blue. Each colour depends on the position, and red
                // and blue on the tile too, so a tile that is swapped, shifted or flipped the
                // wrong way changes pixels. The masks wrap values past 255 instead of letting them
                // spill into the next channel.
                sheet.push_back(a << 24 | (Uint32)((x * 10 + t * 50) & 0xFF) << 16 |
                                (Uint32)((y * 6) & 0xFF) << 8 | (Uint32)((x * y + t * 30) & 0xFF));
            }
        }
    }
    ASSERT_TRUE(WriteRgbaPng("tall.png", 4 * TILE_W, TILE_H, sheet));
    // 45 x 24 = 1080, so 56 pixels lie beyond the part edge at 1024.
    const int cols = 45; // 1080 x 288 pixels
    const int rows = 12;
    std::string ground;
    std::string roof;
    for (int c = 0; c < cols * rows; c++) {
        // The top three bits of a gid are Tiled's flip flags: horizontal, vertical and diagonal.
        // The steps of 3, 5 and 7 bring up all their combinations over the 540 cells, from no flip
        // to all three at cell 0.
        const Uint32 flips = (c % 3 == 0 ? 0x80000000u : 0u) | (c % 5 == 0 ? 0x40000000u : 0u) |
                             (c % 7 == 0 ? 0x20000000u : 0u);
        // The tile number runs 1, 4, 3, 2 and repeats, so it is never 0 and the ground has no
        // empty cell. The parentheses keep the flags out of the sum.
        ground += (c > 0 ? "," : "") + std::to_string((1 + c * 7 % 4) | flips);
        // One cell in four has a roof tile and the rest are 0, which leaves the upper picture with
        // wide clear areas for the check of left-out squares.
        roof += (c > 0 ? "," : "") + std::to_string(c % 4 == 1 ? 2u | flips : 0u);
    }
    const std::pair<const char*, int> cases[] = {
        {"right-down", 5}, {"left-up", 5}, {"right-down", -7}, {"left-up", -7}};
    // All four cases run in one test on the same world, so from the second on each load also
    // replaces a room that has been composed.
    for (const auto& [order, offsetX] : cases) {
        SCOPED_TRACE(std::string(order) + ", tile offset " + std::to_string(offsetX));
        const std::string size =
            "\"width\":" + std::to_string(cols) + ",\"height\":" + std::to_string(rows);
        // The two props carry flags in their gids: 2147483651 is 0x80000000 + 3, tile 3 mirrored
        // left to right, and 1073741826 is 0x40000000 + 2, tile 2 upside down. They span x 1010 to
        // 1034 and 1017 to 1041, so both cross the edge at 1024.
        const std::string map =
            std::string(R"({"orientation":"orthogonal","renderorder":")") + order + "\"," + size +
            R"(,"tilewidth":24,"tileheight":24,"infinite":false,"backgroundcolor":"#336699",
 "tilesets":[{"firstgid":1,"name":"tall","tilewidth":24,"tileheight":40,"tilecount":4,"columns":4,
              "image":"tall.png","imagewidth":96,"imageheight":40,"tileoffset":{"x":)" +
            std::to_string(offsetX) + R"(,"y":-3}}],
 "layers":[
  {"type":"tilelayer","id":1,"name":"ground",)" +
            size + R"(,"data":[)" + ground + R"(]},
  {"type":"imagelayer","id":4,"name":"mural","image":"tall.png","offsetx":-37,"offsety":-11,
   "opacity":0.6,"repeatx":true,"repeaty":true},
  {"type":"objectgroup","id":5,"name":"props","objects":[
   {"id":2,"gid":2147483651,"x":1010,"y":100,"width":24,"height":40},
   {"id":3,"gid":1073741826,"x":1017,"y":250,"width":24,"height":40}]},
  {"type":"tilelayer","id":2,"name":"roof",)" +
            size + R"(,"data":[)" + roof + R"(],
   "properties":[{"name":"above","type":"bool","value":true}]},
  {"type":"objectgroup","id":3,"name":"objects","objects":[
   {"id":1,"name":"start","type":"player","point":true,"x":1,"y":1}]}]})";
        Put("tall.tmj", map.c_str());
        MapReport report;
        ASSERT_EQ(LoadMapRoom("tall.tmj", world.get(), &report), 0)
            << (report.lines.empty() ? "" : report.lines[0]);
        // One picture under the player and one over it, in that order; the indexes 0 and 1 below
        // rely on it.
        ASSERT_EQ(pictures->picturesLen, 2);

        MapDesc desc;
        // A second, separate reading of the same file, from which the reference is drawn in one
        // go. It shares no surface with the room under test.
        MapPictures decoded;
        ASSERT_EQ(LoadMapFile("tall.tmj", &desc, &report), 0);
        ASSERT_EQ(LoadMapPictures(&desc, &decoded, &report), 0);
        // The lower reference starts from the background colour and the upper one from clear
        // pixels, just as the room's pictures do. The decoded sheets can be freed once both are
        // drawn, since the surfaces then hold their own pixels.
        SDL_Surface* under = CreateMapSurface(cols * 24, rows * 24, 0xFF336699u);
        SDL_Surface* over = CreateMapSurface(cols * 24, rows * 24, 0);
        ASSERT_EQ(DrawMapLayers(&desc, &decoded, MAP_LAYERS_UNDER, under), 0);
        ASSERT_EQ(DrawMapLayers(&desc, &decoded, MAP_LAYERS_OVER, over), 0);
        FreeMapPictures(&decoded);

        // Covers x 1000 to 1059 and y 130 to 169, on both sides of the edge at 1024. Only these
        // pixels are compared, because the rest of the picture need not be composed yet.
        ASSERT_EQ(ComposeMapPicture(pictures, 0, 1000, 130, 60, 40), 0);
        // Differences are counted and checked once: a check per pixel could print some 300000
        // failures for a single shifted tile.
        int wrong = 0;
        for (int y = 130; y < 170; y++) {
            for (int x = 1000; x < 1060; x++) {
                wrong += GetPixel32(room->surface, x, y) != GetPixel32(under, x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Completes both pictures. The comparison that follows includes the rectangle composed
        // before, so drawing its half-clear pixels a second time would be noticed.
        ASSERT_EQ(ComposeMapPictures(pictures), 0);
        const std::pair<SDL_Surface*, SDL_Surface*> pairs[] = {
            {pictures->pictures[0].surface, under}, {pictures->pictures[1].surface, over}};
        for (const auto& [composed, whole] : pairs) {
            ASSERT_NE(composed, nullptr);
            ASSERT_EQ(composed->w, whole->w);
            ASSERT_EQ(composed->h, whole->h);
            wrong = 0;
            for (int y = 0; y < whole->h; y++) {
                for (int x = 0; x < whole->w; x++) {
                    wrong += GetPixel32(composed, x, y) != GetPixel32(whole, x, y) ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        // A square the drawing leaves out holds no pixel that shows.
        for (int i = 0; i < pictures->picturesLen; i++) {
            const MapPicture& p = pictures->pictures[i];
            SDL_Surface* whole = i == 0 ? under : over;
            int leftOut = 0;
            int showing = 0;
            for (int row = 0; row < p.blockRows; row++) {
                for (int col = 0; col < p.blockCols; col++) {
                    // All pictures share one array of bits, and each owns a run that starts at its
                    // firstBlock and goes row by row. Bit 37, for example, is bit 5 of word 1. A
                    // set bit means that the square of 32 x 32 pixels is drawn, so those are
                    // skipped here.
                    const int bit = p.firstBlock + row * p.blockCols + col;
                    if (CheckFlag(pictures->blocks[bit / 32], 1u << (bit % 32))) {
                        continue;
                    }
                    leftOut++;
                    // Squares at the right and bottom may reach past the picture, so they are cut
                    // at its edge: one that starts at x 1056 ends at 1080 and not at 1088.
                    for (int y = row * 32; y < std::min(whole->h, row * 32 + 32); y++) {
                        for (int x = col * 32; x < std::min(whole->w, col * 32 + 32); x++) {
                            // The alpha alone decides: a pixel with alpha 0 shows nothing,
                            // whatever its colour.
                            showing += GetPixel32(whole, x, y) >> 24 != 0 ? 1 : 0;
                        }
                    }
                }
            }
            EXPECT_EQ(showing, 0) << "picture " << i;
            // Only the roof, a tile in every fourth cell, has squares to leave out.
            EXPECT_EQ(leftOut > 0, i == 1) << "picture " << i;
        }
        SDL_FreeSurface(under);
        SDL_FreeSurface(over);
    }
}

struct BrokenCase {
    const char* label;
    // A plain function pointer, which the lambdas in the table can become because they capture
    // nothing. It runs between the two loads and changes just the files on disk.
    void (*breakIt)();
    std::string firstLine; // its start
};

// MapRoomLoad is an ordinary fixture without a parameter, so the parameter comes in through
// WithParamInterface as a second base instead of TestWithParam.
class MapRoomBroken : public MapRoomLoad, public testing::WithParamInterface<BrokenCase> {};

// A reload that fails leaves the room that was running exactly as it was.
TEST_P(MapRoomBroken, LeavesTheRoomAsItWas) {
    MapReport first;
    ASSERT_EQ(Load(&first), 0);
    ASSERT_EQ(ComposeMapPictures(pictures), 0);
    // Stands for play that has already happened. A freshly built room has 0 here, so a reload that
    // rebuilt the same room and then failed would still differ from the copy.
    room->interactables[0].checkCount = 1;
    std::vector<unsigned char> before(sizeof(WorldRoom));
    // Copies the raw bytes, pointers included. The later comparison therefore demands the very
    // same surfaces, not merely equal ones.
    std::memcpy(before.data(), world.get(), sizeof(WorldRoom));
    GetParam().breakIt();
    MapReport report;
    EXPECT_EQ(Load(&report), 1);
    ASSERT_FALSE(report.lines.empty());
    // rfind with position 0 matches just at the start, so this checks a prefix. The rest of the
    // line is left open because it holds the reason for the failure.
    EXPECT_EQ(report.lines[0].rfind(GetParam().firstLine, 0), 0u) << report.lines[0];
    EXPECT_EQ(std::memcmp(before.data(), world.get(), sizeof(WorldRoom)), 0);
    // Equal bytes prove that the pointer is unchanged but not that its surface still lives, so a
    // pixel is read through it.
    EXPECT_EQ(GetPixel32(room->surface, 0, 0), A); // its pictures are still there
}

INSTANTIATE_TEST_SUITE_P(
    Table, MapRoomBroken,
    testing::Values(
        BrokenCase{"halfSaved", [] { Put("room.tmj", "{\"orientation\":"); }, "room.tmj: line "},
        BrokenCase{"pictureGone", [] { std::filesystem::remove("sheet.png"); },
                   "room.tmj: tileset \"sheet\": cannot read picture \"sheet.png\": "},
        BrokenCase{"cornerTilesGone",
                   [] { std::filesystem::remove(PicturePath(PICTURE_CORNER_TILES)); },
                   "room.tmj: map: cannot read the corner tiles of the gizmos: "},
        BrokenCase{"wallPolygon",
                   [] {
                       // Turns the sign into a wall drawn as a polygon. Both stretches of text
                       // replaced are 21 characters long, and the size that is sought, 2 by 2,
                       // first occurs at the sign, as the map itself is 2 by 1. The chain1
                       // property stays behind, which does no harm because just the first line is
                       // compared.
                       std::string t = ROOM_TMJ;
                       t.replace(t.find("\"type\":\"interactable\""), 21, "\"type\":\"wall\"");
                       t.replace(t.find("\"width\":2,\"height\":2,"), 21,
                                 "\"polygon\":[{\"x\":0,\"y\":0},{\"x\":2,\"y\":0},{\"x\":0,"
                                 "\"y\":2}],");
                       Put("room.tmj", t.c_str());
                   },
                   "room.tmj: object 2 \"sign\" in layer \"objects\": a wall must be a "
                   "rectangle, not a polygon"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.label); });

} // namespace
