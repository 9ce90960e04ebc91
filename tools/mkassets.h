// Shared by the picture generator's files: the canvas, the one palette and the drawing helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One pixel, straight (not premultiplied) alpha.
struct Rgba {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;
};

// The palette every picture draws from. World pictures use one canvas pixel per world pixel;
// overlay pictures (dialogue box) are drawn on the 2x overlay screen, so they use 2 x 2 blocks.
constexpr Rgba CLEAR = {0, 0, 0, 0};
constexpr Rgba BLACK = {0, 0, 0, 255};
constexpr Rgba WHITE = {255, 255, 255, 255};
constexpr Rgba INK = {28, 22, 36, 255};
constexpr Rgba PAPER = {238, 232, 214, 255};
constexpr Rgba PAPER_SHADE = {204, 196, 176, 255};
constexpr Rgba GREY_DARK = {66, 64, 80, 255};
constexpr Rgba GREY = {116, 114, 130, 255};
constexpr Rgba GREY_LIGHT = {176, 174, 186, 255};

constexpr Rgba WALL_TOP = {58, 48, 74, 255};
constexpr Rgba WALL_TOP_EDGE = {96, 82, 116, 255};
constexpr Rgba PLASTER = {198, 186, 160, 255};
constexpr Rgba PLASTER_SHADE = {174, 160, 134, 255};
constexpr Rgba WAINSCOT = {128, 92, 66, 255};
constexpr Rgba WAINSCOT_DARK = {96, 66, 48, 255};

constexpr Rgba FLOOR = {156, 114, 78, 255};
constexpr Rgba FLOOR_ALT = {146, 106, 72, 255};
constexpr Rgba FLOOR_SEAM = {112, 80, 54, 255};
constexpr Rgba WOOD_LIGHT = {208, 162, 106, 255};
constexpr Rgba WOOD = {174, 126, 78, 255};
constexpr Rgba WOOD_DARK = {122, 84, 52, 255};

constexpr Rgba CHALKBOARD = {48, 82, 66, 255};
constexpr Rgba CHALK = {210, 224, 214, 255};
constexpr Rgba ROSE = {208, 46, 66, 255};
constexpr Rgba ROSE_DARK = {140, 28, 48, 255};
constexpr Rgba LEAF = {72, 132, 62, 255};
constexpr Rgba LEAF_DARK = {42, 88, 44, 255};
constexpr Rgba SKY = {98, 158, 210, 255};
constexpr Rgba SKY_DARK = {62, 108, 164, 255};
constexpr Rgba SCREEN_OFF = {30, 34, 42, 255};
constexpr Rgba SCREEN_GLINT = {74, 84, 100, 255};
constexpr Rgba BRICK = {170, 86, 68, 255};
constexpr Rgba BRICK_DARK = {130, 62, 52, 255};
constexpr Rgba MORTAR = {188, 172, 152, 255};
constexpr Rgba GOLD = {234, 190, 74, 255};
constexpr Rgba GOLD_DARK = {176, 128, 44, 255};

constexpr Rgba SKIN = {242, 198, 162, 255};
constexpr Rgba SKIN_SHADE = {212, 158, 126, 255};
constexpr Rgba HAIR = {94, 62, 42, 255};
constexpr Rgba HAIR_SHADE = {66, 42, 30, 255};
constexpr Rgba SHIRT = {74, 152, 142, 255};
constexpr Rgba SHIRT_SHADE = {50, 112, 106, 255};
constexpr Rgba JEANS = {66, 86, 142, 255};
constexpr Rgba JEANS_SHADE = {46, 60, 106, 255};
constexpr Rgba SNEAKER = {202, 62, 62, 255};
constexpr Rgba ARMOUR = {152, 166, 192, 255};
constexpr Rgba ARMOUR_SHADE = {98, 110, 142, 255};
constexpr Rgba ARMOUR_DARK = {60, 66, 98, 255};
constexpr Rgba CAPE = {122, 58, 142, 255};
constexpr Rgba CAPE_SHADE = {86, 38, 106, 255};

constexpr Rgba BOX_NAVY = {22, 26, 62, 255};
constexpr Rgba BOX_BLUE = {92, 112, 196, 255};
constexpr Rgba BOX_CREAM = {242, 228, 192, 255};

constexpr Rgba GIZMO_SLOPE = {255, 214, 0, 255};

// A picture being drawn, rows top to bottom.
struct Canvas {
    int w;
    int h;
    std::vector<Rgba> px;
};

// One letter of a pixel map and the colour it stands for.
struct MapKey {
    char key;
    Rgba colour;
};

// A pixel map: equal-length rows of letters; '.' is transparent, other letters go through keys.
struct PixelMap {
    const char* const* rows;
    int rowCount;
};

// Wraps a static array of rows as a pixel map.
template <int N> PixelMap Map(const char* const (&rows)[N]) {
    return PixelMap{rows, N};
}

Canvas MakeCanvas(int w, int h, Rgba fill);
void Plot(Canvas* c, int x, int y, Rgba colour);
Rgba PixelAt(const Canvas& c, int x, int y);
void FillRect(Canvas* c, int x, int y, int w, int h, Rgba colour);
// The one-pixel frame just inside the rectangle.
void FrameRect(Canvas* c, int x, int y, int w, int h, Rgba colour);
// Draws the map with its top-left at (x, y); mirrored flips it left to right.
void DrawMap(Canvas* c, int x, int y, PixelMap map, const std::vector<MapKey>& keys, bool mirrored);
// DrawMap, then a one-pixel outline around what it drew (on a scratch canvas, so the outline
// hugs the map's own shape, not what lies below).
void StampMap(Canvas* c, int x, int y, PixelMap map, const std::vector<MapKey>& keys, Rgba outline);
// Copies src over dst at (x, y), blending by src's alpha.
void Composite(Canvas* dst, const Canvas& src, int x, int y);
// Gives every clear pixel of the area that touches an opaque one (4-neighbours) the colour.
void OutlineArea(Canvas* c, int x, int y, int w, int h, Rgba colour);
// Writes the canvas as an RGBA PNG; returns 0 on success.
int SavePng(const Canvas& c, const std::string& path);

// The pictures; each returns 0 on success and prints what went wrong otherwise.
int MakePlayerSheets(const std::string& root);
int MakeRoomPictures(const std::string& root);
int MakeFontSheets(const std::string& root, const std::string& fontDir);
int MakeTextbox(const std::string& root);
// The example adventure's tilesets and backdrops, res/adventure/*.png.
int MakeAdventurePictures(const std::string& root);
// The desktop icon, dist/quendravil.png; not one of the game's pictures.
int MakeIcon(const std::string& root);
// The light world's player sheet, as res/edit/spr/mainchara-lw.png holds it.
Canvas PlayerSheetLightWorld();
// The README's picture of the player point and box, docs/player-point.png; not a game picture.
int MakePlayerGuide(const std::string& root);
