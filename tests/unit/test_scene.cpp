// The scene's seams, frame by frame: the events of one frame drained in the order they happened;
// an inspection and a door asked for in the same frame resolved as they always were (the
// inspection wins, the door waits for the box to close); objects' counts kept by Tiled id across
// a room rebuilt from an edited map; and the order in which movers are drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bitflag.h"
#include "input.h"
#include "progress.h"
#include "roombuild.h"
#include "scene.h"
#include "statusflag.h"

namespace {

// A room of hand-made records: no pictures, no map.
class SceneTest : public testing::Test {
  protected:
    void SetUp() override {
        scene.reset(new Scene());
        room.reset(new Room());
        // The world waits in the spare slot, as a map's or the classroom's does.
        here = &scene->worlds[1].rooms[0];
        scene->worlds[1].roomsLen = 1;
        here->built = 1;
    }
    // An interactable of one message, and its entity.
    void AddObject(int id, Rect box, const char* text) {
        Room* r = &here->room;
        const int slot = r->interactablesLen++;
        const int msg = slot;
        r->msgs[msg] = RoomMessage{String{text, (Uint32)strlen(text)}, -1};
        r->interactables[slot].bbox = box;
        r->interactables[slot].msgs[0] = msg;
        r->interactables[slot].msgsLen = 1;
        Entity* e = &here->entities[here->entitiesLen++];
        e->kind = ENTITY_INTERACTABLE;
        e->id = id;
        e->slot = slot;
        e->box = box;
    }
    void AddDoor(int id, Rect box) {
        const int slot = here->doorsLen++;
        here->doors[slot].box = box;
        here->doors[slot].target = 0;
        here->doors[slot].arrival = Vec2{10.0f, 10.0f};
        here->doors[slot].facing = DOOR_KEEP_FACING;
        Entity* e = &here->entities[here->entitiesLen++];
        e->kind = ENTITY_DOOR;
        e->id = id;
        e->slot = slot;
        e->box = box;
    }
    void Start(Vec2 pos, Uint32 facing) {
        player.pos = pos;
        player.facing = facing;
        ASSERT_EQ(StartScene(scene.get(), &player, room.get(), status, 1), 0);
    }
    // One frame's update and end, as the game runs them; its standard output.
    std::string Frame(Uint32 pad) {
        testing::internal::CaptureStdout();
        UpdateScene(scene.get(), &player, room.get(), &tb, pad, &status);
        Uint32 vPad = pad & ~(Uint32)VKEY_PRESSED_MASK;
        EndSceneFrame(scene.get(), &player, room.get(), &vPad, status);
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Room> room;
    WorldRoom* here = nullptr;
    Player player = {};
    Textbox tb = {};
    Uint32 status = 0;
};

// Two objects under the check box in one frame: each is inspected in index order, its line
// printed in that order, and the box shows the last one's chain, as one update always did.
TEST_F(SceneTest, InspectionsOfOneFrameAreHandledInTheOrderTheyHappened) {
    // The player at (100, 100) facing up: its check box is (104, 105, 11, 27).
    AddObject(40, Rect{100, 100, 20, 10}, "first");
    AddObject(41, Rect{110, 100, 20, 10}, "second");
    here->room.interactables[0].msgsLen = 0; // the fallback text, and its warning
    Start(Vec2{100.0f, 100.0f}, PLAYER_FACE_UP);
    const std::string out = Frame(VKEY_ACCEPT | VKEY_ACCEPT_HELD);
    EXPECT_EQ(out,
              "WARNING: UpdatePlayer: Interactable 0 has no messages, falling back to default\n"
              "DEBUG: UpdatePlayer: max checks (1) on interactable 1\n");
    EXPECT_EQ(tb.msgToDraw, 1);
    EXPECT_EQ(tb.shouldDraw, SDL_TRUE);
    EXPECT_TRUE(CheckFlag(status, STATUS_IS_CUTSCENE));
    EXPECT_EQ(scene->events.len, 0); // drained
}

// Walking right into a door with an object in front: the frame that opens the box walks through
// no door, nor does any frame while it is open; once it closes, the next step fires the door.
TEST_F(SceneTest, AnInspectionWinsOverADoorInTheSameFrame) {
    // Facing right at (100, 100): the check box (109, 125, 24, 14) holds the object; the step of
    // 3 pixels takes the box (103, 125, 19, 14) into the door at x 121.
    AddObject(50, Rect{125, 125, 4, 4}, "sign");
    AddDoor(51, Rect{121, 100, 10, 60});
    Start(Vec2{98.0f, 100.0f}, PLAYER_FACE_RIGHT);
    // The player stands clear of the door: the doors are armed by the first frame.
    Frame(0);
    ASSERT_EQ(scene->passage.armed, 1);
    Frame(VKEY_RIGHT_HELD); // to x 101
    const Uint32 right = VKEY_RIGHT_HELD;
    EXPECT_EQ(Frame(right | VKEY_ACCEPT | VKEY_ACCEPT_HELD),
              "DEBUG: UpdatePlayer: max checks (1) on interactable 0\n");
    EXPECT_EQ(PassageRunning(&scene->passage), SDL_FALSE);
    EXPECT_EQ(tb.shouldDraw, SDL_TRUE);
    // The box types its four bytes; right stays held and no door fires.
    for (int f = 0; f < 4; f++) {
        Frame(right);
        EXPECT_EQ(PassageRunning(&scene->passage), SDL_FALSE) << "frame " << f;
    }
    // Accept closes it; the player is frozen in that frame still.
    Frame(right | VKEY_ACCEPT);
    EXPECT_EQ(tb.shouldDraw, SDL_FALSE);
    EXPECT_EQ(PassageRunning(&scene->passage), SDL_FALSE);
    // The next frame steps into the door, which fires and begins its fade.
    Frame(right);
    EXPECT_EQ(PassageRunning(&scene->passage), SDL_TRUE);
    EXPECT_EQ(scene->passage.door, 0);
}

// A room's entry is an event too: the start's is drained by the first frame, and entering a room
// counts its frames from 0.
TEST_F(SceneTest, TheStartIsARoomEntered) {
    Start(Vec2{50.0f, 50.0f}, PLAYER_FACE_DOWN);
    ASSERT_EQ(scene->events.len, 1);
    EXPECT_EQ(scene->events.events[0].kind, EVENT_ROOM_ENTERED);
    EXPECT_EQ(scene->events.events[0].other, -1);
    EXPECT_EQ(scene->framesDrawn, 0u);
    Frame(0);
    EXPECT_EQ(scene->events.len, 0);
    EXPECT_EQ(scene->framesDrawn, 1u);
}

// ---- Progress by Tiled id ----

MapObject Sign(int id, float x, const char* chains) {
    MapObject o;
    o.id = id;
    o.name = "sign " + std::to_string(id);
    o.cls = "interactable";
    o.shape = MAP_SHAPE_RECTANGLE;
    o.x = x;
    o.y = 0.0f;
    o.width = 10.0f;
    o.height = 10.0f;
    // chains is "a|b|c": chain1, chain2, chain3.
    std::string rest = chains;
    for (int n = 1; !rest.empty(); n++) {
        const size_t bar = rest.find('|');
        MapProperty p;
        p.name = "chain" + std::to_string(n);
        p.type = "string";
        p.value = rest.substr(0, bar);
        o.properties.push_back(p);
        rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    return o;
}

MapDesc MapOf(std::vector<MapObject> objects) {
    MapDesc map;
    map.file = "room.tmj";
    map.width = 10;
    map.height = 10;
    map.tileWidth = 20;
    map.tileHeight = 20;
    MapLayer layer;
    layer.kind = MAP_LAYER_OBJECTS;
    layer.name = "objects";
    layer.objects = std::move(objects);
    map.layers.push_back(layer);
    return map;
}

std::unique_ptr<WorldRoom> Built(const MapDesc& map) {
    std::unique_ptr<WorldRoom> room(new WorldRoom());
    std::vector<DoorLead> doors;
    MapReport report;
    EXPECT_EQ(BuildMapRoom(&map, room.get(), 0, &doors, &report), 0);
    return room;
}

// The clock (id 21) is inspected once in the room as first built; the map is then edited so that
// a new object comes before it in the file. Its count follows its id to its new place.
TEST(ProgressById, ACountStaysOnItsObjectWhenTheMapIsEdited) {
    std::unique_ptr<WorldRoom> before =
        Built(MapOf({Sign(21, 0.0f, "tick|tock|done"), Sign(22, 20.0f, "rose")}));
    Room play = before->room;
    Textbox tb = {};
    testing::internal::CaptureStdout();
    OpenInteractableChain(&play, 0, &tb); // the clock, inspected once
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(play.interactables[0].checkCount, 1);

    std::unique_ptr<Progress> progress(new Progress());
    ResetProgress(progress.get());
    ASSERT_EQ(
        KeepRoomCounts(progress.get(), "room.tmj", &play, before->entities, before->entitiesLen),
        0);

    std::unique_ptr<WorldRoom> after = Built(
        MapOf({Sign(30, 40.0f, "new"), Sign(21, 0.0f, "tick|tock|done"), Sign(22, 20.0f, "rose")}));
    Room again = after->room;
    ApplyRoomCounts(progress.get(), "room.tmj", &again, after->entities, after->entitiesLen);
    EXPECT_EQ(again.interactables[0].checkCount, 0); // the new object, id 30
    EXPECT_EQ(again.interactables[1].checkCount, 1); // the clock, id 21
    EXPECT_EQ(again.interactables[2].checkCount, 0); // the roses, id 22
    // Another room's progress leaves this one's objects alone.
    Room elsewhere = after->room;
    ApplyRoomCounts(progress.get(), "other.tmj", &elsewhere, after->entities, after->entitiesLen);
    EXPECT_EQ(elsewhere.interactables[1].checkCount, 0);
}

// A count past an object's last chain, once its map lost chains, stops at the last one.
TEST(ProgressById, ACountPastTheLastChainStopsAtIt) {
    std::unique_ptr<WorldRoom> before = Built(MapOf({Sign(5, 0.0f, "a|b|c")}));
    Room play = before->room;
    play.interactables[0].checkCount = 2;
    std::unique_ptr<Progress> progress(new Progress());
    ResetProgress(progress.get());
    KeepRoomCounts(progress.get(), "r", &play, before->entities, before->entitiesLen);
    std::unique_ptr<WorldRoom> after = Built(MapOf({Sign(5, 0.0f, "a|b")}));
    Room again = after->room;
    ApplyRoomCounts(progress.get(), "r", &again, after->entities, after->entitiesLen);
    EXPECT_EQ(again.interactables[0].checkCount, 1);
    // A fresh game forgets it.
    ResetProgress(progress.get());
    ApplyRoomCounts(progress.get(), "r", &again, after->entities, after->entitiesLen);
    EXPECT_EQ(again.interactables[0].checkCount, 0);
}

// ---- The draw order of movers ----

// Two movers cross: A walks down past B, whose feet stay at y 120. A is drawn first while its
// feet are higher up the screen, second once they are lower; on the frame they are level, the
// lower id goes first; the player goes after any mover level with it.
TEST(MoverOrder, CrossingMoversSwapAndTiesGoByIdWithThePlayerLast) {
    const int A = 7;
    const int B = 4;
    const float bottoms[] = {110.0f, 115.0f, 120.0f, 125.0f, 130.0f};
    const int firstDrawn[] = {A, A, B, B, B};
    for (size_t f = 0; f < sizeof(bottoms) / sizeof(bottoms[0]); f++) {
        const Mover movers[2] = {{bottoms[f], A, 0}, {120.0f, B, 0}};
        int order[2] = {-1, -1};
        OrderMovers(movers, 2, order);
        EXPECT_EQ(movers[order[0]].id, firstDrawn[f]) << "A's feet at " << bottoms[f];
        EXPECT_EQ(movers[order[1]].id, firstDrawn[f] == A ? B : A) << "A's feet at " << bottoms[f];
    }
    // The player, level with two movers, is drawn after both whatever its id.
    const Mover level[3] = {{120.0f, 1, 1}, {120.0f, 9, 0}, {120.0f, 3, 0}};
    int order[3] = {-1, -1, -1};
    OrderMovers(level, 3, order);
    EXPECT_EQ(level[order[0]].id, 3);
    EXPECT_EQ(level[order[1]].id, 9);
    EXPECT_EQ(level[order[2]].isPlayer, 1);
}

} // namespace
