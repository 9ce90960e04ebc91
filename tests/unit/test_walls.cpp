// The player's wall step: stopping flush, sliding along a wall, a box already inside a wall,
// the order of several walls, turning against a wall, and the diagonal step into a wall's corner.
#include <gtest/gtest.h>

#include "input.h"
#include "player.h"
#include "player_fixtures.h"
#include "statusflag.h"

namespace {

constexpr float EPS = 1e-4f;

class WallTest : public PlayerRoomTest {
  protected:
    bool OverlapsAnyWall() {
        for (int i = 0; i < room->wallsLen; i++) {
            if (RectCheckCollisions(p.bbox, room->walls[i])) {
                return true;
            }
        }
        return false;
    }
};

// --- Stopping flush -----------------------------------------------------------------------

struct FlushCase {
    const char* name;
    Rect wall;
    Vec2 start;
    int dx;
    int dy;
    Vec2 after[3]; // positions after frames 1, 2 and 3
};

class FlushTest : public WallTest, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(FlushTest, StopsWithTheBoxOnTheWallsEdge) {
    const FlushCase& c = GetParam();
    AddWall(c.wall);
    Place(c.start, PLAYER_FACE_DOWN);
    const Uint32 still[3] = {0, 0, 1};
    for (int f = 0; f < 3; f++) {
        Step(Dir(c.dx, c.dy));
        EXPECT_NEAR(p.pos.x, c.after[f].x, EPS) << "frame " << f + 1;
        EXPECT_NEAR(p.pos.y, c.after[f].y, EPS) << "frame " << f + 1;
        EXPECT_FALSE(OverlapsAnyWall()) << "frame " << f + 1;
        EXPECT_EQ(p.stillCount, still[f]) << "frame " << f + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sides, FlushTest,
    ::testing::Values(
        FlushCase{"Right", {100, 0, 20, 200}, {76, 50}, 1, 0, {{79, 50}, {81, 50}, {81, 50}}},
        FlushCase{"Left", {0, 0, 20, 200}, {24, 50}, -1, 0, {{21, 50}, {20, 50}, {20, 50}}},
        FlushCase{"Down", {0, 100, 200, 20}, {50, 56}, 0, 1, {{50, 59}, {50, 61}, {50, 61}}},
        FlushCase{"Up", {0, 0, 200, 20}, {50, 0}, 0, -1, {{50, -3}, {50, -5}, {50, -5}}},
        // The long block of the demo room: its bottom edge is 89 + 15.8.
        FlushCase{"UpUnderFractionalWall",
                  {101.0f, 89.0f, 92.6f, 15.8f},
                  {120, 85},
                  0,
                  -1,
                  {{120, 82}, {120, 79.8f}, {120, 79.8f}}}),
    [](const ::testing::TestParamInfo<FlushCase>& info) { return info.param.name; });

TEST_F(WallTest, BlockedRunRestsAndRestartsAtRunStartSpeed) {
    AddWall(Rect{100, 0, 20, 200});
    Place(Vec2{81, 50}, PLAYER_FACE_RIGHT);
    p.animFrame = 2;
    const Uint32 run = Dir(1, 0) | VKEY_CANCEL_HELD;
    const Uint32 anim[5] = {2, 2, 2, 2, 0};
    for (int f = 0; f < 5; f++) {
        Step(run);
        EXPECT_EQ(p.pos.x, 81.0f);
        EXPECT_EQ(p.animFrame, anim[f]) << "blocked frame " << f + 1;
        EXPECT_EQ(p.runCount, 0u);
    }
    room->wallsLen = 0;
    Step(run);
    EXPECT_EQ(p.pos.x, 85.0f);
}

// --- Sliding along walls ------------------------------------------------------------------

struct SlideCase {
    const char* name;
    Rect walls[2];
    int wallCount;
    Vec2 start;
    int dx;
    int dy;
    Vec2 perFrame; // movement per frame
};

class SlideTest : public WallTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideTest, KeepsFullSpeedOnTheFreeAxis) {
    const SlideCase& c = GetParam();
    for (int i = 0; i < c.wallCount; i++) {
        AddWall(c.walls[i]);
    }
    Place(c.start, PLAYER_FACE_DOWN);
    const bool moves = c.perFrame.x != 0.0f || c.perFrame.y != 0.0f;
    for (int f = 1; f <= 6; f++) {
        Step(Dir(c.dx, c.dy));
        EXPECT_EQ(p.pos.x, c.start.x + c.perFrame.x * (float)f) << "frame " << f;
        EXPECT_EQ(p.pos.y, c.start.y + c.perFrame.y * (float)f) << "frame " << f;
        EXPECT_FALSE(OverlapsAnyWall()) << "frame " << f;
        EXPECT_EQ(p.stillCount, moves ? 0u : (Uint32)f % 5) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walls, SlideTest,
    ::testing::Values(
        SlideCase{"DownAlongRightWall", {{100, 0, 20, 200}}, 1, {81, 50}, 1, 1, {0, 3}},
        SlideCase{"UpAlongRightWall", {{100, 0, 20, 200}}, 1, {81, 50}, 1, -1, {0, -3}},
        SlideCase{"UpAlongLeftWall", {{0, 0, 20, 200}}, 1, {20, 50}, -1, -1, {0, -3}},
        SlideCase{"RightAlongFloor", {{0, 100, 200, 20}}, 1, {50, 61}, 1, 1, {3, 0}},
        SlideCase{"LeftAlongFloor", {{0, 100, 200, 20}}, 1, {50, 61}, -1, 1, {-3, 0}},
        SlideCase{"LeftAlongCeiling", {{0, 0, 200, 20}}, 1, {50, -5}, -1, -1, {-3, 0}},
        // Across the seam of a floor made of two walls side by side.
        SlideCase{"RightAcrossSplitFloor",
                  {{0, 100, 100, 20}, {100, 100, 100, 20}},
                  2,
                  {72, 61},
                  1,
                  1,
                  {3, 0}},
        // Pushing into an inside corner: flush on both axes, no movement at all.
        SlideCase{
            "IntoInsideCorner", {{0, 100, 200, 20}, {100, 0, 20, 100}}, 2, {81, 61}, 1, 1, {0, 0}}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return info.param.name; });

// --- A box already in a wall --------------------------------------------------------------

struct InsideCase {
    const char* name;
    float startY;
    int dy;
    float endY;
};

class InsideTest : public WallTest, public ::testing::WithParamInterface<InsideCase> {};

// The held direction picks the edge the box is put on, however deep it was.
TEST_P(InsideTest, HeldDirectionPutsTheBoxOnAnEdge) {
    const InsideCase& c = GetParam();
    AddWall(Rect{0, 100, 200, 20});
    Place(Vec2{50, c.startY}, PLAYER_FACE_DOWN);
    ASSERT_TRUE(OverlapsAnyWall());
    Step(Dir(0, c.dy));
    EXPECT_EQ(p.pos.x, 50.0f);
    EXPECT_EQ(p.pos.y, c.endY);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, InsideTest,
    ::testing::Values(InsideCase{"UpShallow", 70, -1, 95}, InsideCase{"UpDeep", 80, -1, 95},
                      InsideCase{"DownShallow", 70, 1, 61}, InsideCase{"DownDeep", 80, 1, 61},
                      InsideCase{"NothingHeld", 80, 0, 80}),
    [](const ::testing::TestParamInfo<InsideCase>& info) { return info.param.name; });

TEST_F(WallTest, BoxInsideAWallWithNothingHeldStaysAndCountsAsStill) {
    AddWall(Rect{0, 100, 200, 20});
    Place(Vec2{50, 80}, PLAYER_FACE_DOWN);
    Step(0);
    Step(0);
    EXPECT_EQ(p.pos.y, 80.0f);
    EXPECT_EQ(p.stillCount, 2u);
}

// --- Several walls in one step ------------------------------------------------------------

// Every wall is tested against the uncorrected step, and the last wall hit decides: a wall one
// pixel nearer but listed first does not win.
TEST_F(WallTest, LastWallHitDecidesTheAxis) {
    const Rect nearer = {100, 0, 20, 200};
    const Rect farther = {101, 0, 20, 200};

    AddWall(farther);
    AddWall(nearer);
    Place(Vec2{80, 50}, PLAYER_FACE_RIGHT);
    Step(Dir(1, 0));
    EXPECT_EQ(p.pos.x, 81.0f);

    room->wallsLen = 0;
    AddWall(nearer);
    AddWall(farther);
    Place(Vec2{80, 50}, PLAYER_FACE_RIGHT);
    Step(Dir(1, 0));
    EXPECT_EQ(p.pos.x, 82.0f);
}

// --- Facing against a wall ----------------------------------------------------------------

TEST_F(WallTest, TurnsWithoutMovingWhenTheWallBlocks) {
    AddWall(Rect{0, 0, 20, 200});
    Place(Vec2{20, 50}, PLAYER_FACE_RIGHT);
    Step(Dir(-1, 0));
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_LEFT);
    EXPECT_EQ(p.pos.x, 20.0f);
    EXPECT_EQ(p.pos.y, 50.0f);
    EXPECT_EQ(p.stillCount, 1u);
}

// --- Diagonal into a wall's corner --------------------------------------------------------

// The box's corner touches the wall's corner: neither one-axis box overlaps the wall, only the
// whole diagonal step does. It used to enter the wall for a frame and be pushed back on both axes
// the next, jittering between two positions while counting as moving. The box must instead never
// enter the wall: it moves along the horizontal axis only and stays flush with the wall's edge.
struct CornerCase {
    const char* name;
    Vec2 start;
    int dx;
    int dy;
};

class WallStepCorner : public WallTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(WallStepCorner, DiagonalIntoWallCornerDoesNotJitter) {
    const CornerCase& c = GetParam();
    const Rect wall = {100, 100, 40, 40};
    AddWall(wall);
    Place(c.start, PLAYER_FACE_DOWN);
    ASSERT_FALSE(OverlapsAnyWall());

    for (Uint32 f = 1; f <= 10; f++) {
        Step(Dir(c.dx, c.dy));
        ASSERT_FALSE(RectCheckCollisions(p.bbox, wall)) << "frame " << f;
        EXPECT_EQ(p.pos.x, c.start.x + 3.0f * (float)c.dx * (float)f) << "frame " << f;
        EXPECT_EQ(p.pos.y, c.start.y) << "frame " << f;
        // Flush: the box's edge lies on the wall's edge on the blocked axis.
        if (c.dy > 0) {
            EXPECT_EQ(p.bbox.y + p.bbox.h, wall.y) << "frame " << f;
        } else {
            EXPECT_EQ(p.bbox.y, wall.y + wall.h) << "frame " << f;
        }
        // Every frame is a moving one: the walk cycle runs and the still count stays 0.
        EXPECT_EQ(p.stillCount, 0u) << "frame " << f;
        EXPECT_EQ(p.frameCount, f % 7) << "frame " << f;
        EXPECT_EQ(p.animFrame, f / 7) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Corners, WallStepCorner,
                         ::testing::Values(CornerCase{"DownRightIntoTopLeft", {81, 61}, 1, 1},
                                           CornerCase{"DownLeftIntoTopRight", {140, 61}, -1, 1},
                                           CornerCase{"UpRightIntoBottomLeft", {81, 115}, 1, -1},
                                           CornerCase{"UpLeftIntoBottomRight", {140, 115}, -1, -1}),
                         [](const ::testing::TestParamInfo<CornerCase>& info) {
                             return info.param.name;
                         });

// Running diagonally into the corner from a little way off: the frame that would cross the
// corner keeps its horizontal part only, and the run goes on along the top edge.
TEST_F(WallTest, RunIntoCornerFromADistanceKeepsTheRun) {
    const Rect wall = {100, 100, 40, 40};
    AddWall(wall);
    // Box corner at (98, 98): a 4-pixel diagonal step reaches (102, 102), inside the wall.
    Place(Vec2{79, 59}, PLAYER_FACE_DOWN);
    Step(Dir(1, 1) | VKEY_CANCEL_HELD);
    EXPECT_EQ(p.pos.x, 83.0f);
    EXPECT_EQ(p.pos.y, 59.0f);
    EXPECT_FALSE(RectCheckCollisions(p.bbox, wall));
    EXPECT_EQ(p.runCount, 1u);
    // Next frame: the vertical step now hits the wall's top and is put flush.
    Step(Dir(1, 1) | VKEY_CANCEL_HELD);
    EXPECT_EQ(p.pos.x, 87.0f);
    EXPECT_EQ(p.pos.y, 61.0f);
    EXPECT_FALSE(RectCheckCollisions(p.bbox, wall));
    EXPECT_EQ(p.runCount, 2u);
}

} // namespace
