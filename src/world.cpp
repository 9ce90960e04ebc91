// The world of an adventure: from the start map, every map that a door reaches is read and
// checked before play (its room built, its doors' targets found, its pictures decoded), so that a
// broken door is reported with its own file and object instead of when someone walks into it.
// A room's pictures are composed when the room is first entered, and kept with the room.
#include "world.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mapfile.h"
#include "mappath.h"
#include "mappictures.h"
#include "player.h"
#include "roombuild.h"
#include "roomload.h"

// A door object as read, before the room it leads to is known.
typedef struct DoorLead {
    const MapObject* object;
    std::string layer;
    std::string target; // the joined path of the map it leads to
    Uint32 facing;
    bool usable; // its shape and properties are right
} DoorLead;

static void readDoors(const MapDesc* map, std::vector<DoorLead>* leads, MapReport* report);
static bool readFacing(const MapObject* o, Uint32* facing, std::string* why);
static int roomIndex(const std::vector<std::string>& paths, const std::string& path);
static const MapObject* findNamed(const MapDesc* map, const std::string& name);
static int resolveDoors(WorldRoom* room, const MapDesc* own, const std::vector<DoorLead>& leads,
                        const std::vector<std::string>& paths,
                        const std::vector<std::unique_ptr<MapDesc>>& descs,
                        const std::vector<bool>& loaded, MapReport* report);
static void copyPath(char* dst, size_t size, const std::string& path);

int LoadWorld(const char* startPath, World* world, int compose, MapReport* report) {
    std::vector<std::string> paths = {MapJoinPath("", startPath)};
    std::vector<std::unique_ptr<MapDesc>> descs;
    std::vector<bool> loaded;
    std::vector<std::vector<DoorLead>> leads;
    int failed = 0;

    // Breadth first: each map read adds the maps its doors lead to, once each.
    for (size_t i = 0; i < paths.size(); i++) {
        descs.emplace_back(new MapDesc());
        leads.emplace_back();
        // The start map is named as given; the others as their doors join them.
        const char* path = i == 0 ? startPath : paths[i].c_str();
        loaded.push_back(LoadMapFile(path, descs[i].get(), report) == 0);
        if (!loaded[i]) {
            failed = 1;
            continue;
        }
        readDoors(descs[i].get(), &leads[i], report);
        for (DoorLead& lead : leads[i]) {
            if (!lead.usable || roomIndex(paths, lead.target) >= 0) {
                continue;
            }
            if (paths.size() == (size_t)MAX_WORLD_ROOMS) {
                MapError(report, descs[i]->file,
                         MapObjectPlace(lead.object->id, lead.object->name, lead.layer),
                         "too many rooms: \"" + lead.target + "\" would be room " +
                             std::to_string(MAX_WORLD_ROOMS + 1) + ", the world holds " +
                             std::to_string(MAX_WORLD_ROOMS));
                lead.usable = false;
                failed = 1;
                continue;
            }
            paths.push_back(lead.target);
        }
    }

    world->roomsLen = (int)paths.size();
    world->current = 0;
    for (size_t i = 0; i < paths.size(); i++) {
        WorldRoom* room = &world->rooms[i];
        copyPath(room->path, sizeof(room->path), paths[i]);
        if (!loaded[i]) {
            continue;
        }
        const MapDesc* desc = descs[i].get();
        if (BuildMapRoom(desc, &room->room, &room->map, i == 0 ? 1 : 0, report) != 0) {
            failed = 1;
        }
        if (resolveDoors(room, desc, leads[i], paths, descs, loaded, report) != 0) {
            failed = 1;
        }
        if (compose != 0 && i == 0) {
            if (ComposeMapRoom(desc, &room->room, &room->pictures, report) != 0) {
                failed = 1;
            } else {
                room->built = 1;
            }
            continue;
        }
        MapPictures pictures;
        if (LoadMapPictures(desc, &pictures, report) != 0) {
            failed = 1;
        }
        FreeMapPictures(&pictures);
    }
    // Composing the start room reads the gizmos' corner tiles; a check reads them here.
    if (compose == 0 && loaded[0]) {
        SDL_Surface* corners = LoadGizmoCorners(descs[0]->file, report);
        if (corners == NULL) {
            failed = 1;
        }
        SDL_FreeSurface(corners);
    }

    if (failed != 0) {
        FreeWorld(world);
        return 1;
    }
    for (size_t i = 0; i < paths.size(); i++) {
        world->rooms[i].desc = descs[i].release();
    }
    return 0;
}

int BuildWorldRoom(World* world, int index, MapReport* report) {
    WorldRoom* room = &world->rooms[index];
    if (room->built != 0) {
        return 0;
    }
    if (room->desc == NULL ||
        ComposeMapRoom(room->desc, &room->room, &room->pictures, report) != 0) {
        return 1;
    }
    room->built = 1;
    return 0;
}

int FindDoor(const WorldRoom* room, Rect box) {
    for (int i = 0; i < room->doorsLen; i++) {
        if (RectCheckCollisions(box, room->doors[i].box)) {
            return i;
        }
    }
    return -1;
}

void FreeWorld(World* world) {
    for (int i = 0; i < MAX_WORLD_ROOMS; i++) {
        WorldRoom* room = &world->rooms[i];
        if (room->built != 0) {
            FreeMapRoom(&room->room, &room->pictures);
        }
        delete room->desc;
        // By value, not memset: the records hold floats.
        *room = WorldRoom{};
    }
    world->roomsLen = 0;
    world->current = 0;
}

// Every object of class door, in file order, with what its properties say.
static void readDoors(const MapDesc* map, std::vector<DoorLead>* leads, MapReport* report) {
    for (const MapLayer& layer : map->layers) {
        for (const MapObject& o : layer.objects) {
            if (o.cls != "door") {
                continue;
            }
            const std::string place = MapObjectPlace(o.id, o.name, layer.name);
            DoorLead lead = {&o, layer.name, map->file, DOOR_KEEP_FACING, false};
            const MapProperty* room = MapFindProperty(o.properties, "room");
            const MapProperty* to = MapFindProperty(o.properties, "to");
            std::string why;
            if (o.shape != MAP_SHAPE_RECTANGLE || o.gid != 0) {
                MapError(report, map->file, place,
                         std::string("a door must be a rectangle, not a") +
                             (o.gid != 0 ? " tile object"
                                         : std::string(o.shape == MAP_SHAPE_ELLIPSE ? "n " : " ") +
                                               MapShapeName(o.shape)));
            } else if (room != NULL && room->type != "file" && room->type != "string") {
                MapError(report, map->file, place,
                         "room must be a file property, not " + room->type);
            } else if (to == NULL || to->value.empty()) {
                MapError(report, map->file, place,
                         "a door needs the string property to: the name of an object in the room "
                         "it leads to");
            } else if (to->value.size() >= (size_t)DOOR_NAME_CAPACITY) {
                MapError(report, map->file, place,
                         "to is longer than " + std::to_string(DOOR_NAME_CAPACITY - 1) + " bytes");
            } else if (!readFacing(&o, &lead.facing, &why)) {
                MapError(report, map->file, place, why);
            } else {
                lead.usable = true;
                // A file property is relative to the file that holds it (a template's own).
                if (room != NULL && !room->value.empty()) {
                    lead.target = MapJoinPath(room->baseDir, room->value);
                } else {
                    lead.target = MapJoinPath("", map->file);
                }
            }
            leads->push_back(lead);
        }
    }
}

static bool readFacing(const MapObject* o, Uint32* facing, std::string* why) {
    const MapProperty* p = MapFindProperty(o->properties, "facing");
    if (p == NULL) {
        *facing = DOOR_KEEP_FACING;
        return true;
    }
    if (ParsePlayerFacing(p->value, facing) == 0) {
        return true;
    }
    *why = "facing must be down, right, up or left, not \"" + p->value + "\"";
    return false;
}

static int roomIndex(const std::vector<std::string>& paths, const std::string& path) {
    const auto found = std::find(paths.begin(), paths.end(), path);
    return found == paths.end() ? -1 : (int)(found - paths.begin());
}

// The first object of that name, in file order.
static const MapObject* findNamed(const MapDesc* map, const std::string& name) {
    for (const MapLayer& layer : map->layers) {
        const auto found = std::find_if(layer.objects.begin(), layer.objects.end(),
                                        [&name](const MapObject& o) { return o.name == name; });
        if (found != layer.objects.end()) {
            return &*found;
        }
    }
    return NULL;
}

// The room's doors, each with the room it leads to and the object it puts the player at.
static int resolveDoors(WorldRoom* room, const MapDesc* own, const std::vector<DoorLead>& leads,
                        const std::vector<std::string>& paths,
                        const std::vector<std::unique_ptr<MapDesc>>& descs,
                        const std::vector<bool>& loaded, MapReport* report) {
    int failed = 0;
    int count = 0;
    std::string firstPast; // the place of the first door beyond the room's capacity
    for (const DoorLead& lead : leads) {
        const MapObject* o = lead.object;
        const std::string place = MapObjectPlace(o->id, o->name, lead.layer);
        const int target = lead.usable ? roomIndex(paths, lead.target) : -1;
        if (target < 0) {
            // Already reported: a door that is wrong in itself, or one past the world's rooms.
            failed = 1;
            continue;
        }
        const std::string& to = MapFindProperty(o->properties, "to")->value;
        if (!loaded[(size_t)target]) {
            MapError(report, own->file, place,
                     "the room it leads to, \"" + lead.target + "\", did not load");
            failed = 1;
            continue;
        }
        const MapObject* arrival = findNamed(descs[(size_t)target].get(), to);
        if (arrival == NULL) {
            MapError(report, own->file, place,
                     "to: no object named \"" + to + "\" in \"" + lead.target + "\"");
            failed = 1;
            continue;
        }
        count++;
        if (count > MAX_ROOM_DOORS) {
            firstPast = firstPast.empty() ? place : firstPast;
            continue;
        }
        Door* door = &room->doors[count - 1];
        door->box = Rect{o->x, o->y, o->width, o->height};
        door->target = target;
        door->arrival = Vec2{arrival->x, arrival->y};
        door->facing = lead.facing;
        door->id = o->id;
        copyPath(door->to, sizeof(door->to), to);
    }
    if (count > MAX_ROOM_DOORS) {
        MapError(report, own->file, firstPast,
                 "too many doors: " + std::to_string(count) + ", the room holds " +
                     std::to_string(MAX_ROOM_DOORS));
        failed = 1;
    }
    room->doorsLen = count < MAX_ROOM_DOORS ? count : MAX_ROOM_DOORS;
    return failed;
}

static void copyPath(char* dst, size_t size, const std::string& path) {
    const size_t n = path.size() < size - 1 ? path.size() : size - 1;
    path.copy(dst, n);
    dst[n] = '\0';
}
