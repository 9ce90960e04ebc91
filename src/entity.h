// Entities: every placed thing of a room as one kind of record, the player's start, an object to
// inspect, a door, and the kinds to come. Each knows its room and the Tiled object id it was
// built from, so that what remembers it (progress, scripts) finds it again after the map is
// edited; its own data lives in the record of its kind, which slot names.
#pragma once

#include <SDL.h>

#include "types.h"

enum {
    MAX_ROOM_ENTITIES = 192,    // entities of one room: every interactable, door and start
    ENTITY_NAME_CAPACITY = 128, // bytes of an entity's name, its NUL included
};

typedef enum EntityKind : Uint32 {
    ENTITY_PLAYER = 1,       // where the player stands on entering the room; slot unused
    ENTITY_INTERACTABLE = 2, // Room.interactables[slot]
    ENTITY_DOOR = 3,         // the room's doors[slot]
} EntityKind;

typedef struct Entity {
    EntityKind kind;
    int room;                        // index into the world's rooms
    int id;                          // the Tiled object's id; the classroom's are fixed
    int slot;                        // index into the records of its kind, -1 for none
    Rect box;                        // where it stands, room pixels; a point has no size
    Uint32 facing;                   // ENTITY_PLAYER: the player's facing there (PLAYER_FACE_*)
    char name[ENTITY_NAME_CAPACITY]; // the object's name, "" for none; cut to fit
} Entity;

// The first entity of that kind, or -1.
int FindEntityOfKind(const Entity* entities, int len, EntityKind kind);
// The entity of that kind whose slot is slot, or -1.
int FindEntityBySlot(const Entity* entities, int len, EntityKind kind, int slot);
// The entity with that Tiled id, or -1.
int FindEntityById(const Entity* entities, int len, int id);
// Copies name into the entity, cut to fit.
void SetEntityName(Entity* entity, const char* name);
