// Doors in play: when a door fires, the sixteen frames of its passage (the fade to black, the
// room change, the fade back), and what the keys do meanwhile.
#pragma once

#include <SDL.h>

#include "input.h"
#include "types.h"
#include "worldroom.h"

enum {
    DOOR_FADE_FRAMES = 8,                       // frames of each half of the fade
    DOOR_PASSAGE_FRAMES = 2 * DOOR_FADE_FRAMES, // frames from the door firing to full picture
    DOOR_FADE_FULL = 8,                         // fade level of the whole picture: m / 8 = 1
};

typedef enum PassageStep {
    PASSAGE_GOES_ON = 0,     // nothing for the shell to do
    PASSAGE_CHANGE_ROOM = 1, // the black frame is drawn: the room changes now
    PASSAGE_ENDED = 2,       // the full picture is drawn: play goes on
} PassageStep;

// A door's passage under way, and whether a door may fire at all.
typedef struct DoorPassage {
    int frame;      // 0 without a passage; else the passage's frame being played, 1 to 16
    int door;       // index of the door that fired, among the doors of the room it stands in
    int armed;      // 1 once the player's box has been clear of every door at the end of a frame
    Uint32 heldPad; // held bits as the keys are while the pad sees only their releases
} DoorPassage;

// The fade level m of the frame being drawn: 7 down to 0 while the picture fades out, 1 up to 8
// while it comes back; DOOR_FADE_FULL without a passage.
int PassageFadeLevel(const DoorPassage* passage);
// True while a passage holds the world still and the game keys' presses back.
SDL_bool PassageRunning(const DoorPassage* passage);
// The first door of the room whose box overlaps box, or -1.
int FindDoor(const WorldRoom* room, Rect box);
// At the end of the player's update, in a frame that neither was nor became a cutscene: the
// index of the first door that nextBox (the player's step before walls and slopes correct it)
// overlaps, when the doors are armed; else -1. The doors arm once box, where the player now
// stands, overlaps none of them.
int FindFiringDoor(DoorPassage* passage, const WorldRoom* room, Rect nextBox, Rect box);
// The door fires: its passage begins, with the pad's held bits as they are.
void BeginPassage(DoorPassage* passage, int door, Uint32 vPad);
// A key event during a passage: its release reaches the pad, its press only the held bits kept
// aside, so that no press acts and no key sticks.
void PassageKeyEvent(DoorPassage* passage, Uint32* vPad, const KeyBinds* keys,
                     const SDL_Event* event);
// The end of a frame: moves the passage on. After its last frame, the keys still held are held
// in the pad again.
PassageStep AdvancePassage(DoorPassage* passage, Uint32* vPad);
// The player stands at box in the room just entered: doors fire only once it is clear of them.
void ArriveThroughDoor(DoorPassage* passage, const WorldRoom* room, Rect box);
