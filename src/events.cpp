// The frame's event queue: a fixed list that the steps of a frame append to and the scene drains
// in order. A full queue drops what comes after and counts it, so a flood never overruns it.
#include "events.h"

int PushEvent(EventQueue* queue, GameEvent event) {
    if (queue->len >= MAX_FRAME_EVENTS) {
        queue->dropped++;
        return 1;
    }
    queue->events[queue->len] = event;
    queue->len++;
    return 0;
}

void ClearEvents(EventQueue* queue) {
    queue->len = 0;
    queue->dropped = 0;
}
