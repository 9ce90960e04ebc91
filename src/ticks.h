// The game's pace in frames, which the shell keeps and the player's animation counts in.
#pragma once

enum {
    TICKS_PER_SECOND = 30, // nominal frames per second
};
