// A map room loaded whole: read, built aside and composed, then swapped in only when every step
// worked, so that a map saved halfway through an edit leaves the room being played as it was.
// The gizmos' corner tiles come with every map room's pictures.
#include "roomload.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "mapfile.h"
#include "mappictures.h"
#include "pictures.h"
#include "roombuild.h"
#include "tileanim.h"

static void rebaseMessages(Room* room, const char* from, char* to);

int LoadMapRoom(const char* path, WorldRoom* room, MapReport* report) {
    MapDesc map;
    if (LoadMapFile(path, &map, report) != 0) {
        return 1;
    }
    // Built aside, so that a failure leaves the caller's room as it was.
    std::unique_ptr<WorldRoom> fresh(new WorldRoom());
    std::vector<DoorLead> doors;
    int failed = BuildMapRoom(&map, fresh.get(), 1, &doors, report);

    if (ComposeMapRoom(&map, &fresh->room, &fresh->pictures, report) != 0) {
        return 1;
    }
    if (failed != 0) {
        FreeMapRoom(&fresh->room, &fresh->pictures);
        return 1;
    }

    FreeMapRoom(&room->room, &room->pictures);
    delete room->desc;
    *room = *fresh;
    room->desc = NULL;
    room->built = 1;
    rebaseMessages(&room->room, fresh->text, room->text);
    return 0;
}

int ComposeMapRoom(const MapDesc* mapDesc, Room* room, RoomPictures* rp, MapReport* report) {
    const MapDesc& map = *mapDesc;
    int failed = 0;
    MapPictures pictures;
    if (LoadMapPictures(&map, &pictures, report) != 0) {
        failed = 1;
    }
    SDL_Surface* corners = LoadGizmoCorners(map.file, report);
    if (corners == NULL) {
        failed = 1;
    }
    if (CheckMapAnimations(&map, report) != 0) {
        failed = 1;
    }
    if (failed == 0 && ComposeMapLayers(&map, &pictures, rp, report) != 0) {
        failed = 1;
    }
    FreeMapPictures(&pictures);
    if (failed != 0) {
        SDL_FreeSurface(corners);
        FreeRoomPictures(rp);
        return 1;
    }
    // The first picture lies under everything, the background colour included.
    room->surface = rp->pictures[0].surface;
    room->sheet.img = rp->pictures[0].surface;
    room->slopespr = corners;
    return 0;
}

void FreeMapRoom(Room* room, RoomPictures* pictures) {
    // The room's surface and sheet picture are the first of the room's pictures.
    FreeRoomPictures(pictures);
    SDL_FreeSurface(room->slopespr);
    room->surface = NULL;
    room->sheet.img = NULL;
    room->slopespr = NULL;
}

SDL_Surface* LoadGizmoCorners(const std::string& mapFile, MapReport* report) {
    SDL_Surface* corners = DecodeMapPicture(PicturePath(PICTURE_CORNER_TILES));
    if (corners == NULL) {
        MapError(report, mapFile, "map",
                 std::string("cannot read the corner tiles of the gizmos: ") + SDL_GetError());
    }
    return corners;
}

// The messages' texts live in the room's own buffer; a copied room moves them.
static void rebaseMessages(Room* room, const char* from, char* to) {
    for (RoomMessage& m : room->msgs) {
        const uintptr_t at = (uintptr_t)m.msg.data;
        const uintptr_t start = (uintptr_t)from;
        if (at >= start && at < start + MAP_TEXT_CAPACITY) {
            m.msg.data = to + (at - start);
        }
    }
}
