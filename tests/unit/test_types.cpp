// Rectangle overlap, vector arithmetic and the segment intersection test.
#include <gtest/gtest.h>

#include <cmath>

#include "types.h"
#include "utils.h"

namespace {

struct RectCase {
    const char* what;
    Rect a;
    Rect b;
    SDL_bool expected;
};

class RectOverlap : public testing::TestWithParam<RectCase> {};

TEST_P(RectOverlap, IsStrictAndSymmetric) {
    const RectCase& c = GetParam();
    EXPECT_EQ(RectCheckCollisions(c.a, c.b), c.expected) << c.what;
    // Swapping the arguments catches a comparison that is strict on one side and inclusive on the
    // other.
    EXPECT_EQ(RectCheckCollisions(c.b, c.a), c.expected) << c.what << " (swapped)";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectOverlap,
    testing::Values(
        RectCase{
            "side by side, right edge on left edge", {0, 0, 10, 10}, {10, 0, 10, 10}, SDL_FALSE},
        RectCase{"overlapping by a hair", {0, 0, 10, 10}, {9.999f, 0, 10, 10}, SDL_TRUE},
        RectCase{"stacked, bottom edge on top edge", {0, 0, 10, 10}, {0, 10, 10, 10}, SDL_FALSE},
        RectCase{"corners touching", {0, 0, 10, 10}, {10, 10, 5, 5}, SDL_FALSE},
        RectCase{"one inside the other", {0, 0, 100, 100}, {40, 40, 5, 5}, SDL_TRUE},
        RectCase{"flush box slid along a wall", {69, 109, 19, 14}, {69, 123, 38, 16}, SDL_FALSE},
        RectCase{"zero width strictly inside", {5, 5, 0, 2}, {0, 0, 10, 10}, SDL_TRUE},
        RectCase{"zero width on the left edge", {0, 5, 0, 2}, {0, 0, 10, 10}, SDL_FALSE},
        RectCase{"NaN field", {NAN, 0, 10, 10}, {0, 0, 10, 10}, SDL_FALSE},
        RectCase{"far apart", {0, 0, 1, 1}, {50, 50, 1, 1}, SDL_FALSE}));

TEST(Vec2Ops, ArithmeticAndExactEquality) {
    Vec2 s = Vec2Scale(Vec2{-1.0f, 0.0f}, 3.0f);
    EXPECT_EQ(s.x, -3.0f);
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_EQ(Vec2DotProduct(Vec2{3.0f, 4.0f}, Vec2{1.0f, 0.0f}), 3.0f);
    Vec2 a = Vec2Add(Vec2{1.5f, -2.0f}, Vec2{0.25f, 4.0f});
    EXPECT_EQ(a.x, 1.75f);
    EXPECT_EQ(a.y, 2.0f);
    Vec2 d = Vec2Subtract(Vec2{1.5f, -2.0f}, Vec2{0.25f, 4.0f});
    EXPECT_EQ(d.x, 1.25f);
    EXPECT_EQ(d.y, -6.0f);

    // IEEE 0.0 and -0.0 compare equal though their bits differ, so a memcmp in Vec2Equals would
    // fail here.
    EXPECT_EQ(Vec2Equals(Vec2{0.0f, 0.0f}, Vec2{-0.0f, 0.0f}), SDL_TRUE);
    // This pair differs in y alone and the next in x alone, so skipping either component is
    // noticed.
    EXPECT_EQ(Vec2Equals(Vec2{1.0f, 2.0f}, Vec2{1.0f, 2.5f}), SDL_FALSE);
    EXPECT_EQ(Vec2Equals(Vec2{1.0f, 2.0f}, Vec2{1.5f, 2.0f}), SDL_FALSE);
    // NaN is unequal even to itself, so a shortcut for identical arguments would break this check.
    Vec2 n = {NAN, 1.0f};
    EXPECT_EQ(Vec2Equals(n, n), SDL_FALSE);
}

struct SegCase {
    const char* what;
    Vec2 a1, b1, a2, b2;
    SDL_bool expected;
};

class SegmentIntersection : public testing::TestWithParam<SegCase> {};

TEST_P(SegmentIntersection, InclusiveEndsAndNoParallelHits) {
    const SegCase& c = GetParam();
    EXPECT_EQ(LineCheckCollisions(c.a1, c.b1, c.a2, c.b2), c.expected) << c.what;
}

// With t along the first segment and u along the second, a hit needs both within 0 to 1, ends
// included. In the hypotenuse row x = 280 gives t = 14 / 20 = 0.7 and y = 204, so u = 4 / 14,
// about 0.29. The parallel, collinear and zero-length rows have a zero determinant and expect no
// hit, even where the segments share points.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentIntersection,
    testing::Values(
        SegCase{"crossing diagonals, t = u = 0.5", {0, 0}, {2, 2}, {0, 2}, {2, 0}, SDL_TRUE},
        SegCase{"meeting at an end point, t = 1, u = 0", {0, 0}, {1, 1}, {1, 1}, {2, 0}, SDL_TRUE},
        SegCase{"second ends on the first's interior", {0, 0}, {2, 0}, {1, -1}, {1, 0}, SDL_TRUE},
        SegCase{"crossing only if extended, t = 1.5", {0, 0}, {2, 0}, {3, -1}, {3, 1}, SDL_FALSE},
        SegCase{"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, SDL_FALSE},
        SegCase{"collinear and overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, SDL_FALSE},
        SegCase{"zero length on the other", {1, 0}, {1, 0}, {0, 0}, {2, 0}, SDL_FALSE},
        SegCase{"slope hypotenuse and a box edge",
                {266, 218},
                {286, 198},
                {280, 200},
                {280, 214},
                SDL_TRUE}));

} // namespace
