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

// The same box against each corner type and facing, the box's bottom-right corner 12 and 15 into
// the square. The box covers the top-left, top-right and bottom-left tiles' solid corners before
// the step already, so only the slide test can act on it: the top-right tile's leading edges
// (right and top) cross its own diagonal, and it slides down-right along it; the top-left and
// bottom-left tiles' leading edges (left, and top or bottom) lie outside the square. Facing up
// or left never slides on a bottom-right tile. Without a slide the step is taken as the walls
// left it.
struct DetectCase {
    const char* name;
    SlopeType corner;
    Uint32 facing;
    Uint32 pad;
    Vec2 dp;
    const char* newdpText; // nullptr: no slide
    Vec2 step;             // about: the slide's step
};

class SlopeDetectTest : public SlopeTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(SlopeDetectTest, SlidesOnlyAcrossTheDiagonalWhileFacingTheSolidCorner) {
    const DetectCase& c = GetParam();
    AddSlope(100, 100, c.corner);
    const Vec2 start = {93.0f - c.dp.x, 76.0f - c.dp.y};
    Place(start, c.facing);

    const std::string out = Step(c.pad);
    std::string expected = Detection(100, 100, 0, (int)c.corner);
    if (c.newdpText != nullptr) {
        expected += Slide("3.00, 0.00", c.newdpText);
        EXPECT_NEAR(p.pos.x, start.x + c.step.x, TOL);
        EXPECT_NEAR(p.pos.y, start.y + c.step.y, TOL);
    } else {
        EXPECT_EQ(p.pos.x, start.x + c.dp.x);
        EXPECT_EQ(p.pos.y, start.y + c.dp.y);
    }
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, SlopeDetectTest,
    ::testing::Values(
        DetectCase{"TopLeftFromItsSolidSide",
                   SLOPE_TOP_LEFT,
                   PLAYER_FACE_RIGHT,
                   Dir(1, 0),
                   {3, 0},
                   nullptr,
                   {0, 0}},
        DetectCase{"TopRightAlongItsOwnDiagonal",
                   SLOPE_TOP_RIGHT,
                   PLAYER_FACE_RIGHT,
                   Dir(1, 0),
                   {3, 0},
                   "1.50, 1.50",
                   {3, 3}},
        DetectCase{"BottomLeftFromItsSolidSide",
                   SLOPE_BOTTOM_LEFT,
                   PLAYER_FACE_RIGHT,
                   Dir(1, 0),
                   {3, 0},
                   nullptr,
                   {0, 0}},
        DetectCase{
            "FacingUp", SLOPE_BOTTOM_RIGHT, PLAYER_FACE_UP, Dir(1, 0), {3, 0}, nullptr, {0, 0}},
        DetectCase{
            "FacingLeft", SLOPE_BOTTOM_RIGHT, PLAYER_FACE_LEFT, Dir(0, 1), {0, 3}, nullptr, {0, 0}},
        DetectCase{"FacingLeftStanding",
                   SLOPE_BOTTOM_RIGHT,
                   PLAYER_FACE_LEFT,
                   0,
                   {0, 0},
                   nullptr,
                   {0, 0}}),
    [](const ::testing::TestParamInfo<DetectCase>& info) { return info.param.name; });

// Each corner, approached from each side, one walking step (3 pixels, light world) from a tile at
// (100, 100). Worked for the bottom-right tile and mirrored: across x, a position p becomes
// 201 - p (the box is 19 wide); across y, 156 - p (the box is 14 high, 25 below pos). Each
// corner's rows:
//  1-3. Into the diagonal from the open side, along x, along y and both, facing the solid: the
//       slide. The box's leading corner is 1 (or 3, diagonally) short of the diagonal along
//       x + y, and 2 past it after the step: inside the slide band.
//  4.   The same as 1, facing away: the diagonal takes the step back.
//  5-6. Into each leg from outside the square: flush against it.
//  7-8. A box face onto each acute corner of the triangle (a leading corner outside the square,
//       so no slide): flush, as against a wall.
//  9.   Away from the diagonal, the box touching it: free.
struct CornerCase {
    const char* name;
    SlopeType corner;
    Vec2 start;
    Uint32 facing;
    Uint32 pad;
    const char* dpText;    // nullptr: no slide
    const char* newdpText; // as printed
    Vec2 end;              // exact without a slide; within a thousandth with one
};

class SlopeCornerTest : public SlopeTest, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(SlopeCornerTest, SlidesAlongTheDiagonalAndStopsAtTheLegs) {
    const CornerCase& c = GetParam();
    AddSlope(100, 100, c.corner);
    Place(c.start, c.facing);

    std::string expected = Detection(100, 100, 0, (int)c.corner);
    if (c.dpText != nullptr) {
        expected += Slide(c.dpText, c.newdpText);
    }
    EXPECT_EQ(Step(c.pad), expected);
    if (c.dpText != nullptr) {
        EXPECT_NEAR(p.pos.x, c.end.x, TOL);
        EXPECT_NEAR(p.pos.y, c.end.y, TOL);
    } else {
        EXPECT_EQ(p.pos.x, c.end.x);
        EXPECT_EQ(p.pos.y, c.end.y);
    }
}

constexpr SlopeType BR = SLOPE_BOTTOM_RIGHT;
constexpr SlopeType TL = SLOPE_TOP_LEFT;
constexpr SlopeType TR = SLOPE_TOP_RIGHT;
constexpr SlopeType BL = SLOPE_BOTTOM_LEFT;
constexpr Uint32 FR = PLAYER_FACE_RIGHT;
constexpr Uint32 FL = PLAYER_FACE_LEFT;
constexpr Uint32 FU = PLAYER_FACE_UP;
constexpr Uint32 FD = PLAYER_FACE_DOWN;

INSTANTIATE_TEST_SUITE_P(
    EveryCorner, SlopeCornerTest,
    ::testing::Values(
        // Bottom-right: solid where x + y >= 20 in the square; legs right and bottom.
        CornerCase{"BR1Right", BR, {86, 75}, FR, Dir(1, 0), "3.00, 0.00", "1.50, -1.50", {89, 72}},
        CornerCase{"BR2Down", BR, {95, 66}, FD, Dir(0, 1), "0.00, 3.00", "-1.50, 1.50", {92, 69}},
        CornerCase{
            "BR3DownRight", BR, {86, 73}, FD, Dir(1, 1), "3.00, 3.00", "0.00, 0.00", {86, 73}},
        CornerCase{"BR4FacingAway", BR, {86, 75}, FU, Dir(1, 0), nullptr, nullptr, {86, 75}},
        CornerCase{"BR5RightLeg", BR, {122, 78}, FL, Dir(-1, 0), nullptr, nullptr, {120, 78}},
        CornerCase{"BR6BottomLeg", BR, {100, 97}, FU, Dir(0, -1), nullptr, nullptr, {100, 95}},
        CornerCase{"BR7LowerCorner", BR, {79, 85}, FR, Dir(1, 0), nullptr, nullptr, {81, 85}},
        CornerCase{"BR8UpperCorner", BR, {110, 59}, FD, Dir(0, 1), nullptr, nullptr, {110, 61}},
        CornerCase{"BR9Away", BR, {91, 71}, FU, Dir(-1, -1), nullptr, nullptr, {88, 68}},
        // Top-left: solid where x + y <= 20; legs left and top.
        CornerCase{
            "TL1Left", TL, {115, 81}, FL, Dir(-1, 0), "-3.00, 0.00", "-1.50, 1.50", {112, 84}},
        CornerCase{"TL2Up", TL, {106, 90}, FU, Dir(0, -1), "0.00, -3.00", "1.50, -1.50", {109, 87}},
        CornerCase{
            "TL3UpLeft", TL, {115, 83}, FU, Dir(-1, -1), "-3.00, -3.00", "-0.00, -0.00", {115, 83}},
        CornerCase{"TL4FacingAway", TL, {115, 81}, FD, Dir(-1, 0), nullptr, nullptr, {115, 81}},
        CornerCase{"TL5LeftLeg", TL, {79, 78}, FR, Dir(1, 0), nullptr, nullptr, {81, 78}},
        CornerCase{"TL6TopLeg", TL, {101, 59}, FD, Dir(0, 1), nullptr, nullptr, {101, 61}},
        CornerCase{"TL7UpperCorner", TL, {122, 71}, FL, Dir(-1, 0), nullptr, nullptr, {120, 71}},
        CornerCase{"TL8LowerCorner", TL, {91, 97}, FU, Dir(0, -1), nullptr, nullptr, {91, 95}},
        CornerCase{"TL9Away", TL, {110, 85}, FD, Dir(1, 1), nullptr, nullptr, {113, 88}},
        // Top-right: solid where x >= y; legs right and top.
        CornerCase{"TR1Right", TR, {86, 81}, FR, Dir(1, 0), "3.00, 0.00", "1.50, 1.50", {89, 84}},
        CornerCase{"TR2Up", TR, {95, 90}, FU, Dir(0, -1), "0.00, -3.00", "-1.50, -1.50", {92, 87}},
        CornerCase{
            "TR3UpRight", TR, {86, 83}, FU, Dir(1, -1), "3.00, -3.00", "0.00, -0.00", {86, 83}},
        CornerCase{"TR4FacingAway", TR, {86, 81}, FD, Dir(1, 0), nullptr, nullptr, {86, 81}},
        CornerCase{"TR5RightLeg", TR, {122, 78}, FL, Dir(-1, 0), nullptr, nullptr, {120, 78}},
        CornerCase{"TR6TopLeg", TR, {100, 59}, FD, Dir(0, 1), nullptr, nullptr, {100, 61}},
        CornerCase{"TR7UpperCorner", TR, {79, 71}, FR, Dir(1, 0), nullptr, nullptr, {81, 71}},
        CornerCase{"TR8LowerCorner", TR, {110, 97}, FU, Dir(0, -1), nullptr, nullptr, {110, 95}},
        CornerCase{"TR9Away", TR, {91, 85}, FD, Dir(-1, 1), nullptr, nullptr, {88, 88}},
        // Bottom-left: solid where y >= x; legs left and bottom.
        CornerCase{
            "BL1Left", BL, {115, 75}, FL, Dir(-1, 0), "-3.00, 0.00", "-1.50, -1.50", {112, 72}},
        CornerCase{"BL2Down", BL, {106, 66}, FD, Dir(0, 1), "0.00, 3.00", "1.50, 1.50", {109, 69}},
        CornerCase{
            "BL3DownLeft", BL, {115, 73}, FD, Dir(-1, 1), "-3.00, 3.00", "-0.00, 0.00", {115, 73}},
        CornerCase{"BL4FacingAway", BL, {115, 75}, FU, Dir(-1, 0), nullptr, nullptr, {115, 75}},
        CornerCase{"BL5LeftLeg", BL, {79, 78}, FR, Dir(1, 0), nullptr, nullptr, {81, 78}},
        CornerCase{"BL6BottomLeg", BL, {101, 97}, FU, Dir(0, -1), nullptr, nullptr, {101, 95}},
        CornerCase{"BL7LowerCorner", BL, {122, 85}, FL, Dir(-1, 0), nullptr, nullptr, {120, 85}},
        CornerCase{"BL8UpperCorner", BL, {91, 59}, FD, Dir(0, 1), nullptr, nullptr, {91, 61}},
        CornerCase{"BL9Away", BL, {110, 71}, FU, Dir(1, -1), nullptr, nullptr, {113, 68}}),
    [](const ::testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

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
    AddSlope(101, 101, SLOPE_BOTTOM_RIGHT); // the next box's corner 11 and 14 into it
    Place(Vec2{90, 76}, PLAYER_FACE_RIGHT);
    const std::string slide = Slide("3.00, 0.00", "1.50, -1.50");
    EXPECT_EQ(Step(Dir(1, 0)),
              Detection(100, 100, 0, 3) + slide + Detection(101, 101, 1, 3) + slide);
    EXPECT_NEAR(p.pos.x, 93.0f, TOL);
    EXPECT_NEAR(p.pos.y, 73.0f, TOL);
}

// A tile whose solid corner the box stands in before the step is left to the slide test; a tile
// the step enters without a slide stops it. The stop only shortens what the walls left.
TEST_F(SlopeTest, StopsShortenTheWallStepAndOnlyForEnteredTiles) {
    AddSlope(100, 100, SLOPE_BOTTOM_RIGHT);
    AddWall(Rect{100, 0, 21, 300}); // one pixel proud of the right leg
    Place(Vec2{122, 78}, PLAYER_FACE_LEFT);
    Step(Dir(-1, 0));
    EXPECT_EQ(p.pos.x, 121.0f); // the wall stops the box before the leg would

    room->wallsLen = 0;
    Place(Vec2{119, 78}, PLAYER_FACE_LEFT); // already 1 into the right leg
    Step(Dir(-1, 0));
    EXPECT_EQ(p.pos.x, 116.0f);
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

// Slopes 1 to 3 are never written: top-left tiles at (0, 0), outside the walls, where no player
// inside them reaches. A box reaching that square is tested against all three. Coming from their
// solid top-left side, the box already stands in them and only the slide test could act: their
// leading edges, left and top, lie outside the square. Coming from the open bottom-right side,
// walking left, each slides, and the player takes one slide step.
TEST_F(DemoRoomTest, ZeroSlopesAtTheOriginAreTopLeftTilesLikeAnyOther) {
    Place(Vec2{-10, -27}, PLAYER_FACE_RIGHT); // next box corner at (12, 12)
    EXPECT_EQ(Step(Dir(1, 0)),
              Detection(0, 0, 1, 0) + Detection(0, 0, 2, 0) + Detection(0, 0, 3, 0));
    EXPECT_EQ(p.pos.x, -7.0f);
    EXPECT_EQ(p.pos.y, -27.0f);

    Place(Vec2{15, -19}, PLAYER_FACE_LEFT); // next box's top-left corner at (12, 6): 18 <= 20
    const std::string slide = Slide("-3.00, 0.00", "-1.50, 1.50");
    EXPECT_EQ(Step(Dir(-1, 0)), Detection(0, 0, 1, 0) + slide + Detection(0, 0, 2, 0) + slide +
                                    Detection(0, 0, 3, 0) + slide);
    EXPECT_NEAR(p.pos.x, 12.0f, TOL);
    EXPECT_NEAR(p.pos.y, -16.0f, TOL);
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
