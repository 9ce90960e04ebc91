// The world of an adventure: from the start map, every map that a door reaches is read and
// checked before play (its room built, its doors' targets found, its pictures decoded), so that a
// broken door is reported with its own file and object instead of when someone walks into it.
// A room's pictures are composed when the room is first entered, and kept with the room.
#include "world.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bitflag.h"
#include "mapfile.h"
#include "mappath.h"
#include "mappictures.h"
#include "player.h"
#include "roombuild.h"
#include "roomload.h"

static int roomIndex(const std::vector<std::string>& paths, const std::string& path);
static const MapObject* findNamed(const MapDesc* map, const std::string& name);
static int resolveDoors(WorldRoom* room, const MapDesc* own, const std::vector<DoorLead>& leads,
                        const std::vector<std::string>& paths,
                        const std::vector<std::unique_ptr<MapDesc>>& descs,
                        const std::vector<bool>& loaded, bool makerChecks, MapReport* report);
static void copyPath(char* dst, size_t size, const std::string& path);
static void warnArrivalOnDoor(const MapDesc* own, const std::string& place, const MapDesc* there,
                              const std::string& therePath, const MapObject* arrival,
                              MapReport* report);

int LoadWorld(const char* startPath, World* world, Uint32 how, MapReport* report) {
    const bool compose = CheckFlag(how, WORLD_COMPOSE_START) == SDL_TRUE;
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
        // Built as it is read: its doors say which maps come next.
        if (BuildMapRoom(descs[i].get(), &world->rooms[i], i == 0 ? 1 : 0, &leads[i], report) !=
            0) {
            failed = 1;
        }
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
        for (int e = 0; e < room->entitiesLen; e++) {
            room->entities[e].room = (int)i;
        }
        if (resolveDoors(room, desc, leads[i], paths, descs, loaded,
                         CheckFlag(how, WORLD_MAKER_CHECKS) == SDL_TRUE, report) != 0) {
            failed = 1;
        }
        if (compose && i == 0) {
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
    if (!compose && loaded[0]) {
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

int RoomStart(const WorldRoom* room, Vec2* pos, Uint32* facing) {
    const int e = FindEntityOfKind(room->entities, room->entitiesLen, ENTITY_PLAYER);
    if (e < 0) {
        return 0;
    }
    *pos = Vec2{room->entities[e].box.x, room->entities[e].box.y};
    *facing = room->entities[e].facing;
    return 1;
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
                        const std::vector<bool>& loaded, bool makerChecks, MapReport* report) {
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
        if (makerChecks) {
            warnArrivalOnDoor(own, place, descs[(size_t)target].get(), lead.target, arrival,
                              report);
        }
        count++;
        if (count > MAX_ROOM_DOORS) {
            firstPast = firstPast.empty() ? place : firstPast;
            continue;
        }
        Door* door = &room->doors[count - 1];
        if (lead.entity >= 0) {
            room->entities[lead.entity].slot = count - 1;
        }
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

// A player who arrives with its box inside a door waits until it steps clear before any door
// fires, and one whose box touches a door walks back through it with its next step that way:
// either way the arrival point is most likely misplaced.
static void warnArrivalOnDoor(const MapDesc* own, const std::string& place, const MapDesc* there,
                              const std::string& therePath, const MapObject* arrival,
                              MapReport* report) {
    Player p = {};
    PlacePlayer(&p, Vec2{arrival->x, arrival->y}, PLAYER_FACE_DOWN);
    const Rect box = p.bbox;
    for (const MapLayer& layer : there->layers) {
        for (const MapObject& o : layer.objects) {
            if (o.cls != "door" || o.shape != MAP_SHAPE_RECTANGLE || o.gid != 0) {
                continue;
            }
            const bool apart = box.x > o.x + o.width || o.x > box.x + box.w ||
                               box.y > o.y + o.height || o.y > box.y + box.h;
            if (apart) {
                continue;
            }
            char at[96] = "";
            snprintf(at, sizeof(at), "(%g, %g, %g x %g)", (double)box.x, (double)box.y,
                     (double)box.w, (double)box.h);
            MapWarning(report, own->file, place,
                       "to: arriving at \"" + arrival->name + "\" in \"" + therePath +
                           "\", the player's box " + at + " touches " +
                           MapObjectPlace(o.id, o.name, layer.name) +
                           "; place the arrival point clear of the doors there");
            return;
        }
    }
}

static void copyPath(char* dst, size_t size, const std::string& path) {
    const size_t n = path.size() < size - 1 ? path.size() : size - 1;
    path.copy(dst, n);
    dst[n] = '\0';
}
