// A map room larger than the screen, played through the camera (tests/data/maps/scroll.tmx: 640 x
// 384 pixels, a layer of parallax factor 0.5, animated water under a layer that covers part of
// it, a layer over the player, a wall). The world screen must equal the room's layers drawn one
// by one at the view's offset, each with its own slide and the animation's frame of the moment;
// the gizmos lie where their shapes are on the screen; and a scrolled frame is pinned by a golden
// picture of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bitflag.h"
#include "game.h"
#include "golden_frame.h"
#include "mapfile.h"
#include "maprasterise.h"
#include "mapsurface.h"
#include "roompictures.h"
#include "statusflag.h"
#include "support.h"

namespace {

const char SCROLL_MAP[] = "tests/data/maps/scroll.tmx";
constexpr Uint32 WATER_GID = 5; // animated: tiles 4, 5, 6 for 100, 66 and 33 ms

// The water's gid at the n-th frame of the room, worked out apart from the game.
Uint32 WaterAt(Uint32 n) {
    const Uint64 t = (Uint64)n * 33 % 199;
    return t < 100 ? 5 : (t < 166 ? 6 : 7);
}

class MapCamera : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        ASSERT_NE(SDL_SetVideoMode(640, 480, 32, 0), nullptr);
        st.reset(new GameState());
        ASSERT_EQ(SetGameMap(st.get(), SCROLL_MAP), 0);
        ConsoleCapture console;
        ASSERT_EQ(InitGame(st.get()), 0);
        console.Release();
        MapReport report;
        ASSERT_EQ(LoadMapFile(SCROLL_MAP, &desc, &report), 0);
        ASSERT_EQ(LoadMapPictures(&desc, &pictures, &report), 0);
    }
    void TearDown() override {
        FreeMapPictures(&pictures);
        if (st) {
            FreeGame(st.get());
        }
    }

    // The world screen as the layers drawn one by one: the background, then every visible
    // layer in file order (under the player first, then over it) at the view's corner moved
    // back by the layer's slide, the water showing the frame of frame n.
    SDL_Surface* Expected(Camera cam, Uint32 n) {
        MapDesc now = desc;
        for (MapLayer& l : now.layers) {
            for (Uint32& g : l.gids) {
                g = g == WATER_GID ? WaterAt(n) : g;
            }
        }
        SDL_Surface* ref = CreateMapSurface(320, 240, 0xFF203040u);
        for (int above = 0; above <= 1; above++) {
            for (size_t i = 0; i < now.layers.size(); i++) {
                const MapLayer& l = now.layers[i];
                if ((l.above ? 1 : 0) != above) {
                    continue;
                }
                // Origin (16, 8); the view's centre is its corner plus (160, 120).
                const int sx = (int)std::floor((1.0 - l.parallaxX) * (cam.x + 160 - 16));
                const int sy = (int)std::floor((1.0 - l.parallaxY) * (cam.y + 120 - 8));
                EXPECT_EQ(DrawMapLayerList(&now, &pictures, {(int)i}, ref, cam.x - sx, cam.y - sy),
                          0);
            }
        }
        return ref;
    }

    // Pixels of the world screen that differ from the expected one, outside the player's sprite.
    int Differences(Camera cam, Uint32 n, std::string* first) {
        SDL_Surface* ref = Expected(cam, n);
        const int px = (int)st->player.pos.x - cam.x;
        const int py = (int)st->player.pos.y - cam.y;
        int differing = 0;
        for (int y = 0; y < 240; y++) {
            for (int x = 0; x < 320; x++) {
                if (x >= px && x < px + 19 && y >= py && y < py + 38) {
                    continue;
                }
                const Uint32 want = GetPixel32(ref, x, y) & 0xFFFFFFu;
                const Uint32 got = GetRGB(st->vScreen240, x, y);
                if (want != got && differing++ == 0) {
                    char where[64] = "";
                    snprintf(where, sizeof(where), "(%d, %d): %06X, not %06X", x, y, got, want);
                    *first = where;
                }
            }
        }
        SDL_FreeSurface(ref);
        return differing;
    }

    std::unique_ptr<GameState> st;
    MapDesc desc;
    MapPictures pictures;
};

TEST_F(MapCamera, WorldEqualsTheLayersDrawnAtTheView) {
    const RoomPictures* room = &GetLiveWorldRoom(st.get())->pictures;
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(st->room.size.x, 640.0f);
    EXPECT_EQ(st->room.size.y, 384.0f);
    // ground | far (0.5) | water (live only) | detail | roof over the player.
    ASSERT_EQ(room->picturesLen, 5);
    EXPECT_EQ(room->pictures[1].parallaxX, 0.5f);
    EXPECT_EQ(room->pictures[2].surface, nullptr);
    EXPECT_EQ(room->pictures[2].liveLen, 16);
    EXPECT_EQ(room->pictures[4].above, 1);

    // From (300, 200): 14 frames to the right, then 12 down, then still; every few frames the
    // whole world screen is checked, the water going through its three frames and around.
    const struct {
        SDLKey key;
        int frames;
    } walk[] = {{SDLK_UNKNOWN, 1}, {SDLK_RIGHT, 5}, {SDLK_RIGHT, 9},
                {SDLK_DOWN, 5},    {SDLK_DOWN, 7},  {SDLK_UNKNOWN, 3}};
    SDLKey held = SDLK_UNKNOWN;
    for (const auto& step : walk) {
        if (step.key != held) {
            if (held != SDLK_UNKNOWN) {
                PushKey(held, false);
            }
            if (step.key != SDLK_UNKNOWN) {
                PushKey(step.key, true);
            }
            held = step.key;
        }
        for (int i = 0; i < step.frames; i++) {
            RunFrame(st.get());
        }
        const Uint32 n = st->scene.framesDrawn - 1;
        const Camera cam =
            PlaceCamera(Vec2{640.0f, 384.0f}, st->player.bbox, WORLD_RES_WIDTH, WORLD_RES_HEIGHT);
        EXPECT_EQ(st->scene.camera.x, cam.x);
        EXPECT_EQ(st->scene.camera.y, cam.y);
        std::string first;
        EXPECT_EQ(Differences(cam, n, &first), 0)
            << "frame " << n << ", view (" << cam.x << ", " << cam.y << "), first at " << first;
    }
    // The walk did scroll: from (149, 112) the view went right and down.
    EXPECT_GT(st->scene.camera.x, 149);
    EXPECT_GT(st->scene.camera.y, 112);
}

// A frame blits only the squares of a picture that show something. The far layer (factor 0.5)
// is composed into a picture of the room's pixels that some view shows, moved back by the slide:
// across, views 0 to 320 slide floor((v + 144) / 2), so it spans -72 to 408, 480 pixels; down,
// views 0 to 144 slide floor((v + 112) / 2), so it spans -56 to 256, 312 pixels. Its 16-pixel
// tiles in columns 0, 5, ... 25 and rows 1, 5, 9, 13 lie at picture x 72, 152, 232, 312, 392,
// 472 and y 72, 136, 200, 264: in squares of 32 pixels, columns 2, 4 and 5, 7, 9 and 10, 12, 14
// and rows 2, 4, 6, 8. The ground has no clear square and is drawn whole.
TEST_F(MapCamera, PicturesSkipTheirWhollyTransparentSquares) {
    // The game's own room, composed whole here: a square is known clear once the parts under it
    // are composed.
    RoomPictures* room = const_cast<RoomPictures*>(&GetLiveWorldRoom(st.get())->pictures);
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(ComposeMapPictures(room), 0);
    const MapPicture& ground = room->pictures[0];
    ASSERT_GT(ground.blockCols, 0);
    for (int bit = ground.firstBlock; bit < ground.firstBlock + ground.blockCols * ground.blockRows;
         bit++) {
        EXPECT_TRUE(CheckFlag(room->blocks[bit / 32], 1u << (bit % 32)))
            << "the opaque ground's bit " << bit;
    }
    const MapPicture& far = room->pictures[1];
    ASSERT_NE(far.surface, nullptr);
    EXPECT_EQ(far.x, -72);
    EXPECT_EQ(far.y, -56);
    EXPECT_EQ(far.surface->w, 480);
    EXPECT_EQ(far.surface->h, 312);
    ASSERT_EQ(far.blockCols, 15);
    ASSERT_EQ(far.blockRows, 10);
    const bool showingCol[15] = {false, false, true, false, true, true,  false, true,
                                 false, true,  true, false, true, false, true};
    const bool showingRow[10] = {false, false, true, false, true, false, true, false, true, false};
    for (int row = 0; row < far.blockRows; row++) {
        for (int col = 0; col < far.blockCols; col++) {
            const int bit = far.firstBlock + row * far.blockCols + col;
            const bool shows = CheckFlag(room->blocks[bit / 32], 1u << (bit % 32)) == SDL_TRUE;
            EXPECT_EQ(shows, showingCol[col] && showingRow[row])
                << "square (" << col << ", " << row << ")";
        }
    }
}

TEST_F(MapCamera, GizmosLieWhereTheirShapesAreOnTheScreen) {
    PushKey(SDLK_v, true);
    RunFrame(st.get());
    // The player at (300, 200): view (149, 112). The collision box (300, 225) is at (151, 113)
    // on the screen, green left of the check box, which starts at x 304 - 149 = 155. The wall
    // (400, 260) is at (251, 148), blue.
    ASSERT_EQ(st->scene.camera.x, 149);
    ASSERT_EQ(st->scene.camera.y, 112);
    EXPECT_EQ(GetRGB(st->vScreen240, 151, 113), 0x00FF00u);
    EXPECT_EQ(GetRGB(st->vScreen240, 154, 126), 0x00FF00u);
    EXPECT_EQ(GetRGB(st->vScreen240, 155, 116), 0x00FFFFu);
    EXPECT_EQ(GetRGB(st->vScreen240, 251, 148), 0x0000FFu);
    EXPECT_EQ(GetRGB(st->vScreen240, 282, 163), 0x0000FFu);
    // Just outside the wall's shape the room shows again.
    EXPECT_NE(GetRGB(st->vScreen240, 283, 163), 0x0000FFu);
    EXPECT_NE(GetRGB(st->vScreen240, 251, 164), 0x0000FFu);
}

// A room of 160 x 96 pixels is centred: its corner at ((320 - 160) / 2, (240 - 96) / 2) =
// (80, 72) on the screen, black around it, whatever the player does.
TEST(MapCameraSmallRoom, CentredOnBlack) {
    EnsureVideo();
    ASSERT_NE(SDL_SetVideoMode(640, 480, 32, 0), nullptr);
    std::unique_ptr<GameState> st(new GameState());
    ASSERT_EQ(SetGameMap(st.get(), "tests/data/maps/small.tmx"), 0);
    ConsoleCapture console;
    ASSERT_EQ(InitGame(st.get()), 0);
    PushKey(SDLK_LEFT, true);
    for (int i = 0; i < 3; i++) {
        RunFrame(st.get());
    }
    console.Release();
    EXPECT_EQ(st->scene.camera.x, -80);
    EXPECT_EQ(st->scene.camera.y, -72);
    // The room's corner shows its first tile's corner; one pixel outside is black on each side.
    const Uint32 corner = GetPixel32(st->room.surface, 0, 0) & 0xFFFFFFu;
    EXPECT_EQ(GetRGB(st->vScreen240, 80, 72), corner);
    EXPECT_EQ(GetRGB(st->vScreen240, 239, 167), GetPixel32(st->room.surface, 159, 95) & 0xFFFFFFu);
    for (const auto& [x, y] :
         {std::pair<int, int>{79, 72}, {80, 71}, {240, 167}, {239, 168}, {0, 0}, {319, 239}}) {
        EXPECT_EQ(GetRGB(st->vScreen240, x, y), 0u) << x << ", " << y;
    }
    PushKey(SDLK_LEFT, false);
    FreeGame(st.get());
}

// The window after a walk that scrolls both ways, against tests/golden/maps/map_scrolled.png;
// QUENDRAVIL_GOLDEN_UPDATE=1 writes the reference.
TEST_F(MapCamera, ScrolledFrameMatchesItsReference) {
    PushKey(SDLK_RIGHT, true);
    PushKey(SDLK_DOWN, true);
    for (int i = 0; i < 20; i++) {
        RunFrame(st.get());
    }
    const std::string ref = SourcePath("tests/golden/maps/map_scrolled.png");
    EXPECT_EQ(CompareWithGolden(SurfaceRGB(st->screen), st->screen->w, st->screen->h, ref,
                                "map_scrolled"),
              "");
}

} // namespace
