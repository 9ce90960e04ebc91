// The world of rooms behind a map's doors: every reachable map read and checked before play, each
// door's target room and arrival object found, and every broken door reported with its own file
// and object, including a world past 32 rooms and a room past 32 doors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "door.h"
#include "player.h"
#include "support.h"
#include "door.h"
#include "world.h"

namespace {

// Checks LoadWorld from both ends: first on two map files kept with the tests, then on small maps
// that the tests build as JSON and write to a scratch folder. Load runs the loader into a Loaded,
// and the tests then compare its result code, its report lines and the rooms and doors of its
// World. MapWith, Prop, DoorObject, Point and PlayerPoint build the JSON, and the WorldErrors
// fixture writes it and owns the folder, so files must be written before Load is called. Expected
// messages are matched word for word, so a reworded loader message or a changed object id or name
// needs the same change here.
const char HALL[] = "tests/data/doors/hall.tmx";
const char YARD[] = "tests/data/doors/yard.tmj";

// One load and all it produced. The destructor's body runs before the members are destroyed, so
// FreeWorld still gets a live World and the unique_ptr deletes it afterwards. This happens after a
// failed load too. The unique_ptr makes a Loaded impossible to copy, which is why Load takes a
// pointer to it.
struct Loaded {
    int result = 0;
    MapReport report;
    std::unique_ptr<World> world{new World()};
    ~Loaded() { FreeWorld(world.get()); }
};

// how holds the loader's option flags: 0 for a plain load, WORLD_COMPOSE_START to build the start
// room as well, WORLD_MAKER_CHECKS to add the warnings for map makers.
void Load(Loaded* l, const std::string& path, Uint32 how) {
    l->result = LoadWorld(path.c_str(), l->world.get(), how, &l->report);
}

TEST(WorldLoad, ReachesEveryRoomAndFindsEveryDoorsArrival) {
    EnsureVideo();
    Loaded l;
    Load(&l, HALL, 0);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.report.lines.size(), 0u);
    const World* w = l.world.get();
    // An ASSERT, not an EXPECT: the checks below index room 1 and must not run when it was not
    // loaded.
    ASSERT_EQ(w->roomsLen, 2);
    EXPECT_STREQ(w->rooms[0].path, HALL);
    // Only the hall was named to the loader. The yard's path comes from a door, joined to the
    // folder of the map holding that door.
    EXPECT_STREQ(w->rooms[1].path, YARD);
    EXPECT_EQ(w->current, 0);
    // A check builds no picture.
    EXPECT_EQ(w->rooms[0].built, 0);
    EXPECT_EQ(w->rooms[0].room.surface, nullptr);

    // Worked out from the two files: the hall's east door leads to the yard's "from hall" point
    // facing right, its mat to its own "from yard" keeping the facing; the yard's west door back
    // to the hall's "from yard", its pond door to its own "pond" facing up.
    struct Expected {
        // room and door are indices, and target is the index of the room led to, so these rows
        // rely on the hall being room 0 and the yard room 1, and on the order of the doors within
        // each room.
        int room;
        int door;
        Rect box;
        int target;
        Vec2 arrival;
        Uint32 facing;
        const char* to;
    };
    // The first row traced: the hall's door 0 covers x 300 to 320, the right edge of the 320 pixel
    // wide room, and puts the player at (30, 100) in room 1, near the yard's left side. Rows 2 and
    // 3 share one arrival, since a door of each room names "from yard".
    const Expected doors[] = {
        {0, 0, {300, 80, 20, 80}, 1, {30, 100}, PLAYER_FACE_RIGHT, "from hall"},
        {0, 1, {120, 200, 20, 20}, 0, {260, 100}, DOOR_KEEP_FACING, "from yard"},
        {1, 0, {0, 100, 10, 40}, 0, {260, 100}, DOOR_KEEP_FACING, "from yard"},
        {1, 1, {150, 200, 20, 20}, 1, {150, 170}, PLAYER_FACE_UP, "pond"},
    };
    EXPECT_EQ(w->rooms[0].doorsLen, 2);
    EXPECT_EQ(w->rooms[1].doorsLen, 2);
    for (const Expected& e : doors) {
        const Door& d = w->rooms[e.room].doors[e.door];
        // Lasts for one pass of the loop and names the row in any failure, as the comparisons
        // below look the same for every door.
        SCOPED_TRACE(std::string("room ") + std::to_string(e.room) + " door " +
                     std::to_string(e.door));
        EXPECT_EQ(d.box.x, e.box.x);
        EXPECT_EQ(d.box.y, e.box.y);
        EXPECT_EQ(d.box.w, e.box.w);
        EXPECT_EQ(d.box.h, e.box.h);
        EXPECT_EQ(d.target, e.target);
        EXPECT_EQ(d.arrival.x, e.arrival.x);
        EXPECT_EQ(d.arrival.y, e.arrival.y);
        EXPECT_EQ(d.facing, e.facing);
        EXPECT_STREQ(d.to, e.to);
    }
    // Each room is built from its own file: the hall's east wall, cupboard and sign; the
    // yard's fence.
    EXPECT_EQ(w->rooms[0].room.wallsLen, 2);
    EXPECT_EQ(w->rooms[0].room.interactablesLen, 1);
    EXPECT_EQ(w->rooms[1].room.wallsLen, 1);
    EXPECT_EQ(w->rooms[1].room.interactablesLen, 0);
}

TEST(WorldLoad, ForPlayOnlyTheStartRoomIsBuiltAndTheRestOnFirstEntry) {
    EnsureVideo();
    Loaded l;
    Load(&l, HALL, WORLD_COMPOSE_START);
    ASSERT_EQ(l.result, 0);
    // Not const as in the test above, because BuildWorldRoom changes the room it builds.
    World* w = l.world.get();
    EXPECT_EQ(w->rooms[0].built, 1);
    ASSERT_NE(w->rooms[0].room.surface, nullptr);
    EXPECT_EQ(w->rooms[0].room.surface->w, 320);
    EXPECT_EQ(w->rooms[1].built, 0);
    EXPECT_EQ(w->rooms[1].room.surface, nullptr);

    MapReport report;
    ASSERT_EQ(BuildWorldRoom(w, 1, &report), 0);
    EXPECT_EQ(w->rooms[1].built, 1);
    SDL_Surface* yard = w->rooms[1].room.surface;
    ASSERT_NE(yard, nullptr);
    // 20 x 15 cells of 16 pixels.
    EXPECT_EQ(yard->w, 320);
    EXPECT_EQ(yard->h, 240);
    // Kept: a second entry builds nothing again.
    ASSERT_EQ(BuildWorldRoom(w, 1, &report), 0);
    // Comparing the pointer, not the size, shows that the second call kept the surface.
    EXPECT_EQ(w->rooms[1].room.surface, yard);
}

// The first box spans 6 to 8 on both axes, inside door 0 (0 to 10) and door 1 (5 to 15), so the
// lower index wins. The second spans 12 to 14, inside door 1 alone. The third starts at x = 15,
// just where door 1 ends, and gives -1, the result for no door.
TEST(WorldLoad, FindDoorGivesTheFirstOverlappedDoor) {
    WorldRoom room = {};
    room.doors[0].box = Rect{0, 0, 10, 10};
    room.doors[1].box = Rect{5, 5, 10, 10};
    room.doorsLen = 2;
    EXPECT_EQ(FindDoor(&room, Rect{6, 6, 2, 2}), 0);
    EXPECT_EQ(FindDoor(&room, Rect{12, 12, 2, 2}), 1);
    // Sharing an edge is not overlapping.
    EXPECT_EQ(FindDoor(&room, Rect{15, 0, 5, 5}), -1);
}

// ---- Broken doors, each reported with its own file and object ----

// A map of 16 x 12 cells of 20 pixels with one object layer "objects" holding objects.
nlohmann::json MapWith(const std::vector<nlohmann::json>& objects) {
    // nlohmann::json turns a braced list into an object when every element is a pair starting with
    // a string, and into an array otherwise. That is how the same braces give both here.
    nlohmann::json layer = {{"type", "objectgroup"},
                            {"name", "objects"},
                            {"id", 1},
                            {"visible", true},
                            {"opacity", 1},
                            {"x", 0},
                            {"y", 0},
                            {"objects", objects}};
    // The braces around layer make the array of layers that the format needs. The empty tileset
    // list is spelled array() because empty braces would not give an array.
    return {{"type", "map"},
            {"orientation", "orthogonal"},
            {"renderorder", "right-down"},
            {"width", 16},
            {"height", 12},
            {"tilewidth", 20},
            {"tileheight", 20},
            {"infinite", false},
            {"layers", {layer}},
            {"tilesets", nlohmann::json::array()},
            {"version", "1.8"}};
}

// The value is written as a JSON string whatever the type says, so an "int" property holds "3" in
// quotes. The test using it expects a refusal for the type's name.
nlohmann::json Prop(const char* name, const char* type, const std::string& value) {
    return {{"name", name}, {"type", type}, {"value", value}};
}

// The default place, 100 to 120 on both axes, is well clear of the points at (40, 40), so a door
// left there causes no arrival warning. Tests that want one overwrite x, y, width and height.
nlohmann::json DoorObject(int id, const char* name, const std::vector<nlohmann::json>& props,
                          bool point = false) {
    nlohmann::json o = {{"id", id},
                        {"name", name},
                        {"type", "door"},
                        {"x", 100},
                        {"y", 100},
                        {"width", point ? 0 : 20},
                        {"height", point ? 0 : 20},
                        {"rotation", 0},
                        {"visible", true},
                        {"properties", props}};
    if (point) {
        o["point"] = true;
    }
    return o;
}

// The empty type makes this a plain named object, usable as a door's target. Ids must differ
// within a map, since messages tell objects apart by them.
nlohmann::json Point(int id, const char* name) {
    return {{"id", id},   {"name", name}, {"type", ""},    {"x", 40},         {"y", 40},
            {"width", 0}, {"height", 0},  {"rotation", 0}, {"visible", true}, {"point", true}};
}

// Sits at (40, 40) like any Point and is named "start", so a door can also lead back to it.
nlohmann::json PlayerPoint(int id) {
    nlohmann::json o = Point(id, "start");
    o["type"] = "player";
    return o;
}

// Each test gets a scratch folder of its own, so maps written by one can't be reached from
// another.
class WorldErrors : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/quendravil-world-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // trunc lets a test write the same name twice, as the room and door limit tests do. The stream
    // closes on return, so the file is complete before a load reads it.
    void Write(const std::string& name, const nlohmann::json& map) {
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out << map.dump(1);
    }
    std::string Path(const std::string& name) { return dir + "/" + name; }

    std::string dir;
};

// A door whose arrival point leaves the player's box inside or touching a door of the room it
// leads to: the player would wait in the doorway, or walk straight back. Only a maker's check
// says so; a game starts without a word. The box at "in" (40, 40)
// is (40, 65, 19 x 14), right edge 59 and bottom 79.
struct ArrivalCase {
    const char* label;
    int x, y, w, h; // the door "back" in b.tmj
    bool warned;
};

// WorldErrors already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class WorldArrival : public WorldErrors, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(WorldArrival, OntoADoorIsAWarning) {
    const ArrivalCase& c = GetParam();
    Write("a.tmj",
          MapWith(
              {PlayerPoint(1),
               DoorObject(2, "out", {Prop("room", "file", "b.tmj"), Prop("to", "string", "in")})}));
    // This door leads to "start" in a.tmj, where the player's box is clear of "out" at (100, 100).
    // Only the trip from a to b can warn, hence exactly one line below.
    nlohmann::json back =
        DoorObject(2, "back", {Prop("room", "file", "a.tmj"), Prop("to", "string", "start")});
    back["x"] = c.x;
    back["y"] = c.y;
    back["width"] = c.w;
    back["height"] = c.h;
    Write("b.tmj", MapWith({Point(1, "in"), back}));
    Loaded l;
    Load(&l, Path("a.tmj"), WORLD_MAKER_CHECKS);
    // A warning doesn't fail the load: the result is 0 in every row.
    EXPECT_EQ(l.result, 0);
    if (!c.warned) {
        EXPECT_TRUE(l.report.lines.empty());
        return;
    }
    ASSERT_EQ(l.report.lines.size(), 1u);
    // The line is filed under the door that sends the player, in a.tmj, though the door touched is
    // in b.tmj.
    EXPECT_EQ(l.report.lines[0],
              Path("a.tmj") +
                  ": object 2 \"out\" in layer \"objects\": warning: to: arriving at "
                  "\"in\" in \"" +
                  Path("b.tmj") +
                  "\", the player's box (40, 65, 19 x 14) touches object 2 \"back\" in layer "
                  "\"objects\"; place the arrival point clear of the doors there");
}

// Uses the "Inside" row's position, which does warn under WORLD_MAKER_CHECKS, so the empty report
// comes from the flag and not from the layout.
TEST_F(WorldErrors, AGameStartsWithoutTheMakersWarnings) {
    Write("a.tmj",
          MapWith(
              {PlayerPoint(1),
               DoorObject(2, "out", {Prop("room", "file", "b.tmj"), Prop("to", "string", "in")})}));
    nlohmann::json back =
        DoorObject(2, "back", {Prop("room", "file", "a.tmj"), Prop("to", "string", "start")});
    back["x"] = 50;
    back["y"] = 60;
    Write("b.tmj", MapWith({Point(1, "in"), back}));
    Loaded l;
    Load(&l, Path("a.tmj"), 0);
    EXPECT_EQ(l.result, 0);
    EXPECT_TRUE(l.report.lines.empty());
}

// Touching counts here, unlike in FindDoor. A door at x = 59 meets the box's right edge (40 + 19)
// and warns, while x = 60 leaves one pixel and doesn't. Downwards, y = 79 meets the bottom edge
// (65 + 14) and y = 80 is clear.
const ArrivalCase arrivals[] = {
    {"Inside", 50, 60, 20, 20, true},
    {"TouchingItsRightEdge", 59, 60, 10, 30, true},
    {"TouchingItsBottomEdge", 30, 79, 40, 5, true},
    {"ClearBySomePixels", 60, 60, 10, 30, false},
    {"ClearBelow", 30, 80, 40, 5, false},
};

// The label becomes part of the test's name, so GoogleTest needs it unique in the table and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, WorldArrival, testing::ValuesIn(arrivals),
                         [](const testing::TestParamInfo<ArrivalCase>& info) {
                             return std::string(info.param.label);
                         });

struct BrokenDoor {
    const char* label;
    std::vector<nlohmann::json> props; // of the door "out", object 2 of a.tmj
    bool point;                        // the door drawn as a point
    const char* what;                  // after "<dir>/a.tmj: object 2 "out" in layer "objects": "
};

class WorldBrokenDoor : public WorldErrors, public testing::WithParamInterface<BrokenDoor> {};

TEST_P(WorldBrokenDoor, IsReportedWithItsFileAndObject) {
    const BrokenDoor& c = GetParam();
    Write("a.tmj", MapWith({PlayerPoint(1), DoorObject(2, "out", c.props, c.point)}));
    // Always written, so b.tmj itself is sound and the fault lies in the door's own row.
    Write("b.tmj", MapWith({Point(1, "in")}));
    Loaded l;
    Load(&l, Path("a.tmj"), 0);
    EXPECT_EQ(l.result, 1);
    ASSERT_FALSE(l.report.lines.empty());
    // The table names the scratch folder DIR.
    std::string what = c.what;
    const size_t at = what.find("DIR");
    // Replaces the first DIR only, so a row may hold at most one. The folder's name is not known
    // until SetUp has run, too late for the table.
    if (at != std::string::npos) {
        what.replace(at, 3, dir);
    }
    // The door's line is the last one, not always the only one: a target map that can't be read
    // puts a line of its own before it.
    EXPECT_EQ(l.report.lines.back(),
              Path("a.tmj") + ": object 2 \"out\" in layer \"objects\": " + what);
    // A failed load leaves no rooms behind, even those read before the fault was found.
    EXPECT_EQ(l.world->roomsLen, 0);
}

// A door without a room property leads to its own map, which is why the last row's message names
// a.tmj. In the other rows the room is looked for beside a.tmj.
const BrokenDoor brokenDoors[] = {
    {"ToNamesNothing",
     {Prop("room", "file", "b.tmj"), Prop("to", "string", "nowhere")},
     false,
     "to: no object named \"nowhere\" in \"DIR/b.tmj\""},
    {"NoTo",
     {Prop("room", "file", "b.tmj")},
     false,
     "a door needs the string property to: the name of an object in the room it leads to"},
    {"EmptyTo",
     {Prop("room", "file", "b.tmj"), Prop("to", "string", "")},
     false,
     "a door needs the string property to: the name of an object in the room it leads to"},
    {"RoomNotAFile",
     {Prop("room", "int", "3"), Prop("to", "string", "in")},
     false,
     "room must be a file property, not int"},
    {"BadFacing",
     {Prop("room", "file", "b.tmj"), Prop("to", "string", "in"), Prop("facing", "string", "north")},
     false,
     "facing must be down, right, up or left, not \"north\""},
    {"APoint",
     {Prop("room", "file", "b.tmj"), Prop("to", "string", "in")},
     true,
     "a door must be a rectangle, not a point"},
    {"MissingRoom",
     {Prop("room", "file", "gone.tmj"), Prop("to", "string", "in")},
     false,
     "the room it leads to, \"DIR/gone.tmj\", did not load"},
    {"SameMapWithoutTheObject",
     {Prop("to", "string", "in")},
     false,
     "to: no object named \"in\" in \"DIR/a.tmj\""},
};

INSTANTIATE_TEST_SUITE_P(Doors, WorldBrokenDoor, testing::ValuesIn(brokenDoors),
                         [](const testing::TestParamInfo<BrokenDoor>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(WorldErrors, AMissingRoomsOwnLineComesFirst) {
    Write("a.tmj", MapWith({PlayerPoint(1), DoorObject(2, "out",
                                                       {Prop("room", "file", "gone.tmj"),
                                                        Prop("to", "string", "in")})}));
    Loaded l;
    Load(&l, Path("a.tmj"), 0);
    ASSERT_EQ(l.report.lines.size(), 2u);
    // rfind with position 0 matches only at the start of the line. The reason after the prefix is
    // left open, since it is the map reader's own wording.
    EXPECT_EQ(l.report.lines[0].rfind(Path("gone.tmj") + ": map: cannot read the map: ", 0), 0u)
        << l.report.lines[0];
}

TEST_F(WorldErrors, ThirtyTwoRoomsLoadAndTheThirtyThirdIsRefused) {
    // r0 -> r1 -> ... -> r<n-1>, each door leading to the next room's "in". The name is appended,
    // not added: GCC 12 at -O3 takes "r" + a temporary for an overlapping copy.
    auto file = [](int i) { return std::string("r").append(std::to_string(i)).append(".tmj"); };
    // Writes n maps. Only r0 has a player point, with id 3 because 1 and 2 are taken, and the last
    // map has no door, which ends the chain.
    auto chain = [&](int n) {
        for (int i = 0; i < n; i++) {
            std::vector<nlohmann::json> objects = {Point(1, "in")};
            if (i == 0) {
                objects.push_back(PlayerPoint(3));
            }
            if (i + 1 < n) {
                objects.push_back(DoorObject(
                    2, "next", {Prop("room", "file", file(i + 1)), Prop("to", "string", "in")}));
            }
            Write(file(i), MapWith(objects));
        }
    };
    chain(32);
    {
        // The inner scope frees the first world before the files are written again.
        Loaded l;
        Load(&l, Path("r0.tmj"), 0);
        EXPECT_EQ(l.result, 0);
        EXPECT_EQ(l.report.lines.size(), 0u);
        EXPECT_EQ(l.world->roomsLen, 32);
        EXPECT_STREQ(l.world->rooms[31].path, Path("r31.tmj").c_str());
    }
    // Of the maps already there, only r31 changes: it gains a door to the new r32. That door is
    // therefore the one reported, and r32, at index 32, would be room number 33.
    chain(33);
    Loaded l;
    Load(&l, Path("r0.tmj"), 0);
    EXPECT_EQ(l.result, 1);
    ASSERT_EQ(l.report.lines.size(), 1u);
    EXPECT_EQ(l.report.lines[0],
              Path("r31.tmj") + ": object 2 \"next\" in layer \"objects\": too many rooms: \"" +
                  Path("r32.tmj") + "\" would be room 33, the world holds 32");
}

TEST_F(WorldErrors, ARoomHoldsThirtyTwoDoors) {
    for (int n : {32, 33}) {
        std::vector<nlohmann::json> objects = {PlayerPoint(1), Point(2, "in")};
        for (int i = 0; i < n; i++) {
            // With no room property each door leads to "in" in the same map, so one file is enough
            // and the room limit plays no part. The ids run from 10 to 41 for 32 doors.
            objects.push_back(DoorObject(10 + i, "door", {Prop("to", "string", "in")}));
        }
        Write("a.tmj", MapWith(objects));
        Loaded l;
        Load(&l, Path("a.tmj"), 0);
        SCOPED_TRACE(n);
        if (n == 32) {
            EXPECT_EQ(l.result, 0);
            EXPECT_EQ(l.world->rooms[0].doorsLen, 32);
            continue;
        }
        EXPECT_EQ(l.result, 1);
        ASSERT_EQ(l.report.lines.size(), 1u);
        // The first door past the capacity is object 10 + 32.
        EXPECT_EQ(l.report.lines[0], Path("a.tmj") +
                                         ": object 42 \"door\" in layer \"objects\": too many "
                                         "doors: 33, the room holds 32");
    }
}

// The same b.tmj is accepted as a room reached through a door and refused as the start, so the
// need for a player point depends on the room's role and not on the map.
TEST_F(WorldErrors, OnlyTheStartRoomNeedsAPlayerPoint) {
    Write("a.tmj",
          MapWith(
              {PlayerPoint(1),
               DoorObject(2, "out", {Prop("room", "file", "b.tmj"), Prop("to", "string", "in")})}));
    Write("b.tmj", MapWith({Point(1, "in")}));
    Loaded l;
    Load(&l, Path("a.tmj"), 0);
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(l.world->roomsLen, 2);
    Loaded fromB;
    Load(&fromB, Path("b.tmj"), 0);
    EXPECT_EQ(fromB.result, 1);
    ASSERT_EQ(fromB.report.lines.size(), 1u);
    EXPECT_NE(fromB.report.lines[0].find("no object of class player"), std::string::npos);
}

// No folder "sub" is ever made, so the path has to be shortened as text before the file is opened.
// The way back through "./a.tmj" must give target 0, the room already loaded; taken as a new path
// it would add a third room.
TEST_F(WorldErrors, PathsThatNameTheSameMapAreOneRoom) {
    Write(
        "a.tmj",
        MapWith({PlayerPoint(1), Point(3, "back"),
                 DoorObject(2, "out",
                            {Prop("room", "file", "sub/../b.tmj"), Prop("to", "string", "in")})}));
    Write("b.tmj", MapWith({Point(1, "in"), DoorObject(2, "home",
                                                       {Prop("room", "file", "./a.tmj"),
                                                        Prop("to", "string", "back")})}));
    Loaded l;
    Load(&l, Path("a.tmj"), 0);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.world->roomsLen, 2);
    EXPECT_STREQ(l.world->rooms[1].path, Path("b.tmj").c_str());
    EXPECT_EQ(l.world->rooms[1].doors[0].target, 0);
}

} // namespace
