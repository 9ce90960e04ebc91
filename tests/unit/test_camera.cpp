// The camera's arithmetic, worked out by hand: where the view sits (following the centre of the
// player's collision box, clamped to the room, a smaller room centred), how far a parallax layer
// slides, how much of a sliding layer its picture must hold, and which frame an animation shows
// at a given frame of the room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera.h"
#include "roompictures.h"
#include "tileanim.h"

namespace {

struct CameraCase {
    const char* what;
    Vec2 room;
    Vec2 pos;
    int x;
    int y;
};

// The box's centre is (pos.x + 9.5, pos.y + 32); the view's corner is that minus (160, 120).
const CameraCase CAMERA_CASES[] = {
    // (309.5, 232) - (160, 120) = (149.5, 112): floored, and inside [0, 320] x [0, 144].
    {"inside the room", {640, 384}, {300, 200}, 149, 112},
    // (19.5, 37) - (160, 120) = (-140.5, -83): clamped to the room's top-left corner.
    {"near the top-left corner", {640, 384}, {10, 5}, 0, 0},
    // (629.5, 402) - (160, 120) = (469.5, 282): clamped to (640 - 320, 384 - 240).
    {"near the bottom-right corner", {640, 384}, {620, 370}, 320, 144},
    // (160.25, 120.25): 0.25 on both axes, floored to 0.
    {"a float position just past the edge", {640, 384}, {150.75f, 88.25f}, 0, 0},
    // (160.5, 121): 0.5 floors to 0, 1 stays 1.
    {"a half pixel is not rounded up", {640, 384}, {151.0f, 89.0f}, 0, 1},
    // (161, 120.99): 1 and 0.99, floored to 1 and 0.
    {"floored, not rounded", {640, 384}, {151.5f, 88.99f}, 1, 0},
    // (159.75, 130) - (160, 120) = (-0.25, 10): floored to -1, clamped to 0.
    {"just short of the edge", {640, 384}, {150.25f, 98.0f}, 0, 10},
    // A room smaller than the screen: margins floor((320 - 200) / 2) = 60, (240 - 100) / 2 = 70.
    {"a small room is centred", {200, 100}, {50, 40}, -60, -70},
    // Odd differences: floor(119 / 2) = 59, floor(139 / 2) = 69.
    {"a small room of odd size", {201, 101}, {50, 40}, -59, -69},
    // Wide but short: x follows the player, y centres.
    {"wide and short", {640, 100}, {300, 200}, 149, -70},
    // Narrow but tall: x centres (320 - 300) / 2 = 10, y follows (232 - 120 = 112).
    {"narrow and tall", {300, 480}, {300, 200}, -10, 112},
    // Exactly the screen: the range [0, 0] leaves no choice.
    {"a room the size of the screen", {320, 240}, {300, 200}, 0, 0},
    // The compiled-in classroom has no size, and no camera.
    {"a room without a size", {0, 0}, {300, 200}, 0, 0},
};

class PlaceCameraTable : public testing::TestWithParam<CameraCase> {};

TEST_P(PlaceCameraTable, ViewCorner) {
    const CameraCase& c = GetParam();
    // The player's collision box with its sprite's corner at pos.
    const Rect box = {c.pos.x, c.pos.y + 25.0f, 19.0f, 14.0f};
    const Camera cam = PlaceCamera(c.room, box, 320, 240);
    EXPECT_EQ(cam.x, c.x) << c.what;
    EXPECT_EQ(cam.y, c.y) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceCameraTable, testing::ValuesIn(CAMERA_CASES));

struct ShiftCase {
    float factor;
    int centre;
    float origin;
    int shift;
};

// floor((1 - f) * (V - O)).
const ShiftCase SHIFT_CASES[] = {
    {1.0f, 300, 0.0f, 0},     // a layer that moves with the room
    {0.5f, 160, 0.0f, 80},    // 0.5 * 160
    {0.5f, 160, 200.0f, -20}, // 0.5 * -40
    {0.5f, 161, 0.0f, 80},    // 80.5 floored
    {0.5f, 161, 200.0f, -20}, // -19.5 floored
    {0.0f, 300, 16.0f, 284},  // a layer fixed to the screen: 1 * 284
    {1.5f, 160, 0.0f, -80},   // faster than the room: -0.5 * 160
    {0.25f, 120, 8.5f, 83},   // 0.75 * 111.5 = 83.625
    {0.5f, 200, 200.0f, 0},   // the view centred on the origin
};

TEST(ParallaxShift, FlooredSlideAgainstTheView) {
    for (const ShiftCase& c : SHIFT_CASES) {
        EXPECT_EQ(ParallaxShift(c.factor, c.centre, c.origin), c.shift)
            << "factor " << c.factor << ", centre " << c.centre << ", origin " << c.origin;
    }
}

TEST(MapParallaxExtent, HoldsWhatEveryViewShows) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    // Factor 1: the room itself.
    MapParallaxExtent(1.0f, 1.0f, 0.0f, 0.0f, 640, 384, &x, &y, &w, &h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 384);
    // Factor 0.5, origin 0. x: views 0..320 slide by floor((v + 160) / 2), 80..240; the view's
    // left edge in the layer, v - slide, runs from -80 to 80, its right edge (v + 320 - slide)
    // from 240 to 400. y: views 0..144 slide by 60..132; top edges -60..12, bottom edges
    // 180..252.
    MapParallaxExtent(0.5f, 0.5f, 0.0f, 0.0f, 640, 384, &x, &y, &w, &h);
    EXPECT_EQ(x, -80);
    EXPECT_EQ(w, 480);
    EXPECT_EQ(y, -60);
    EXPECT_EQ(h, 312);
    // A room narrower than the screen has one view, v = -60, centre 100: slide floor(0.5 * 100)
    // = 50; the room's columns 0..200 come from the layer's -50..150.
    MapParallaxExtent(0.5f, 1.0f, 0.0f, 0.0f, 200, 384, &x, &y, &w, &h);
    EXPECT_EQ(x, -50);
    EXPECT_EQ(w, 200);
}

struct FrameCase {
    std::vector<int> durations;
    Uint32 n;
    int frame;
};

// t = n * 33 ms modulo the total; the frame whose [start, start + duration) holds t.
const FrameCase FRAME_CASES[] = {
    {{100, 66, 33}, 0, 0},           // t 0
    {{100, 66, 33}, 3, 0},           // t 99, the first frame's last millisecond
    {{100, 66, 33}, 4, 1},           // t 132: 32 into the second
    {{100, 66, 33}, 5, 1},           // t 165: 65 into the second, its last millisecond
    {{100, 66, 33}, 6, 2},           // t 198: 32 into the third
    {{100, 66, 33}, 7, 0},           // t 231 mod 199 = 32: around again
    {{33, 33}, 1, 1},                // t 33: exactly where the second starts
    {{33, 33}, 2, 0},                // t 66 mod 66 = 0: exactly where it wraps
    {{99, 33}, 3, 1},                // t 99: the second's start
    {{99, 33}, 4, 0},                // t 132 mod 132 = 0
    {{100, 66, 33}, 4000000000u, 2}, // t 132e9 mod 199 = 182, 16 into the third: no overflow
    {{100, 66, 33}, 4000000001u, 0}, // t 182 + 33 = 215 mod 199 = 16
    {{500}, 12345, 0},               // one frame shows for ever
};

TEST(MapAnimationFrameAt, FrameWhoseSpanHoldsTheTime) {
    for (const FrameCase& c : FRAME_CASES) {
        std::vector<MapAnimationFrame> frames;
        MapAnimation a = {0, (int)c.durations.size(), 0};
        for (const int d : c.durations) {
            frames.push_back(MapAnimationFrame{0, 0, 16, 16, 0, 0, d});
            a.totalMs += d;
        }
        EXPECT_EQ(MapAnimationFrameAt(&a, frames.data(), c.n), c.frame)
            << "frame " << c.n << " of an animation of " << c.durations.size() << " frames";
    }
}

} // namespace

namespace {

// A frame of 0 ms, and a frame showing a tile beyond the tileset, each one line naming the
// tileset and the tile; a good animation says nothing.
TEST(CheckMapAnimations, RefusedFramesNameTheTilesetAndTile) {
    MapDesc map;
    MapTileset ts;
    ts.name = "water";
    ts.file = "rooms/water.tsx";
    ts.tileCount = 16;
    MapTile still;
    still.id = 3;
    still.animation = {{3, 100}, {4, 66}};
    MapTile zero;
    zero.id = 4;
    zero.animation = {{4, 100}, {5, 0}};
    MapTile beyond;
    beyond.id = 7;
    beyond.animation = {{16, 50}};
    ts.tiles = {still, zero, beyond};
    map.tilesets.push_back(ts);
    MapReport report;
    EXPECT_EQ(CheckMapAnimations(&map, &report), 1);
    EXPECT_EQ(report.lines,
              (std::vector<std::string>{
                  "rooms/water.tsx: tileset \"water\": tile 4: animation frame 2 lasts 0 ms; "
                  "give every frame a duration",
                  "rooms/water.tsx: tileset \"water\": tile 7: animation frame 1 shows tile 16, "
                  "which the tileset does not have"}));
    EXPECT_EQ(report.errors, 2);

    map.tilesets[0].tiles = {still};
    MapReport clean;
    EXPECT_EQ(CheckMapAnimations(&map, &clean), 0);
    EXPECT_TRUE(clean.lines.empty());
}

} // namespace
