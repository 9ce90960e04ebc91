// A tour of the demo classroom, frame by frame: the player walks from its start to each of the
// five objects, inspects each twice and reads every chain to its end. The tour is made twice: in
// the compiled-in classroom and in its Tiled map, res/rooms/classroom.tmj, where the same steps
// must end at the same places, show the same texts and print the same lines.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bitflag.h"
#include "game.h"
#include "roomload.h"
#include "player.h"
#include "statusflag.h"
#include "world.h"

namespace {

typedef enum TourRoom {
    TOUR_COMPILED = 0, // FillDemoRoom
    TOUR_MAP = 1,      // res/rooms/classroom.tmj
} TourRoom;

class DemoTour : public testing::TestWithParam<TourRoom> {
  protected:
    void SetUp() override {
        FillDemoRoom(&compiled);
        Vec2 start = {260.0f, 110.0f};
        Uint32 facing = PLAYER_FACE_DOWN;
        if (GetParam() == TOUR_MAP) {
            MapReport report;
            ASSERT_EQ(LoadMapRoom("res/rooms/classroom.tmj", fromMap.get(), &report), 0);
            loaded = true;
            room = fromMap->room;
            ASSERT_EQ(RoomStart(fromMap.get(), &start, &facing), 1);
            ASSERT_EQ(start.x, 260.0f);
            ASSERT_EQ(start.y, 110.0f);
        } else {
            room = compiled;
        }
        p.pos = start;
        p.bbox = Rect{start.x, start.y + 25.0f, 19.0f, 14.0f};
        p.facing = facing;
    }
    void TearDown() override {
        if (loaded) {
            FreeMapRoom(&fromMap->room, &fromMap->pictures);
        }
    }

    // The texts of messages of a room, by index.
    static std::vector<std::string> Texts(const Room& r, const std::vector<int>& indices) {
        std::vector<std::string> texts;
        for (int i : indices) {
            texts.emplace_back(r.msgs[i].msg.data, strnlen(r.msgs[i].msg.data, r.msgs[i].msg.len));
        }
        return texts;
    }

    void Frame(Uint32 pad) {
        UpdatePlayer(&p, &room, &tb, pad, &status);
        UpdateTextbox(&tb, room.msgs, pad, &status);
    }

    // Holds a direction for n frames and checks where the player ends.
    void Walk(Uint32 held, int n, float x, float y) {
        for (int i = 0; i < n; i++) {
            Frame(held);
        }
        Frame(0);
        ASSERT_EQ(p.pos.x, x);
        ASSERT_EQ(p.pos.y, y);
    }

    // Presses accept, reads the chain to its end, and returns the messages shown with the
    // console lines of the inspection.
    std::vector<int> Inspect(std::string* out) {
        std::vector<int> shown;
        testing::internal::CaptureStdout();
        Frame(VKEY_ACCEPT | VKEY_ACCEPT_HELD);
        fflush(stdout);
        *out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(CheckFlag(status, STATUS_IS_CUTSCENE));
        EXPECT_EQ(tb.shouldDraw, SDL_TRUE);
        const Vec2 frozenAt = p.pos;
        for (int frame = 0; frame < 2000 && tb.shouldDraw; frame++) {
            int current = tb.msgToDraw;
            if (shown.empty() || shown.back() != current) {
                shown.push_back(current);
            }
            if (tb.charsDrawn < room.msgs[current].msg.len) {
                // Walking keys do nothing while the box is open.
                Frame(VKEY_LEFT_HELD | VKEY_DOWN_HELD);
            } else {
                Frame(VKEY_ACCEPT);
            }
            EXPECT_EQ(p.pos.x, frozenAt.x);
            EXPECT_EQ(p.pos.y, frozenAt.y);
            EXPECT_EQ(CheckFlag(status, STATUS_IS_CUTSCENE) == SDL_TRUE, tb.shouldDraw == SDL_TRUE);
        }
        EXPECT_FALSE(CheckFlag(status, STATUS_IS_CUTSCENE));
        return shown;
    }

    Room compiled = {};
    Room room = {};
    std::unique_ptr<WorldRoom> fromMap{new WorldRoom()};
    bool loaded = false;
    Player p = {};
    Textbox tb = {};
    Uint32 status = 0;
};

TEST_P(DemoTour, EveryObjectTwice) {
    struct Visit {
        int object;
        std::vector<int> first;
        std::vector<int> second;
        const char* firstLine;
        const char* secondLine;
    };
    std::string out;

    // Up until the block under the top border stops the box: facing the missing door.
    Walk(VKEY_UP_HELD, 25, 260.0f, 47.0f);
    ASSERT_EQ(p.facing, (Uint32)PLAYER_FACE_UP);
    const Visit door = {4,
                        {10},
                        {10},
                        "DEBUG: UpdatePlayer: max checks (1) on interactable 4\n",
                        "DEBUG: UpdatePlayer: max checks (1) on interactable 4\n"};
    // Left along the back wall to the clock, then a push against the wall to face it.
    const Visit clock = {
        0, {0, 1}, {9}, "", "DEBUG: UpdatePlayer: max checks (2) on interactable 0\n"};
    // Further left, above the computer on the teacher's desk, facing down onto it.
    const Visit computer = {2,
                            {3, 4},
                            {3, 4},
                            "DEBUG: UpdatePlayer: max checks (1) on interactable 2\n",
                            "DEBUG: UpdatePlayer: max checks (1) on interactable 2\n"};
    // Above the roses at the desk's left end.
    const Visit roses = {
        1, {2}, {8}, "", "DEBUG: UpdatePlayer: max checks (2) on interactable 1\n"};
    // Up to the back wall and left to the posters.
    const Visit posters = {3,
                           {5, 6, 7},
                           {5, 6, 7},
                           "DEBUG: UpdatePlayer: max checks (1) on interactable 3\n",
                           "DEBUG: UpdatePlayer: max checks (1) on interactable 3\n"};

    // The messages are those of the compiled-in room at the listed indices; a map room may
    // number its messages otherwise, so its texts are compared.
    auto check = [&](const std::vector<int>& shown, const std::vector<int>& expected) {
        if (GetParam() == TOUR_COMPILED) {
            EXPECT_EQ(shown, expected);
        }
        EXPECT_EQ(Texts(room, shown), Texts(compiled, expected));
    };
    auto visit = [&](const Visit& v) {
        SCOPED_TRACE("object " + std::to_string(v.object));
        check(Inspect(&out), v.first);
        EXPECT_EQ(out, v.firstLine);
        check(Inspect(&out), v.second);
        EXPECT_EQ(out, v.secondLine);
    };

    visit(door);
    Walk(VKEY_LEFT_HELD, 15, 215.0f, 47.0f);
    Walk(VKEY_UP_HELD, 1, 215.0f, 47.0f);
    ASSERT_EQ(p.facing, (Uint32)PLAYER_FACE_UP);
    visit(clock);
    Walk(VKEY_LEFT_HELD, 15, 170.0f, 47.0f);
    // One step down is free (the box's bottom lands on the desk's top edge), the next is not.
    Walk(VKEY_DOWN_HELD, 2, 170.0f, 50.0f);
    ASSERT_EQ(p.facing, (Uint32)PLAYER_FACE_DOWN);
    visit(computer);
    Walk(VKEY_LEFT_HELD, 22, 104.0f, 50.0f);
    Walk(VKEY_DOWN_HELD, 1, 104.0f, 50.0f);
    ASSERT_EQ(p.facing, (Uint32)PLAYER_FACE_DOWN);
    visit(roses);
    Walk(VKEY_UP_HELD, 2, 104.0f, 47.0f);
    Walk(VKEY_LEFT_HELD, 19, 47.0f, 47.0f);
    Walk(VKEY_UP_HELD, 1, 47.0f, 47.0f);
    ASSERT_EQ(p.facing, (Uint32)PLAYER_FACE_UP);
    visit(posters);

    EXPECT_EQ(room.interactables[0].checkCount, 1);
    EXPECT_EQ(room.interactables[1].checkCount, 1);
    EXPECT_EQ(room.interactables[2].checkCount, 0);
    EXPECT_EQ(room.interactables[3].checkCount, 0);
    EXPECT_EQ(room.interactables[4].checkCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Rooms, DemoTour, testing::Values(TOUR_COMPILED, TOUR_MAP),
                         [](const testing::TestParamInfo<TourRoom>& info) {
                             return std::string(info.param == TOUR_MAP ? "map" : "compiled");
                         });

} // namespace
