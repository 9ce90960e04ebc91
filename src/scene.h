// The scene: the world in play and the order of a frame in it. The classroom and a map's rooms are
// played alike: the player with its inspection, the doors, the event queue drained in order, the
// dialogue box and the camera in the update; the layers under, the movers sorted by their feet,
// the gizmos, the layers above and the classroom's slope picture in the draw; the animations'
// clock and a door's room change at the frame's end.
#pragma once

#include <SDL.h>

#include "camera.h"
#include "door.h"
#include "events.h"
#include "input.h"
#include "player.h"
#include "progress.h"
#include "textbox.h"
#include "world.h"

// The world being played: a map's rooms, or the classroom's one room.
typedef struct Scene {
    char path[MAP_PATH_CAPACITY]; // the map the game starts in; "" for the compiled-in classroom
    World worlds[2];              // the live world, and the next one while it waits
    int live;                     // index into worlds of the live world
    int hasNext;                  // 1 while worlds[1 - live] waits to be taken
    DoorPassage passage;          // a door's passage under way, and whether doors may fire
    EventQueue events;            // what happened this frame, drained in order
    Progress progress;            // what a save will keep
    Camera camera;                // the view the frame is drawn through, placed for the player
    Uint32 framesDrawn;           // frames drawn since the room was entered: the animations' clock
    int drawsSlopePicture;        // 1 in the classroom: its slope picture goes over everything
    Vec2 arrivalPos;              // where the player arrived in the room in play: its start or
    Uint32 arrivalFacing;         // the point of the door it came through, and the facing there
} Scene;

// A thing drawn among the movers: where its feet are, its object id, and whether it is the player.
typedef struct Mover {
    float bottom; // the bottom edge of its collision box, room pixels
    int id;       // its Tiled object id
    int isPlayer; // 1 for the player, drawn after every other mover with the same bottom
} Mover;

// The live world, and the room of it being played.
World* SceneWorld(Scene* scene);
WorldRoom* SceneRoom(Scene* scene);
// The world waiting in the spare slot becomes the live one and its start room is entered: the
// player stands at the room's start (or, with keepPlace, where it stands now), progress and the
// event queue start afresh, no passage runs. *room becomes the copy of the start room that play
// changes. 0, or 1 when the room could not be built (its lines printed).
int StartScene(Scene* scene, Player* player, Room* room, Uint32 status, int keepPlace);
// F7's second half: the world read again into the spare slot replaces the live one, and the
// room in play is rebuilt from it, everything else kept: progress (the room's own counts too), the
// player where it stands (or at the point it arrived by, when that spot is now inside a wall),
// the world mode. A passage under way is ended and an open dialogue box closed, since the doors
// and texts they name may be gone. 0, or 1 with its lines printed and nothing changed (the spare
// world is dropped): the room is not in the new world, or it cannot be built.
int ReloadSceneRoom(Scene* scene, Player* player, Room* room, Textbox* textbox, Uint32* vPad,
                    Uint32* status);
// The pad's share of a key event: during a door's passage a press reaches only the held bits kept
// aside, so that no press acts; a release goes through, so that no key sticks.
void SceneKeyEvent(Scene* scene, Uint32* vPad, const KeyBinds* keys, const SDL_Event* event);
// The frame's update after its events: the player with its inspection, the doors, the event queue
// drained in order (opening a chain, starting a door's fade), then the dialogue box.
void UpdateScene(Scene* scene, Player* player, Room* room, Textbox* textbox, Uint32 vPad,
                 Uint32* status);
// The camera placed for where the player now stands.
void PlaceSceneCamera(Scene* scene, const Player* player, const Room* room);
// The world screen of the frame: the layers under, the movers, the gizmos when status asks for
// them, the layers above, then the classroom's slope picture at (266, 198). It changes no game
// state. The last result recorded.
int DrawScene(Scene* scene, Player* player, Room* room, Uint32 status, SDL_Surface* slopePicture,
              SDL_Surface* screen);
// The frame's end, after the draw: the animations' clock advances, then a door's passage moves on
// and changes the room after its black frame; progress notes where the player stands.
void EndSceneFrame(Scene* scene, Player* player, Room* room, Uint32* vPad, Uint32 status);
// The order in which movers are drawn: by the bottom of their boxes, ties by object id with the
// player last. order receives the indices into movers.
void OrderMovers(const Mover* movers, int len, int* order);
// Releases both worlds' pictures and empties *room, the copy play used.
void FreeScene(Scene* scene, Room* room);
