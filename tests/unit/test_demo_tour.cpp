// A tour of the demo classroom, frame by frame: the player walks from its start to each of the
// five objects, inspects each twice and reads every chain to its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitflag.h"
#include "game.h"
#include "player.h"
#include "statusflag.h"

namespace {

class DemoTour : public testing::Test {
  protected:
    void SetUp() override {
        FillDemoRoom(&room);
        p.pos = Vec2{260.0f, 110.0f};
        p.bbox = Rect{260.0f, 135.0f, 19.0f, 14.0f};
        p.facing = PLAYER_FACE_DOWN;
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

    Room room = {};
    Player p = {};
    Textbox tb = {};
    Uint32 status = 0;
};

TEST_F(DemoTour, EveryObjectTwice) {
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

    auto visit = [&](const Visit& v) {
        SCOPED_TRACE("object " + std::to_string(v.object));
        EXPECT_EQ(Inspect(&out), v.first);
        EXPECT_EQ(out, v.firstLine);
        EXPECT_EQ(Inspect(&out), v.second);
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

} // namespace
