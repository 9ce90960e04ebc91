// Doors in play: a door fires when the player walks into it, then its passage plays for sixteen
// frames: the picture fades to black over eight, the room changes after the black one, and it
// comes back over eight more. Meanwhile the player stands still and the game keys' presses are
// held back, while their releases go through so that no key sticks.
#include "door.h"

int PassageFadeLevel(const DoorPassage* passage) {
    const int f = passage->frame;
    if (f <= 0 || f > DOOR_PASSAGE_FRAMES) {
        return DOOR_FADE_FULL;
    }
    return f <= DOOR_FADE_FRAMES ? DOOR_FADE_FRAMES - f : f - DOOR_FADE_FRAMES;
}

SDL_bool PassageRunning(const DoorPassage* passage) {
    return passage->frame > 0 ? SDL_TRUE : SDL_FALSE;
}

int FindDoor(const WorldRoom* room, Rect box) {
    for (int i = 0; i < room->doorsLen; i++) {
        if (RectCheckCollisions(box, room->doors[i].box)) {
            return i;
        }
    }
    return -1;
}

int FindFiringDoor(DoorPassage* passage, const WorldRoom* room, Rect nextBox, Rect box) {
    const int door = FindDoor(room, nextBox);
    if (passage->armed != 0 && door >= 0) {
        return door;
    }
    if (FindDoor(room, box) < 0) {
        passage->armed = 1;
    }
    return -1;
}

void BeginPassage(DoorPassage* passage, int door, Uint32 vPad) {
    passage->frame = 1;
    passage->door = door;
    passage->heldPad = vPad & ~(Uint32)VKEY_PRESSED_MASK;
}

void PassageKeyEvent(DoorPassage* passage, Uint32* vPad, const KeyBinds* keys,
                     const SDL_Event* event) {
    MapKeyToVPad(&passage->heldPad, keys, event);
    passage->heldPad &= ~(Uint32)VKEY_PRESSED_MASK;
    if (event->type == SDL_KEYUP) {
        MapKeyToVPad(vPad, keys, event);
    }
}

PassageStep AdvancePassage(DoorPassage* passage, Uint32* vPad) {
    if (passage->frame <= 0) {
        return PASSAGE_GOES_ON;
    }
    passage->frame++;
    if (passage->frame == DOOR_FADE_FRAMES + 1) {
        return PASSAGE_CHANGE_ROOM;
    }
    if (passage->frame > DOOR_PASSAGE_FRAMES) {
        passage->frame = 0;
        *vPad = (*vPad & (Uint32)VKEY_PRESSED_MASK) | passage->heldPad;
        return PASSAGE_ENDED;
    }
    return PASSAGE_GOES_ON;
}

void ArriveThroughDoor(DoorPassage* passage, const WorldRoom* room, Rect box) {
    passage->armed = FindDoor(room, box) < 0 ? 1 : 0;
}
