// The example adventure's pictures: an indoor and an outdoor tileset of 20 x 20 tiles (with
// diagonal wall pieces, animation frames and pieces drawn over the player), the valley seen from
// the meadow's cliff and the night sky behind the observatory's windows. Where each piece sits in
// its sheet is what the adventure's .tsx files and maps rely on: move one and they must follow.
#include "mkassets.h"

#include <cmath>

constexpr int TILE = 20;
constexpr int INDOOR_COLS = 8;
constexpr int INDOOR_ROWS = 11;
constexpr int OUTDOOR_COLS = 16;
constexpr int OUTDOOR_ROWS = 10;
constexpr int BACKDROP_W = 880;
constexpr int BACKDROP_H = 160;
constexpr int STARS_W = 320;
constexpr int STARS_H = 240;
constexpr int WATER_FRAMES = 4;
constexpr int FLAME_FRAMES = 3;

// Outdoor colours, mixed from the classroom's leaf, sky and wood so both places feel like one
// world.
constexpr Rgba GRASS = {92, 150, 70, 255};
constexpr Rgba GRASS_LIGHT = {122, 174, 84, 255};
constexpr Rgba GRASS_DARK = LEAF;
constexpr Rgba DIRT = {194, 162, 114, 255};
constexpr Rgba DIRT_LIGHT = {214, 188, 140, 255};
constexpr Rgba DIRT_DARK = {160, 126, 88, 255};
constexpr Rgba WATER = SKY_DARK;
constexpr Rgba WATER_DEEP = {44, 82, 136, 255};
constexpr Rgba FOLIAGE_DEEP = {30, 66, 40, 255};
constexpr Rgba SLATE = ARMOUR_SHADE;
constexpr Rgba SLATE_DARK = ARMOUR_DARK;
constexpr Rgba FLAME_HOT = {255, 236, 160, 255};
constexpr Rgba NIGHT = {16, 18, 44, 255};
constexpr Rgba NIGHT_HIGH = {28, 30, 70, 255};
constexpr Rgba HILL_FAR = {132, 160, 186, 255};
constexpr Rgba HILL_MID = {96, 136, 118, 255};
constexpr Rgba HILL_NEAR = {70, 116, 78, 255};
constexpr Rgba SKY_HIGH = {78, 134, 196, 255};
constexpr Rgba SKY_LOW = {168, 204, 228, 255};
constexpr Rgba SHADOW = {20, 30, 20, 70};

// A place in a sheet, in tiles.
struct Cell {
    int col;
    int row;
};

// Indoor sheet (8 columns).
constexpr Cell IN_FLOOR_A = {0, 0};
constexpr Cell IN_FLOOR_B = {1, 0};
constexpr Cell IN_STONE_A = {2, 0};
constexpr Cell IN_STONE_B = {3, 0};
constexpr Cell IN_MAT = {4, 0};
constexpr Cell IN_CHEST = {5, 0};
constexpr Cell IN_PLANT = {6, 0};
constexpr Cell IN_STOOL = {7, 0};
constexpr Cell IN_WALL_TOP = {0, 1};   // four edge variants follow: lit side down, up, right, left
constexpr Cell IN_PLASTER = {5, 1};    // plaster, then plaster under the wall's shadow, wainscot
constexpr Cell IN_DIAGONALS = {0, 2};  // top-left, top-right, bottom-left, bottom-right
constexpr Cell IN_STONE_FACE = {4, 2}; // upper course, lower course, base
constexpr Cell IN_BARREL = {7, 2};
constexpr Cell IN_WINDOW = {0, 3}; // 2 x 2
constexpr Cell IN_ARCH_WINDOW = {2, 3};
constexpr Cell IN_SHELF = {4, 3}; // 2 x 3
constexpr Cell IN_BED = {6, 3};   // 2 x 3
constexpr Cell IN_TABLE = {0, 5}; // 2 x 2
constexpr Cell IN_CHART_TABLE = {2, 5};
constexpr Cell IN_DOORWAY = {4, 6}; // 2 x 1 threshold, and below it the 2 x 1 lintel
constexpr Cell IN_TORCH = {6, 6};   // 3 frames: (6, 6), (7, 6), (6, 7)
constexpr Cell IN_GLOBE = {7, 7};
constexpr Cell IN_STAIRS = {0, 7}; // 2 x 1
constexpr Cell IN_ROSE_MOSAIC = {2, 7};
constexpr Cell IN_FIREPLACE = {4, 8}; // 2 x 2 chimney breast
constexpr Cell IN_TELESCOPE = {6, 8}; // 2 x 3
constexpr Cell IN_CANDLES = {0, 9};   // 3 frames
constexpr Cell IN_FIRE = {0, 10};     // 3 frames of 2 x 1, side by side

// Outdoor sheet (16 columns). Row 0 holds the 16 path pieces: piece m has the path in the
// corners whose bits are set (1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right).
constexpr Cell OUT_PATH = {0, 0};
constexpr Cell OUT_GRASS_B = {0, 1};
constexpr Cell OUT_FLOWERS = {1, 1};
constexpr Cell OUT_CLOVER = {2, 1};
constexpr Cell OUT_BUSH = {3, 1};
constexpr Cell OUT_ROCK = {4, 1};
constexpr Cell OUT_SIGN = {5, 1};
constexpr Cell OUT_STUMP = {6, 1};
constexpr Cell OUT_FENCE = {7, 1};
constexpr Cell OUT_TALL_FLOWERS = {8, 1};
constexpr Cell OUT_MUSHROOMS = {9, 1};
constexpr Cell OUT_LIP = {10, 1}; // the railing along the cliff, then its two ends
constexpr Cell OUT_STONES = {13, 1};
constexpr Cell OUT_WELL = {14, 1};  // 2 x 1
constexpr Cell OUT_WATER = {0, 2};  // 4 frames, one per row, of 9 pieces
constexpr Cell OUT_TREE = {9, 2};   // 2 x 3
constexpr Cell OUT_HOUSE = {11, 2}; // 5 x 3
constexpr Cell OUT_FOREST = {0, 6}; // canopy, four fringes, four diagonal corners
constexpr Cell OUT_ARCH = {0, 7};   // 1 x 2
constexpr Cell OUT_PINE = {1, 7};   // 1 x 2
constexpr Cell OUT_TOWER = {9, 5};  // 4 x 5
constexpr Cell OUT_REEDS = {2, 7};
constexpr Cell OUT_LILY = {3, 7};

static unsigned hashOf(int x, int y, unsigned seed);
static int px(Cell c);
static int py(Cell c);
static Cell at(Cell c, int dc, int dr);
static Rgba shade(Rgba c, int delta);
static bool inCorner(int corner, int x, int y);
static Canvas drawIndoor();
static Canvas drawOutdoor();
static Canvas drawBackdrop();
static Canvas drawStars();
static void drawBoards(Canvas* c, Cell at, int variant);
static void drawFlagstones(Canvas* c, Cell at, int variant);
static void drawWallTop(Canvas* c, Cell at, int litSide);
static void drawStoneCourse(Canvas* c, Cell at, int kind);
static void drawWindow(Canvas* c, Cell at);
static void drawArchWindow(Canvas* c, Cell at);
static void drawShelf(Canvas* c, Cell at);
static void drawBed(Canvas* c, Cell at);
static void drawTable(Canvas* c, Cell at, bool chart);
static void drawDoorway(Canvas* c, Cell at);
static void drawFlame(Canvas* c, int cx, int baseY, int height, int frame, int seed);
static void drawTorch(Canvas* c, Cell at, int frame);
static void drawCandles(Canvas* c, Cell at, int frame);
static void drawStairs(Canvas* c, Cell at);
static void drawMosaic(Canvas* c, Cell at);
static void drawFireplace(Canvas* c, Cell top, Cell fire);
static void drawTelescope(Canvas* c, Cell at);
static void drawSmallThings(Canvas* c);
static void drawGrass(Canvas* c, Cell at, int variant);
static void drawPathPiece(Canvas* c, Cell at, int mask);
static void drawWaterPiece(Canvas* c, Cell at, int piece, int frame);
static void drawTree(Canvas* c, Cell at);
static void drawHouse(Canvas* c, Cell at);
static void drawForest(Canvas* c, Cell at);
static void drawTower(Canvas* c, Cell at);
static void drawOutdoorThings(Canvas* c);
static void disc(Canvas* c, int cx, int cy, int r, Rgba colour);

int MakeAdventurePictures(const std::string& root) {
    const std::string dir = root + "/res/adventure/";
    int err = 0;
    err |= SavePng(drawIndoor(), dir + "indoor.png");
    err |= SavePng(drawOutdoor(), dir + "outdoor.png");
    err |= SavePng(drawBackdrop(), dir + "valley.png");
    err |= SavePng(drawStars(), dir + "stars.png");
    // The template game (make new-game) carries copies of the two tilesets' pictures.
    const std::string templateDir = root + "/res/template/";
    err |= SavePng(drawIndoor(), templateDir + "indoor.png");
    err |= SavePng(drawOutdoor(), templateDir + "outdoor.png");
    return err;
}

static Canvas drawIndoor() {
    Canvas c = MakeCanvas(INDOOR_COLS * TILE, INDOOR_ROWS * TILE, CLEAR);
    drawBoards(&c, IN_FLOOR_A, 0);
    drawBoards(&c, IN_FLOOR_B, 1);
    drawFlagstones(&c, IN_STONE_A, 0);
    drawFlagstones(&c, IN_STONE_B, 1);
    for (int side = 0; side < 5; side++) {
        drawWallTop(&c, at(IN_WALL_TOP, side, 0), side);
    }
    // Plaster, plaster under the wall's shadow, then the wainscot the walls stand on.
    for (int k = 0; k < 2; k++) {
        const Cell p = at(IN_PLASTER, k, 0);
        FillRect(&c, px(p), py(p), TILE, TILE, PLASTER);
        for (int y = 0; y < TILE; y++) {
            for (int x = 0; x < TILE; x++) {
                if (hashOf(x, y, 11) % 23 == 0) {
                    Plot(&c, px(p) + x, py(p) + y, PLASTER_SHADE);
                }
            }
        }
        if (k == 1) {
            FillRect(&c, px(p), py(p), TILE, 3, PLASTER_SHADE);
            FillRect(&c, px(p), py(p), TILE, 1, shade(PLASTER_SHADE, -24));
        }
    }
    const Cell w = at(IN_PLASTER, 2, 0);
    FillRect(&c, px(w), py(w), TILE, TILE, WAINSCOT);
    FillRect(&c, px(w), py(w), TILE, 2, WOOD_LIGHT);
    FillRect(&c, px(w) + 9, py(w) + 2, 1, TILE - 4, WAINSCOT_DARK);
    FillRect(&c, px(w) + 19, py(w) + 2, 1, TILE - 4, WAINSCOT_DARK);
    FillRect(&c, px(w), py(w) + TILE - 2, TILE, 2, WAINSCOT_DARK);
    // Diagonal wall tops: the solid corner's triangle, lit along the diagonal, clear elsewhere.
    for (int corner = 0; corner < 4; corner++) {
        const Cell d = at(IN_DIAGONALS, corner, 0);
        for (int y = 0; y < TILE; y++) {
            for (int x = 0; x < TILE; x++) {
                if (!inCorner(corner, x, y)) {
                    continue;
                }
                const bool edge = !inCorner(corner, x - 1, y) || !inCorner(corner, x + 1, y) ||
                                  !inCorner(corner, x, y - 1) || !inCorner(corner, x, y + 1);
                Plot(&c, px(d) + x, py(d) + y, edge ? WALL_TOP_EDGE : WALL_TOP);
            }
        }
    }
    for (int k = 0; k < 3; k++) {
        drawStoneCourse(&c, at(IN_STONE_FACE, k, 0), k);
    }
    drawWindow(&c, IN_WINDOW);
    drawArchWindow(&c, IN_ARCH_WINDOW);
    drawShelf(&c, IN_SHELF);
    drawBed(&c, IN_BED);
    drawTable(&c, IN_TABLE, false);
    drawTable(&c, IN_CHART_TABLE, true);
    drawDoorway(&c, IN_DOORWAY);
    drawTorch(&c, IN_TORCH, 0);
    drawTorch(&c, at(IN_TORCH, 1, 0), 1);
    drawTorch(&c, at(IN_TORCH, 0, 1), 2);
    drawStairs(&c, IN_STAIRS);
    drawMosaic(&c, IN_ROSE_MOSAIC);
    drawFireplace(&c, IN_FIREPLACE, IN_FIRE);
    drawTelescope(&c, IN_TELESCOPE);
    for (int f = 0; f < FLAME_FRAMES; f++) {
        drawCandles(&c, at(IN_CANDLES, f, 0), f);
    }
    drawSmallThings(&c);
    return c;
}

static Canvas drawOutdoor() {
    Canvas c = MakeCanvas(OUTDOOR_COLS * TILE, OUTDOOR_ROWS * TILE, CLEAR);
    for (int mask = 0; mask < 16; mask++) {
        drawPathPiece(&c, at(OUT_PATH, mask, 0), mask);
    }
    drawGrass(&c, OUT_GRASS_B, 1);
    drawGrass(&c, OUT_FLOWERS, 2);
    drawGrass(&c, OUT_CLOVER, 3);
    for (int f = 0; f < WATER_FRAMES; f++) {
        for (int piece = 0; piece < 9; piece++) {
            drawWaterPiece(&c, at(OUT_WATER, piece, f), piece, f);
        }
    }
    drawTree(&c, OUT_TREE);
    drawHouse(&c, OUT_HOUSE);
    drawForest(&c, OUT_FOREST);
    drawTower(&c, OUT_TOWER);
    drawOutdoorThings(&c);
    return c;
}

// Wide boards, four to a tile, their joints staggered; both variants tile with each other.
static void drawBoards(Canvas* c, Cell at, int variant) {
    constexpr int BOARD = 5;
    const int joints[2][4] = {{7, 15, 3, 11}, {13, 4, 17, 9}};
    for (int y = 0; y < TILE; y++) {
        const int board = y / BOARD;
        for (int x = 0; x < TILE; x++) {
            Rgba colour = board % 2 == 0 ? FLOOR : FLOOR_ALT;
            if (y % BOARD == BOARD - 1 || x == joints[variant][board]) {
                colour = FLOOR_SEAM;
            } else if (hashOf(x, y, 3 + (unsigned)variant) % 29 == 0) {
                colour = shade(colour, -10);
            }
            Plot(c, px(at) + x, py(at) + y, colour);
        }
    }
}

// Four slabs of pale stone with dark joints; the second variant splits one slab in two.
static void drawFlagstones(Canvas* c, Cell at, int variant) {
    for (int y = 0; y < TILE; y++) {
        for (int x = 0; x < TILE; x++) {
            const int slab = (x / 10) + 2 * (y / 10);
            Rgba colour = slab % 3 == 0 ? GREY_LIGHT : shade(GREY_LIGHT, -12 + 6 * variant);
            if (x % 10 == 9 || y % 10 == 9 || (variant == 1 && slab == 1 && y % 10 == 4)) {
                colour = GREY;
            } else if (x % 10 == 0 || y % 10 == 0) {
                colour = shade(colour, 14);
            } else if (hashOf(x, y, 5 + (unsigned)variant) % 17 == 0) {
                colour = shade(colour, -18);
            }
            Plot(c, px(at) + x, py(at) + y, colour);
        }
    }
}

// The top of a wall seen from above; litSide 1 to 4 lights the edge that faces the room.
static void drawWallTop(Canvas* c, Cell at, int litSide) {
    const int x = px(at);
    const int y = py(at);
    FillRect(c, x, y, TILE, TILE, WALL_TOP);
    for (int j = 0; j < TILE; j++) {
        for (int i = 0; i < TILE; i++) {
            if (hashOf(i, j, 7) % 31 == 0) {
                Plot(c, x + i, y + j, shade(WALL_TOP, 8));
            }
        }
    }
    switch (litSide) {
        case 1:
            FillRect(c, x, y + TILE - 1, TILE, 1, WALL_TOP_EDGE);
            break;
        case 2:
            FillRect(c, x, y, TILE, 1, WALL_TOP_EDGE);
            break;
        case 3:
            FillRect(c, x + TILE - 1, y, 1, TILE, WALL_TOP_EDGE);
            break;
        case 4:
            FillRect(c, x, y, 1, TILE, WALL_TOP_EDGE);
            break;
        default:
            break;
    }
}

// Courses of dressed stone for the observatory: kind 0 sits under the wall top, 2 is the base.
static void drawStoneCourse(Canvas* c, Cell at, int kind) {
    for (int y = 0; y < TILE; y++) {
        const int course = y / 5;
        for (int x = 0; x < TILE; x++) {
            const int shift = (course % 2) * 5;
            Rgba colour = GREY;
            if (y % 5 == 4 || (x + shift) % 10 == 9) {
                colour = GREY_DARK;
            } else if (y % 5 == 0) {
                colour = shade(GREY, 22);
            } else if (hashOf(x, y, 13 + (unsigned)kind) % 13 == 0) {
                colour = shade(GREY, -14);
            }
            if (kind == 2) {
                colour = shade(colour, -22);
            }
            Plot(c, px(at) + x, py(at) + y, colour);
        }
    }
    if (kind == 0) {
        FillRect(c, px(at), py(at), TILE, 2, GREY_DARK);
    }
    if (kind == 2) {
        FillRect(c, px(at), py(at), TILE, 2, GREY_LIGHT);
        FillRect(c, px(at), py(at) + TILE - 2, TILE, 2, INK);
    }
}

// The cottage's window on plaster: a wooden frame, four panes of daylight and a sill.
static void drawWindow(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    FillRect(c, x, y, 2 * TILE, 2 * TILE, PLASTER);
    FillRect(c, x, y, 2 * TILE, 3, PLASTER_SHADE);
    FillRect(c, x + 7, y + 6, 26, 26, WOOD_DARK);
    FillRect(c, x + 8, y + 7, 24, 24, WOOD);
    for (int j = 0; j < 20; j++) {
        for (int i = 0; i < 20; i++) {
            Rgba glass = j < 9 ? SKY : SKY_DARK;
            if (i + j == 9 || i + j == 11 || i + j == 24) {
                glass = WHITE;
            }
            Plot(c, x + 10 + i, y + 9 + j, glass);
        }
    }
    FillRect(c, x + 19, y + 9, 2, 20, WOOD);
    FillRect(c, x + 10, y + 18, 20, 2, WOOD);
    FillRect(c, x + 5, y + 31, 30, 3, WOOD_LIGHT);
    FillRect(c, x + 5, y + 34, 30, 1, WOOD_DARK);
    // A potted sprig on the sill.
    FillRect(c, x + 24, y + 27, 5, 4, BRICK);
    FillRect(c, x + 24, y + 27, 5, 1, BRICK_DARK);
    Plot(c, x + 25, y + 26, LEAF);
    Plot(c, x + 27, y + 25, LEAF);
    Plot(c, x + 26, y + 25, LEAF_DARK);
    Plot(c, x + 26, y + 24, ROSE);
}

// The observatory's arched window: the panes are clear, so the sky drawn behind the walls
// shows through them.
static void drawArchWindow(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    for (int k = 0; k < 4; k++) {
        drawStoneCourse(c, {at.col + k % 2, at.row + k / 2}, k / 2);
    }
    for (int j = 0; j < 2 * TILE; j++) {
        for (int i = 0; i < 2 * TILE; i++) {
            const float dx = (float)i + 0.5f - 20.0f;
            const float dy = (float)j + 0.5f - 16.0f;
            const bool arch = j >= 16 ? (i >= 9 && i < 31) : (dx * dx + dy * dy <= 121.0f);
            const bool frame =
                j >= 16 ? (i >= 7 && i < 33) : (dx * dx + dy * dy <= 169.0f && dy < 0.5f);
            if (j >= 36) {
                continue;
            }
            if (arch) {
                Plot(c, x + i, y + j, CLEAR);
            } else if (frame) {
                Plot(c, x + i, y + j, GREY_LIGHT);
            }
        }
    }
    FillRect(c, x + 19, y + 6, 2, 30, GREY_DARK);
    FillRect(c, x + 9, y + 22, 22, 1, GREY_DARK);
    FillRect(c, x + 6, y + 36, 28, 2, GREY_LIGHT);
    FillRect(c, x + 6, y + 38, 28, 1, GREY_DARK);
}

// Two shelves of books above a cupboard, standing against the back wall.
static void drawShelf(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    const Rgba spines[] = {ROSE, SHIRT, JEANS, GOLD, CAPE, LEAF, BRICK, PAPER_SHADE};
    // The wall behind it, so the shelf can replace the wall's own tiles.
    FillRect(c, x, y, 2 * TILE, 2 * TILE, PLASTER);
    FillRect(c, x, y, 2 * TILE, 3, PLASTER_SHADE);
    FillRect(c, x, y + 2 * TILE, 2 * TILE, TILE, WAINSCOT);
    FillRect(c, x, y + 3 * TILE - 2, 2 * TILE, 2, WAINSCOT_DARK);
    FillRect(c, x + 1, y + 2, 38, 58, INK);
    FillRect(c, x + 2, y + 3, 36, 56, WOOD_DARK);
    for (int shelf = 0; shelf < 2; shelf++) {
        const int top = y + 5 + shelf * 17;
        FillRect(c, x + 4, top, 32, 14, shade(WOOD_DARK, -26));
        int bx = x + 4;
        int k = shelf * 5;
        while (bx < x + 35) {
            const int bw = 2 + (int)(hashOf(k, shelf, 21) % 3);
            const int bh = 9 + (int)(hashOf(k, shelf, 22) % 5);
            if (bx + bw > x + 36) {
                break;
            }
            if (hashOf(k, shelf, 23) % 7 != 0) {
                const Rgba s = spines[hashOf(k, shelf, 24) % 8];
                FillRect(c, bx, top + 14 - bh, bw, bh, s);
                FillRect(c, bx, top + 14 - bh, 1, bh, shade(s, 30));
                FillRect(c, bx, top + 16 - bh, bw, 1, shade(s, -40));
            }
            bx += bw;
            k++;
        }
        FillRect(c, x + 2, top + 14, 36, 2, WOOD);
    }
    FillRect(c, x + 4, y + 40, 15, 17, WOOD);
    FillRect(c, x + 21, y + 40, 15, 17, WOOD);
    FrameRect(c, x + 4, y + 40, 15, 17, WOOD_DARK);
    FrameRect(c, x + 21, y + 40, 15, 17, WOOD_DARK);
    FillRect(c, x + 16, y + 47, 1, 3, GOLD);
    FillRect(c, x + 23, y + 47, 1, 3, GOLD);
}

// A bed with its head to the wall: a carved headboard, a pillow and a patchwork quilt.
static void drawBed(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    FillRect(c, x + 2, y + 57, 37, 3, SHADOW);
    FillRect(c, x + 1, y + 1, 38, 56, INK);
    FillRect(c, x + 2, y + 2, 36, 10, WOOD_DARK);
    FillRect(c, x + 4, y + 3, 32, 2, WOOD);
    FillRect(c, x + 2, y + 12, 36, 44, PAPER);
    FillRect(c, x + 6, y + 14, 28, 9, WHITE);
    FrameRect(c, x + 6, y + 14, 28, 9, PAPER_SHADE);
    for (int j = 0; j < 28; j++) {
        for (int i = 0; i < 36; i++) {
            const int patch = (i / 6) + (j / 7);
            Rgba q = patch % 3 == 0 ? SHIRT : (patch % 3 == 1 ? JEANS : ROSE);
            if (i % 6 == 5 || j % 7 == 6) {
                q = PAPER;
            }
            Plot(c, x + 2 + i, y + 26 + j, q);
        }
    }
    FillRect(c, x + 2, y + 25, 36, 2, PAPER_SHADE);
    FillRect(c, x + 2, y + 53, 36, 4, WOOD_DARK);
    FillRect(c, x + 2, y + 53, 36, 1, WOOD);
}

// A table seen from above at a slant; the observatory's carries a star chart and a quill.
static void drawTable(Canvas* c, Cell at, bool chart) {
    const int x = px(at);
    const int y = py(at);
    FillRect(c, x + 3, y + 34, 35, 3, SHADOW);
    FillRect(c, x + 2, y + 30, 3, 6, WOOD_DARK);
    FillRect(c, x + 35, y + 30, 3, 6, WOOD_DARK);
    FillRect(c, x + 1, y + 4, 38, 28, INK);
    FillRect(c, x + 2, y + 5, 36, 20, WOOD_LIGHT);
    FillRect(c, x + 2, y + 5, 36, 1, PAPER_SHADE);
    FillRect(c, x + 2, y + 25, 36, 6, WOOD_DARK);
    FillRect(c, x + 2, y + 25, 36, 1, WOOD);
    if (chart) {
        FillRect(c, x + 6, y + 7, 24, 16, NIGHT_HIGH);
        FrameRect(c, x + 6, y + 7, 24, 16, PAPER);
        const int stars[][2] = {{9, 10},  {13, 12}, {17, 11}, {21, 15},
                                {25, 13}, {12, 18}, {19, 19}, {26, 19}};
        for (const auto& s : stars) {
            Plot(c, x + s[0], y + s[1], GOLD);
        }
        FillRect(c, x + 10, y + 11, 3, 1, GREY);
        FillRect(c, x + 14, y + 11, 3, 1, GREY);
        FillRect(c, x + 32, y + 9, 1, 10, PAPER);
        Plot(c, x + 33, y + 8, PAPER);
        Plot(c, x + 32, y + 19, INK);
    } else {
        FillRect(c, x + 8, y + 9, 9, 7, PAPER);
        FillRect(c, x + 9, y + 11, 6, 1, GREY_LIGHT);
        FillRect(c, x + 9, y + 13, 5, 1, GREY_LIGHT);
        disc(c, x + 27, y + 13, 4, PAPER_SHADE);
        disc(c, x + 27, y + 13, 3, WHITE);
        disc(c, x + 27, y + 13, 1, BRICK);
    }
}

// The cottage's front doorway, cut through the bottom wall: the threshold boards darken
// towards the night outside between two posts. Below it in the sheet, the lintel: the wall's
// top carried over the doorway, drawn over the player as they pass under it.
static void drawDoorway(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    for (int j = 0; j < TILE; j++) {
        for (int i = 0; i < 2 * TILE; i++) {
            Rgba colour = (j / 5) % 2 == 0 ? FLOOR : FLOOR_ALT;
            if (j % 5 == 4) {
                colour = FLOOR_SEAM;
            }
            colour = shade(colour, -3 * j);
            Plot(c, x + i, y + j, colour);
        }
    }
    FillRect(c, x + 8, y + 6, 24, 10, ROSE_DARK);
    FrameRect(c, x + 8, y + 6, 24, 10, ROSE);
    FillRect(c, x + 10, y + 10, 20, 1, GOLD_DARK);
    FillRect(c, x, y, 3, TILE, WOOD_DARK);
    FillRect(c, x + 37, y, 3, TILE, WOOD_DARK);
    FillRect(c, x + 3, y, 1, TILE, INK);
    FillRect(c, x + 36, y, 1, TILE, INK);
    // The lintel: a beam across the wall's top, clear below so the player shows under it.
    const int ly = y + TILE;
    FillRect(c, x, ly, 2 * TILE, 8, WALL_TOP);
    FillRect(c, x, ly, 2 * TILE, 1, WALL_TOP_EDGE);
    FillRect(c, x, ly + 3, 2 * TILE, 4, WOOD_DARK);
    FillRect(c, x, ly + 3, 2 * TILE, 1, WOOD);
    FillRect(c, x, ly + 7, 2 * TILE, 1, INK);
    FillRect(c, x, ly + 8, 3, 12, WOOD_DARK);
    FillRect(c, x + 37, ly + 8, 3, 12, WOOD_DARK);
}

// A flame rising from (cx, baseY): frame 0 to 2 sway it left, up and right.
static void drawFlame(Canvas* c, int cx, int baseY, int height, int frame, int seed) {
    const int sway = frame - 1;
    for (int j = 0; j < height; j++) {
        const int y = baseY - j;
        const float t = (float)j / (float)height;
        const int half = (int)std::lround((1.0f - t) * (float)height * 0.38f + 0.6f);
        const int centre = cx + (int)std::lround((float)sway * t * t * 2.0f);
        for (int i = -half; i <= half; i++) {
            const int ai = i < 0 ? -i : i;
            Rgba colour = ROSE;
            if (ai < half - 1 && t < 0.75f) {
                colour = GOLD;
            }
            if (ai < half - 2 && t < 0.45f) {
                colour = FLAME_HOT;
            }
            if (ai == half && hashOf(i + frame, j, (unsigned)seed) % 3 == 0) {
                continue;
            }
            Plot(c, centre + i, y, colour);
        }
    }
}

// An iron sconce on the stone wall, its flame in three frames.
static void drawTorch(Canvas* c, Cell at, int frame) {
    const int x = px(at);
    const int y = py(at);
    drawStoneCourse(c, at, 1);
    Rgba glow = GOLD;
    glow.a = (std::uint8_t)(40 + 16 * frame);
    disc(c, x + 10, y + 6, 8, glow);
    FillRect(c, x + 7, y + 11, 7, 3, GREY_DARK);
    FillRect(c, x + 8, y + 14, 5, 2, INK);
    FillRect(c, x + 10, y + 16, 1, 3, INK);
    drawFlame(c, x + 10, y + 10, 8 + (frame == 1 ? 1 : 0), frame, 31);
}

// Three candles on a brass dish, for the chart table and the cottage's shelves.
static void drawCandles(Canvas* c, Cell at, int frame) {
    const int x = px(at);
    const int y = py(at);
    FillRect(c, x + 3, y + 16, 14, 3, GOLD_DARK);
    FillRect(c, x + 4, y + 16, 12, 1, GOLD);
    const int candles[3][2] = {{6, 9}, {10, 7}, {14, 10}};
    for (int k = 0; k < 3; k++) {
        const int cx = x + candles[k][0];
        const int top = y + candles[k][1];
        FillRect(c, cx - 1, top, 3, y + 16 - top, PAPER);
        FillRect(c, cx + 1, top, 1, y + 16 - top, PAPER_SHADE);
        drawFlame(c, cx, top - 1, 4, (frame + k) % 3, 41 + k);
    }
}

// Steps going down through the floor between two stone rails.
static void drawStairs(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    const Rgba steps[] = {GREY_LIGHT, GREY, GREY_DARK, shade(GREY_DARK, -20), INK};
    for (int k = 0; k < 5; k++) {
        FillRect(c, x, y + 4 * k, 2 * TILE, 4, steps[k]);
        FillRect(c, x, y + 4 * k, 2 * TILE, 1, shade(steps[k], 20));
    }
    FillRect(c, x, y, 3, TILE, GREY_DARK);
    FillRect(c, x + 37, y, 3, TILE, GREY_DARK);
    FillRect(c, x + 1, y, 1, TILE, GREY_LIGHT);
    FillRect(c, x + 38, y, 1, TILE, GREY_LIGHT);
}

// A compass rose set in the flagstones, 2 x 2 tiles: gold points on slate.
static void drawMosaic(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    for (int k = 0; k < 4; k++) {
        drawFlagstones(c, {at.col + k % 2, at.row + k / 2}, 0);
    }
    for (int j = 0; j < 2 * TILE; j++) {
        for (int i = 0; i < 2 * TILE; i++) {
            const float dx = (float)i + 0.5f - 20.0f;
            const float dy = (float)j + 0.5f - 20.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float ax = std::fabs(dx);
            const float ay = std::fabs(dy);
            if (r > 18.5f) {
                continue;
            }
            Rgba colour = SLATE_DARK;
            if (r > 17.0f) {
                colour = GOLD_DARK;
            } else if (ax * 4.0f + ay <= 18.0f || ay * 4.0f + ax <= 18.0f) {
                colour = (dx < 0.0f) == (dy < 0.0f) ? GOLD : GOLD_DARK;
            } else if ((ax + ay) * 1.6f <= 18.0f && ax > 1.0f && ay > 1.0f) {
                colour = SLATE;
            }
            Plot(c, x + i, y + j, colour);
        }
    }
    disc(c, x + 20, y + 20, 1, WHITE);
}

// The cottage's hearth, three tiles high: a stone chimney breast over plaster with a mantel and
// candlestick, above a fire drawn in three frames (each 2 x 1, side by side in the sheet).
static void drawFireplace(Canvas* c, Cell top, Cell fire) {
    const int x = px(top);
    const int y = py(top);
    FillRect(c, x, y, 2 * TILE, 2 * TILE, PLASTER);
    FillRect(c, x, y, 2 * TILE, 3, PLASTER_SHADE);
    for (int j = 0; j < 2 * TILE; j++) {
        for (int i = 4; i < 36; i++) {
            const int course = j / 5;
            const int shift = (course % 2) * 4;
            Rgba colour = (hashOf((i + shift) / 8, course, 51) % 3 == 0) ? GREY_LIGHT : GREY;
            if (j % 5 == 4 || (i + shift) % 8 == 3) {
                colour = GREY_DARK;
            }
            Plot(c, x + i, y + j, colour);
        }
    }
    FillRect(c, x + 1, y + 31, 38, 4, WOOD_DARK);
    FillRect(c, x + 1, y + 31, 38, 1, WOOD_LIGHT);
    FillRect(c, x + 1, y + 35, 38, 1, INK);
    FillRect(c, x + 8, y + 26, 2, 5, GOLD_DARK);
    FillRect(c, x + 7, y + 30, 4, 1, GOLD);
    FillRect(c, x + 28, y + 25, 5, 6, BRICK);
    FillRect(c, x + 28, y + 25, 5, 1, BRICK_DARK);
    for (int f = 0; f < FLAME_FRAMES; f++) {
        const int fx = px(fire) + f * 2 * TILE;
        const int fy = py(fire);
        FillRect(c, fx, fy, 2 * TILE, TILE, GREY);
        for (int j = 0; j < TILE; j++) {
            for (int i = 0; i < 2 * TILE; i++) {
                if (j % 5 == 4 || ((i + (j / 5 % 2) * 4) % 8 == 3)) {
                    Plot(c, fx + i, fy + j, GREY_DARK);
                }
            }
        }
        FillRect(c, fx + 6, fy, 28, 18, INK);
        FillRect(c, fx + 6, fy, 28, 2, shade(INK, 18));
        Rgba glow = BRICK;
        glow.a = (std::uint8_t)(90 + 30 * f);
        Canvas embers = MakeCanvas(26, 8, glow);
        Composite(c, embers, fx + 7, fy + 9);
        drawFlame(c, fx + 13, fy + 15, 9 + f, f, 61);
        drawFlame(c, fx + 20, fy + 15, 12 - f, (f + 1) % 3, 62);
        drawFlame(c, fx + 27, fy + 15, 8 + (f + 2) % 3, (f + 2) % 3, 63);
        FillRect(c, fx + 9, fy + 15, 22, 2, WOOD_DARK);
        FillRect(c, fx + 12, fy + 14, 16, 1, HAIR_SHADE);
        FillRect(c, fx + 4, fy + 18, 32, 2, GREY_DARK);
    }
}

// A brass telescope on a tripod, its tube reaching up towards the opening in the dome: the top
// two rows are drawn over the player, the bottom row holds the tripod's feet.
static void drawTelescope(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    FillRect(c, x + 9, y + 54, 23, 3, SHADOW);
    // Legs.
    for (int k = 0; k < 20; k++) {
        Plot(c, x + 20 - k / 2, y + 36 + k, WOOD_DARK);
        Plot(c, x + 21 + k / 2, y + 36 + k, WOOD_DARK);
        Plot(c, x + 20, y + 36 + k, WOOD);
    }
    FillRect(c, x + 17, y + 33, 7, 5, GOLD_DARK);
    // Tube: from the eyepiece low on the left to the lens high on the right.
    for (int k = 0; k < 30; k++) {
        const int cx = x + 8 + k;
        const int cy = y + 40 - k;
        const int r = 2 + k / 12;
        for (int d = -r; d <= r; d++) {
            Rgba colour = d < -r / 2 ? GOLD : (d > r / 2 ? GOLD_DARK : shade(GOLD, -18));
            Plot(c, cx, cy + d, colour);
            Plot(c, cx + 1, cy + d, colour);
        }
    }
    disc(c, x + 37, y + 10, 4, GOLD_DARK);
    disc(c, x + 37, y + 10, 3, SKY_DARK);
    Plot(c, x + 36, y + 9, WHITE);
    FillRect(c, x + 5, y + 40, 4, 4, INK);
    FillRect(c, x + 15, y + 29, 3, 3, GOLD_DARK);
}

// One-tile furniture and the torch's and globe's neighbours.
static void drawSmallThings(Canvas* c) {
    {
        const int x = px(IN_MAT);
        const int y = py(IN_MAT);
        drawBoards(c, IN_MAT, 0);
        FillRect(c, x + 1, y + 4, 18, 12, ROSE_DARK);
        for (int i = 2; i < 18; i += 3) {
            FillRect(c, x + i, y + 5, 1, 10, ROSE);
        }
        FrameRect(c, x + 1, y + 4, 18, 12, GOLD_DARK);
    }
    {
        const int x = px(IN_CHEST);
        const int y = py(IN_CHEST);
        FillRect(c, x + 2, y + 17, 17, 2, SHADOW);
        FillRect(c, x + 1, y + 5, 18, 13, INK);
        FillRect(c, x + 2, y + 6, 16, 5, WOOD);
        FillRect(c, x + 2, y + 6, 16, 1, WOOD_LIGHT);
        FillRect(c, x + 2, y + 11, 16, 6, WOOD_DARK);
        FillRect(c, x + 5, y + 6, 2, 11, GREY);
        FillRect(c, x + 13, y + 6, 2, 11, GREY);
        FillRect(c, x + 9, y + 10, 2, 3, GOLD);
    }
    {
        const int x = px(IN_PLANT);
        const int y = py(IN_PLANT);
        FillRect(c, x + 6, y + 18, 9, 2, SHADOW);
        FillRect(c, x + 6, y + 12, 8, 7, BRICK);
        FillRect(c, x + 5, y + 12, 10, 2, BRICK_DARK);
        const int leaves[][2] = {{10, 2}, {7, 4},  {12, 4}, {5, 7}, {14, 6},
                                 {9, 6},  {11, 9}, {7, 9},  {13, 9}};
        for (const auto& l : leaves) {
            FillRect(c, x + l[0] - 1, y + l[1], 3, 2, LEAF);
            Plot(c, x + l[0], y + l[1] + 1, LEAF_DARK);
        }
        FillRect(c, x + 10, y + 4, 1, 8, LEAF_DARK);
        Plot(c, x + 10, y + 1, ROSE);
        Plot(c, x + 6, y + 4, ROSE);
        Plot(c, x + 14, y + 5, ROSE);
    }
    {
        const int x = px(IN_STOOL);
        const int y = py(IN_STOOL);
        FillRect(c, x + 6, y + 15, 2, 4, WOOD_DARK);
        FillRect(c, x + 12, y + 15, 2, 4, WOOD_DARK);
        disc(c, x + 10, y + 11, 6, INK);
        disc(c, x + 10, y + 11, 5, WOOD);
        disc(c, x + 9, y + 10, 2, WOOD_LIGHT);
    }
    {
        const int x = px(IN_BARREL);
        const int y = py(IN_BARREL);
        FillRect(c, x + 4, y + 2, 12, 17, INK);
        FillRect(c, x + 5, y + 3, 10, 15, WOOD);
        FillRect(c, x + 5, y + 3, 10, 4, WOOD_LIGHT);
        FillRect(c, x + 5, y + 8, 10, 1, GREY_DARK);
        FillRect(c, x + 5, y + 14, 10, 1, GREY_DARK);
        FillRect(c, x + 8, y + 3, 1, 15, WOOD_DARK);
        FillRect(c, x + 12, y + 3, 1, 15, WOOD_DARK);
    }
    {
        const int x = px(IN_GLOBE);
        const int y = py(IN_GLOBE);
        FillRect(c, x + 6, y + 17, 9, 2, GOLD_DARK);
        FillRect(c, x + 10, y + 13, 1, 4, GOLD_DARK);
        disc(c, x + 10, y + 8, 6, INK);
        disc(c, x + 10, y + 8, 5, SKY_DARK);
        FillRect(c, x + 7, y + 5, 3, 2, LEAF);
        FillRect(c, x + 11, y + 8, 3, 3, LEAF);
        Plot(c, x + 8, y + 5, WHITE);
    }
}

// Grass with blades in two shades; variant 2 adds flowers, 3 clover.
static void drawGrass(Canvas* c, Cell at, int variant) {
    const int x = px(at);
    const int y = py(at);
    for (int j = 0; j < TILE; j++) {
        for (int i = 0; i < TILE; i++) {
            Rgba colour = GRASS;
            const unsigned h = hashOf(i, j, 71 + (unsigned)variant);
            if (h % 11 == 0) {
                colour = GRASS_DARK;
            } else if (h % 13 == 0) {
                colour = GRASS_LIGHT;
            }
            Plot(c, x + i, y + j, colour);
        }
    }
    // Blades: a light tip over a dark root.
    for (int k = 0; k < 5; k++) {
        const int bx = 2 + (int)(hashOf(k, variant, 81) % 16);
        const int by = 2 + (int)(hashOf(k, variant, 82) % 15);
        Plot(c, x + bx, y + by, GRASS_LIGHT);
        Plot(c, x + bx, y + by + 1, GRASS_DARK);
        Plot(c, x + bx + 1, y + by + 1, GRASS_LIGHT);
    }
    if (variant == 2) {
        const int spots[][2] = {{4, 5}, {13, 3}, {9, 12}, {16, 15}, {3, 16}};
        for (int k = 0; k < 5; k++) {
            const Rgba petal = k % 2 == 0 ? WHITE : GOLD;
            const int fx = x + spots[k][0];
            const int fy = y + spots[k][1];
            Plot(c, fx, fy - 1, petal);
            Plot(c, fx - 1, fy, petal);
            Plot(c, fx + 1, fy, petal);
            Plot(c, fx, fy + 1, petal);
            Plot(c, fx, fy, k % 2 == 0 ? GOLD : ROSE);
        }
    }
    if (variant == 3) {
        const int spots[][2] = {{5, 6}, {14, 11}, {8, 15}};
        for (const auto& s : spots) {
            FillRect(c, x + s[0], y + s[1], 2, 2, GRASS_DARK);
            Plot(c, x + s[0] + 2, y + s[1] + 1, GRASS_DARK);
            Plot(c, x + s[0] + 1, y + s[1] + 2, GRASS_DARK);
            Plot(c, x + s[0], y + s[1], GRASS_LIGHT);
        }
    }
}

// A path piece: the four corner bits are blended bilinearly, so neighbouring pieces meet along
// the same soft edge; a darker rim lines the path, a lighter one the grass beside it.
static void drawPathPiece(Canvas* c, Cell at, int mask) {
    drawGrass(c, at, 0);
    if (mask == 0) {
        return;
    }
    const float tl = (mask & 1) != 0 ? 1.0f : 0.0f;
    const float tr = (mask & 2) != 0 ? 1.0f : 0.0f;
    const float bl = (mask & 4) != 0 ? 1.0f : 0.0f;
    const float br = (mask & 8) != 0 ? 1.0f : 0.0f;
    for (int j = 0; j < TILE; j++) {
        for (int i = 0; i < TILE; i++) {
            const float u = ((float)i + 0.5f) / (float)TILE;
            const float v = ((float)j + 0.5f) / (float)TILE;
            const float top = tl + (tr - tl) * u;
            const float bottom = bl + (br - bl) * u;
            const float value = top + (bottom - top) * v;
            Rgba colour = {0, 0, 0, 0};
            if (value > 0.62f) {
                const unsigned h = hashOf(i, j, 91);
                colour = h % 9 == 0 ? DIRT_LIGHT : (h % 7 == 0 ? DIRT_DARK : DIRT);
            } else if (value > 0.5f) {
                colour = DIRT_DARK;
            } else if (value > 0.44f) {
                colour = GRASS_DARK;
            }
            if (colour.a != 0) {
                Plot(c, px(at) + i, py(at) + j, colour);
            }
        }
    }
    if (mask == 15) {
        Plot(c, px(at) + 6, py(at) + 7, GREY_LIGHT);
        Plot(c, px(at) + 7, py(at) + 7, GREY);
        Plot(c, px(at) + 14, py(at) + 15, GREY_LIGHT);
    }
}

// The pond in nine pieces (corners, edges and middle, read like a keypad from the top left).
// The water's ripples move 5 pixels a frame over a 20-pixel period, so the four frames loop and
// neighbouring pieces agree. Corner pieces hold water in the inner triangle, grass outside it.
static void drawWaterPiece(Canvas* c, Cell at, int piece, int frame) {
    const int x = px(at);
    const int y = py(at);
    // Corners 0, 2, 6, 8 keep the water in the triangle of the opposite corner.
    const int cornerOf[9] = {3, -1, 2, -1, -1, -1, 1, -1, 0};
    const int corner = cornerOf[piece];
    if (corner >= 0) {
        drawGrass(c, at, 0);
    }
    for (int j = 0; j < TILE; j++) {
        for (int i = 0; i < TILE; i++) {
            if (corner >= 0 && !inCorner(corner, i, j)) {
                continue;
            }
            Rgba colour = (j + i / 7) % 9 < 5 ? WATER : WATER_DEEP;
            const int phase = (i + frame * 5 + (j / 4) * 7) % TILE;
            if (j % 4 == 1 && phase < 4) {
                colour = SKY;
            }
            if (j % 8 == 5 && phase == 9) {
                colour = WHITE;
            }
            // The bank: stones along the outer edges, and along the diagonal of corners.
            bool bank = false;
            if ((piece == 0 || piece == 1 || piece == 2) && j < 3) {
                bank = true;
            }
            if ((piece == 6 || piece == 7 || piece == 8) && j > TILE - 4) {
                bank = true;
            }
            if ((piece == 0 || piece == 3 || piece == 6) && i < 3) {
                bank = true;
            }
            if ((piece == 2 || piece == 5 || piece == 8) && i > TILE - 4) {
                bank = true;
            }
            if (corner >= 0) {
                // Within three pixels of the diagonal, which meets the edges' banks.
                const int fromDiagonal[4] = {TILE - 1 - i - j, i - j, j - i, i + j - (TILE - 1)};
                bank = fromDiagonal[corner] <= 2;
            }
            if (bank) {
                const unsigned h = hashOf(i / 3, j / 3, 101);
                colour = h % 3 == 0 ? GREY_LIGHT : GREY;
                if ((i % 3 == 2 && j % 3 == 2) || hashOf(i, j, 102) % 11 == 0) {
                    colour = GREY_DARK;
                }
            }
            Plot(c, x + i, y + j, colour);
        }
    }
}

// A round oak, 2 x 3 tiles: the crown (the top two rows, drawn over the player) and the trunk
// with its shadow in the bottom row.
static void drawTree(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    for (int j = 0; j < 10; j++) {
        for (int i = 0; i < 36; i++) {
            const float dx = ((float)i + 0.5f - 18.0f) / 17.0f;
            const float dy = ((float)j + 0.5f - 4.0f) / 5.0f;
            if (dx * dx + dy * dy <= 1.0f) {
                Plot(c, x + 2 + i, y + 44 + j, SHADOW);
            }
        }
    }
    FillRect(c, x + 15, y + 34, 10, 18, INK);
    FillRect(c, x + 16, y + 34, 8, 17, HAIR);
    FillRect(c, x + 16, y + 34, 2, 17, WOOD_DARK);
    FillRect(c, x + 21, y + 36, 1, 12, HAIR_SHADE);
    FillRect(c, x + 13, y + 50, 3, 2, HAIR);
    FillRect(c, x + 24, y + 50, 3, 2, HAIR);
    Canvas crown = MakeCanvas(2 * TILE, 2 * TILE + 4, CLEAR);
    const int blobs[][3] = {{20, 22, 15}, {11, 18, 9}, {29, 18, 9},
                            {20, 12, 11}, {13, 27, 8}, {27, 27, 8}};
    for (const auto& b : blobs) {
        disc(&crown, b[0], b[1], b[2], LEAF_DARK);
    }
    for (const auto& b : blobs) {
        disc(&crown, b[0] - 2, b[1] - 2, b[2] - 3, LEAF);
    }
    for (int j = 0; j < crown.h; j++) {
        for (int i = 0; i < crown.w; i++) {
            if (PixelAt(crown, i, j).a != 0 && hashOf(i, j, 111) % 7 == 0) {
                Plot(&crown, i, j, j < 20 ? GRASS_LIGHT : LEAF_DARK);
            }
        }
    }
    disc(&crown, 14, 11, 2, GRASS_LIGHT);
    disc(&crown, 24, 8, 1, GRASS_LIGHT);
    OutlineArea(&crown, 0, 0, crown.w, crown.h, INK);
    Composite(c, crown, x, y);
}

// The cottage from outside, 5 x 3: two rows of red roof tiles (drawn over the player, so the
// eaves hide their head at the door) over a plastered front with two windows and the door.
static void drawHouse(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    const int w = 5 * TILE;
    for (int j = 0; j < 2 * TILE; j++) {
        const int row = j / 5;
        for (int i = 0; i < w; i++) {
            const int shift = (row % 2) * 4;
            Rgba colour = (hashOf((i + shift) / 8, row, 121) % 4 == 0) ? BRICK_DARK : BRICK;
            if (j % 5 == 4) {
                colour = ROSE_DARK;
            } else if ((i + shift) % 8 == 0) {
                colour = BRICK_DARK;
            } else if (j % 5 == 0) {
                colour = shade(BRICK, 24);
            }
            Plot(c, x + i, y + j, colour);
        }
    }
    FillRect(c, x, y, w, 3, ROSE_DARK);
    FillRect(c, x, y + 1, w, 1, BRICK);
    FillRect(c, x, y + 2 * TILE - 3, w, 3, WOOD_DARK);
    FillRect(c, x, y + 2 * TILE - 1, w, 1, INK);
    // Chimney with a wisp of smoke.
    FillRect(c, x + 72, y + 2, 10, 14, INK);
    FillRect(c, x + 73, y + 3, 8, 12, GREY);
    FillRect(c, x + 73, y + 3, 8, 2, GREY_DARK);
    FillRect(c, x + 73, y + 10, 8, 1, GREY_DARK);
    // Front wall.
    const int fy = y + 2 * TILE;
    FillRect(c, x, fy, w, TILE, PLASTER);
    FillRect(c, x, fy, w, 2, PLASTER_SHADE);
    FillRect(c, x, fy + 14, w, 6, WAINSCOT);
    FillRect(c, x, fy + 14, w, 1, WOOD_LIGHT);
    FillRect(c, x, fy + 19, w, 1, WAINSCOT_DARK);
    for (int k : {0, 4}) {
        const int wx = x + k * TILE + 4;
        FillRect(c, wx, fy + 3, 12, 10, WOOD_DARK);
        FillRect(c, wx + 1, fy + 4, 10, 8, GOLD);
        FillRect(c, wx + 1, fy + 4, 10, 3, FLAME_HOT);
        FillRect(c, wx + 5, fy + 4, 2, 8, WOOD_DARK);
        FillRect(c, wx - 1, fy + 13, 14, 2, WOOD_LIGHT);
    }
    // The door in the middle tile.
    const int dx = x + 2 * TILE;
    FillRect(c, dx + 2, fy + 1, 16, 19, WOOD_DARK);
    FillRect(c, dx + 3, fy + 2, 14, 18, WOOD);
    for (int i = 6; i < 17; i += 4) {
        FillRect(c, dx + i, fy + 2, 1, 18, WOOD_DARK);
    }
    FillRect(c, dx + 13, fy + 11, 2, 2, GOLD);
    FillRect(c, dx + 1, fy + 19, 18, 1, GREY);
    // A lamp by the door on each side.
    for (int lx : {dx - 6, dx + 24}) {
        FillRect(c, lx, fy + 4, 3, 5, GOLD);
        FillRect(c, lx, fy + 3, 3, 1, INK);
        Plot(c, lx + 1, fy + 6, FLAME_HOT);
    }
}

// The forest that rings the meadow: a dense canopy (solid), four fringes that hang over the
// meadow's edge (drawn over the player) and four diagonal corners of canopy (slopes).
static void drawForest(Canvas* c, Cell at) {
    auto canopy = [&](int x, int y, int i, int j) {
        const unsigned h = hashOf((i + 40) / 4, (j + 40) / 4, 131);
        Rgba colour = h % 3 == 0 ? LEAF_DARK : FOLIAGE_DEEP;
        const int li = i % 10;
        const int lj = j % 10;
        const int r2 = (li - 4) * (li - 4) + (lj - 4) * (lj - 4);
        if (r2 <= 6 && (li + lj) % 3 == 0) {
            colour = LEAF;
        }
        if (r2 >= 24) {
            colour = FOLIAGE_DEEP;
        }
        Plot(c, x + i, y + j, colour);
    };
    const int x0 = px(at);
    const int y0 = py(at);
    for (int j = 0; j < TILE; j++) {
        for (int i = 0; i < TILE; i++) {
            canopy(x0, y0, i, j);
        }
    }
    // Fringes: canopy reaching 8 pixels beyond the forest's edge, scalloped, with an outline.
    for (int side = 0; side < 4; side++) {
        const Cell f = {at.col + 1 + side, at.row};
        Canvas piece = MakeCanvas(TILE, TILE, CLEAR);
        for (int j = 0; j < TILE; j++) {
            for (int i = 0; i < TILE; i++) {
                const int along = side < 2 ? i : j;
                const int depth =
                    side == 0 ? j : (side == 1 ? TILE - 1 - j : (side == 2 ? i : TILE - 1 - i));
                const int scallop = 7 + (int)std::lround(2.5 * std::sin(along * 0.63));
                if (depth <= scallop) {
                    const unsigned h = hashOf(along / 4, depth / 4, 133);
                    Plot(&piece, i, j, h % 3 == 0 ? LEAF : LEAF_DARK);
                }
            }
        }
        OutlineArea(&piece, 0, 0, TILE, TILE, INK);
        Composite(c, piece, px(f), py(f));
    }
    // Diagonal corners: canopy in the corner's triangle over grass.
    for (int corner = 0; corner < 4; corner++) {
        const Cell d = {at.col + 5 + corner, at.row};
        drawGrass(c, d, 0);
        for (int j = 0; j < TILE; j++) {
            for (int i = 0; i < TILE; i++) {
                if (!inCorner(corner, i, j)) {
                    continue;
                }
                const bool edge = !inCorner(corner, i - 1, j) || !inCorner(corner, i + 1, j) ||
                                  !inCorner(corner, i, j - 1) || !inCorner(corner, i, j + 1);
                if (edge) {
                    Plot(c, px(d) + i, py(d) + j, INK);
                } else {
                    canopy(px(d), py(d), i, j);
                }
            }
        }
    }
}

// The observatory from outside, 4 x 5: a slate cone with its slit open to the sky (the top two
// rows, over the player), a round stone body with a narrow window, and a door between the two
// cut corners of its base (slopes).
static void drawTower(Canvas* c, Cell at) {
    const int x = px(at);
    const int y = py(at);
    const int w = 4 * TILE;
    // Body: stone courses, shaded towards both sides to look round.
    for (int j = 2 * TILE; j < 5 * TILE; j++) {
        for (int i = 0; i < w; i++) {
            const int course = j / 5;
            const int shift = (course % 2) * 5;
            Rgba colour = GREY;
            if (j % 5 == 4 || (i + shift) % 10 == 9) {
                colour = GREY_DARK;
            } else if (j % 5 == 0) {
                colour = shade(GREY, 20);
            }
            const int edge = i < w / 2 ? i : w - 1 - i;
            colour = shade(colour, edge < 8 ? -(8 - edge) * 5 : 0);
            Plot(c, x + i, y + j, colour);
        }
    }
    // The base's cut corners: clear outside the diagonal, lit along it.
    for (int j = 0; j < TILE; j++) {
        for (int i = 0; i < TILE; i++) {
            if (!inCorner(1, i, j)) {
                Plot(c, x + i, y + 4 * TILE + j, CLEAR);
            } else if (!inCorner(1, i - 1, j) || !inCorner(1, i, j + 1)) {
                Plot(c, x + i, y + 4 * TILE + j, INK);
            }
            if (!inCorner(0, i, j)) {
                Plot(c, x + 3 * TILE + i, y + 4 * TILE + j, CLEAR);
            } else if (!inCorner(0, i + 1, j) || !inCorner(0, i, j + 1)) {
                Plot(c, x + 3 * TILE + i, y + 4 * TILE + j, INK);
            }
        }
    }
    // Window and door.
    FillRect(c, x + 37, y + 46, 6, 12, INK);
    FillRect(c, x + 38, y + 47, 4, 10, GOLD);
    FillRect(c, x + 38, y + 47, 4, 3, FLAME_HOT);
    FillRect(c, x + 22, y + 82, 36, 18, GREY_DARK);
    for (int j = 0; j < 17; j++) {
        for (int i = 0; i < 32; i++) {
            const float dx = (float)i + 0.5f - 16.0f;
            const float dy = (float)j + 0.5f - 8.0f;
            if (j >= 8 || dx * dx + dy * dy <= 256.0f) {
                Plot(c, x + 24 + i, y + 83 + j, (i % 8 == 7) ? WOOD_DARK : WOOD);
            }
        }
    }
    FillRect(c, x + 39, y + 84, 2, 16, WOOD_DARK);
    FillRect(c, x + 35, y + 92, 2, 2, GOLD);
    FillRect(c, x + 43, y + 92, 2, 2, GOLD);
    FillRect(c, x + 20, y + 2 * TILE, w - 40, 1, GREY_DARK);
    // Cone: slate in rows, narrowing to the top, with the open slit and a gold finial.
    for (int j = 0; j < 2 * TILE + 4; j++) {
        const float half = 4.0f + (float)j * 0.9f;
        for (int i = 0; i < w; i++) {
            const float dx = (float)i + 0.5f - 40.0f;
            if (std::fabs(dx) > half) {
                continue;
            }
            Rgba colour = (j / 4) % 2 == 0 ? SLATE : shade(SLATE, -12);
            if (j % 4 == 3) {
                colour = SLATE_DARK;
            }
            if (dx > half - 3.0f) {
                colour = shade(colour, -26);
            } else if (dx < -half + 3.0f) {
                colour = shade(colour, 16);
            }
            if (std::fabs(dx - 4.0f) < 3.0f && j > 4 && j < 34) {
                colour = j % 6 == 0 ? NIGHT_HIGH : NIGHT;
                if ((j * 7) % 11 == 3 && dx > 3.0f) {
                    colour = WHITE;
                }
            }
            Plot(c, x + i, y + j, colour);
        }
    }
    FillRect(c, x + 39, y, 2, 4, GOLD);
    Plot(c, x + 40, y, GOLD_DARK);
    FillRect(c, x, y + 2 * TILE + 1, w, 2, SLATE_DARK);
    OutlineArea(c, x, y, w, 2 * TILE, INK);
}

// The meadow's small things: bush, rock, sign, stump, fence, flowers, the cliff's railing,
// stepping stones, the well, the mossy arch, a pine, reeds and a lily pad.
static void drawOutdoorThings(Canvas* c) {
    auto stamp = [&](Cell cell, bool grass, auto draw) {
        Canvas piece = MakeCanvas(TILE, TILE, CLEAR);
        draw(&piece);
        OutlineArea(&piece, 0, 0, TILE, TILE, INK);
        if (grass) {
            drawGrass(c, cell, 0);
        }
        Composite(c, piece, px(cell), py(cell));
    };
    stamp(OUT_BUSH, true, [](Canvas* p) {
        disc(p, 10, 11, 8, LEAF_DARK);
        disc(p, 9, 9, 6, LEAF);
        disc(p, 6, 7, 2, GRASS_LIGHT);
        Plot(p, 13, 8, ROSE);
        Plot(p, 7, 12, ROSE);
        Plot(p, 12, 14, ROSE);
    });
    stamp(OUT_ROCK, true, [](Canvas* p) {
        disc(p, 10, 12, 7, GREY_DARK);
        disc(p, 9, 11, 6, GREY);
        disc(p, 7, 9, 3, GREY_LIGHT);
        FillRect(p, 12, 12, 3, 1, GREY_DARK);
    });
    stamp(OUT_SIGN, true, [](Canvas* p) {
        FillRect(p, 9, 10, 2, 9, WOOD_DARK);
        FillRect(p, 2, 2, 16, 9, WOOD);
        FillRect(p, 2, 2, 16, 1, WOOD_LIGHT);
        FillRect(p, 2, 10, 16, 1, WOOD_DARK);
        FillRect(p, 4, 4, 9, 1, WOOD_DARK);
        FillRect(p, 4, 7, 12, 1, WOOD_DARK);
    });
    stamp(OUT_STUMP, true, [](Canvas* p) {
        FillRect(p, 4, 9, 12, 8, HAIR);
        FillRect(p, 4, 9, 2, 8, HAIR_SHADE);
        disc(p, 10, 9, 6, WOOD_LIGHT);
        disc(p, 10, 9, 4, WOOD);
        disc(p, 10, 9, 2, WOOD_LIGHT);
        Plot(p, 10, 9, WOOD_DARK);
    });
    stamp(OUT_FENCE, true, [](Canvas* p) {
        FillRect(p, 0, 8, 20, 3, WOOD);
        FillRect(p, 0, 8, 20, 1, WOOD_LIGHT);
        FillRect(p, 0, 13, 20, 3, WOOD);
        FillRect(p, 0, 13, 20, 1, WOOD_LIGHT);
        FillRect(p, 8, 5, 4, 14, WOOD_DARK);
        FillRect(p, 8, 5, 4, 1, WOOD);
    });
    stamp(OUT_TALL_FLOWERS, true, [](Canvas* p) {
        const int stems[][2] = {{4, 7}, {9, 3}, {14, 6}, {7, 11}, {16, 12}};
        for (int k = 0; k < 5; k++) {
            FillRect(p, stems[k][0], stems[k][1] + 2, 1, 6, LEAF_DARK);
            const Rgba bloom = k % 3 == 0 ? CAPE : (k % 3 == 1 ? GOLD : SKY);
            FillRect(p, stems[k][0] - 1, stems[k][1], 3, 2, bloom);
        }
    });
    stamp(OUT_MUSHROOMS, true, [](Canvas* p) {
        const int caps[][2] = {{6, 9}, {13, 12}};
        for (const auto& m : caps) {
            FillRect(p, m[0] - 1, m[1] + 2, 2, 4, PAPER);
            FillRect(p, m[0] - 3, m[1], 6, 3, ROSE);
            Plot(p, m[0] - 2, m[1], WHITE);
            Plot(p, m[0] + 1, m[1] + 1, WHITE);
        }
    });
    // The railing along the cliff: stone kerb, wooden rail; then its two ends.
    for (int k = 0; k < 3; k++) {
        const Cell cell = at(OUT_LIP, k, 0);
        const int x = px(cell);
        const int y = py(cell);
        drawGrass(c, cell, 1);
        const int from = k == 1 ? 6 : 0;
        const int to = k == 2 ? 14 : TILE;
        for (int j = 0; j < 6; j++) {
            for (int i = from; i < to; i++) {
                Plot(c, x + i, y + j, (i / 5 + j / 3) % 2 == 0 ? GREY : GREY_LIGHT);
            }
        }
        FillRect(c, x + from, y + 5, to - from, 1, GREY_DARK);
        FillRect(c, x + from, y + 8, to - from, 2, WOOD);
        FillRect(c, x + from, y + 8, to - from, 1, WOOD_LIGHT);
        FillRect(c, x + from, y + 10, to - from, 1, WOOD_DARK);
        for (int post = (k == 1 ? 7 : 1); post < to - 1; post += 9) {
            FillRect(c, x + post, y + 3, 2, 11, WOOD_DARK);
            Plot(c, x + post, y + 3, WOOD);
        }
        FillRect(c, x + from, y + 14, to - from, 1, GRASS_DARK);
    }
    stamp(OUT_STONES, true, [](Canvas* p) {
        disc(p, 5, 6, 3, GREY_LIGHT);
        disc(p, 13, 9, 3, GREY);
        disc(p, 7, 15, 3, GREY);
        Plot(p, 4, 5, WHITE);
    });
    // The well, 2 x 1: a stone ring round dark water under a little roof.
    {
        const int x = px(OUT_WELL);
        const int y = py(OUT_WELL);
        drawGrass(c, OUT_WELL, 0);
        drawGrass(c, at(OUT_WELL, 1, 0), 3);
        Canvas piece = MakeCanvas(2 * TILE, TILE, CLEAR);
        disc(&piece, 20, 11, 9, GREY);
        disc(&piece, 20, 11, 6, WATER_DEEP);
        disc(&piece, 19, 10, 2, WATER);
        FillRect(&piece, 9, 1, 22, 4, BRICK);
        FillRect(&piece, 9, 1, 22, 1, shade(BRICK, 24));
        FillRect(&piece, 10, 5, 2, 14, WOOD_DARK);
        FillRect(&piece, 28, 5, 2, 14, WOOD_DARK);
        OutlineArea(&piece, 0, 0, piece.w, piece.h, INK);
        Composite(c, piece, x, y);
    }
    // The mossy arch, 1 x 2: the top stone over the player, the dark passage below it.
    {
        const int x = px(OUT_ARCH);
        const int y = py(OUT_ARCH);
        Canvas piece = MakeCanvas(TILE, 2 * TILE, CLEAR);
        for (int j = 0; j < 2 * TILE; j++) {
            for (int i = 0; i < TILE; i++) {
                const float dx = (float)i + 0.5f - 10.0f;
                const float dy = (float)j + 0.5f - 14.0f;
                const bool opening = j >= 14 ? (i >= 3 && i < 17) : dx * dx + dy * dy <= 49.0f;
                if (opening) {
                    Plot(&piece, i, j, j < 20 ? shade(FOLIAGE_DEEP, -10) : FOLIAGE_DEEP);
                } else if (j >= 4 || dx * dx + dy * dy <= 100.0f) {
                    const unsigned h = hashOf(i / 3, j / 3, 141);
                    Rgba colour = h % 3 == 0 ? GREY_LIGHT : GREY;
                    if (hashOf(i, j, 142) % 5 == 0 && j < 24) {
                        colour = LEAF;
                    }
                    Plot(&piece, i, j, colour);
                }
            }
        }
        OutlineArea(&piece, 0, 0, piece.w, piece.h, INK);
        Composite(c, piece, x, y);
    }
    // A dark pine, 1 x 2: its tip rises over whatever stands behind it.
    {
        const int x = px(OUT_PINE);
        const int y = py(OUT_PINE);
        Canvas piece = MakeCanvas(TILE, 2 * TILE, CLEAR);
        for (int j = 1; j < 34; j++) {
            const int tier = j % 11;
            const int half = 2 + tier / 2 + j / 8;
            for (int i = 10 - half; i <= 9 + half; i++) {
                Plot(&piece, i, j, i < 10 ? LEAF : LEAF_DARK);
            }
        }
        FillRect(&piece, 9, 34, 3, 5, HAIR);
        OutlineArea(&piece, 0, 0, piece.w, piece.h, INK);
        Composite(c, piece, x, y);
    }
    stamp(OUT_REEDS, false, [](Canvas* p) {
        const int stems[] = {3, 6, 9, 12, 15};
        for (int k = 0; k < 5; k++) {
            const int top = 4 + (k * 5) % 6;
            FillRect(p, stems[k], top, 1, 17 - top, LEAF);
            FillRect(p, stems[k], top, 1, 3, HAIR);
        }
    });
    stamp(OUT_LILY, false, [](Canvas* p) {
        disc(p, 8, 10, 5, LEAF);
        FillRect(p, 8, 10, 6, 2, CLEAR);
        disc(p, 14, 6, 2, WHITE);
        Plot(p, 14, 6, GOLD);
    });
}

// The valley beyond the meadow's cliff, for a layer that scrolls slower than the room: sky,
// clouds, three ranges of hills and a lake. Every shape repeats over the width, so the layer can
// repeat across.
static Canvas drawBackdrop() {
    Canvas c = MakeCanvas(BACKDROP_W, BACKDROP_H, SKY_HIGH);
    constexpr float TAU = 6.2831853f;
    for (int y = 0; y < BACKDROP_H; y++) {
        const float t = (float)y / 80.0f;
        for (int x = 0; x < BACKDROP_W; x++) {
            // Banded gradient with a dither at each band's edge, as pixel skies are painted.
            const int band = (int)(t * 5.0f);
            const bool dither = ((x + y) % 2 == 0) && ((int)(t * 5.0f + 0.25f) != band);
            const int level = band + (dither ? 1 : 0);
            const float k = level > 4 ? 1.0f : (float)level / 4.0f;
            const Rgba sky = {(std::uint8_t)(SKY_HIGH.r + (SKY_LOW.r - SKY_HIGH.r) * k),
                              (std::uint8_t)(SKY_HIGH.g + (SKY_LOW.g - SKY_HIGH.g) * k),
                              (std::uint8_t)(SKY_HIGH.b + (SKY_LOW.b - SKY_HIGH.b) * k), 255};
            Plot(&c, x, y, sky);
        }
    }
    // Clouds: rows of overlapping discs.
    const int clouds[][3] = {{40, 22, 0},  {190, 14, 1}, {330, 30, 2},
                             {450, 12, 1}, {600, 26, 0}, {760, 16, 2}};
    for (const auto& cl : clouds) {
        for (int k = 0; k < 5; k++) {
            const int r = 5 + (int)(hashOf(k, cl[2], 151) % 4);
            const int cx = cl[0] + k * 7 - 14;
            for (int rep = -BACKDROP_W; rep <= BACKDROP_W; rep += BACKDROP_W) {
                disc(&c, cx + rep, cl[1] + (k % 2), r, WHITE);
                disc(&c, cx + rep + 1, cl[1] + (k % 2) + 2, r - 1, PAPER);
            }
        }
    }
    auto ridge = [&](float base, float amp, int period1, int period2, float phase, Rgba colour,
                     Rgba lit) {
        for (int x = 0; x < BACKDROP_W; x++) {
            const float u = (float)x / (float)BACKDROP_W;
            const float h = base - amp * (0.6f * std::sin(TAU * (u * period1 + phase)) +
                                          0.4f * std::sin(TAU * (u * period2 + phase * 2.0f)));
            const int top = (int)std::lround(h);
            for (int y = top; y < BACKDROP_H; y++) {
                Plot(&c, x, y, y == top ? lit : colour);
            }
        }
    };
    ridge(74.0f, 14.0f, 3, 7, 0.1f, HILL_FAR, shade(HILL_FAR, 18));
    ridge(98.0f, 12.0f, 2, 5, 0.35f, HILL_MID, shade(HILL_MID, 16));
    // The lake in the valley floor, with a glint.
    for (int y = 108; y < 124; y++) {
        for (int x = 0; x < BACKDROP_W; x++) {
            const float u = (float)x / (float)BACKDROP_W;
            const float half = 66.0f + 18.0f * std::sin(TAU * u * 2.0f);
            const float dx = std::fabs((float)((x + 110) % 220) - 110.0f);
            const float dy = ((float)y - 116.0f) / 8.0f;
            if (dx * dx / (half * half) + dy * dy <= 1.0f) {
                Rgba colour = (y % 3 == 0 && (x / 3) % 5 == 0) ? SKY_LOW : SKY;
                Plot(&c, x, y, colour);
            }
        }
    }
    ridge(132.0f, 8.0f, 4, 9, 0.6f, HILL_NEAR, shade(HILL_NEAR, 20));
    // Far fields and trees on the nearest range.
    for (int x = 0; x < BACKDROP_W; x += 6) {
        const unsigned h = hashOf(x, 0, 161);
        if (h % 3 == 0) {
            const int ty = 138 + (int)(h % 14);
            disc(&c, x, ty, 2, LEAF_DARK);
            Plot(&c, x - 1, ty - 1, LEAF);
        }
    }
    for (int y = 146; y < BACKDROP_H; y++) {
        for (int x = 0; x < BACKDROP_W; x++) {
            if ((x / 24 + y / 7) % 3 == 0 && hashOf(x / 24, y / 7, 171) % 2 == 0) {
                Plot(&c, x, y, shade(HILL_NEAR, (y / 7) % 2 == 0 ? 12 : -8));
            }
        }
    }
    return c;
}

// The night sky behind the observatory's windows: stars of three sizes on deep blue, with a
// faint band of the galaxy. It repeats both ways.
static Canvas drawStars() {
    Canvas c = MakeCanvas(STARS_W, STARS_H, NIGHT);
    for (int y = 0; y < STARS_H; y++) {
        for (int x = 0; x < STARS_W; x++) {
            const int d = (x * 3 - y * 4 + 4 * STARS_H) % (STARS_W);
            if ((d < 60 || d > STARS_W - 20) && hashOf(x, y, 181) % 4 == 0) {
                Plot(&c, x, y, NIGHT_HIGH);
            }
        }
    }
    for (int k = 0; k < 220; k++) {
        const int x = (int)(hashOf(k, 1, 191) % STARS_W);
        const int y = (int)(hashOf(k, 2, 191) % STARS_H);
        const unsigned kind = hashOf(k, 3, 191) % 12;
        if (kind == 0) {
            Plot(&c, x, y, WHITE);
            Plot(&c, x - 1, y, GREY_LIGHT);
            Plot(&c, x + 1, y, GREY_LIGHT);
            Plot(&c, x, y - 1, GREY_LIGHT);
            Plot(&c, x, y + 1, GREY_LIGHT);
        } else if (kind < 3) {
            Plot(&c, x, y, kind == 1 ? GOLD : SKY);
        } else {
            Plot(&c, x, y, kind % 2 == 0 ? GREY : GREY_LIGHT);
        }
    }
    // A crescent moon.
    disc(&c, 250, 50, 9, PAPER);
    disc(&c, 254, 47, 8, NIGHT);
    return c;
}

static unsigned hashOf(int x, int y, unsigned seed) {
    unsigned h = seed * 0x9E3779B1u + (unsigned)x * 0x85EBCA77u + (unsigned)y * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

static int px(Cell c) {
    return c.col * TILE;
}

static int py(Cell c) {
    return c.row * TILE;
}

static Cell at(Cell c, int dc, int dr) {
    return Cell{c.col + dc, c.row + dr};
}

static Rgba shade(Rgba c, int delta) {
    auto clamp = [](int v) { return (std::uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return Rgba{clamp(c.r + delta), clamp(c.g + delta), clamp(c.b + delta), c.a};
}

// Whether pixel (x, y) of a cell lies in the triangle of the corner (0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right); the diagonal's own pixels belong to it, as in the classroom.
static bool inCorner(int corner, int x, int y) {
    if (x < 0 || y < 0 || x >= TILE || y >= TILE) {
        return false;
    }
    switch (corner) {
        case 0:
            return x + y <= TILE - 1;
        case 1:
            return x >= y;
        case 2:
            return x <= y;
        default:
            return x + y >= TILE - 1;
    }
}

// A filled circle of radius r around (cx, cy), blended when the colour is translucent.
static void disc(Canvas* c, int cx, int cy, int r, Rgba colour) {
    Canvas dot = MakeCanvas(2 * r + 1, 2 * r + 1, CLEAR);
    for (int j = -r; j <= r; j++) {
        for (int i = -r; i <= r; i++) {
            if (i * i + j * j <= r * r + r / 2) {
                Plot(&dot, i + r, j + r, colour);
            }
        }
    }
    Composite(c, dot, cx - r, cy - r);
}
