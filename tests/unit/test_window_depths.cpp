// Whole frames in a 16-bit and in a 24-bit window, the depths a display may have besides 32: each
// scene's frame must equal the same frame drawn step by step with SDL's own blits, fills and
// stretch at that depth, with the picture at its letterbox place and black bands around it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "bitflag.h"
#include "game.h"
#include "pictures.h"
#include "statusflag.h"
#include "support.h"
#include "utils.h"

namespace {

// A window size reached by a resize event, and where the 640 x 480 picture must land in it
// (worked out by hand from the 4:3 letterbox rule).
struct WindowCase {
    const char* name;
    int w;
    int h;
    SDL_Rect picture;
};

const WindowCase kWindows[] = {
    // Exactly 4:3: scale 1, the overlay one to one.
    {"Window640x480", 640, 480, {0, 0, 640, 480}},
    // Landscape, scale 0.5: the overlay halved.
    {"Window320x240", 320, 240, {0, 0, 320, 240}},
    // Landscape (1001 >= 600 * 4 / 3 = 800): scale 600 / 480 = 1.25, 800 x 600 at
    // x (1001 - 800) / 2 = 100.5, truncated to 100; bands x 0..99 and 900..1000.
    {"Window1001x600", 1001, 600, {100, 0, 800, 600}},
    // Not landscape (800 < 800 * 4 / 3): scale 800 / 640 = 1.25, 800 x 600 at
    // y (800 - 600) / 2 = 100; bands y 0..99 and 700..799.
    {"Window800x800", 800, 800, {0, 100, 800, 600}},
};

struct DepthCase {
    const char* name;
    int bpp;
};

const DepthCase kDepths[] = {{"Depth16", 16}, {"Depth24", 24}};

// A scene: the keys and frames before the frame that is checked, and what that frame shows.
struct Scene {
    const char* name;
    std::function<void(const std::function<void(int)>&)> before;
    Uint32 statusOn; // status bits the checked frame has set
    bool boxOpen;    // the dialogue box is open in it
    bool noclip;     // the player walks through walls (grey collision box)
};

const Scene kScenes[] = {
    {"FirstFrame", [](const std::function<void(int)>&) {}, 0, false, false},
    {"Walked20Frames",
     [](const std::function<void(int)>& frames) {
         PushKey(SDLK_UP, true);
         frames(19);
     },
     0, false, false},
    {"Gizmos",
     [](const std::function<void(int)>& frames) {
         PushKey(SDLK_v, true);
         PushKey(SDLK_DOWN, true);
         frames(11);
     },
     STATUS_DRAW_GIZMOS, false, false},
    {"NoClipGizmos",
     [](const std::function<void(int)>& frames) {
         PushKey(SDLK_v, true);
         PushKey(SDLK_LEFTBRACKET, true);
         frames(1);
     },
     STATUS_DRAW_GIZMOS, false, true},
    {"FrameRateText",
     [](const std::function<void(int)>& frames) {
         PushKey(SDLK_f, true);
         frames(1);
     },
     STATUS_DRAW_FPS, false, false},
    {"DialogueLightWorld",
     [](const std::function<void(int)>& frames) {
         PushKey(SDLK_UP, true);
         frames(25);
         PushKey(SDLK_UP, false);
         PushKey(SDLK_z, true);
         frames(45);
     },
     STATUS_IS_CUTSCENE, true, false},
    {"DialogueDarkWorld",
     [](const std::function<void(int)>& frames) {
         PushKey(SDLK_g, true);
         PushKey(SDLK_UP, true);
         frames(25);
         PushKey(SDLK_UP, false);
         PushKey(SDLK_z, true);
         frames(45);
     },
     STATUS_IS_CUTSCENE | STATUS_IS_DARK_WORLD, true, false},
    {"QuitNotice",
     [](const std::function<void(int)>& frames) {
         PushKey(SDLK_ESCAPE, true);
         frames(2);
     },
     STATUS_QUIT_KEY_HELD, false, false},
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const Scene& c, std::ostream* os) {
    *os << c.name;
}

SDL_Surface* MakeLike(const SDL_PixelFormat* f, int w, int h) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                                f->Amask);
}

SDL_Surface* CopyOf(SDL_Surface* s) {
    SDL_Surface* c = MakeLike(s->format, s->w, s->h);
    for (int y = 0; y < s->h; y++) {
        memcpy((Uint8*)c->pixels + y * c->pitch, (const Uint8*)s->pixels + y * s->pitch,
               (size_t)s->w * s->format->BytesPerPixel);
    }
    return c;
}

SDL_Rect At(float x, float y) {
    return SDL_Rect{(Sint16)(int)x, (Sint16)(int)y, 0, 0};
}

SDL_Rect Truncated(const Rect& r) {
    return SDL_Rect{(Sint16)(int)r.x, (Sint16)(int)r.y, (Uint16)(int)r.w, (Uint16)(int)r.h};
}

void Blit(SDL_Surface* src, SDL_Rect cell, SDL_Surface* dst, SDL_Rect at) {
    ASSERT_EQ(SDL_UpperBlit(src, &cell, dst, &at), 0) << SDL_GetError();
}

void Fill(SDL_Surface* dst, SDL_Rect r, Uint8 red, Uint8 green, Uint8 blue) {
    ASSERT_EQ(SDL_FillRect(dst, &r, SDL_MapRGB(dst->format, red, green, blue)), 0);
}

// Text laid out as the game lays it: a 17 x 33 cell per byte in a sheet of 30 columns, the pen
// 16 pixels on before each glyph, lines 36 apart, from (x, y).
void TextWithSdl(SDL_Surface* sheet, const char* text, size_t len, int x, int y, SDL_Surface* dst) {
    int penX = x - 16;
    for (size_t i = 0; i < len && text[i] != '\0'; i++) {
        const int c = (unsigned char)text[i];
        if (c == '\n') {
            penX = x - 16;
            y += 36;
            continue;
        }
        penX += 16;
        Blit(sheet, SDL_Rect{(Sint16)(c % 30 * 17), (Sint16)(c / 30 * 33), 17, 33}, dst,
             SDL_Rect{(Sint16)penX, (Sint16)y, 0, 0});
    }
}

// The world screen of the frame, drawn with SDL over the world screen as the frame found it.
SDL_Surface* WorldWithSdl(GameState* st, SDL_Surface* before, SDL_Surface* slope) {
    SDL_Surface* world = CopyOf(before);
    const bool dark = CheckFlag(st->statusFlags, STATUS_IS_DARK_WORLD);
    Room* room = &st->room;
    Player* p = &st->player;
    Blit(room->surface, SDL_Rect{0, 0, 320, 240}, world, At(0, 0));
    Blit(dark ? p->dwSprite : p->lwSprite,
         SDL_Rect{(Sint16)(p->animFrame * 19), (Sint16)(p->facing * 38), 19, 38}, world,
         At(p->pos.x, p->pos.y));
    if (CheckFlag(st->statusFlags, STATUS_DRAW_GIZMOS)) {
        for (int i = 0; i < room->wallsLen; i++) {
            Fill(world, Truncated(room->walls[i]), 0, 0, 255);
        }
        for (int i = 0; i < room->interactablesLen; i++) {
            Fill(world, Truncated(room->interactables[i].bbox), 255, 128, 128);
        }
        for (int i = 0; i < room->slopesLen; i++) {
            const Slope& s = room->slopes[i];
            Blit(room->slopespr, SDL_Rect{(Sint16)(s.corner * 20), 0, 20, 20}, world,
                 At(s.pos.x, s.pos.y));
        }
        if (p->noclip) {
            Fill(world, Truncated(p->bbox), 220, 220, 220);
        } else {
            Fill(world, Truncated(p->bbox), 0, 255, 0);
        }
        Fill(world, Truncated(p->checkBbox), 0, 255, 255);
    }
    Blit(slope, SDL_Rect{0, 0, (Uint16)slope->w, (Uint16)slope->h}, world, At(266, 198));
    return world;
}

// The overlay screen of the frame: the world stretched by 2, then the texts and the box.
SDL_Surface* OverlayWithSdl(GameState* st, SDL_Surface* world) {
    SDL_Surface* overlay = MakeLike(world->format, 640, 480);
    EXPECT_EQ(SDL_SoftStretch(world, NULL, overlay, NULL), 0);
    const bool dark = CheckFlag(st->statusFlags, STATUS_IS_DARK_WORLD);
    if (CheckFlag(st->statusFlags, STATUS_DRAW_FPS)) {
        char text[64] = {};
        FormatFrameTimeText(text, sizeof(text), GetRenderInfo());
        TextWithSdl(st->fonts.dwMain, text, sizeof(text), 0, 0, overlay);
    }
    const Textbox& tb = st->textbox;
    if (tb.shouldDraw) {
        Blit(tb.graphic, SDL_Rect{0, (Sint16)(dark ? 0 : 167), 593, 167}, overlay, At(24, 312));
        const String& msg = st->room.msgs[tb.msgToDraw].msg;
        TextWithSdl(dark ? st->fonts.dwMain : st->fonts.lwMain, msg.data, tb.charsDrawn, 58, 340,
                    overlay);
    }
    if (CheckFlag(st->statusFlags, STATUS_QUIT_KEY_HELD)) {
        TextWithSdl(st->fonts.dwMain, "QUITTING...", 12, 0, 0, overlay);
    }
    return overlay;
}

// The window: black, and the overlay stretched into the picture's rectangle.
SDL_Surface* WindowWithSdl(SDL_Surface* overlay, const WindowCase& win) {
    SDL_Surface* window = MakeLike(overlay->format, win.w, win.h);
    EXPECT_EQ(SDL_FillRect(window, NULL, 0), 0);
    SDL_Rect at = win.picture;
    EXPECT_EQ(SDL_SoftStretch(overlay, NULL, window, &at), 0);
    return window;
}

// Empty when both surfaces hold the same pixel values; otherwise how many differ and the first.
std::string Differences(SDL_Surface* actual, SDL_Surface* expected) {
    if (actual->w != expected->w || actual->h != expected->h ||
        actual->format->BitsPerPixel != expected->format->BitsPerPixel) {
        return "different size or depth";
    }
    long differing = 0;
    std::string first;
    for (int y = 0; y < actual->h; y++) {
        for (int x = 0; x < actual->w; x++) {
            if (GetPixelAny(actual, x, y) != GetPixelAny(expected, x, y) && differing++ == 0) {
                first = std::to_string(x) + "," + std::to_string(y) + ": " +
                        std::to_string(GetPixelAny(actual, x, y)) + " instead of " +
                        std::to_string(GetPixelAny(expected, x, y));
            }
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ, first at " + first;
}

// How many pixels of the window outside the picture are not black.
long LitBandPixels(SDL_Surface* window, const SDL_Rect& picture) {
    long lit = 0;
    for (int y = 0; y < window->h; y++) {
        for (int x = 0; x < window->w; x++) {
            const bool inside = x >= picture.x && x < picture.x + picture.w && y >= picture.y &&
                                y < picture.y + picture.h;
            if (!inside && GetPixelAny(window, x, y) != 0) {
                lit++;
            }
        }
    }
    return lit;
}

class WindowDepth : public testing::TestWithParam<std::tuple<DepthCase, WindowCase, Scene>> {
  protected:
    void SetUp() override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        }
    }
    void TearDown() override {
        FreeGame(st.get());
        for (SDL_Surface* s : {worldBefore, world, overlay, window}) {
            SDL_FreeSurface(s);
        }
    }

    std::unique_ptr<GameState> st{new GameState()};
    SDL_Surface* worldBefore = nullptr; // the game's world screen before the checked frame
    SDL_Surface* world = nullptr;       // the frame drawn with SDL: world screen,
    SDL_Surface* overlay = nullptr;     // overlay screen
    SDL_Surface* window = nullptr;      // and window
};

TEST_P(WindowDepth, FrameEqualsSdlsOwnDrawing) {
    const DepthCase& depth = std::get<0>(GetParam());
    const WindowCase& win = std::get<1>(GetParam());
    const Scene& scene = std::get<2>(GetParam());

    // The game asks for the display's depth; the dummy display has the depth of its last mode.
    ASSERT_NE(SDL_SetVideoMode(640, 480, depth.bpp, 0), nullptr);
    // The console is held only while the game runs, so that failures below are seen.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int initResult = InitGame(st.get());
    PushResize(win.w, win.h);
    int failedFrames = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; i++) {
            failedFrames += RunFrame(st.get()) != 0 ? 1 : 0;
        }
    };
    scene.before(frames);
    if (st->vScreen240 != nullptr) {
        worldBefore = CopyOf(st->vScreen240);
    }
    frames(1);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();

    ASSERT_EQ(initResult, 0);
    EXPECT_EQ(failedFrames, 0);
    ASSERT_NE(st->screen, nullptr);
    ASSERT_EQ(st->screen->w, win.w);
    ASSERT_EQ(st->screen->h, win.h);
    ASSERT_EQ(st->screen->format->BitsPerPixel, depth.bpp);
    ASSERT_EQ(st->vScreen240->format->BitsPerPixel, depth.bpp);
    ASSERT_EQ(st->vScreen480->format->BitsPerPixel, depth.bpp);
    EXPECT_EQ(st->statusFlags & scene.statusOn, scene.statusOn);
    EXPECT_EQ(st->textbox.shouldDraw == SDL_TRUE, scene.boxOpen);
    EXPECT_EQ(st->player.noclip == SDL_TRUE, scene.noclip);

    SDL_Surface* slope = LoadImage(PicturePath(PICTURE_SLOPE));
    ASSERT_NE(slope, nullptr);
    world = WorldWithSdl(st.get(), worldBefore, slope);
    SDL_FreeSurface(slope);
    overlay = OverlayWithSdl(st.get(), world);
    window = WindowWithSdl(overlay, win);

    EXPECT_EQ(Differences(st->vScreen240, world), "") << "world screen";
    EXPECT_EQ(Differences(st->vScreen480, overlay), "") << "overlay screen";
    EXPECT_EQ(LitBandPixels(st->screen, win.picture), 0) << "bands";
    EXPECT_EQ(Differences(st->screen, window), "") << "window";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WindowDepth,
    testing::Combine(testing::ValuesIn(kDepths), testing::ValuesIn(kWindows),
                     testing::ValuesIn(kScenes)),
    [](const testing::TestParamInfo<std::tuple<DepthCase, WindowCase, Scene>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
               "_" + std::get<2>(info.param).name;
    });

} // namespace
