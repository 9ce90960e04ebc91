// Helpers shared by the tests of the player's update: hand-made pads of held directions, and a
// zero-filled player, room and textbox, as the game state starts, stepped one update at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input.h"
#include "player.h"

// Held direction bits for a step of (dx, dy), each -1, 0 or 1.
inline Uint32 Dir(int dx, int dy) {
    Uint32 pad = 0;
    if (dx > 0) {
        pad |= VKEY_RIGHT_HELD;
    } else if (dx < 0) {
        pad |= VKEY_LEFT_HELD;
    }
    if (dy > 0) {
        pad |= VKEY_DOWN_HELD;
    } else if (dy < 0) {
        pad |= VKEY_UP_HELD;
    }
    return pad;
}

// No pictures are needed. The room, with its tile grid, is large enough to belong on the heap.
class PlayerRoomTest : public ::testing::Test {
  protected:
    void SetUp() override { room = new Room{}; }
    void TearDown() override { delete room; }

    // Where an update would have left a player at pos: its collision box follows.
    void Place(Vec2 pos, Uint32 facing) {
        p.pos = pos;
        p.facing = facing;
        p.bbox = Rect{pos.x, pos.y + 25.0f, 19.0f, 14.0f};
    }
    void AddWall(Rect r) { room->walls[room->wallsLen++] = r; }
    // One update with the pad; its standard output is returned.
    std::string Step(Uint32 pad) {
        testing::internal::CaptureStdout();
        UpdatePlayer(&p, room, &tb, pad, &status);
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    Player p{};
    Room* room = nullptr;
    Textbox tb{};
    Uint32 status = 0;
};
