// The player's inspection of objects: which chain each inspection opens, the debug and warning
// lines, what counts as pressing accept and as facing an object, several objects at once, and
// what an inspection does to the frame's movement and animation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bitflag.h"
#include "input.h"
#include "player.h"
#include "player_fixtures.h"
#include "statusflag.h"

namespace {

std::string MaxChecks(int len, int index) {
    return "DEBUG: UpdatePlayer: max checks (" + std::to_string(len) + ") on interactable " +
           std::to_string(index) + "\n";
}

std::string NoMessages(int index) {
    return "WARNING: UpdatePlayer: Interactable " + std::to_string(index) +
           " has no messages, falling back to default\n";
}

// The player stands at (100, 100) facing right: its check box is (109, 125, 24, 14).
class InspectTest : public PlayerRoomTest {
  protected:
    void SetUp() override {
        PlayerRoomTest::SetUp();
        Place(Vec2{100, 100}, PLAYER_FACE_RIGHT);
        tb.msgToDraw = 55;
    }

    Interactable* AddObject(Rect box, std::vector<int> msgs) {
        Interactable* obj = &room->interactables[room->interactablesLen++];
        obj->bbox = box;
        obj->msgsLen = (int)msgs.size();
        for (size_t k = 0; k < msgs.size(); k++) {
            obj->msgs[k] = msgs[k];
        }
        return obj;
    }
    // What the dialogue box does when it closes the chain.
    void CloseDialogue() {
        ClearFlag(&status, STATUS_IS_CUTSCENE);
        tb.shouldDraw = SDL_FALSE;
    }
};

const Rect IN_FRONT = {125, 125, 10, 10};

struct ChainCase {
    const char* name;
    std::vector<int> msgs;
    std::vector<int> opened;     // msgToDraw after inspections 1, 2, ...
    std::vector<int> countAfter; // checkCount after each
    std::vector<bool> debug;     // whether the max-checks line is written
};

class ChainTest : public InspectTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTest, EachChainOnceThenTheLastForEver) {
    const ChainCase& c = GetParam();
    AddObject(Rect{200, 0, 5, 5}, {1}); // out of reach; shifts the tested object to index 1
    Interactable* obj = AddObject(IN_FRONT, c.msgs);
    for (size_t n = 0; n < c.opened.size(); n++) {
        SCOPED_TRACE("inspection " + std::to_string(n + 1));
        const std::string out = Step(VKEY_ACCEPT | VKEY_ACCEPT_HELD);
        EXPECT_EQ(tb.msgToDraw, c.opened[n]);
        EXPECT_TRUE(tb.shouldDraw);
        EXPECT_TRUE(CheckFlag(status, STATUS_IS_CUTSCENE));
        EXPECT_EQ(obj->checkCount, c.countAfter[n]);
        EXPECT_EQ(out, c.debug[n] ? MaxChecks((int)c.msgs.size(), 1) : "");
        CloseDialogue();
    }
    EXPECT_EQ(room->interactables[0].checkCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ChainTest,
    ::testing::Values(
        ChainCase{"Three", {4, 7, 9}, {4, 7, 9, 9}, {1, 2, 2, 2}, {false, false, true, true}},
        ChainCase{"Two", {0, 9}, {0, 9, 9}, {1, 1, 1}, {false, true, true}},
        ChainCase{"One", {3}, {3, 3, 3}, {0, 0, 0}, {true, true, true}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

TEST_F(InspectTest, ObjectWithoutMessagesOpensTheFallbackEveryTime) {
    AddObject(Rect{200, 0, 5, 5}, {1});
    AddObject(Rect{200, 50, 5, 5}, {1});
    Interactable* obj = AddObject(IN_FRONT, {});
    for (int n = 0; n < 2; n++) {
        EXPECT_EQ(Step(VKEY_ACCEPT), NoMessages(2));
        EXPECT_EQ(tb.msgToDraw, -1);
        EXPECT_TRUE(tb.shouldDraw);
        EXPECT_TRUE(CheckFlag(status, STATUS_IS_CUTSCENE));
        EXPECT_EQ(obj->checkCount, 0);
        CloseDialogue();
    }
}

struct NoInspectCase {
    const char* name;
    Rect box;
    Uint32 pad;
};

class NoInspectTest : public InspectTest, public ::testing::WithParamInterface<NoInspectCase> {};

TEST_P(NoInspectTest, NothingHappens) {
    const NoInspectCase& c = GetParam();
    Interactable* obj = AddObject(c.box, {3});
    p.animFrame = 2;
    EXPECT_EQ(Step(c.pad), "");
    EXPECT_FALSE(tb.shouldDraw);
    EXPECT_EQ(tb.msgToDraw, 55);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(obj->checkCount, 0);
    EXPECT_EQ(p.animFrame, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoInspectTest,
    ::testing::Values(
        // The check box ends at x 133 and y 139: sharing an edge is not overlapping.
        NoInspectCase{"TouchingRightEdge", Rect{133, 125, 10, 10}, VKEY_ACCEPT},
        NoInspectCase{"TouchingBottomEdge", Rect{120, 139, 10, 10}, VKEY_ACCEPT},
        NoInspectCase{"AcceptHeldOnly", IN_FRONT, VKEY_ACCEPT_HELD},
        NoInspectCase{"AcceptAltHeldOnly", IN_FRONT, VKEY_ACCEPT_A_HELD | VKEY_ACCEPT_B_HELD},
        NoInspectCase{"OtherButtonsPressed", IN_FRONT, VKEY_CANCEL | VKEY_MENU},
        NoInspectCase{"NothingPressed", IN_FRONT, 0}),
    [](const ::testing::TestParamInfo<NoInspectCase>& info) { return info.param.name; });

struct AcceptCase {
    const char* name;
    Uint32 pad;
};

class AcceptTest : public InspectTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(AcceptTest, AnyAcceptBindingPressedInspects) {
    AddObject(IN_FRONT, {6});
    Step(GetParam().pad);
    EXPECT_EQ(tb.msgToDraw, 6);
    EXPECT_TRUE(CheckFlag(status, STATUS_IS_CUTSCENE));
}

INSTANTIATE_TEST_SUITE_P(Bindings, AcceptTest,
                         ::testing::Values(AcceptCase{"Primary", VKEY_ACCEPT},
                                           AcceptCase{"AlternativeA", VKEY_ACCEPT_A},
                                           AcceptCase{"AlternativeB", VKEY_ACCEPT_B}),
                         [](const ::testing::TestParamInfo<AcceptCase>& info) {
                             return info.param.name;
                         });

TEST_F(InspectTest, FacingAwayFromAnObjectTheBodyTouchesDoesNothing) {
    Place(Vec2{100, 100}, PLAYER_FACE_LEFT);
    Interactable* obj = AddObject(Rect{110, 130, 10, 10}, {3}); // under the collision box
    EXPECT_EQ(Step(VKEY_ACCEPT), "");
    EXPECT_FALSE(tb.shouldDraw);
    EXPECT_EQ(obj->checkCount, 0);
}

TEST_F(InspectTest, AllObjectsUnderTheCheckBoxAreInspectedAndTheLastOneWins) {
    Interactable* a = AddObject(Rect{110, 126, 5, 5}, {3});
    AddObject(Rect{300, 0, 5, 5}, {4}); // out of reach
    Interactable* b = AddObject(Rect{120, 126, 5, 5}, {5});
    Interactable* c = AddObject(Rect{130, 126, 5, 5}, {8, 10});
    EXPECT_EQ(Step(VKEY_ACCEPT), MaxChecks(1, 0) + MaxChecks(1, 2));
    EXPECT_EQ(tb.msgToDraw, 8);
    EXPECT_EQ(a->checkCount, 0);
    EXPECT_EQ(b->checkCount, 0);
    EXPECT_EQ(c->checkCount, 1);
    EXPECT_EQ(room->interactables[1].checkCount, 0);
}

TEST_F(InspectTest, CutsceneFrameDoesNotInspectAgain) {
    Interactable* obj = AddObject(IN_FRONT, {4, 7});
    Step(VKEY_ACCEPT);
    ASSERT_EQ(obj->checkCount, 1);
    EXPECT_EQ(Step(VKEY_ACCEPT), "");
    EXPECT_EQ(obj->checkCount, 1);
    EXPECT_EQ(tb.msgToDraw, 4);
}

// Accept held across the end of a dialogue opens nothing until it is pressed again.
TEST_F(InspectTest, HoldingAcceptAfterTheDialogueDoesNotReopen) {
    Interactable* obj = AddObject(IN_FRONT, {4, 7});
    Step(VKEY_ACCEPT | VKEY_ACCEPT_HELD);
    CloseDialogue();
    Step(VKEY_ACCEPT_HELD);
    Step(VKEY_ACCEPT_HELD);
    EXPECT_FALSE(tb.shouldDraw);
    EXPECT_EQ(obj->checkCount, 1);
    Step(VKEY_ACCEPT | VKEY_ACCEPT_HELD);
    EXPECT_EQ(tb.msgToDraw, 7);
}

// The step of the frame is taken, then the inspection makes it count as a still frame: the
// animation frame is 0 at once, the walk cycle does not advance and the run is broken.
TEST_F(InspectTest, InspectingWhileRunningTakesTheStepButCountsAsStill) {
    AddObject(IN_FRONT, {3});
    p.animFrame = 2;
    p.frameCount = 2;
    p.runCount = 5;
    Step(VKEY_RIGHT_HELD | VKEY_CANCEL_HELD | VKEY_ACCEPT);
    EXPECT_EQ(p.pos.x, 104.0f);
    EXPECT_EQ(p.animFrame, 0u);
    EXPECT_EQ(p.frameCount, 2u); // a moving frame would have made it 3 and advanced the cycle
    EXPECT_EQ(p.stillCount, 1u);
    EXPECT_EQ(p.runCount, 0u);
    EXPECT_TRUE(p.isRunning);
    EXPECT_TRUE(CheckFlag(status, STATUS_IS_CUTSCENE));
}

// The check box already points the new way, from the position reached in this frame: the object
// lies beyond the old right-facing box (x 109..133) but inside the new one (x 112..136).
TEST_F(InspectTest, CheckBoxOfTheNewFacingAndPositionIsUsed) {
    Place(Vec2{100, 100}, PLAYER_FACE_DOWN);
    AddObject(Rect{134, 126, 5, 5}, {9});
    EXPECT_EQ(Step(VKEY_RIGHT_HELD | VKEY_ACCEPT), MaxChecks(1, 0));
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_RIGHT);
    EXPECT_EQ(tb.msgToDraw, 9);
}

} // namespace
