// What happens in a frame, as events in a queue that the frame drains in order: an inspection, a
// door passed, a room entered. The handlers that act on them (opening a chain, starting a door's
// fade) run when the queue is drained, one event after another.
#pragma once

#include <SDL.h>

enum {
    MAX_FRAME_EVENTS = 128, // events one frame can queue; more are dropped, and counted
};

typedef enum EventKind : Uint32 {
    EVENT_INSPECTED = 1,    // the player inspected entity
    EVENT_DOOR_PASSED = 2,  // the player walked into door entity: its passage begins
    EVENT_ROOM_ENTERED = 3, // room was entered, from room other (-1 at the start)
} EventKind;

typedef struct GameEvent {
    EventKind kind;
    int room;   // index into the world's rooms of the room it happened in
    int entity; // index into that room's entities, or -1
    int other;  // EVENT_ROOM_ENTERED: the room left, or -1
} GameEvent;

typedef struct EventQueue {
    GameEvent events[MAX_FRAME_EVENTS];
    int len;
    int dropped; // events that found the queue full since it was last emptied
} EventQueue;

// Adds the event at the queue's end; 1 when the queue is full (the event is dropped).
int PushEvent(EventQueue* queue, GameEvent event);
// Empties the queue.
void ClearEvents(EventQueue* queue);
