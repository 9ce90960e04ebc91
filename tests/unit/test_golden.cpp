// Golden frames: scripted scenes rendered headless into a 32-bit window through the real
// frame, compared pixel for pixel with the references in tests/golden/. A difference writes
// the actual frame beside the build and names it; QUENDRAVIL_GOLDEN_UPDATE=1 (make golden)
// writes new references instead. The same scenes played in the classroom's Tiled map
// (res/rooms/classroom.tmj) must give the same frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SDL_stbimage.h"
#include "game.h"
#include "support.h"

// The references are written with stb's PNG writer; its own code is not held to our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

struct Scene {
    const char* name;
    std::function<void(GameState*, const std::function<void(int)>&)> script;
};

// The window's pixels as tightly packed RGB rows.
std::vector<unsigned char> WindowRGB(SDL_Surface* s) {
    std::vector<unsigned char> rgb((size_t)s->w * s->h * 3);
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            Uint32 c = GetRGB(s, x, y);
            size_t i = ((size_t)y * s->w + x) * 3;
            rgb[i] = (unsigned char)(c >> 16);
            rgb[i + 1] = (unsigned char)(c >> 8);
            rgb[i + 2] = (unsigned char)c;
        }
    }
    return rgb;
}

const char classroomMap[] = "res/rooms/classroom.tmj";

// Plays the scene, in the compiled-in classroom or in map's room, and compares the window with
// the scene's reference (or writes the reference, for the compiled-in classroom).
void CheckScene(const Scene& scene, const char* map) {
    const char* update = getenv("QUENDRAVIL_GOLDEN_UPDATE");
    const bool updating = update != nullptr && std::string(update) == "1";
    if (updating && map != nullptr) {
        GTEST_SKIP() << "the references are written from the compiled-in classroom";
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    }
    // A 32-bit window first: the game then asks for the depth already in force.
    ASSERT_NE(SDL_SetVideoMode(640, 480, 32, 0), nullptr);
    std::unique_ptr<GameState> st(new GameState());
    if (map != nullptr) {
        ASSERT_EQ(SetGameMap(st.get(), map), 0);
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(InitGame(st.get()), 0);
    ASSERT_EQ(st->screen->format->BitsPerPixel, 32);
    ASSERT_EQ(GetLiveMapRoom(st.get()) != nullptr, map != nullptr);
    auto frames = [&](int n) {
        for (int i = 0; i < n; i++) {
            RunFrame(st.get());
        }
    };
    scene.script(st.get(), frames);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();

    std::vector<unsigned char> actual = WindowRGB(st->screen);
    const int w = st->screen->w;
    const int h = st->screen->h;
    FreeGame(st.get());

    const std::string ref =
        SourcePath((std::string("tests/golden/") + scene.name + ".png").c_str());
    if (updating) {
        ASSERT_NE(stbi_write_png(ref.c_str(), w, h, 3, actual.data(), w * 3), 0) << ref;
        printf("wrote %s\n", ref.c_str());
        return;
    }

    SDL_Surface* expected = STBIMG_Load(ref.c_str());
    ASSERT_NE(expected, nullptr) << "no reference " << ref
                                 << " (run make golden): " << SDL_GetError();
    ASSERT_EQ(expected->w, w);
    ASSERT_EQ(expected->h, h);
    ASSERT_EQ(expected->format->BytesPerPixel, 3);
    long differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < h; y++) {
        const unsigned char* row = (const unsigned char*)expected->pixels + y * expected->pitch;
        for (int x = 0; x < w; x++) {
            if (memcmp(row + x * 3, &actual[((size_t)y * w + x) * 3], 3) != 0) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    SDL_FreeSurface(expected);
    if (differing != 0) {
        const std::string out = std::string(QUENDRAVIL_BINARY_DIR) + "/golden-actual-" +
                                (map != nullptr ? "map-" : "") + scene.name + ".png";
        stbi_write_png(out.c_str(), w, h, 3, actual.data(), w * 3);
        ADD_FAILURE() << differing << " pixels differ from " << ref << ", the first at (" << firstX
                      << ", " << firstY << "); the actual frame is " << out;
    }
}

class Golden : public testing::TestWithParam<Scene> {};

TEST_P(Golden, FrameMatchesItsReference) {
    CheckScene(GetParam(), nullptr);
}

class GoldenFromMap : public testing::TestWithParam<Scene> {};

TEST_P(GoldenFromMap, FrameMatchesTheClassroomsReference) {
    CheckScene(GetParam(), classroomMap);
}

const Scene scenes[] = {
    {"first_frame", [](GameState*, const std::function<void(int)>& frames) { frames(1); }},
    {"walked_20_frames",
     [](GameState*, const std::function<void(int)>& frames) {
         PushKey(SDLK_UP, true);
         frames(20);
     }},
    {"gizmos",
     [](GameState*, const std::function<void(int)>& frames) {
         PushKey(SDLK_v, true);
         PushKey(SDLK_DOWN, true);
         frames(12);
     }},
    {"frame_rate_text",
     [](GameState*, const std::function<void(int)>& frames) {
         PushKey(SDLK_f, true);
         frames(2);
     }},
    {"dialogue_light_world",
     [](GameState*, const std::function<void(int)>& frames) {
         PushKey(SDLK_UP, true);
         frames(25);
         PushKey(SDLK_UP, false);
         PushKey(SDLK_z, true);
         frames(46);
     }},
    {"dialogue_dark_world",
     [](GameState*, const std::function<void(int)>& frames) {
         PushKey(SDLK_g, true);
         PushKey(SDLK_UP, true);
         frames(25);
         PushKey(SDLK_UP, false);
         PushKey(SDLK_z, true);
         frames(46);
     }},
    {"quit_notice",
     [](GameState*, const std::function<void(int)>& frames) {
         PushKey(SDLK_ESCAPE, true);
         frames(3);
     }},
};

std::string SceneName(const testing::TestParamInfo<Scene>& info) {
    return std::string(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Golden, testing::ValuesIn(scenes), SceneName);
INSTANTIATE_TEST_SUITE_P(Scenes, GoldenFromMap, testing::ValuesIn(scenes), SceneName);

} // namespace
