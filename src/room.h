// The room: background sheet, walls, slope tiles, inspectable objects and the dialogue table.
#pragma once

#include <SDL.h>

#include "types.h"

enum {
    TILE_SIZE = 20,              // side of a slope tile and of a corner-sheet cell, pixels
    MAX_TILE_DIM = 64,           // tiles per row and per column of the tile grid
    MAX_WALLS = 64,              // capacity of Room.walls
    MAX_SLOPES = 32,             // capacity of Room.slopes
    MAX_ROOM_MESSAGES = 64,      // capacity of Room.msgs
    MAX_INTERACTABLES = 64,      // capacity of Room.interactables
    MAX_INTERACTABLE_CHECKS = 8, // capacity of Interactable.msgs
};

typedef enum RoomSheetType : Uint32 {
    ROOM_SHEET_TILEMAP = 0, // tiles laid out by the grid; refused by InitRoom
    ROOM_SHEET_WHOLE = 1,   // the sheet is the whole background, drawn at the origin
} RoomSheetType;

// Which corner of its square a slope's triangle fills; also its column in the corner sheet.
typedef enum SlopeType : Uint32 {
    SLOPE_TOP_LEFT = 0,     // corner-sheet cell (0, 0)
    SLOPE_TOP_RIGHT = 1,    // corner-sheet cell (20, 0)
    SLOPE_BOTTOM_LEFT = 2,  // corner-sheet cell (40, 0)
    SLOPE_BOTTOM_RIGHT = 3, // corner-sheet cell (60, 0)
} SlopeType;

typedef struct Tile {
    Vec2 sprPos; // the tile's sprite position
} Tile;

typedef struct RoomSheet {
    SDL_Surface* img;   // picture loaded by InitRoom
    RoomSheetType type; // how img is used
} RoomSheet;

typedef struct Slope {
    Vec2 pos;         // top-left corner of the 20 x 20 square, room pixels
    SlopeType corner; // which triangle of the square is solid
} Slope;

typedef struct Interactable {
    Rect bbox;                         // area the player's check box must overlap
    int msgs[MAX_INTERACTABLE_CHECKS]; // first message of the chain opened by each inspection
    int msgsLen;                       // used entries at the front of msgs, 0 to 8
    int checkCount;                    // index into msgs of the next inspection's chain
} Interactable;

typedef struct RoomMessage {
    String msg; // text, may hold line feeds; not owned
    int next;   // index of the following message, or negative at the end of the chain
} RoomMessage;

typedef struct Room {
    Vec2 size;                                     // unused, stays zero
    SDL_Surface* surface;                          // what DrawRoom draws; same picture as sheet.img
    SDL_Surface* slopespr;                         // corner-tile sheet: four 20 x 20 cells
    RoomSheet sheet;                               // sheet picture and its use
    RoomMessage msgs[MAX_ROOM_MESSAGES];           // the dialogue table, addressed by index
    Tile tiles[MAX_TILE_DIM][MAX_TILE_DIM];        // tile grid; nothing reads it yet
    Rect walls[MAX_WALLS];                         // solid rectangles, room pixels
    Slope slopes[MAX_SLOPES];                      // slope tiles
    Interactable interactables[MAX_INTERACTABLES]; // inspectable objects
    int tilesLen;                                  // tiles in use; 0 for a whole-picture room
    int wallsLen;                                  // used entries of walls
    int slopesLen;                                 // used entries of slopes
    int interactablesLen;                          // used entries of interactables
} Room;

// 0 ready; 1 a picture failed to load (tile maps only); 2 tile maps are not supported.
int InitRoom(Room* r, const char* sheetFile, RoomSheetType sheetType);
// Draws the background at the origin; the blit's result.
int DrawRoom(Room* r, SDL_Surface* screen);
// Fills walls blue, objects light red, then blits each slope's corner cell; first failure ends it.
int DrawRoomGizmos(Room* r, SDL_Surface* screen);
// DrawRoomGizmos through a camera whose view starts at room pixel (viewX, viewY).
int DrawRoomGizmosInView(Room* r, SDL_Surface* screen, int viewX, int viewY);
// Releases the room's pictures; the room must not be drawn afterwards until InitRoom runs.
void FreeRoomImages(Room* r);
