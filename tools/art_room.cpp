// Room pictures: the classroom background, seen from above at a slant, drawn so that every
// solid thing sits on the demo room's walls and every inspectable thing on its object; the
// slope corner piece drawn over the player; and the corner-tile gizmo sheet.
#include "mkassets.h"

constexpr int ROOM_W = 320;
constexpr int ROOM_H = 240;
constexpr int TILE = 20;

// The demo room's walls, rounded to whole pixels (x, y, w, h).
struct Box {
    int x;
    int y;
    int w;
    int h;
};
// Walls 0 to 8: the pupils' desks, a 3 x 3 grid.
constexpr Box DESKS[9] = {
    {69, 123, 38, 16},  {69, 154, 38, 16},  {69, 188, 38, 16},
    {139, 188, 38, 16}, {139, 154, 38, 16}, {139, 123, 38, 16},
    {206, 123, 38, 16}, {206, 154, 38, 16}, {206, 188, 38, 16},
};
// Wall 9: the teacher's desk (92.6 x 15.8).
constexpr Box TEACHER_DESK = {101, 89, 93, 16};
// Walls 10 to 13: the four borders, drawn as the tops of the walls; inside them the room.
constexpr int ROOM_LEFT = 38;    // right edge of wall 10
constexpr int ROOM_RIGHT = 286;  // left edge of wall 12
constexpr int ROOM_TOP = 22;     // bottom edge of wall 13
constexpr int ROOM_BOTTOM = 218; // top edge of wall 11
constexpr int OUTER_LEFT = 18;
constexpr int OUTER_RIGHT = 303;
constexpr int OUTER_TOP = 3;
constexpr int OUTER_BOTTOM = 235;
// Walls 14 and 15: the foot of the back wall, y 52 to 72, where the floor begins. Between
// them, x 235 to 269, is object 4: the place of the missing door.
constexpr int WALL_FOOT_TOP = 52;
constexpr int FLOOR_TOP = 72;
constexpr Box DOORWAY = {237, 27, 30, 45};
// Objects 0 to 3 (what is drawn there, in room pixels).
constexpr Box CLOCK = {214, 30, 13, 13};      // object 0 at (211, 52): below the clock
constexpr Box ROSES = {101, 74, 11, 21};      // object 1 at (101, 76): on the desk's left end
constexpr Box COMPUTER = {165, 75, 18, 18};   // object 2 at (165, 79): on the desk
constexpr Box POSTERS = {43, 27, 24, 22};     // object 3 at (45, 47): two posters
constexpr Box BLACKBOARD = {108, 26, 82, 22}; // behind the teacher's desk
// Slope 0: the bottom-right corner piece at (266, 198).
constexpr int SLOPE_X = 266;
constexpr int SLOPE_Y = 198;

// Slope corner piece, bottom-right triangle: the pixels with x + y >= 19, i.e. every pixel
// whose centre lies on or below the diagonal from (0, 20) to (20, 0). 'e' marks the lit edge
// along the diagonal, 'W' the wall top.
constexpr const char* SLOPE_PIECE[] = {
    "...................e", //
    "..................eW", //
    ".................eWW", //
    "................eWWW", //
    "...............eWWWW", //
    "..............eWWWWW", //
    ".............eWWWWWW", //
    "............eWWWWWWW", //
    "...........eWWWWWWWW", //
    "..........eWWWWWWWWW", //
    ".........eWWWWWWWWWW", //
    "........eWWWWWWWWWWW", //
    ".......eWWWWWWWWWWWW", //
    "......eWWWWWWWWWWWWW", //
    ".....eWWWWWWWWWWWWWW", //
    "....eWWWWWWWWWWWWWWW", //
    "...eWWWWWWWWWWWWWWWW", //
    "..eWWWWWWWWWWWWWWWWW", //
    ".eWWWWWWWWWWWWWWWWWW", //
    "eWWWWWWWWWWWWWWWWWWW", //
};
static const std::vector<MapKey> SLOPE_KEYS = {{'W', WALL_TOP}, {'e', WALL_TOP_EDGE}};

constexpr const char* CLOCK_MAP[] = {
    "....RRRRR....", //
    "..RRPPTPPRR..", //
    ".RPPPPPPPPPR.", //
    ".RPPPPKPPPPR.", //
    "RPPPPPKPPPPPR", //
    "RPPPPPKPPPPPR", //
    "RTPPPPKKKPPTR", //
    "RPPPPPPPPPPPR", //
    "RPPPPPPPPPPPR", //
    ".RPPPPPPPPPR.", //
    ".RPPPPPPPPPR.", //
    "..RRPPTPPRR..", //
    "....RRRRR....", //
};
static const std::vector<MapKey> CLOCK_KEYS = {
    {'R', GREY_DARK}, {'P', PAPER}, {'T', GREY}, {'K', INK}};

constexpr const char* ROSES_MAP[] = {
    "...RR......", //
    "..RrRR.RR..", //
    "..RRrRRrRR.", //
    "...RRLRRrR.", //
    ".RR.LlLRR..", //
    "RrRRLl.L...", //
    "RRrR.l.lLL.", //
    ".RRLll.lL..", //
    "..LL.llL...", //
    "....VlWV...", //
    "...VVlVVV..", //
    "...VWVVVv..", //
    "...VWVVVv..", //
    "...VVVVVv..", //
    "...VVVVvv..", //
    "....vvvv...", //
};
static const std::vector<MapKey> ROSES_KEYS = {{'R', ROSE},      {'r', ROSE_DARK}, {'L', LEAF},
                                               {'l', LEAF_DARK}, {'V', SKY},       {'v', SKY_DARK},
                                               {'W', WHITE}};

constexpr const char* COMPUTER_MAP[] = {
    "CCCCCCCCCCCCCCCCCC", //
    "CSSSSSSSSSSSSSSSSc", //
    "CSggSSSSSSSSSSSSSc", //
    "CSgSSSSSSSSSSSSSSc", //
    "CSSSSSSSSSSSSSSSSc", //
    "CSSSSSSSSSSSSSSSSc", //
    "CSSSSSSSSSSSSSSSSc", //
    "CSSSSSSSSSSSSSSSSc", //
    "CSSSSSSSSSSSSSSSSc", //
    "CSSSSSSSSSSSSSSSSc", //
    "CCCCCCCCCCCCCCCKcc", //
    "ccccccccccccccccc.", //
    ".......cCc........", //
    ".......cCc........", //
    ".....cccCccc......", //
};
static const std::vector<MapKey> COMPUTER_KEYS = {
    {'C', PAPER_SHADE}, {'c', GREY_LIGHT}, {'S', SCREEN_OFF}, {'g', SCREEN_GLINT}, {'K', INK}};

constexpr const char* KEYBOARD_MAP[] = {
    "KKKKKKKKKKKK", //
    "KkKkKkKkKkKK", //
    "KKKKKKKKKKKK", //
};
static const std::vector<MapKey> KEYBOARD_KEYS = {{'K', GREY_LIGHT}, {'k', GREY}};

// Two posters: a mountain under a star over a caption, and a raised fist over a caption.
constexpr const char* POSTERS_MAP[] = {
    "PPPPPPPPPPP.............", //
    "PSSSSSSSGSP.............", //
    "PSSSSSSGGGP.............", //
    "PSSSSSSSGSP..PPPPPPPPPPP", //
    "PSSSWSSSSSP..PYYYYYYYYYP", //
    "PSSWWWSSSSP..PYYYYYYYYYP", //
    "PSWWLLLSSSP..PYYYKKYYYYP", //
    "PSLLLLLLSSP..PYYKSSKYYYP", //
    "PLLLLLLLLLP..PYYKSSSKYYP", //
    "PPPPPPPPPPP..PYYKSSSKYYP", //
    "PkkkkkkkkkP..PYYYKSKYYYP", //
    "PPPPPPPPPPP..PYYYKSKYYYP", //
    "PkkkkkkkPPP..PYYYYYYYYYP", //
    "PPPPPPPPPPP..PPPPPPPPPPP", //
    "PPPPPPPPPPP..PkkkkkkkkkP", //
    ".............PPPPPPPPPPP", //
    ".............PkkkkkkPPPP", //
    ".............PPPPPPPPPPP", //
};
static const std::vector<MapKey> POSTERS_KEYS = {{'P', PAPER}, {'S', SKY},  {'G', GOLD},
                                                 {'W', WHITE}, {'L', LEAF}, {'Y', GOLD},
                                                 {'K', INK},   {'k', GREY}};

static void drawFloor(Canvas* c);
static void drawBackWall(Canvas* c);
static void drawBorders(Canvas* c);
static void drawDoorway(Canvas* c);
static void drawBlackboard(Canvas* c);
static void drawDesk(Canvas* c, Box d, int index);
static void drawTeacherDesk(Canvas* c);
static Canvas drawSlopePiece();
static Canvas drawCornerTiles();
static bool inCorner(int corner, int x, int y);

int MakeRoomPictures(const std::string& root) {
    Canvas room = MakeCanvas(ROOM_W, ROOM_H, BLACK);
    drawFloor(&room);
    drawBackWall(&room);
    drawDoorway(&room);
    drawBlackboard(&room);
    StampMap(&room, CLOCK.x, CLOCK.y, Map(CLOCK_MAP), CLOCK_KEYS, INK);
    StampMap(&room, POSTERS.x, POSTERS.y, Map(POSTERS_MAP), POSTERS_KEYS, INK);
    for (int i = 0; i < 9; i++) {
        drawDesk(&room, DESKS[i], i);
    }
    drawTeacherDesk(&room);
    drawBorders(&room);
    const Canvas slope = drawSlopePiece();
    Composite(&room, slope, SLOPE_X, SLOPE_Y);

    int err = 0;
    err |= SavePng(room, root + "/res/rip/bg/tovrelclass.png");
    err |= SavePng(slope, root + "/res-temp/slope.png");
    err |= SavePng(drawCornerTiles(), root + "/res-temp/corner-tiles.png");
    return err;
}

// Boards running left to right, 6 pixels wide, joints staggered from board to board.
static void drawFloor(Canvas* c) {
    constexpr int BOARD = 6;
    constexpr int BOARD_LEN = 56;
    for (int y = FLOOR_TOP; y < ROOM_BOTTOM; y++) {
        const int board = (y - FLOOR_TOP) / BOARD;
        const int shift = (board * 23) % BOARD_LEN;
        for (int x = ROOM_LEFT; x < ROOM_RIGHT; x++) {
            const int along = x + shift;
            Rgba colour = (board + along / BOARD_LEN) % 2 == 0 ? FLOOR : FLOOR_ALT;
            if ((y - FLOOR_TOP) % BOARD == BOARD - 1 || along % BOARD_LEN == 0) {
                colour = FLOOR_SEAM;
            }
            Plot(c, x, y, colour);
        }
    }
    // The back wall's shadow on the floor.
    FillRect(c, ROOM_LEFT, FLOOR_TOP, ROOM_RIGHT - ROOM_LEFT, 2, FLOOR_SEAM);
}

// Plaster above, a wooden wainscot along the solid foot of the wall (walls 14 and 15).
static void drawBackWall(Canvas* c) {
    FillRect(c, ROOM_LEFT, ROOM_TOP, ROOM_RIGHT - ROOM_LEFT, WALL_FOOT_TOP - ROOM_TOP, PLASTER);
    FillRect(c, ROOM_LEFT, ROOM_TOP, ROOM_RIGHT - ROOM_LEFT, 2, PLASTER_SHADE);
    FillRect(c, ROOM_LEFT, WALL_FOOT_TOP, ROOM_RIGHT - ROOM_LEFT, FLOOR_TOP - WALL_FOOT_TOP,
             WAINSCOT);
    FillRect(c, ROOM_LEFT, WALL_FOOT_TOP, ROOM_RIGHT - ROOM_LEFT, 2, WOOD_LIGHT);
    for (int x = ROOM_LEFT + 9; x < ROOM_RIGHT; x += 18) {
        FillRect(c, x, WALL_FOOT_TOP + 2, 1, FLOOR_TOP - WALL_FOOT_TOP - 4, WAINSCOT_DARK);
    }
    FillRect(c, ROOM_LEFT, FLOOR_TOP - 2, ROOM_RIGHT - ROOM_LEFT, 2, WAINSCOT_DARK);
}

// Object 4: a door-shaped patch of bricks in a door frame that has lost its door.
static void drawDoorway(Canvas* c) {
    const Box d = DOORWAY;
    FillRect(c, d.x, d.y, d.w, d.h, WOOD_DARK);
    FillRect(c, d.x + 1, d.y + 1, d.w - 2, d.h - 1, WOOD);
    const int bx = d.x + 3;
    const int by = d.y + 3;
    const int bw = d.w - 6;
    const int bh = d.h - 3;
    FillRect(c, bx, by, bw, bh, MORTAR);
    constexpr int BRICK_W = 6;
    constexpr int BRICK_H = 4;
    for (int row = 0; row * BRICK_H < bh; row++) {
        const int shift = (row % 2) * (BRICK_W / 2);
        for (int x = bx - shift; x < bx + bw; x += BRICK_W) {
            const int left = x < bx ? bx : x + 1;
            const int right = x + BRICK_W > bx + bw ? bx + bw : x + BRICK_W;
            const int top = by + row * BRICK_H + 1;
            const int bottom =
                by + (row + 1) * BRICK_H > by + bh ? by + bh : by + (row + 1) * BRICK_H;
            if (right > left && bottom > top) {
                FillRect(c, left, top, right - left, bottom - top,
                         (row + x / BRICK_W) % 3 == 0 ? BRICK_DARK : BRICK);
            }
        }
    }
    FillRect(c, d.x, FLOOR_TOP - 2, d.w, 2, WAINSCOT_DARK);
}

static void drawBlackboard(Canvas* c) {
    const Box b = BLACKBOARD;
    FillRect(c, b.x - 1, b.y - 1, b.w + 2, b.h + 2, INK);
    FillRect(c, b.x, b.y, b.w, b.h, WOOD_DARK);
    FillRect(c, b.x + 2, b.y + 2, b.w - 4, b.h - 5, CHALKBOARD);
    // A few lines of writing and a sum.
    const Box lines[] = {{b.x + 6, b.y + 5, 22, 1},  {b.x + 31, b.y + 5, 12, 1},
                         {b.x + 6, b.y + 9, 14, 1},  {b.x + 23, b.y + 9, 26, 1},
                         {b.x + 6, b.y + 13, 30, 1}, {b.x + 56, b.y + 6, 13, 1},
                         {b.x + 56, b.y + 11, 13, 1}};
    for (const Box& l : lines) {
        FillRect(c, l.x, l.y, l.w, l.h, CHALK);
    }
    FillRect(c, b.x + 62, b.y + 4, 1, 5, CHALK);
    // Chalk tray.
    FillRect(c, b.x + 2, b.y + b.h - 3, b.w - 4, 1, WOOD_LIGHT);
    FillRect(c, b.x + 12, b.y + b.h - 4, 3, 1, CHALK);
}

// A pupil's desk: the top seen from above, its front edge below, a shadow under it. Every
// other desk has a sheet of paper on it.
static void drawDesk(Canvas* c, Box d, int index) {
    FillRect(c, d.x + 1, d.y + d.h, d.w - 1, 2, FLOOR_SEAM);
    FillRect(c, d.x, d.y, d.w, d.h, INK);
    FillRect(c, d.x + 1, d.y + 1, d.w - 2, d.h - 6, WOOD_LIGHT);
    FillRect(c, d.x + 1, d.y + 1, d.w - 2, 1, PAPER_SHADE);
    FillRect(c, d.x + 1, d.y + d.h - 5, d.w - 2, 4, WOOD_DARK);
    FillRect(c, d.x + 1, d.y + d.h - 5, d.w - 2, 1, WOOD);
    if (index % 2 == 0) {
        FillRect(c, d.x + 5 + index, d.y + 3, 8, 6, PAPER);
        FillRect(c, d.x + 6 + index, d.y + 5, 5, 1, GREY_LIGHT);
        FillRect(c, d.x + 6 + index, d.y + 7, 4, 1, GREY_LIGHT);
    }
}

// Wall 9, with the roses (object 1) on its left end and the switched-off computer (object 2).
static void drawTeacherDesk(Canvas* c) {
    const Box d = TEACHER_DESK;
    FillRect(c, d.x + 1, d.y + d.h, d.w - 1, 2, FLOOR_SEAM);
    FillRect(c, d.x, d.y, d.w, d.h, INK);
    FillRect(c, d.x + 1, d.y + 1, d.w - 2, d.h - 7, WOOD);
    FillRect(c, d.x + 1, d.y + 1, d.w - 2, 1, WOOD_LIGHT);
    FillRect(c, d.x + 1, d.y + d.h - 6, d.w - 2, 5, WOOD_DARK);
    FillRect(c, d.x + 1, d.y + d.h - 6, d.w - 2, 1, WOOD);
    // Drawer handles along the front.
    for (int x = d.x + 14; x < d.x + d.w - 8; x += 22) {
        FillRect(c, x, d.y + d.h - 4, 5, 1, GOLD);
    }
    // Papers and a pen between the roses and the computer.
    FillRect(c, d.x + 22, d.y + 3, 9, 5, PAPER);
    FillRect(c, d.x + 27, d.y + 2, 8, 5, PAPER_SHADE);
    FillRect(c, d.x + 38, d.y + 5, 6, 1, INK);
    StampMap(c, COMPUTER.x, COMPUTER.y, Map(COMPUTER_MAP), COMPUTER_KEYS, INK);
    StampMap(c, COMPUTER.x + 3, d.y + 7, Map(KEYBOARD_MAP), KEYBOARD_KEYS, INK);
    StampMap(c, ROSES.x, ROSES.y, Map(ROSES_MAP), ROSES_KEYS, INK);
}

// The tops of the four border walls, lit along their inner edge.
static void drawBorders(Canvas* c) {
    const int w = OUTER_RIGHT - OUTER_LEFT;
    const int h = OUTER_BOTTOM - OUTER_TOP;
    FillRect(c, OUTER_LEFT, OUTER_TOP, w, ROOM_TOP - OUTER_TOP, WALL_TOP);
    FillRect(c, OUTER_LEFT, ROOM_BOTTOM, w, OUTER_BOTTOM - ROOM_BOTTOM, WALL_TOP);
    FillRect(c, OUTER_LEFT, OUTER_TOP, ROOM_LEFT - OUTER_LEFT, h, WALL_TOP);
    FillRect(c, ROOM_RIGHT, OUTER_TOP, OUTER_RIGHT - ROOM_RIGHT, h, WALL_TOP);
    FrameRect(c, ROOM_LEFT - 1, ROOM_TOP - 1, ROOM_RIGHT - ROOM_LEFT + 2,
              ROOM_BOTTOM - ROOM_TOP + 2, WALL_TOP_EDGE);
    FrameRect(c, OUTER_LEFT, OUTER_TOP, w, h, INK);
}

static Canvas drawSlopePiece() {
    Canvas c = MakeCanvas(TILE, TILE, CLEAR);
    DrawMap(&c, 0, 0, Map(SLOPE_PIECE), SLOPE_KEYS, false);
    return c;
}

// Cell k shows the triangle of slope type k: half-transparent fill, opaque edge.
static Canvas drawCornerTiles() {
    Canvas c = MakeCanvas(TILE * 4, TILE, CLEAR);
    Rgba fill = GIZMO_SLOPE;
    fill.a = 128;
    for (int corner = 0; corner < 4; corner++) {
        for (int y = 0; y < TILE; y++) {
            for (int x = 0; x < TILE; x++) {
                if (!inCorner(corner, x, y)) {
                    continue;
                }
                const bool edge = x == 0 || y == 0 || x == TILE - 1 || y == TILE - 1 ||
                                  !inCorner(corner, x - 1, y) || !inCorner(corner, x + 1, y) ||
                                  !inCorner(corner, x, y - 1) || !inCorner(corner, x, y + 1);
                Plot(&c, corner * TILE + x, y, edge ? GIZMO_SLOPE : fill);
            }
        }
    }
    return c;
}

// Whether pixel (x, y) of a 20 x 20 cell belongs to the triangle of slope type corner; the
// pixels on the diagonal belong to it.
static bool inCorner(int corner, int x, int y) {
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
