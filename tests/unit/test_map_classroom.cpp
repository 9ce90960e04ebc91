// The classroom as a Tiled map (res/rooms/classroom.tmj) against the compiled-in classroom: the
// same walls, slopes and object boxes to the bit, the same chain texts for every object and every
// check, the player's start, and the two pictures of its layers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game.h"
#include "roomload.h"
#include "world.h"
#include "roomload.h"
#include "player.h"
#include "support.h"

namespace {

const char classroomMap[] = "res/rooms/classroom.tmj";

// The texts of the chain that starts at message first, in order.
std::vector<std::string> ChainTexts(const Room* room, int first) {
    std::vector<std::string> texts;
    for (int i = first; i >= 0 && texts.size() < (size_t)MAX_ROOM_MESSAGES;
         i = room->msgs[i].next) {
        const String s = room->msgs[i].msg;
        texts.emplace_back(s.data, strnlen(s.data, s.len));
    }
    return texts;
}

class ClassroomMap : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        FillDemoRoom(compiled.get());
        ASSERT_EQ(LoadMapRoom(classroomMap, world.get(), &report), 0)
            << (report.lines.empty() ? "" : report.lines[0]);
    }
    void TearDown() override { FreeMapRoom(&world->room, &world->pictures); }

    std::unique_ptr<Room> compiled{new Room()};
    std::unique_ptr<WorldRoom> world{new WorldRoom()};
    Room* fromMap = &world->room;
    RoomPictures* pictures = &world->pictures;
    MapReport report;
};

TEST_F(ClassroomMap, LoadsWithoutAnyLine) {
    EXPECT_EQ(report.errors, 0);
    EXPECT_EQ(report.warnings, 0);
    EXPECT_TRUE(report.lines.empty()) << report.lines[0];
}

TEST_F(ClassroomMap, WallsSlopesAndBoxesToTheBit) {
    ASSERT_EQ(fromMap->wallsLen, 16);
    ASSERT_EQ(fromMap->wallsLen, compiled->wallsLen);
    for (int i = 0; i < compiled->wallsLen; i++) {
        EXPECT_EQ(memcmp(&fromMap->walls[i], &compiled->walls[i], sizeof(Rect)), 0)
            << "wall " << i << ": " << fromMap->walls[i].x << ", " << fromMap->walls[i].y << ", "
            << fromMap->walls[i].w << ", " << fromMap->walls[i].h;
    }
    ASSERT_EQ(fromMap->slopesLen, 4);
    for (int i = 0; i < compiled->slopesLen; i++) {
        EXPECT_EQ(memcmp(&fromMap->slopes[i], &compiled->slopes[i], sizeof(Slope)), 0)
            << "slope " << i;
    }
    ASSERT_EQ(fromMap->interactablesLen, 5);
    for (int i = 0; i < compiled->interactablesLen; i++) {
        EXPECT_EQ(
            memcmp(&fromMap->interactables[i].bbox, &compiled->interactables[i].bbox, sizeof(Rect)),
            0)
            << "object " << i;
        EXPECT_EQ(fromMap->interactables[i].msgsLen, compiled->interactables[i].msgsLen);
        EXPECT_EQ(fromMap->interactables[i].checkCount, 0);
    }
    // The two fractional boxes, bit for bit: 18.947369f and 7.36842f as the compiler rounds them.
    Uint32 bits = 0;
    memcpy(&bits, &fromMap->interactables[0].bbox.w, sizeof(bits));
    EXPECT_EQ(bits, 0x41979436u);
    memcpy(&bits, &fromMap->interactables[1].bbox.h, sizeof(bits));
    EXPECT_EQ(bits, 0x40EBCA19u);
}

TEST_F(ClassroomMap, ChainTextsForEveryObjectAndCheck) {
    for (int i = 0; i < compiled->interactablesLen; i++) {
        for (int k = 0; k < compiled->interactables[i].msgsLen; k++) {
            SCOPED_TRACE("object " + std::to_string(i) + ", check " + std::to_string(k + 1));
            EXPECT_EQ(ChainTexts(fromMap, fromMap->interactables[i].msgs[k]),
                      ChainTexts(compiled.get(), compiled->interactables[i].msgs[k]));
        }
    }
    // Worked out by hand from the map: the clock's first chain has two messages, the second one.
    EXPECT_EQ(ChainTexts(fromMap, fromMap->interactables[0].msgs[0]),
              (std::vector<std::string>{"* (You checked the time.)",
                                        "* (... It seems to not be time\n  for class.)"}));
}

TEST_F(ClassroomMap, PlayerStartsWhereInitPlayerPutsIt) {
    Vec2 start = {0.0f, 0.0f};
    Uint32 facing = PLAYER_FACE_UP;
    ASSERT_EQ(RoomStart(world.get(), &start, &facing), 1);
    EXPECT_EQ(start.x, 260.0f);
    EXPECT_EQ(start.y, 110.0f);
    EXPECT_EQ(facing, (Uint32)PLAYER_FACE_DOWN);
}

TEST_F(ClassroomMap, UnderAndOverPictures) {
    ASSERT_NE(fromMap->surface, nullptr);
    EXPECT_EQ(fromMap->surface->w, 320);
    EXPECT_EQ(fromMap->surface->h, 240);
    // Two pictures: the background under the player, the slope picture over it; neither
    // slides, and nothing is animated.
    ASSERT_EQ(pictures->picturesLen, 2);
    EXPECT_EQ(pictures->pictures[0].surface, fromMap->surface);
    EXPECT_EQ(pictures->pictures[0].above, 0);
    const MapPicture& over = pictures->pictures[1];
    ASSERT_NE(over.surface, nullptr);
    EXPECT_EQ(over.above, 1);
    EXPECT_EQ(over.surface->w, 320);
    EXPECT_EQ(over.surface->h, 240);
    EXPECT_EQ(over.parallaxX, 1.0f);
    EXPECT_EQ(over.parallaxY, 1.0f);
    EXPECT_EQ(pictures->liveLen, 0);
    ASSERT_NE(fromMap->slopespr, nullptr);
}

} // namespace
