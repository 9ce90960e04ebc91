// A map room loaded whole: read, built aside and composed, then swapped in only when every step
// worked, so that a map saved halfway through an edit leaves the room being played as it was.
// The gizmos' corner tiles come with every map room's pictures.
#include "roomload.h"

#include <cstdint>
#include <memory>

#include "mapfile.h"
#include "mappictures.h"
#include "pictures.h"
#include "roombuild.h"
#include "tileanim.h"

static void rebaseMessages(Room* room, const MapRoom* from, MapRoom* to);

int LoadMapRoom(const char* path, Room* room, MapRoom* mapRoom, RoomPictures* pictures,
                MapReport* report) {
    MapDesc map;
    if (LoadMapFile(path, &map, report) != 0) {
        return 1;
    }
    // Built aside, so that a failure leaves the caller's room as it was.
    std::unique_ptr<Room> fresh(new Room());
    std::unique_ptr<MapRoom> freshMap(new MapRoom());
    std::unique_ptr<RoomPictures> freshPictures(new RoomPictures());
    int failed = BuildMapRoom(&map, fresh.get(), freshMap.get(), 1, report);

    if (ComposeMapRoom(&map, fresh.get(), freshPictures.get(), report) != 0) {
        return 1;
    }
    if (failed != 0) {
        FreeMapRoom(fresh.get(), freshPictures.get());
        return 1;
    }

    FreeMapRoom(room, pictures);
    *room = *fresh;
    *mapRoom = *freshMap;
    *pictures = *freshPictures;
    rebaseMessages(room, freshMap.get(), mapRoom);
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

// The messages' texts live in the map room's own buffer; a copied map room moves them.
static void rebaseMessages(Room* room, const MapRoom* from, MapRoom* to) {
    for (RoomMessage& m : room->msgs) {
        const uintptr_t at = (uintptr_t)m.msg.data;
        const uintptr_t start = (uintptr_t)from->text;
        if (at >= start && at < start + MAP_TEXT_CAPACITY) {
            m.msg.data = to->text + (at - start);
        }
    }
}
