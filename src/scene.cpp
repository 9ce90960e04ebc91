// The scene's frame, one order for the classroom and a map's rooms alike. What happens becomes an
// event that the update drains in order; a door's life is the doors' step, its fade level read by
// the draw, and the room change at the frame's end; the draw reads the game and changes nothing
// but the caches of what has shown.
#include "scene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bitflag.h"
#include "roomview.h"
#include "statusflag.h"
#include "utils.h"

static int enterRoom(Scene* scene, Player* player, Room* room, int index, Vec2 pos, Uint32 facing,
                     bool leaving);
static void passDoor(Scene* scene, Player* player, Room* room);
static void drainEvents(Scene* scene, Room* room, Textbox* textbox, Uint32 vPad);
static void printLines(const MapReport* report);
static bool insideAWall(const Room* room, Rect box);

World* SceneWorld(Scene* scene) {
    return &scene->worlds[scene->live];
}

WorldRoom* SceneRoom(Scene* scene) {
    World* world = SceneWorld(scene);
    return &world->rooms[world->current];
}

int StartScene(Scene* scene, Player* player, Room* room, Uint32 status, int keepPlace) {
    FreeWorld(&scene->worlds[scene->live]);
    scene->live = 1 - scene->live;
    scene->hasNext = 0;
    scene->passage = DoorPassage{};
    ClearEvents(&scene->events);
    ResetProgress(&scene->progress);
    scene->progress.darkWorld = CheckFlag(status, STATUS_IS_DARK_WORLD) ? 1 : 0;
    // The room play changes is a copy of the one the world keeps, whose pictures the world owns.
    *room = Room{};
    Vec2 pos = player->pos;
    Uint32 facing = player->facing;
    if (keepPlace == 0) {
        RoomStart(&SceneWorld(scene)->rooms[0], &pos, &facing);
    }
    return enterRoom(scene, player, room, 0, pos, facing, false);
}

int ReloadSceneRoom(Scene* scene, Player* player, Room* room, Textbox* textbox, Uint32* vPad,
                    Uint32* status) {
    World* live = SceneWorld(scene);
    World* next = &scene->worlds[1 - scene->live];
    const WorldRoom* here = SceneRoom(scene);
    int index = -1;
    for (int i = 0; i < next->roomsLen && index < 0; i++) {
        index = strcmp(next->rooms[i].path, here->path) == 0 ? i : -1;
    }
    MapReport report;
    if (index < 0) {
        MapError(&report, here->path, "map",
                 std::string("the room is no longer reached from the start map \"") +
                     next->rooms[0].path + "\"; F6 restarts the game");
    }
    if (index < 0 || BuildWorldRoom(next, index, &report) != 0) {
        printLines(&report);
        FreeWorld(next);
        scene->hasNext = 0;
        return 1;
    }
    KeepRoomCounts(&scene->progress, here->path, room, here->entities, here->entitiesLen);
    FreeWorld(live);
    scene->live = 1 - scene->live;
    scene->hasNext = 0;
    next->current = index;
    const WorldRoom* rebuilt = &next->rooms[index];
    *room = rebuilt->room;
    ApplyRoomCounts(&scene->progress, rebuilt->path, room, rebuilt->entities, rebuilt->entitiesLen);

    Player where = *player;
    PlacePlayer(&where, player->pos, player->facing);
    if (insideAWall(room, where.bbox)) {
        PlacePlayer(player, scene->arrivalPos, player->facing);
    } else {
        PlacePlayer(player, player->pos, player->facing);
    }
    // A passage's door and a dialogue's texts belong to the files as they were.
    if (PassageRunning(&scene->passage)) {
        *vPad = (*vPad & (Uint32)VKEY_PRESSED_MASK) | scene->passage.heldPad;
    }
    scene->passage = DoorPassage{};
    ArriveThroughDoor(&scene->passage, rebuilt, player->bbox);
    if (textbox->shouldDraw) {
        textbox->shouldDraw = SDL_FALSE;
        textbox->charsDrawn = 0;
        ClearFlag(status, STATUS_IS_CUTSCENE);
    }
    ClearEvents(&scene->events);
    PlaceSceneCamera(scene, player, room);
    return 0;
}

void SceneKeyEvent(Scene* scene, Uint32* vPad, const KeyBinds* keys, const SDL_Event* event) {
    if (PassageRunning(&scene->passage)) {
        PassageKeyEvent(&scene->passage, vPad, keys, event);
    } else {
        MapKeyToVPad(vPad, keys, event);
    }
}

void UpdateScene(Scene* scene, Player* player, Room* room, Textbox* textbox, Uint32 vPad,
                 Uint32* status) {
    World* world = SceneWorld(scene);
    WorldRoom* here = SceneRoom(scene);
    // A door's passage holds the world still: the player neither moves nor animates, the box waits.
    const bool held = PassageRunning(&scene->passage) == SDL_TRUE;
    if (!held) {
        const bool wasCutscene = CheckFlag(*status, STATUS_IS_CUTSCENE);
        PlayerStep step;
        StepPlayer(player, room, vPad, status, &step);
        for (int k = 0; k < step.inspectedLen; k++) {
            const int e = FindEntityBySlot(here->entities, here->entitiesLen, ENTITY_INTERACTABLE,
                                           step.inspected[k]);
            PushEvent(&scene->events, GameEvent{EVENT_INSPECTED, world->current, e, -1});
        }
        // A frame that opens a dialogue, or happens in one, walks through no door.
        if (!wasCutscene && !CheckFlag(*status, STATUS_IS_CUTSCENE)) {
            const int door = FindFiringDoor(&scene->passage, here, step.nextBox, player->bbox);
            if (door >= 0) {
                const int e =
                    FindEntityBySlot(here->entities, here->entitiesLen, ENTITY_DOOR, door);
                PushEvent(&scene->events, GameEvent{EVENT_DOOR_PASSED, world->current, e, -1});
            }
        }
    }
    drainEvents(scene, room, textbox, vPad);
    if (!held) {
        UpdateTextbox(textbox, room->msgs, vPad, status);
    }
}

void PlaceSceneCamera(Scene* scene, const Player* player, const Room* room) {
    scene->camera = PlaceCamera(room->size, player->bbox, CAMERA_VIEW_WIDTH, CAMERA_VIEW_HEIGHT);
}

int DrawScene(Scene* scene, Player* player, Room* room, Uint32 status, SDL_Surface* slopePicture,
              SDL_Surface* screen) {
    WorldRoom* here = SceneRoom(scene);
    const Camera camera = scene->camera;
    // The frame keeps the last result recorded.
    int err = 0;
    err = OpenRoomView(room->size, camera, screen);
    err = DrawRoomPictures(&here->pictures, 0, camera, scene->framesDrawn, screen);

    // The movers by where their feet are; today the player is the only one.
    const int playerEntity = FindEntityOfKind(here->entities, here->entitiesLen, ENTITY_PLAYER);
    Mover movers[1] = {};
    int order[1] = {0};
    int moversLen = 0;
    movers[moversLen++] = Mover{player->bbox.y + player->bbox.h,
                                playerEntity >= 0 ? here->entities[playerEntity].id : 0, 1};
    OrderMovers(movers, moversLen, order);
    for (int k = 0; k < moversLen; k++) {
        if (movers[order[k]].isPlayer != 0) {
            err = DrawPlayerInView(player, screen, status, camera.x, camera.y);
        }
    }

    if (CheckFlag(status, STATUS_DRAW_GIZMOS)) {
        err = DrawRoomGizmosInView(room, screen, camera.x, camera.y);
        err = DrawPlayerGizmosInView(player, screen, camera.x, camera.y);
    }
    // What lies over the player covers the gizmos too.
    err = DrawRoomPictures(&here->pictures, 1, camera, scene->framesDrawn, screen);
    CloseRoomView(screen);
    if (scene->drawsSlopePicture != 0) {
        // Its result is not taken: a missing picture draws nothing and fails nothing.
        BlitSurfaceCoords(slopePicture, NULL, screen, Vec2{266.0f, 198.0f});
    }
    return err;
}

void EndSceneFrame(Scene* scene, Player* player, Room* room, Uint32* vPad, Uint32 status) {
    scene->framesDrawn++;
    if (AdvancePassage(&scene->passage, vPad) == PASSAGE_CHANGE_ROOM) {
        passDoor(scene, player, room);
    }
    scene->progress.playerPos = player->pos;
    scene->progress.playerFacing = player->facing;
    scene->progress.darkWorld = CheckFlag(status, STATUS_IS_DARK_WORLD) ? 1 : 0;
}

void OrderMovers(const Mover* movers, int len, int* order) {
    for (int i = 0; i < len; i++) {
        order[i] = i;
    }
    std::stable_sort(order, order + len, [movers](int a, int b) {
        const Mover& ma = movers[a];
        const Mover& mb = movers[b];
        if (ma.bottom != mb.bottom) {
            return ma.bottom < mb.bottom;
        }
        if (ma.isPlayer != mb.isPlayer) {
            return mb.isPlayer != 0;
        }
        return ma.id < mb.id;
    });
}

void FreeScene(Scene* scene, Room* room) {
    FreeWorld(&scene->worlds[0]);
    FreeWorld(&scene->worlds[1]);
    scene->hasNext = 0;
    scene->passage = DoorPassage{};
    ClearEvents(&scene->events);
    // By value, not memset: the room holds floats.
    *room = Room{};
}

// Every room is entered here, at the start and through doors: it is built if it never was, the
// room being left (when leaving) gives its objects' counts to progress, the new one takes its own
// back, and the frames drawn in it count from 0. 0, or 1 with the lines printed and nothing
// changed.
static int enterRoom(Scene* scene, Player* player, Room* room, int index, Vec2 pos, Uint32 facing,
                     bool leaving) {
    World* world = SceneWorld(scene);
    MapReport report;
    if (BuildWorldRoom(world, index, &report) != 0) {
        printLines(&report);
        return 1;
    }
    const int from = leaving ? world->current : -1;
    if (leaving) {
        const WorldRoom* left = &world->rooms[world->current];
        KeepRoomCounts(&scene->progress, left->path, room, left->entities, left->entitiesLen);
    }
    WorldRoom* entered = &world->rooms[index];
    *room = entered->room;
    ApplyRoomCounts(&scene->progress, entered->path, room, entered->entities, entered->entitiesLen);
    world->current = index;
    PlacePlayer(player, pos, facing);
    scene->arrivalPos = pos;
    scene->arrivalFacing = facing;
    ArriveThroughDoor(&scene->passage, entered, player->bbox);
    scene->framesDrawn = 0;
    PlaceSceneCamera(scene, player, room);
    snprintf(scene->progress.currentRoom, sizeof(scene->progress.currentRoom), "%s", entered->path);
    PushEvent(&scene->events, GameEvent{EVENT_ROOM_ENTERED, index, -1, from});
    return 0;
}

// The door that fired leads on: the player arrives at its `to` object, facing as it says.
static void passDoor(Scene* scene, Player* player, Room* room) {
    World* world = SceneWorld(scene);
    const Door door = world->rooms[world->current].doors[scene->passage.door];
    const Uint32 facing = door.facing == (Uint32)DOOR_KEEP_FACING ? player->facing : door.facing;
    if (enterRoom(scene, player, room, door.target, door.arrival, facing, true) != 0) {
        // The room could not be built: the picture comes back where the player stood, and the
        // doors wait until the player steps clear of them.
        scene->passage.armed = 0;
        return;
    }
    printf("Door: entering %s at \"%s\"\n", world->rooms[door.target].path, door.to);
}

// The handlers of what happened, in the order it happened. A handler may queue more; they are
// drained in the same frame.
static void drainEvents(Scene* scene, Room* room, Textbox* textbox, Uint32 vPad) {
    const WorldRoom* here = SceneRoom(scene);
    for (int i = 0; i < scene->events.len; i++) {
        const GameEvent event = scene->events.events[i];
        const Entity* entity = event.entity >= 0 && event.entity < here->entitiesLen
                                   ? &here->entities[event.entity]
                                   : NULL;
        switch (event.kind) {
            case EVENT_INSPECTED:
                if (entity != NULL) {
                    OpenInteractableChain(room, entity->slot, textbox);
                }
                break;
            case EVENT_DOOR_PASSED:
                if (entity != NULL) {
                    BeginPassage(&scene->passage, entity->slot, vPad);
                }
                break;
            case EVENT_ROOM_ENTERED:
                // Nothing answers a room's entry yet; scripts will.
                break;
        }
    }
    ClearEvents(&scene->events);
}

static void printLines(const MapReport* report) {
    for (const std::string& line : report->lines) {
        fprintf(stderr, "%s\n", line.c_str());
    }
}

// Strictly overlapping one of the room's walls, as the walls' own test has it.
static bool insideAWall(const Room* room, Rect box) {
    for (int i = 0; i < room->wallsLen; i++) {
        if (RectCheckCollisions(box, room->walls[i])) {
            return true;
        }
    }
    return false;
}
