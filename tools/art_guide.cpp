// The map guide's picture of the player point (docs/player-point.png, for the README): the game's
// own sprite standing in front of a wall, its 19 x 38 frame dashed, the point that a map's player
// object gives at the frame's top-left corner, and the 19 x 14 collision box 25 pixels below it.
// Drawn at eight times the game's size, so that a pixel of the game is a square one can count.
#include "mkassets.h"

// The player's measures, as src/player.h gives them (PLAYER_SPRITE_*, PLAYER_BBOX_*).
constexpr int SPRITE_W = 19;
constexpr int SPRITE_H = 38;
constexpr int BOX_W = 19;
constexpr int BOX_H = 14;
constexpr int BOX_BELOW_POINT = 25;

// The scene in game pixels: a wall down to row 31, floorboards below; the point on the wall.
constexpr int SCENE_W = 48;
constexpr int SCENE_H = 62;
constexpr int WALL_BOTTOM = 32;
constexpr int POINT_X = 14;
constexpr int POINT_Y = 14;
constexpr int SCALE = 8;

static Canvas drawScene();
static void dashedFrame(Canvas* c, int x, int y, int w, int h, int thickness, Rgba colour);

int MakePlayerGuide(const std::string& root) {
    const Canvas scene = drawScene();
    Canvas big = MakeCanvas(SCENE_W * SCALE, SCENE_H * SCALE, CLEAR);
    for (int y = 0; y < big.h; y++) {
        for (int x = 0; x < big.w; x++) {
            Plot(&big, x, y, PixelAt(scene, x / SCALE, y / SCALE));
        }
    }
    // The sprite's frame, dashed, and the collision box, tinted and framed, whole game pixels.
    dashedFrame(&big, POINT_X * SCALE, POINT_Y * SCALE, SPRITE_W * SCALE, SPRITE_H * SCALE, 2,
                WHITE);
    const int boxX = POINT_X * SCALE;
    const int boxY = (POINT_Y + BOX_BELOW_POINT) * SCALE;
    Canvas tint = MakeCanvas(BOX_W * SCALE, BOX_H * SCALE, Rgba{ROSE.r, ROSE.g, ROSE.b, 96});
    Composite(&big, tint, boxX, boxY);
    for (int t = 0; t < 3; t++) {
        FrameRect(&big, boxX + t, boxY + t, BOX_W * SCALE - 2 * t, BOX_H * SCALE - 2 * t, ROSE);
    }
    // The point: a dot centred on the frame's corner, ringed in ink.
    const int cx = POINT_X * SCALE;
    const int cy = POINT_Y * SCALE;
    for (int dy = -8; dy <= 8; dy++) {
        for (int dx = -8; dx <= 8; dx++) {
            const int d2 = dx * dx + dy * dy;
            if (d2 <= 64) {
                Plot(&big, cx + dx, cy + dy, d2 <= 36 ? BOX_BLUE : INK);
            }
        }
    }
    return SavePng(big, root + "/docs/player-point.png");
}

static Canvas drawScene() {
    Canvas c = MakeCanvas(SCENE_W, SCENE_H, FLOOR);
    FillRect(&c, 0, 0, SCENE_W, WALL_BOTTOM, PLASTER);
    FillRect(&c, 0, 0, SCENE_W, 4, WALL_TOP);
    FillRect(&c, 0, 4, SCENE_W, 1, WALL_TOP_EDGE);
    FillRect(&c, 0, WALL_BOTTOM - 4, SCENE_W, 4, WAINSCOT);
    FillRect(&c, 0, WALL_BOTTOM - 1, SCENE_W, 1, WAINSCOT_DARK);
    for (int y = WALL_BOTTOM + 9; y < SCENE_H; y += 10) {
        FillRect(&c, 0, y, SCENE_W, 1, FLOOR_SEAM);
    }
    for (int y = WALL_BOTTOM; y < SCENE_H; y += 2) {
        FillRect(&c, (y * 7) % SCENE_W, y, 6, 1, FLOOR_ALT);
    }
    // The light world's sprite, facing down, standing: the sheet's first frame.
    const Canvas sheet = PlayerSheetLightWorld();
    Canvas frame = MakeCanvas(SPRITE_W, SPRITE_H, CLEAR);
    for (int y = 0; y < SPRITE_H; y++) {
        for (int x = 0; x < SPRITE_W; x++) {
            Plot(&frame, x, y, PixelAt(sheet, x, y));
        }
    }
    Composite(&c, frame, POINT_X, POINT_Y);
    return c;
}

// A frame of the given thickness inside the rectangle, drawn in dashes of 12 and gaps of 8.
static void dashedFrame(Canvas* c, int x, int y, int w, int h, int thickness, Rgba colour) {
    auto on = [](int i) { return i % 20 < 12; };
    for (int i = 0; i < w; i++) {
        if (on(i)) {
            FillRect(c, x + i, y, 1, thickness, colour);
            FillRect(c, x + i, y + h - thickness, 1, thickness, colour);
        }
    }
    for (int j = 0; j < h; j++) {
        if (on(j)) {
            FillRect(c, x, y + j, thickness, 1, colour);
            FillRect(c, x + w - thickness, y + j, thickness, 1, colour);
        }
    }
}
