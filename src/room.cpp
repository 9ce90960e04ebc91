// STUB: replaced by the room module.
#include "room.h"
int InitRoom(Room*, const char*, RoomSheetType) { return 0; }
int DrawRoom(Room*, SDL_Surface*) { return 0; }
int DrawRoomGizmos(Room*, SDL_Surface*) { return 0; }
void FreeRoomImages(Room*) {}
