// Player sprite sheets: one small figure drawn from pixel maps, four facings (down, right, up,
// left) by four walk frames, 19 x 38 each. Both worlds share the maps; each world gives the
// letters its own colours, so the light world's T-shirt and jeans become armour and a cape.
#include "mkassets.h"

// Sheet layout read by the player drawing: row = facing, column = walk frame.
constexpr int FRAME_W = 19;
constexpr int FRAME_H = 38;
constexpr int FACINGS = 4;
constexpr int WALK_FRAMES = 4;
// The upper body covers rows 0 to 24, the legs rows 25 to 36; the outline reaches row 37.
constexpr int LEGS_TOP = 25;

// Letters of the maps:
// H/h hair, S/s skin, E eyes, T/t chest (front and side), K back, X collar, A shoulder,
// F forearm, G hand, W belt, P/p near and far leg, Q seat of the trousers seen from behind,
// B/b near and far foot, C/c cape (only the dark world wears one), O a dark crease, L the
// chest's lit part, a the near sleeve or pauldron seen from the side, Y stripes (T-shirt stripes,
// plate joints), k back shade, V belt from behind.

// Facing down.
constexpr const char* DOWN_UPPER[] = {
    "...................", //
    "......HHHHHHH......", //
    "....HHHHHHHHHHH....", //
    "...HHHHHHHHHHHHH...", //
    "..HHHHHHHHHHHHHHH..", //
    "..HHHHHHHHHHHHHHH..", //
    "..HHHHHhHHHhHHHHH..", //
    "..HHHhSShHhSShHHH..", //
    "..HHhSSSSSSSSShHH..", //
    "..HhSSSESSSESSShH..", //
    "..HhSSSESSSESSShH..", //
    "..HsSSSSSSSSSSSsH..", //
    "...HsSSSSSSSSSsH...", //
    "....ssSSSSSSSss....", //
    "......sssssss......", //
    ".....XTTsssTTX.....", //
    "..CAAXTTTTTTTXAAC..", //
    ".CAAAtTTLLLTTtAAAC.", //
    ".CAAAtTTLLLTTtAAAC.", //
    ".CFFOYYYYYYYYYOFFC.", //
    ".CFFOtTTTTTTTtOFFC.", //
    ".CFFOYYYYYYYYYOFFC.", //
    ".CFFOtTTTTTTTtOFFC.", //
    ".CGGOWWWWWWWWWOGGC.", //
    ".cGG.PPPPPPPPP.GGc.", //
};
constexpr const char* DOWN_LEGS_STAND[] = {
    ".....PPPPPPPPP.....", //
    ".....PPPP.PPPP.....", //
    ".....PPPP.PPPP.....", //
    ".....PPPP.PPPP.....", //
    ".....PPPP.PPPP.....", //
    ".....pPPP.PPPp.....", //
    ".....pPPP.PPPp.....", //
    ".....pPPP.PPPp.....", //
    ".....BBBB.BBBB.....", //
    ".....BBBB.BBBB.....", //
    "....BBBBB.BBBBB....", //
    "....BBBBB.BBBBB....", //
};
// The figure's right foot (left on screen) lifted; mirrored for the other step.
constexpr const char* DOWN_LEGS_STEP[] = {
    ".....PPPPPPPPP.....", //
    ".....PPPP.PPPP.....", //
    ".....PPPP.PPPP.....", //
    ".....PPPP.PPPP.....", //
    ".....pPPP.PPPP.....", //
    ".....pPPP.PPPp.....", //
    ".....BBBB.PPPp.....", //
    ".....BBBB.PPPp.....", //
    "....BBBBB.BBBB.....", //
    "....BBBBB.BBBB.....", //
    "..........BBBBB....", //
    "..........BBBBB....", //
};

// Facing up: the back of the head and, in the dark world, the cape over the back.
constexpr const char* UP_UPPER[] = {
    "...................", //
    "......HHHHHHH......", //
    "....HHHHHHHHHHH....", //
    "...HHHHHHHHHHHHH...", //
    "..HHHHHHHHHHHHHHH..", //
    "..HHHHHHHHHHHHHHH..", //
    "..HHHHHHHHHHHHHHH..", //
    "..HHHHHHHHHHHHHHH..", //
    "..HHHHHHHHHHHHHHH..", //
    "..HhHHHHHHHHHHHhH..", //
    "..HhHHHHHHHHHHHhH..", //
    "..HhHHHHHHHHHHHhH..", //
    "...hhHHHHHHHHHhh...", //
    "....shhhhhhhhhs....", //
    "......sssssss......", //
    ".....XKKKKKKKX.....", //
    "...AAXKKKKKKKXAA...", //
    "..AAAkKKKKKKKkAAA..", //
    "..AAAkKKKKKKKkAAA..", //
    "..FFOkKKKkKKKkOFF..", //
    "..FFOkKKKkKKKkOFF..", //
    "..FFOkKKKkKKKkOFF..", //
    "..FFOkKKKkKKKkOFF..", //
    "..GGOVVVVVVVVVOGG..", //
    "..GG.QQQQQQQQQ.GG..", //
};
// Seen from behind, the seat of the trousers (and, in the dark world, the cape's hem) covers the
// top two rows of the legs facing down; below them the legs are the same.
constexpr const char* UP_SEAT[] = {
    ".....QQQQQQQQQ.....", //
    ".....QQQQcQQQQ.....", //
};

// Facing right; facing left is the same drawing mirrored.
constexpr const char* SIDE_UPPER[] = {
    "...................", //
    ".......HHHHHH......", //
    ".....HHHHHHHHHH....", //
    "....HHHHHHHHHHHH...", //
    "...HHHHHHHHHHHHHH..", //
    "...HHHHHHHHHHHHHH..", //
    "...HHHHHHHHHHHHHH..", //
    "...HHHHHHHHHhHHHH..", //
    "...HHHHHHHHhSSShH..", //
    "...HHHHHHHhSSSSSS..", //
    "...HhHHHHhSSSSESS..", //
    "...HhHHHhsSSSSESS..", //
    "...hhHHHsSSSSSSSSS.", //
    "....hhHhsSSSSSSSs..", //
    "......hhssSSSSs....", //
    "........ssss.......", //
    "....CCXTTTTX.......", //
    "...CCTTTTTTTT......", //
    "...CCtTTTTTTT......", //
    "...CCYYYYYYYY......", //
    "...CctTTTTTTT......", //
    "...CcYYYYYYYY......", //
    "...CctTTTTTTT......", //
    "...ccWWWWWWWW......", //
    "....cPPPPPPPP......", //
};
// The near arm, drawn over the side view's chest: hanging, swung forward, swung back.
constexpr const char* SIDE_ARM_DOWN[] = {
    "........aaa........", //
    "........aaa........", //
    "........aaa........", //
    "........FFF........", //
    "........FFF........", //
    "........FFF........", //
    "........GGG........", //
    "........GGG........", //
};
constexpr const char* SIDE_ARM_FORWARD[] = {
    "........aaa........", //
    "........aaa........", //
    ".........aaa.......", //
    ".........FFF.......", //
    "..........FFF......", //
    "..........FFF......", //
    "...........GG......", //
    "...........GG......", //
};
constexpr const char* SIDE_ARM_BACK[] = {
    "........aaa........", //
    "........aaa........", //
    ".......aaa.........", //
    ".......FFF.........", //
    "......FFF..........", //
    "......FFF..........", //
    ".....GG............", //
    ".....GG............", //
};
constexpr const char* SIDE_LEGS_STAND[] = {
    ".....PPPPPPPP......", //
    ".....PPPPPPPP......", //
    "......PPPPPP.......", //
    "......PPPPPP.......", //
    "......PPPPPP.......", //
    "......pPPPPp.......", //
    "......pPPPPp.......", //
    "......pPPPPp.......", //
    "......BBBBBB.......", //
    "......BBBBBBB......", //
    "......BBBBBBBB.....", //
    "......BBBBBBBB.....", //
};
// Mid-stride: near leg forward, far leg back.
constexpr const char* SIDE_LEGS_STRIDE_NEAR[] = {
    ".....PPPPPPPP......", //
    ".....pPPPPPPP......", //
    "....ppPPPPPPP......", //
    "....pppp.PPPP......", //
    "...pppp..PPPP......", //
    "...ppp....PPPP.....", //
    "..ppp.....PPPP.....", //
    "..ppp......PPP.....", //
    "..bbb......BBBB....", //
    ".bbbb......BBBBB...", //
    ".bbb.......BBBBBB..", //
    ".bb........BBBBBB..", //
};
// Mid-stride the other way: far leg forward, near leg back.
constexpr const char* SIDE_LEGS_STRIDE_FAR[] = {
    ".....PPPPPPPP......", //
    ".....PPPPPPPp......", //
    "....PPPPPPPpp......", //
    "....PPPP.pppp......", //
    "...PPPP..pppp......", //
    "...PPP....ppp......", //
    "..PPP.....ppp......", //
    "..PPP......ppp.....", //
    "..BBB......bbbb....", //
    ".BBBB......bbbbb...", //
    ".BBB.......bbbbbb..", //
    ".BB........bbbbbb..", //
};

static const std::vector<MapKey> LIGHT_WORLD_KEYS = {
    {'H', HAIR},        {'h', HAIR_SHADE},  {'S', SKIN},        {'s', SKIN_SHADE},
    {'E', INK},         {'T', SHIRT},       {'t', SHIRT_SHADE}, {'K', SHIRT},
    {'X', SHIRT_SHADE}, {'A', SHIRT},       {'F', SKIN},        {'G', SKIN_SHADE},
    {'W', WOOD_DARK},   {'P', JEANS},       {'p', JEANS_SHADE}, {'Q', JEANS},
    {'B', SNEAKER},     {'b', ROSE_DARK},   {'C', CLEAR},       {'c', CLEAR},
    {'O', INK},         {'L', SHIRT},       {'Y', PAPER},       {'k', SHIRT_SHADE},
    {'V', WOOD_DARK},   {'a', SHIRT_SHADE},
};
static const std::vector<MapKey> DARK_WORLD_KEYS = {
    {'H', HAIR},      {'h', HAIR_SHADE},   {'S', SKIN},         {'s', SKIN_SHADE},
    {'E', INK},       {'T', ARMOUR},       {'t', ARMOUR_SHADE}, {'K', CAPE},
    {'X', GOLD},      {'A', GREY_LIGHT},   {'F', ARMOUR_SHADE}, {'G', ARMOUR_DARK},
    {'W', GOLD_DARK}, {'P', ARMOUR_SHADE}, {'p', ARMOUR_DARK},  {'Q', CAPE_SHADE},
    {'B', GREY_DARK}, {'b', INK},          {'C', CAPE},         {'c', CAPE_SHADE},
    {'O', INK},       {'L', GREY_LIGHT},   {'Y', ARMOUR_SHADE}, {'k', CAPE_SHADE},
    {'V', CAPE},      {'a', GREY_LIGHT},
};

static Canvas drawSheet(const std::vector<MapKey>& keys);
static void drawFrame(Canvas* c, int facing, int frame, const std::vector<MapKey>& keys);

int MakePlayerSheets(const std::string& root) {
    int err = 0;
    err |= SavePng(drawSheet(LIGHT_WORLD_KEYS), root + "/res/edit/spr/mainchara-lw.png");
    err |= SavePng(drawSheet(DARK_WORLD_KEYS), root + "/res/rip/spr/mainchara-dw.png");
    return err;
}

Canvas PlayerSheetLightWorld() {
    return drawSheet(LIGHT_WORLD_KEYS);
}

static Canvas drawSheet(const std::vector<MapKey>& keys) {
    Canvas c = MakeCanvas(FRAME_W * WALK_FRAMES, FRAME_H * FACINGS, CLEAR);
    for (int facing = 0; facing < FACINGS; facing++) {
        for (int frame = 0; frame < WALK_FRAMES; frame++) {
            drawFrame(&c, facing, frame, keys);
        }
    }
    return c;
}

// Walk frames 0 and 2 pass the feet under the body; 1 and 3 are the two steps, in which the
// body also drops by a pixel when seen from the side.
static void drawFrame(Canvas* c, int facing, int frame, const std::vector<MapKey>& keys) {
    Canvas f = MakeCanvas(FRAME_W, FRAME_H, CLEAR);
    const bool stepping = frame % 2 == 1;
    const bool secondStep = frame == 3;
    switch (facing) {
        case 0:
            DrawMap(&f, 0, LEGS_TOP, stepping ? Map(DOWN_LEGS_STEP) : Map(DOWN_LEGS_STAND), keys,
                    secondStep);
            DrawMap(&f, 0, 0, Map(DOWN_UPPER), keys, false);
            break;
        case 2:
            DrawMap(&f, 0, LEGS_TOP, stepping ? Map(DOWN_LEGS_STEP) : Map(DOWN_LEGS_STAND), keys,
                    secondStep);
            DrawMap(&f, 0, LEGS_TOP, Map(UP_SEAT), keys, secondStep);
            DrawMap(&f, 0, 0, Map(UP_UPPER), keys, false);
            break;
        default: {
            const int bob = stepping ? 1 : 0;
            const PixelMap legs = !stepping    ? Map(SIDE_LEGS_STAND)
                                  : secondStep ? Map(SIDE_LEGS_STRIDE_FAR)
                                               : Map(SIDE_LEGS_STRIDE_NEAR);
            const PixelMap arm = !stepping    ? Map(SIDE_ARM_DOWN)
                                 : secondStep ? Map(SIDE_ARM_FORWARD)
                                              : Map(SIDE_ARM_BACK);
            DrawMap(&f, 0, LEGS_TOP, legs, keys, false);
            DrawMap(&f, 0, bob, Map(SIDE_UPPER), keys, false);
            DrawMap(&f, 0, 17 + bob, arm, keys, false);
            break;
        }
    }
    OutlineArea(&f, 0, 0, FRAME_W, FRAME_H, INK);
    // Facing left is facing right seen in a mirror.
    const bool mirrored = facing == 3;
    for (int y = 0; y < FRAME_H; y++) {
        for (int x = 0; x < FRAME_W; x++) {
            const Rgba p = PixelAt(f, mirrored ? FRAME_W - 1 - x : x, y);
            Plot(c, frame * FRAME_W + x, facing * FRAME_H + y, p);
        }
    }
}
