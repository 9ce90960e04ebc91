// Checks the committed pictures against the layouts the game reads them with: sizes, and the
// transparency that the sprite, font, slope, corner-tile and dialogue-box layouts rely on.
#include <gtest/gtest.h>

#include "pictures.h"
#include "support.h"
#include "utils.h"

namespace {

// What each picture's layout demands beyond its size.
enum PictureLayout {
    LAYOUT_SPRITES,      // 4 x 4 frames of 19 x 38, figure standing on the frame's bottom
    LAYOUT_BACKGROUND,   // covers the whole world screen
    LAYOUT_SLOPE,        // bottom-right triangle below the diagonal from (0, 20) to (20, 0)
    LAYOUT_CORNER_TILES, // four 20 x 20 half-transparent triangles, cell k for slope type k
    LAYOUT_FONT,         // 30 x 9 cells of 17 x 33, glyph in the top-left 16 x 32
    LAYOUT_TEXTBOX,      // two 593 x 167 frames with a plain area behind the text
};

struct PictureCase {
    const char* name;
    PictureFile picture;
    int w;
    int h;
    PictureLayout layout;
};

const PictureCase PICTURES[] = {
    {"SpritesLightWorld", PICTURE_SPRITES_LW, 76, 152, LAYOUT_SPRITES},
    {"SpritesDarkWorld", PICTURE_SPRITES_DW, 76, 152, LAYOUT_SPRITES},
    {"Background", PICTURE_BACKGROUND, 320, 240, LAYOUT_BACKGROUND},
    {"Slope", PICTURE_SLOPE, 20, 20, LAYOUT_SLOPE},
    {"CornerTiles", PICTURE_CORNER_TILES, 80, 20, LAYOUT_CORNER_TILES},
    {"FontLightWorld", PICTURE_FONT_LW, 510, 297, LAYOUT_FONT},
    {"FontDarkWorld", PICTURE_FONT_DW, 510, 297, LAYOUT_FONT},
    {"Textbox", PICTURE_TEXTBOX, 593, 334, LAYOUT_TEXTBOX},
};

constexpr int FRAME_W = 19;
constexpr int FRAME_H = 38;
constexpr int CELL_W = 17;
constexpr int CELL_H = 33;
constexpr int FONT_COLS = 30;
constexpr int FONT_ROWS = 9;
constexpr int BOX_H = 167;
// The dialogue text, in box coordinates: from the box at (24, 312) to three lines of 33 glyphs
// starting at (58, 340), 16 pixels apart, lines 36 apart, each 33 tall.
constexpr int TEXT_LEFT = 58 - 24;
constexpr int TEXT_TOP = 340 - 312;
constexpr int TEXT_RIGHT = TEXT_LEFT + 32 * 16 + CELL_W;
constexpr int TEXT_BOTTOM = TEXT_TOP + 2 * 36 + CELL_H;

class AssetTest : public testing::TestWithParam<PictureCase> {
  protected:
    void SetUp() override {
        EnsureVideo();
        pic = LoadImage(SourcePath(PicturePath(GetParam().picture)).c_str());
        ASSERT_NE(pic, nullptr) << PicturePath(GetParam().picture) << ": " << SDL_GetError();
        ASSERT_EQ(pic->format->BytesPerPixel, 4);
        ASSERT_NE(pic->format->Amask, 0u);
        ASSERT_EQ(SDL_LockSurface(pic), 0);
    }
    void TearDown() override {
        if (pic != nullptr) {
            SDL_UnlockSurface(pic);
            SDL_FreeSurface(pic);
        }
    }
    SDL_Color colourAt(int x, int y) {
        SDL_Color c = {0, 0, 0, 0};
        SDL_GetRGBA(GetPixel32(pic, x, y), pic->format, &c.r, &c.g, &c.b, &c.unused);
        return c;
    }
    Uint8 alphaAt(int x, int y) { return colourAt(x, y).unused; }
    // Number of pixels with any opacity in the rectangle.
    int inkIn(int x, int y, int w, int h) {
        int ink = 0;
        for (int j = y; j < y + h; j++) {
            for (int i = x; i < x + w; i++) {
                ink += alphaAt(i, j) != 0 ? 1 : 0;
            }
        }
        return ink;
    }
    SDL_Surface* pic = nullptr;
};

// Whether pixel (x, y) of a 20 x 20 cell lies in the triangle of slope type k (diagonal pixels
// included): 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
bool inTriangle(int k, int x, int y) {
    switch (k) {
        case 0:
            return x + y <= 19;
        case 1:
            return x >= y;
        case 2:
            return x <= y;
        default:
            return x + y >= 19;
    }
}

TEST_P(AssetTest, HasTheSizeAndTransparencyItsLayoutNeeds) {
    const PictureCase& pc = GetParam();
    ASSERT_EQ(pic->w, pc.w);
    ASSERT_EQ(pic->h, pc.h);
    switch (pc.layout) {
        case LAYOUT_SPRITES:
            for (int row = 0; row < 4; row++) {
                for (int col = 0; col < 4; col++) {
                    const int x = col * FRAME_W;
                    const int y = row * FRAME_H;
                    SCOPED_TRACE(testing::Message() << "frame row " << row << " col " << col);
                    EXPECT_EQ(alphaAt(x, y), 0);
                    EXPECT_EQ(alphaAt(x + FRAME_W - 1, y), 0);
                    EXPECT_EQ(alphaAt(x, y + FRAME_H - 1), 0);
                    EXPECT_EQ(alphaAt(x + FRAME_W - 1, y + FRAME_H - 1), 0);
                    // The feet stand on the frame's last row, the collision box's bottom.
                    EXPECT_GT(inkIn(x, y + FRAME_H - 1, FRAME_W, 1), 0);
                }
            }
            break;
        case LAYOUT_BACKGROUND:
            EXPECT_EQ(inkIn(0, 0, pc.w, pc.h), pc.w * pc.h);
            break;
        case LAYOUT_SLOPE:
            for (int y = 0; y < 20; y++) {
                for (int x = 0; x < 20; x++) {
                    EXPECT_EQ(alphaAt(x, y), inTriangle(3, x, y) ? 255 : 0)
                        << "at (" << x << ", " << y << ")";
                }
            }
            break;
        case LAYOUT_CORNER_TILES:
            for (int k = 0; k < 4; k++) {
                SCOPED_TRACE(testing::Message() << "cell " << k);
                int half = 0;
                for (int y = 0; y < 20; y++) {
                    for (int x = 0; x < 20; x++) {
                        const Uint8 a = alphaAt(k * 20 + x, y);
                        if (!inTriangle(k, x, y)) {
                            EXPECT_EQ(a, 0) << "at (" << x << ", " << y << ")";
                        } else {
                            EXPECT_NE(a, 0) << "at (" << x << ", " << y << ")";
                        }
                        half += (a > 64 && a < 192) ? 1 : 0;
                    }
                }
                // Mostly see-through: the inside is half transparent, only the edge is solid.
                EXPECT_GT(half, 100);
            }
            break;
        case LAYOUT_FONT:
            for (int row = 0; row < FONT_ROWS; row++) {
                for (int col = 0; col < FONT_COLS; col++) {
                    const int x = col * CELL_W;
                    const int y = row * CELL_H;
                    SCOPED_TRACE(testing::Message() << "cell of code " << row * FONT_COLS + col);
                    EXPECT_EQ(inkIn(x + CELL_W - 1, y, 1, CELL_H), 0);
                    EXPECT_EQ(inkIn(x, y + CELL_H - 1, CELL_W, 1), 0);
                }
            }
            {
                // 'A' (65) is row 2 column 5; the space (32) row 1 column 2.
                const int ax = 5 * CELL_W;
                const int ay = 2 * CELL_H;
                EXPECT_GT(inkIn(ax, ay, CELL_W, CELL_H), 20);
                bool white = false;
                for (int j = ay; j < ay + CELL_H; j++) {
                    for (int i = ax; i < ax + CELL_W; i++) {
                        const SDL_Color c = colourAt(i, j);
                        white =
                            white || (c.unused == 255 && c.r == 255 && c.g == 255 && c.b == 255);
                    }
                }
                EXPECT_TRUE(white) << "glyphs are drawn in opaque white";
                EXPECT_EQ(inkIn(2 * CELL_W, 1 * CELL_H, CELL_W, CELL_H), 0);
            }
            break;
        case LAYOUT_TEXTBOX:
            for (int frame = 0; frame < 2; frame++) {
                SCOPED_TRACE(frame == 0 ? "dark world frame" : "light world frame");
                const int top = frame * BOX_H;
                const SDL_Color ground = colourAt(TEXT_LEFT, top + TEXT_TOP);
                EXPECT_EQ(ground.unused, 255);
                // White text needs a dark ground.
                EXPECT_LT(ground.r + ground.g + ground.b, 3 * 128);
                int differing = 0;
                for (int y = top + TEXT_TOP; y < top + TEXT_BOTTOM; y++) {
                    for (int x = TEXT_LEFT; x < TEXT_RIGHT; x++) {
                        const SDL_Color c = colourAt(x, y);
                        differing += (c.r != ground.r || c.g != ground.g || c.b != ground.b ||
                                      c.unused != ground.unused)
                                         ? 1
                                         : 0;
                    }
                }
                EXPECT_EQ(differing, 0) << "the border must stay clear of the text";
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, AssetTest, testing::ValuesIn(PICTURES),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
