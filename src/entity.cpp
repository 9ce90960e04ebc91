// Looking entities up in a room's list, by kind, by the record they stand for and by Tiled id.
// A room holds a few dozen, so a walk through the list is all it takes.
#include "entity.h"

#include <cstring>

int FindEntityOfKind(const Entity* entities, int len, EntityKind kind) {
    for (int i = 0; i < len; i++) {
        if (entities[i].kind == kind) {
            return i;
        }
    }
    return -1;
}

int FindEntityBySlot(const Entity* entities, int len, EntityKind kind, int slot) {
    for (int i = 0; i < len; i++) {
        if (entities[i].kind == kind && entities[i].slot == slot) {
            return i;
        }
    }
    return -1;
}

int FindEntityById(const Entity* entities, int len, int id) {
    for (int i = 0; i < len; i++) {
        if (entities[i].id == id) {
            return i;
        }
    }
    return -1;
}

void SetEntityName(Entity* entity, const char* name) {
    const size_t len = strlen(name);
    const size_t n = len < sizeof(entity->name) - 1 ? len : sizeof(entity->name) - 1;
    memcpy(entity->name, name, n);
    entity->name[n] = '\0';
}
