// Desktop icon: the hero in front of the classroom's chalkboard, drawn at 24 x 24 in the room's
// palette and doubled to 48 x 48, so it keeps the game's chunky pixels in a launcher or menu.
// Not loaded by the game; installed beside its desktop entry.
#include "mkassets.h"

constexpr int ICON_SIZE = 24;
constexpr int ICON_SCALE = 2;

// Head and shoulders, 12 x 14: 'h' hair, 's' skin, 'k' skin shade, 'e' eyes, 't' shirt.
constexpr const char* HERO_BUST[] = {
    "...hhhhhh...", //
    "..hhhhhhhh..", //
    ".hhhhhhhhhh.", //
    ".hhhsssshhh.", //
    ".hhsssssssh.", //
    ".hsessssesh.", //
    ".hssssssssh.", //
    "..ssskksss..", //
    "...ssssss...", //
    "....ssss....", //
    "..tttttttt..", //
    ".tttttttttt.", //
    "tttttttttttt", //
    "tttttttttttt", //
};

static Canvas drawIcon();
static Canvas scaleUp(const Canvas& c, int factor);

int MakeIcon(const std::string& root) {
    return SavePng(scaleUp(drawIcon(), ICON_SCALE), root + "/dist/quendravil.png");
}

// The board fills the square bar its four corner pixels, inside a wooden frame; two chalk
// scribbles sit above the hero's head.
static Canvas drawIcon() {
    Canvas c = MakeCanvas(ICON_SIZE, ICON_SIZE, CLEAR);
    FillRect(&c, 0, 0, ICON_SIZE, ICON_SIZE, WOOD_DARK);
    FrameRect(&c, 1, 1, ICON_SIZE - 2, ICON_SIZE - 2, WOOD);
    FillRect(&c, 2, 2, ICON_SIZE - 4, ICON_SIZE - 4, CHALKBOARD);
    for (int x : {0, ICON_SIZE - 1}) {
        for (int y : {0, ICON_SIZE - 1}) {
            Plot(&c, x, y, CLEAR);
        }
    }
    FillRect(&c, 4, 4, 5, 1, CHALK);
    FillRect(&c, 4, 6, 3, 1, CHALK);
    FillRect(&c, 15, 4, 5, 1, CHALK);
    FillRect(&c, 17, 3, 1, 3, CHALK);

    const std::vector<MapKey> keys = {
        {'h', HAIR}, {'s', SKIN}, {'k', SKIN_SHADE}, {'e', INK}, {'t', SHIRT},
    };
    StampMap(&c, 6, 8, Map(HERO_BUST), keys, INK);
    // The shoulders stand on the frame's inner edge, not over the wood.
    FillRect(&c, 1, ICON_SIZE - 2, ICON_SIZE - 2, 1, WOOD);
    FillRect(&c, 1, ICON_SIZE - 1, ICON_SIZE - 2, 1, WOOD_DARK);
    return c;
}

static Canvas scaleUp(const Canvas& c, int factor) {
    Canvas big = MakeCanvas(c.w * factor, c.h * factor, CLEAR);
    for (int y = 0; y < big.h; y++) {
        for (int x = 0; x < big.w; x++) {
            Plot(&big, x, y, PixelAt(c, x / factor, y / factor));
        }
    }
    return big;
}
