// Progress kept apart from the rooms: an object's count is found again by its room's path and its
// Tiled id, never by its place in the file, so a room rebuilt from an edited map (an object added
// before it, say) gives each count back to the object it belongs to.
#include "progress.h"

#include <cstring>

// Copies inspection counts between a room's interactables and one flat table shared by all rooms,
// in both directions through two linear searches that return -1 when nothing matches. A table
// entry names its room by index into the path list, so paths are only appended and an index stays
// valid until ResetProgress empties both lists.
static int roomSlot(const Progress* progress, const char* path);
static int countSlot(const Progress* progress, int room, int id);

// Dropping the two lengths is enough, since the searches stop there and old entries are
// overwritten later. They must drop together, as counts point into rooms.
void ResetProgress(Progress* progress) {
    progress->roomsLen = 0;
    progress->countsLen = 0;
    progress->currentRoom[0] = '\0';
    progress->playerPos = Vec2{0.0f, 0.0f};
    progress->playerFacing = 0;
    progress->darkWorld = 0;
}

int KeepRoomCounts(Progress* progress, const char* path, const Room* room, const Entity* entities,
                   int entitiesLen) {
    int kept = roomSlot(progress, path);
    if (kept < 0) {
        const size_t len = strlen(path);
        // The longest path that fits has PROGRESS_PATH_CAPACITY - 1 characters, leaving a byte for
        // the NUL. A refusal here leaves progress unchanged.
        if (progress->roomsLen >= PROGRESS_MAX_ROOMS || len >= PROGRESS_PATH_CAPACITY) {
            return 1;
        }
        memcpy(progress->rooms[progress->roomsLen], path, len + 1);
        kept = progress->roomsLen;
        progress->roomsLen++;
    }
    int failed = 0;
    for (int e = 0; e < entitiesLen; e++) {
        const Entity* entity = &entities[e];
        if (entity->kind != ENTITY_INTERACTABLE || entity->slot < 0 ||
            entity->slot >= room->interactablesLen) {
            continue;
        }
        int at = countSlot(progress, kept, entity->id);
        if (at < 0) {
            // A full table does not end the loop: later objects that already have an entry are
            // still updated.
            if (progress->countsLen >= PROGRESS_MAX_COUNTS) {
                failed = 1;
                continue;
            }
            at = progress->countsLen;
            progress->countsLen++;
            progress->counts[at].room = kept;
            progress->counts[at].id = entity->id;
        }
        // Overwrites rather than adds, so keeping the same room twice is harmless.
        progress->counts[at].count = room->interactables[entity->slot].checkCount;
    }
    return failed;
}

void ApplyRoomCounts(const Progress* progress, const char* path, Room* room, const Entity* entities,
                     int entitiesLen) {
    const int kept = roomSlot(progress, path);
    for (int e = 0; e < entitiesLen; e++) {
        const Entity* entity = &entities[e];
        if (entity->kind != ENTITY_INTERACTABLE || entity->slot < 0 ||
            entity->slot >= room->interactablesLen) {
            continue;
        }
        Interactable* it = &room->interactables[entity->slot];
        const int at = kept >= 0 ? countSlot(progress, kept, entity->id) : -1;
        int count = at >= 0 ? progress->counts[at].count : 0;
        // With 3 chains the last index is 2, so a kept 5 becomes 2; with none, the count is 0.
        const int last = it->msgsLen > 0 ? it->msgsLen - 1 : 0;
        count = count < 0 ? 0 : count;
        it->checkCount = count > last ? last : count;
    }
}

static int roomSlot(const Progress* progress, const char* path) {
    for (int i = 0; i < progress->roomsLen; i++) {
        if (strcmp(progress->rooms[i], path) == 0) {
            return i;
        }
    }
    return -1;
}

static int countSlot(const Progress* progress, int room, int id) {
    for (int i = 0; i < progress->countsLen; i++) {
        if (progress->counts[i].room == room && progress->counts[i].id == id) {
            return i;
        }
    }
    return -1;
}
