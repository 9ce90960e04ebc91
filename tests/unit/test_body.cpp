// A body that is not the player: it stops flush against a wall and against a slope tile's whole
// square, from each of the four sides, prints nothing on the way, and slides along a wall on a
// diagonal. The player's own steps are proved by the wall and slope tests.
#include <gtest/gtest.h>

#include <string>

#include "body.h"

namespace {

// A box 10 x 8 that stands 2 right of and 5 below its mover's position, so that an offset
// forgotten anywhere shows.
constexpr Rect SHAPE = {2.0f, 5.0f, 10.0f, 8.0f};

struct StopCase {
    const char* name;
    bool slope; // the obstacle is a slope tile's square at (100, 100), else a 20 x 20 wall there
    Vec2 start;
    Vec2 dir;
    Vec2 stop; // where the body stands once it cannot go on
};

class BodyStopTest : public ::testing::TestWithParam<StopCase> {
  protected:
    void SetUp() override { room = new Room{}; }
    void TearDown() override { delete room; }
    Room* room = nullptr;
};

TEST_P(BodyStopTest, StopsFlushAndSaysNothing) {
    const StopCase& c = GetParam();
    if (c.slope) {
        // Every corner fills a different triangle; the square stops the body all the same.
        room->slopes[0] = Slope{{100.0f, 100.0f}, SLOPE_TOP_LEFT};
        room->slopesLen = 1;
    } else {
        room->walls[0] = Rect{100.0f, 100.0f, 20.0f, 20.0f};
        room->wallsLen = 1;
    }
    Body body = {c.start, SHAPE};
    const Vec2 dp = Vec2Scale(c.dir, 3.0f);
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 30; frame++) {
        body.pos = MoveBody(&body, room, c.dir, dp);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FLOAT_EQ(body.pos.x, c.stop.x);
    EXPECT_FLOAT_EQ(body.pos.y, c.stop.y);
    const Rect box = BodyBoxAt(&body, body.pos);
    EXPECT_FALSE(RectCheckCollisions(box, Rect{100.0f, 100.0f, 20.0f, 20.0f}));
}

// The obstacle spans x 100..120 and y 100..120; the box's left edge is pos.x + 2, its right edge
// pos.x + 12, its top pos.y + 5, its bottom pos.y + 13. Flush: right edge 100 gives pos.x 88,
// left edge 120 gives 118; bottom edge 100 gives pos.y 87, top edge 120 gives 115.
INSTANTIATE_TEST_SUITE_P(
    FourSides, BodyStopTest,
    ::testing::Values(
        StopCase{"WallFromTheLeft", false, {40.0f, 100.0f}, {1.0f, 0.0f}, {88, 100}},
        StopCase{"WallFromTheRight", false, {170.0f, 100.0f}, {-1.0f, 0.0f}, {118, 100}},
        StopCase{"WallFromAbove", false, {105.0f, 40.0f}, {0.0f, 1.0f}, {105, 87}},
        StopCase{"WallFromBelow", false, {105.0f, 170.0f}, {0.0f, -1.0f}, {105, 115}},
        StopCase{"SlopeFromTheLeft", true, {40.0f, 100.0f}, {1.0f, 0.0f}, {88, 100}},
        StopCase{"SlopeFromTheRight", true, {170.0f, 100.0f}, {-1.0f, 0.0f}, {118, 100}},
        StopCase{"SlopeFromAbove", true, {105.0f, 40.0f}, {0.0f, 1.0f}, {105, 87}},
        StopCase{"SlopeFromBelow", true, {105.0f, 170.0f}, {0.0f, -1.0f}, {105, 115}}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// Held down and right against the wall's left side, the body keeps going down at full speed
// along it, flush on x.
TEST(BodyTest, SlidesAlongAWallOnADiagonal) {
    Room* room = new Room{};
    room->walls[0] = Rect{100.0f, 0.0f, 20.0f, 400.0f};
    room->wallsLen = 1;
    Body body = {{88.0f, 50.0f}, SHAPE};
    const Vec2 dir = {1.0f, 1.0f};
    for (int frame = 1; frame <= 4; frame++) {
        body.pos = MoveBody(&body, room, dir, Vec2Scale(dir, 3.0f));
        EXPECT_FLOAT_EQ(body.pos.x, 88.0f) << "frame " << frame;
        EXPECT_FLOAT_EQ(body.pos.y, 50.0f + 3.0f * (float)frame) << "frame " << frame;
    }
    delete room;
}

} // namespace
