// The player's slope step (slides along a tile's diagonal, with its debug lines), and a walk
// through the demo classroom from the start position: into a wall, down to the bottom border,
// along it into the slope tile in the corner, and up the slope.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game.h"
#include "input.h"
#include "player.h"
#include "player_fixtures.h"
#include "statusflag.h"

namespace {

constexpr float TOL = 1e-3f;

std::string Detection(float x, float y, int index, int type) {
    char buf[160] = {};
    snprintf(buf, sizeof(buf),
             "UpdatePlayer: detected bbox is in slope tile at <%.2f, %.2f>, with slope %i "
             "(type %i)\n",
             (double)x, (double)y, index, type);
    return buf;
}

std::string Slide(const char* dp, const char* newdp) {
    return std::string("bbox inside aforementioned triangle\ndp = <") + dp + ">\nnewdp = <" +
           newdp + ">\n";
}

class SlopeTest : public PlayerRoomTest {
  protected:
    void AddSlope(float x, float y, SlopeType corner) {
        room->slopes[room->slopesLen++] = Slope{Vec2{x, y}, corner};
    }
};

// A bottom-right tile at (100, 100); every case's uncorrected box has its bottom-right corner at
// (112, 115): 12 right of the tile's left edge and 15 below its top, so 27 >= 20 past the
// diagonal along x + y and at most 14 below it. The start is that position less the step.
struct SlideCase {
    const char* name;
    Uint32 pad;
    Uint32 runCount;
    Uint32 facing;
    Vec2 dp;
    const char* dpText;
    const char* newdpText;
    Vec2 step; // about: the committed step
    int signX; // the tiny offset of the step from `step`: +1 above, 0 none
    int signY;
};

class SlopeSlideTest : public SlopeTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlopeSlideTest, ReplacesTheStepWithTheSlide) {
    const SlideCase& c = GetParam();
    AddSlope(100, 100, SLOPE_BOTTOM_RIGHT);
    const Vec2 start = {93.0f - c.dp.x, 76.0f - c.dp.y};
    Place(start, c.facing);
    p.runCount = c.runCount;

    const std::string out = Step(c.pad);
    EXPECT_EQ(out, Detection(100, 100, 0, 3) + Slide(c.dpText, c.newdpText));

    const float movedX = p.pos.x - start.x;
    const float movedY = p.pos.y - start.y;
    EXPECT_NEAR(movedX, c.step.x, TOL);
    EXPECT_NEAR(movedY, c.step.y, TOL);
    if (c.signX > 0) {
        EXPECT_GT(p.pos.x, start.x + c.step.x);
    } else {
        EXPECT_EQ(p.pos.x, start.x + c.step.x);
    }
    if (c.signY > 0) {
        EXPECT_GT(p.pos.y, start.y + c.step.y);
    } else {
        EXPECT_EQ(p.pos.y, start.y + c.step.y);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, SlopeSlideTest,
                         ::testing::Values(SlideCase{"WalkRight",
                                                     Dir(1, 0),
                                                     0,
                                                     PLAYER_FACE_RIGHT,
                                                     {3, 0},
                                                     "3.00, 0.00",
                                                     "1.50, -1.50",
                                                     {3, -3},
                                                     1,
                                                     1},
                                           SlideCase{"WalkDown",
                                                     Dir(0, 1),
                                                     0,
                                                     PLAYER_FACE_DOWN,
                                                     {0, 3},
                                                     "0.00, 3.00",
                                                     "-1.50, 1.50",
                                                     {-3, 3},
                                                     1,
                                                     1},
                                           SlideCase{"WalkDownRight",
                                                     Dir(1, 1),
                                                     0,
                                                     PLAYER_FACE_DOWN,
                                                     {3, 3},
                                                     "3.00, 3.00",
                                                     "0.00, 0.00",
                                                     {0, 0},
                                                     1,
                                                     1},
                                           SlideCase{"WalkRightFacingDown",
                                                     Dir(1, 0),
                                                     0,
                                                     PLAYER_FACE_DOWN,
                                                     {3, 0},
                                                     "3.00, 0.00",
                                                     "1.50, -1.50",
                                                     {3, -3},
                                                     1,
                                                     1},
                                           SlideCase{"RunLongRight",
                                                     Dir(1, 0) | VKEY_CANCEL_HELD,
                                                     61,
                                                     PLAYER_FACE_RIGHT,
                                                     {6, 0},
                                                     "6.00, 0.00",
                                                     "3.00, -3.00",
                                                     {6, -6},
                                                     1,
                                                     1},
                                           SlideCase{"StandingFacingDown",
                                                     0,
                                                     0,
                                                     PLAYER_FACE_DOWN,
                                                     {0, 0},
                                                     "0.00, 0.00",
                                                     "0.00, 0.00",
                                                     {0, 0},
                                                     0,
                                                     0}),
                         [](const ::testing::TestParamInfo<SlideCase>& info) {
                             return info.param.name;
                         });

TEST_F(SlopeTest, SlideOfZeroStepIsNotAMove) {
    AddSlope(100, 100, SLOPE_BOTTOM_RIGHT);
    Place(Vec2{93, 76}, PLAYER_FACE_DOWN);
    Step(0);
    Step(0);
    EXPECT_EQ(p.stillCount, 2u);
}

// The same box against each corner type and facing: the top-left tile shares the bottom-right
// tile's diagonal; the other two diagonals are not crossed by both edges; facing up or left
// never slides. Without a slide the step is taken as the walls left it.
struct DetectCase {
    const char* name;
    SlopeType corner;
    Uint32 facing;
    Uint32 pad;
    Vec2 dp;
    bool slides;
};

class SlopeDetectTest : public SlopeTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(SlopeDetectTest, SlidesOnlyAcrossTheDiagonalWhileFacingRightOrDown) {
    const DetectCase& c = GetParam();
    AddSlope(100, 100, c.corner);
    const Vec2 start = {93.0f - c.dp.x, 76.0f - c.dp.y};
    Place(start, c.facing);

    const std::string out = Step(c.pad);
    std::string expected = Detection(100, 100, 0, (int)c.corner);
    if (c.slides) {
        expected += Slide("3.00, 0.00", "1.50, -1.50");
        EXPECT_NEAR(p.pos.x, start.x + 3.0f, TOL);
        EXPECT_NEAR(p.pos.y, start.y - 3.0f, TOL);
    } else {
        EXPECT_EQ(p.pos.x, start.x + c.dp.x);
        EXPECT_EQ(p.pos.y, start.y + c.dp.y);
    }
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, SlopeDetectTest,
    ::testing::Values(
        DetectCase{"TopLeftSlides", SLOPE_TOP_LEFT, PLAYER_FACE_RIGHT, Dir(1, 0), {3, 0}, true},
        DetectCase{"TopRightDoesNot", SLOPE_TOP_RIGHT, PLAYER_FACE_RIGHT, Dir(1, 0), {3, 0}, false},
        DetectCase{
            "BottomLeftDoesNot", SLOPE_BOTTOM_LEFT, PLAYER_FACE_RIGHT, Dir(1, 0), {3, 0}, false},
        DetectCase{"FacingUp", SLOPE_BOTTOM_RIGHT, PLAYER_FACE_UP, Dir(1, 0), {3, 0}, false},
        DetectCase{"FacingLeft", SLOPE_BOTTOM_RIGHT, PLAYER_FACE_LEFT, Dir(0, 1), {0, 3}, false},
        DetectCase{"FacingLeftStanding", SLOPE_BOTTOM_RIGHT, PLAYER_FACE_LEFT, 0, {0, 0}, false}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return info.param.name; });

// The facing turns after the slope step: the first frame of pressing right while facing up only
// detects, the second slides.
TEST_F(SlopeTest, TurningIntoASlopeSlidesOneFrameLate) {
    AddSlope(100, 100, SLOPE_BOTTOM_RIGHT);
    Place(Vec2{90, 76}, PLAYER_FACE_UP);
    EXPECT_EQ(Step(Dir(1, 0)), Detection(100, 100, 0, 3));
    EXPECT_EQ(p.pos.x, 93.0f);
    EXPECT_EQ(p.pos.y, 76.0f);
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_RIGHT);
    // Box corner now (115, 115): 15 and 15 into the tile.
    EXPECT_EQ(Step(Dir(1, 0)), Detection(100, 100, 0, 3) + Slide("3.00, 0.00", "1.50, -1.50"));
    EXPECT_NEAR(p.pos.x, 96.0f, TOL);
    EXPECT_NEAR(p.pos.y, 73.0f, TOL);
}

TEST_F(SlopeTest, StandingInATileSquarePrintsEveryFrame) {
    AddSlope(100, 100, SLOPE_BOTTOM_RIGHT);
    Place(Vec2{93, 76}, PLAYER_FACE_LEFT);
    for (int f = 0; f < 3; f++) {
        EXPECT_EQ(Step(0), Detection(100, 100, 0, 3));
    }
    EXPECT_EQ(p.pos.x, 93.0f);
    EXPECT_EQ(p.pos.y, 76.0f);
}

TEST_F(SlopeTest, OnlyTouchingTheSquareIsNotDetected) {
    AddSlope(100, 100, SLOPE_BOTTOM_RIGHT);
    Place(Vec2{78, 76}, PLAYER_FACE_RIGHT); // next box's right edge at exactly 100
    EXPECT_EQ(Step(Dir(1, 0)), "");
    EXPECT_EQ(p.pos.x, 81.0f);
}

TEST_F(SlopeTest, NoclipSkipsSlopesSilently) {
    AddSlope(100, 100, SLOPE_BOTTOM_RIGHT);
    p.noclip = SDL_TRUE;
    Place(Vec2{90, 76}, PLAYER_FACE_RIGHT);
    EXPECT_EQ(Step(Dir(1, 0)), "");
    EXPECT_EQ(p.pos.x, 93.0f);
    EXPECT_EQ(p.pos.y, 76.0f);
}

TEST_F(SlopeTest, TwoSlidingTilesGiveOneSlideAndTwiceTheOutput) {
    AddSlope(100, 100, SLOPE_BOTTOM_RIGHT);
    AddSlope(100, 100, SLOPE_TOP_LEFT);
    Place(Vec2{90, 76}, PLAYER_FACE_RIGHT);
    const std::string slide = Slide("3.00, 0.00", "1.50, -1.50");
    EXPECT_EQ(Step(Dir(1, 0)),
              Detection(100, 100, 0, 3) + slide + Detection(100, 100, 1, 0) + slide);
    EXPECT_NEAR(p.pos.x, 93.0f, TOL);
    EXPECT_NEAR(p.pos.y, 73.0f, TOL);
}

// The slide replaces the wall step's result and is not tested against the walls.
TEST_F(SlopeTest, SlideOverridesTheWallCorrection) {
    AddSlope(100, 100, SLOPE_BOTTOM_RIGHT);
    AddWall(Rect{111, 0, 20, 300}); // the next box's right edge is 112
    Place(Vec2{90, 76}, PLAYER_FACE_RIGHT);
    Step(Dir(1, 0));
    EXPECT_NEAR(p.pos.x, 93.0f, TOL);
    EXPECT_GT(p.pos.x, 93.0f);
    EXPECT_NEAR(p.pos.y, 73.0f, TOL);
}

// --- The demo classroom -------------------------------------------------------------------

class DemoRoomTest : public SlopeTest {
  protected:
    void SetUp() override {
        SlopeTest::SetUp();
        FillDemoRoom(room);
        ASSERT_EQ(room->wallsLen, 16);
        ASSERT_EQ(room->slopesLen, 4);
    }
};

// Slopes 1 to 3 are never written: top-left tiles at (0, 0), outside the walls. A box reaching
// that square is tested against all three; each slides, and the player takes one slide step.
TEST_F(DemoRoomTest, ZeroSlopesAtTheOriginAreTestedLikeAnyOther) {
    Place(Vec2{-10, -27}, PLAYER_FACE_RIGHT); // next box corner at (12, 12)
    const std::string slide = Slide("3.00, 0.00", "1.50, -1.50");
    EXPECT_EQ(Step(Dir(1, 0)), Detection(0, 0, 1, 0) + slide + Detection(0, 0, 2, 0) + slide +
                                   Detection(0, 0, 3, 0) + slide);
    EXPECT_NEAR(p.pos.x, -7.0f, TOL);
    EXPECT_NEAR(p.pos.y, -30.0f, TOL);
}

TEST_F(DemoRoomTest, ZeroSlopesOnlyDetectedWhenTheBoxFallsShortOfTheDiagonal) {
    Place(Vec2{-13, -30}, PLAYER_FACE_RIGHT); // next box corner at (9, 9): 18 < 20
    EXPECT_EQ(Step(Dir(1, 0)),
              Detection(0, 0, 1, 0) + Detection(0, 0, 2, 0) + Detection(0, 0, 3, 0));
    EXPECT_EQ(p.pos.x, -10.0f);
    EXPECT_EQ(p.pos.y, -30.0f);
}

struct Expect {
    float x;
    float y;
    const char* out; // "" none, "D" detection only, "S" detection and slide of (3, 0)
};

// From the start (260, 110), driven by hand-made pads, one frame at a time.
TEST_F(DemoRoomTest, WalkIntoWallDownToTheBorderAndUpTheSlope) {
    Place(Vec2{260, 110}, PLAYER_FACE_DOWN);
    const std::string detect = Detection(266, 198, 0, 3);
    const std::string slide = detect + Slide("3.00, 0.00", "1.50, -1.50");

    auto run = [&](Uint32 pad, const Expect* frames, int count, const char* phase) {
        for (int f = 0; f < count; f++) {
            const std::string out = Step(pad);
            const Expect& e = frames[f];
            SCOPED_TRACE(std::string(phase) + " frame " + std::to_string(f + 1));
            EXPECT_NEAR(p.pos.x, e.x, TOL);
            EXPECT_NEAR(p.pos.y, e.y, TOL);
            const std::string want = e.out[0] == 'S' ? slide : (e.out[0] == 'D' ? detect : "");
            EXPECT_EQ(out, want);
        }
    };

    // Left until the box meets the right column's upper block (wall 6, right edge 244).
    const Expect left[] = {{257, 110, ""}, {254, 110, ""}, {251, 110, ""}, {248, 110, ""},
                           {245, 110, ""}, {244, 110, ""}, {244, 110, ""}};
    run(Dir(-1, 0), left, 7, "left");
    EXPECT_EQ(p.pos.x, 244.0f);
    EXPECT_EQ(p.bbox.x, room->walls[6].x + room->walls[6].w);
    EXPECT_EQ(p.stillCount, 1u);
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_LEFT);

    // Down along the column's blocks (only touching them) to the bottom border (wall 11, top 218):
    // 23 frames of 3 from 110 to 179, then blocked.
    Expect down[24] = {};
    for (int f = 0; f < 23; f++) {
        down[f] = Expect{244, 110.0f + 3.0f * (float)(f + 1), ""};
    }
    down[23] = Expect{244, 179, ""};
    run(Dir(0, 1), down, 24, "down");
    EXPECT_EQ(p.pos.y, 179.0f);
    EXPECT_EQ(p.bbox.y + p.bbox.h, room->walls[11].y);
    EXPECT_EQ(p.stillCount, 1u);
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_DOWN);

    // Right along the border. Frame 1 ends with the box's right edge on the tile's left edge.
    // From frame 2 the next box's corner is on or past the diagonal: each frame slides about
    // (3, -3), keeping 23 pixels (x + y) into the tile. Frame 8 reaches the right border (wall
    // 12, left edge 286): put flush at 267, its box now beyond the diagonal's end, so only
    // detected; frame 9 stays.
    const Expect right[] = {{247, 179, ""},  {250, 176, "S"}, {253, 173, "S"},
                            {256, 170, "S"}, {259, 167, "S"}, {262, 164, "S"},
                            {265, 161, "S"}, {267, 161, "D"}, {267, 161, "D"}};
    run(Dir(1, 0), right, 9, "right");
    EXPECT_EQ(p.pos.x, 267.0f);
    EXPECT_GT(p.pos.y, 161.0f); // each slide left a ten-thousandth behind
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_RIGHT);
    EXPECT_EQ(p.stillCount, 1u);
}

} // namespace
