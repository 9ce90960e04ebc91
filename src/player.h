// The player character: record, sprites, drawing, movement against walls and slopes, inspection.
#pragma once

#include <SDL.h>

#include <string>

#include "body.h"
#include "room.h"
#include "textbox.h"
#include "types.h"

enum {
    PLAYER_SPRITE_WIDTH = 19,            // width of one sprite frame, pixels
    PLAYER_SPRITE_HEIGHT = 38,           // height of one sprite frame, pixels
    PLAYER_BBOX_WIDTH = 19,              // collision box width
    PLAYER_BBOX_HEIGHT = 14,             // collision box height
    PLAYER_BBOX_Y_OFFSET = 25,           // from pos.y down to the collision box's top
    PLAYER_CHK_BBOX_X_OFFSET_VER = 4,    // check box x offset facing down or up
    PLAYER_CHK_BBOX_X_OFFSET_RIGHT = 9,  // check box x offset facing right
    PLAYER_CHK_BBOX_X_OFFSET_LEFT = -15, // check box x offset facing left
    PLAYER_CHK_BBOX_Y_OFFSET_HOR = 25,   // check box y offset facing right or left
    PLAYER_CHK_BBOX_Y_OFFSET_DOWN = 28,  // check box y offset facing down
    PLAYER_CHK_BBOX_Y_OFFSET_UP = 5,     // check box y offset facing up
    PLAYER_CHK_BBOX_WIDTH_VER = 11,      // check box width facing down or up
    PLAYER_CHK_BBOX_HEIGHT_VER = 27,     // check box height facing down or up
    PLAYER_CHK_BBOX_WIDTH_HOR = 24,      // check box width facing right or left
    PLAYER_CHK_BBOX_HEIGHT_HOR = 14,     // check box height facing right or left
    PLAYER_FACE_DOWN = 0,                // facing down; sprite sheet row 0
    PLAYER_FACE_RIGHT = 1,               // facing right; row 1
    PLAYER_FACE_UP = 2,                  // facing up; row 2
    PLAYER_FACE_LEFT = 3,                // facing left; row 3
    PLAYER_WALK_FPS = 4,                 // animation frames per second while walking
    PLAYER_RUN_FPS = 8,                  // animation frames per second while running
    PLAYER_WALK_SPEED_LW = 3,            // pixels per frame, light world walk
    PLAYER_WALK_SPEED_DW = 2,            // pixels per frame, dark world walk
    PLAYER_RUN_START_SPEED_LW = 4,       // pixels per frame, first 10 running frames
    PLAYER_RUN_SPEED_LW = 5,             // pixels per frame, running frames 11 to 61
    PLAYER_RUN_LONG_SPEED_LW = 6,        // pixels per frame, from the 62nd running frame
    PLAYER_RUN_START_SPEED_DW = 3,
    PLAYER_RUN_SPEED_DW = 4,
    PLAYER_RUN_LONG_SPEED_DW = 5,
};

typedef struct Player {
    SDL_Surface* lwSprite; // light-world sheet: 4 x 4 frames of 19 x 38
    SDL_Surface* dwSprite; // dark-world sheet, same layout
    Rect bbox;             // collision box: (pos.x, pos.y + 25, 19, 14) after an update
    Rect checkBbox;        // probe in front of the player, for inspecting objects
    Vec2 pos;              // top-left of the sprite frame, room pixels
    Uint32 runCount;       // consecutive moving frames with the run input held
    Uint32 stillCount;     // frames without movement, cycling 1..4, 0
    Uint32 frameCount;     // moving frames since the animation last advanced
    Uint32 animFrame;      // animation frame 0..3: the sheet column
    Uint32 facing;         // PLAYER_FACE_*: the sheet row
    SDL_bool isRunning;    // the run input was held in the last updated frame
    SDL_bool noclip;       // walls and slopes are ignored
} Player;

// Loads both sheets and places the player at its start; 1 when a sheet fails to load.
int InitPlayer(Player* p);
// The name that maps give a facing: "down", "right", "up" or "left" (PLAYER_FACE_*); NULL for
// any other value.
const char* PlayerFacingName(Uint32 facing);
// The facing that name gives, as PlayerFacingName names them: 0 with *out set, or 1 for any
// other name (*out untouched).
int ParsePlayerFacing(const std::string& name, Uint32* out);
// Puts the player at pos, facing facing (PLAYER_FACE_*), with both boxes where they belong there:
// a room's start point.
void PlacePlayer(Player* p, Vec2 pos, Uint32 facing);
// What a frame of the player's update leaves for the steps after it.
typedef struct PlayerStep {
    Rect nextBox;                     // the box of the step before walls and slopes correct it
    int inspected[MAX_INTERACTABLES]; // objects inspected this frame, by index, in index order
    int inspectedLen;
} PlayerStep;

// One frame of movement, collision, facing, inspection and animation: StepPlayer, then each
// inspected object's chain opened.
void UpdatePlayer(Player* p, Room* room, Textbox* tb, Uint32 vPad, Uint32* status);
// The player's own half of a frame: movement, collision, facing, animation, and the objects
// inspected (the cutscene flag is raised for them), whose chains it leaves for their handler.
void StepPlayer(Player* p, const Room* room, Uint32 vPad, Uint32* status, PlayerStep* out);
// The player's collision body where it stands.
Body PlayerBody(const Player* p);
// Opens the chain that inspecting interactable index shows, and counts the inspection.
void OpenInteractableChain(Room* room, int index, Textbox* tb);
// Blits the current frame from the sheet of the world mode in status.
int DrawPlayer(Player* p, SDL_Surface* screen, Uint32 status);
// Fills the collision box (green, grey with no-clip) and then the check box (cyan).
int DrawPlayerGizmos(Player* p, SDL_Surface* screen);
// DrawPlayer and DrawPlayerGizmos through a camera whose view starts at room pixel (viewX, viewY):
// everything moves by (-viewX, -viewY) from where the room's origin would draw it.
int DrawPlayerInView(Player* p, SDL_Surface* screen, Uint32 status, int viewX, int viewY);
int DrawPlayerGizmosInView(Player* p, SDL_Surface* screen, int viewX, int viewY);
