// The demo classroom: its walls, slope tiles, inspectable objects and the messages they show,
// written into a zero-filled room at every start and reload. Its background and slope pictures
// are loaded by start-up.
#include "game.h"

void FillDemoRoom(Room* r) {
    static const Rect walls[] = {
        {69.0f, 123.0f, 38.0f, 16.0f},  {69.0f, 154.0f, 38.0f, 16.0f},
        {69.0f, 188.0f, 38.0f, 16.0f},  {139.0f, 188.0f, 38.0f, 16.0f},
        {139.0f, 154.0f, 38.0f, 16.0f}, {139.0f, 123.0f, 38.0f, 16.0f},
        {206.0f, 123.0f, 38.0f, 16.0f}, {206.0f, 154.0f, 38.0f, 16.0f},
        {206.0f, 188.0f, 38.0f, 16.0f}, {101.0f, 89.0f, 92.6f, 15.8f},
        {18.0f, 23.0f, 20.0f, 212.6f},  {38.0f, 218.0f, 246.0f, 17.0f},
        {286.0f, 23.0f, 17.0f, 212.6f}, {22.0f, 3.0f, 279.2f, 19.0f},
        {269.0f, 52.0f, 20.0f, 20.0f},  {38.0f, 52.0f, 197.8f, 20.0f},
    };
    static const RoomMessage msgs[] = {
        {{"* (You checked the time.)", 25}, 1},
        {{"* (... It seems to not be time\n  for class.)", 44}, -1},
        {{"* (There would normally be a\n  bunch of roses here, but it\n  seems the dev is lazy.)",
          84},
         -1},
        {{"* (The computer is turned off.)", 31}, 4},
        {{"* (You felt like no matter what\n  you tried, you would never be\n  see what's on the "
          "monitor.)",
          93},
         -1},
        {{"* (Looks like motivational quotes\n  from various literature.)", 61}, 6},
        {{"* \"Try your best, Quillanorth!\"\n* \"Even in your darkest hour...\"", 64}, 7},
        {{"* (...that one seems to be from\n  a video game.)", 48}, -1},
        {{"* (What an asshole.)", 20}, -1},
        {{"* (You wonder if they even hold\n  classes here.)", 48}, -1},
        {{"* (You wonder where the heck the\n  door went.)", 46}, -1},
    };

    r->wallsLen = (int)(sizeof(walls) / sizeof(walls[0]));
    for (int i = 0; i < r->wallsLen; i++) {
        r->walls[i] = walls[i];
    }

    // Only the first slope is placed; the other three stay zero: top-left tiles at (0, 0).
    r->slopesLen = 4;
    r->slopes[0].pos = Vec2{266.0f, 198.0f};
    r->slopes[0].corner = SLOPE_BOTTOM_RIGHT;

    r->interactablesLen = 5;
    r->interactables[0].bbox = Rect{211.0f, 52.0f, 18.947369f, 18.0f};
    r->interactables[0].msgs[0] = 0;
    r->interactables[0].msgs[1] = 9;
    r->interactables[0].msgsLen = 2;
    r->interactables[1].bbox = Rect{101.0f, 76.0f, 11.0f, 7.36842f};
    r->interactables[1].msgs[0] = 2;
    r->interactables[1].msgs[1] = 8;
    r->interactables[1].msgsLen = 2;
    r->interactables[2].bbox = Rect{165.0f, 79.0f, 18.0f, 9.0f};
    r->interactables[2].msgs[0] = 3;
    r->interactables[2].msgsLen = 1;
    r->interactables[3].bbox = Rect{45.0f, 47.0f, 20.0f, 20.0f};
    r->interactables[3].msgs[0] = 5;
    r->interactables[3].msgsLen = 1;
    r->interactables[4].bbox = Rect{235.0f, 52.0f, 34.0f, 20.0f};
    r->interactables[4].msgs[0] = 10;
    r->interactables[4].msgsLen = 1;

    for (size_t i = 0; i < sizeof(msgs) / sizeof(msgs[0]); i++) {
        r->msgs[i] = msgs[i];
    }
}

void BuildDemoRoom(WorldRoom* room) {
    // The objects' ids and names are those of the classroom as a map (res/rooms/classroom.tmj), so
    // that progress kept in one finds its objects in the other.
    static const struct {
        int id;
        const char* name;
    } objects[] = {
        {21, "clock"}, {22, "roses"}, {23, "computer"}, {24, "posters"}, {25, "missing door"}};
    *room = WorldRoom{};
    FillDemoRoom(&room->room);
    for (int i = 0; i < (int)(sizeof(objects) / sizeof(objects[0])); i++) {
        Entity* e = &room->entities[room->entitiesLen++];
        e->kind = ENTITY_INTERACTABLE;
        e->id = objects[i].id;
        e->slot = i;
        e->box = room->room.interactables[i].bbox;
        SetEntityName(e, objects[i].name);
    }
    Entity* start = &room->entities[room->entitiesLen++];
    start->kind = ENTITY_PLAYER;
    start->id = 26;
    start->slot = -1;
    start->box = Rect{260.0f, 110.0f, 0.0f, 0.0f};
    start->facing = PLAYER_FACE_DOWN;
    SetEntityName(start, "start");
}
