// The room: loads its background and corner-tile pictures, draws the background at the world
// screen's origin, and draws the collision shapes (walls, objects, slope tiles) as a developer
// overlay. The walls, slopes, objects and messages themselves are written by whoever fills it.
#include "room.h"

#include <cstdio>

#include "pictures.h"
#include "utils.h"

static SDL_Rect truncatedRect(Rect r, int viewX, int viewY);

int InitRoom(Room* r, const char* sheetFile, RoomSheetType sheetType) {
    r->sheet.img = LoadImage(sheetFile);
    r->slopespr = LoadImage(PicturePath(PICTURE_CORNER_TILES));
    r->sheet.type = sheetType;

    if (r->sheet.type == ROOM_SHEET_WHOLE) {
        // A missing picture only leaves the room undrawn; the game still runs without it.
        r->surface = r->sheet.img;
        r->tilesLen = 0;
        return 0;
    }

    if (r->sheet.img == NULL || r->slopespr == NULL) {
        return 1;
    }
    printf("WARNING: InitRoom() sheet type tilemap currently unhandled\n");
    return 2;
}

int DrawRoom(Room* r, SDL_Surface* screen) {
    return BlitSurfaceCoords(r->surface, NULL, screen, Vec2{0.0f, 0.0f});
}

int DrawRoomGizmos(Room* r, SDL_Surface* screen) {
    return DrawRoomGizmosInView(r, screen, 0, 0);
}

int DrawRoomGizmosInView(Room* r, SDL_Surface* screen, int viewX, int viewY) {
    int err = 0;

    const Uint32 wallColour = MapSurfaceRGB(screen, 0, 0, 255);
    for (int i = 0; i < r->wallsLen; i++) {
        SDL_Rect rect = truncatedRect(r->walls[i], viewX, viewY);
        err = FillSurfaceRect(screen, &rect, wallColour);
        if (err != 0) {
            return err;
        }
    }

    // After the walls, so that an object standing against a wall stays visible.
    const Uint32 objectColour = MapSurfaceRGB(screen, 255, 128, 128);
    for (int i = 0; i < r->interactablesLen; i++) {
        SDL_Rect rect = truncatedRect(r->interactables[i].bbox, viewX, viewY);
        err = FillSurfaceRect(screen, &rect, objectColour);
        if (err != 0) {
            return err;
        }
    }

    for (int i = 0; i < r->slopesLen; i++) {
        const Slope s = r->slopes[i];
        SDL_Rect cell = {(Sint16)((int)s.corner * TILE_SIZE), 0, (Uint16)TILE_SIZE,
                         (Uint16)TILE_SIZE};
        const Vec2 at = {(float)((int)s.pos.x - viewX), (float)((int)s.pos.y - viewY)};
        err = BlitSurfaceCoords(r->slopespr, &cell, screen, at);
        if (err != 0) {
            return err;
        }
    }
    return 0;
}

void FreeRoomImages(Room* r) {
    // surface is only ever the sheet picture itself, so it goes with sheet.img.
    SDL_FreeSurface(r->sheet.img);
    SDL_FreeSurface(r->slopespr);
    r->surface = NULL;
    r->sheet.img = NULL;
    r->slopespr = NULL;
}

// Float rectangles reach SDL truncated toward zero, as every other drawing in the game does; a
// view moves the truncated rectangle.
static SDL_Rect truncatedRect(Rect r, int viewX, int viewY) {
    SDL_Rect rect = {(Sint16)((int)r.x - viewX), (Sint16)((int)r.y - viewY), (Uint16)(int)r.w,
                     (Uint16)(int)r.h};
    return rect;
}
