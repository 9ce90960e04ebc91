// Golden frames: the scenes of tests/golden/scenes.txt rendered headless into a 32-bit window
// through the real frame, compared pixel for pixel with the references in tests/golden/. A
// difference writes the actual frame beside the build and names it; QUENDRAVIL_GOLDEN_UPDATE=1
// (make golden) writes new references instead. The same scenes played in the classroom's Tiled
// map (res/rooms/classroom.tmj) must give the same frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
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

enum StepKind { STEP_DOWN, STEP_UP, STEP_FRAMES };

struct Step {
    StepKind kind;
    SDLKey key;
    int frames;
};

struct Scene {
    std::string name;
    std::vector<Step> steps;
};

// The key names of scenes.txt.
SDLKey KeyNamed(const std::string& name) {
    static const struct {
        const char* name;
        SDLKey key;
    } named[] = {{"Up", SDLK_UP},
                 {"Down", SDLK_DOWN},
                 {"Left", SDLK_LEFT},
                 {"Right", SDLK_RIGHT},
                 {"Escape", SDLK_ESCAPE}};
    for (const auto& n : named) {
        if (name == n.name) {
            return n.key;
        }
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return (SDLKey)(SDLK_a + (name[0] - 'a'));
    }
    return SDLK_UNKNOWN;
}

// One step as scenes.txt writes it; false if it is not one.
bool ParseStep(const std::string& text, Step* step) {
    std::istringstream in(text);
    std::string verb;
    std::string arg;
    std::string rest;
    if (!(in >> verb >> arg) || (in >> rest)) {
        return false;
    }
    if (verb == "frames") {
        char* end = nullptr;
        const long n = strtol(arg.c_str(), &end, 10);
        *step = Step{STEP_FRAMES, SDLK_UNKNOWN, (int)n};
        return *end == '\0' && n > 0 && n < 10000;
    }
    *step = Step{verb == "down" ? STEP_DOWN : STEP_UP, KeyNamed(arg), 0};
    return (verb == "down" || verb == "up") && step->key != SDLK_UNKNOWN;
}

// Every scene of scenes.txt; what cannot be read goes to problems, line by line.
std::vector<Scene> ReadScenes(std::string* problems) {
    std::vector<Scene> scenes;
    std::ifstream in(SourcePath("tests/golden/scenes.txt"));
    if (!in) {
        *problems += "tests/golden/scenes.txt cannot be read\n";
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t colon = line.find(':');
        Scene scene;
        scene.name = line.substr(0, colon);
        std::istringstream steps(colon == std::string::npos ? "" : line.substr(colon + 1));
        std::string text;
        bool good = colon != std::string::npos && !scene.name.empty();
        while (good && std::getline(steps, text, ',')) {
            Step step = {};
            good = ParseStep(text, &step);
            scene.steps.push_back(step);
        }
        if (!good || scene.steps.empty()) {
            *problems += "line " + std::to_string(number) + " is not a scene: " + line + "\n";
        } else {
            scenes.push_back(scene);
        }
    }
    return scenes;
}

std::string sceneProblems;
const std::vector<Scene> scenes = ReadScenes(&sceneProblems);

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
    for (const Step& step : scene.steps) {
        if (step.kind == STEP_FRAMES) {
            for (int i = 0; i < step.frames; i++) {
                RunFrame(st.get());
            }
        } else {
            PushKey(step.key, step.kind == STEP_DOWN);
        }
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();

    std::vector<unsigned char> actual = WindowRGB(st->screen);
    const int w = st->screen->w;
    const int h = st->screen->h;
    FreeGame(st.get());

    const std::string ref = SourcePath(("tests/golden/" + scene.name + ".png").c_str());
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

std::string SceneName(const testing::TestParamInfo<Scene>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Golden, testing::ValuesIn(scenes), SceneName);
INSTANTIATE_TEST_SUITE_P(Scenes, GoldenFromMap, testing::ValuesIn(scenes), SceneName);

// The list read whole, and each golden frame with its scene: a reference no scene makes would
// never be compared.
TEST(GoldenScenes, EveryLineIsASceneAndEveryReferenceHasOne) {
    EXPECT_EQ(sceneProblems, "");
    std::set<std::string> named;
    for (const Scene& scene : scenes) {
        EXPECT_TRUE(named.insert(scene.name + ".png").second) << scene.name << " is there twice";
    }
    std::set<std::string> files;
    DIR* dir = opendir(SourcePath("tests/golden").c_str());
    ASSERT_NE(dir, nullptr);
    for (dirent* e = readdir(dir); e != nullptr; e = readdir(dir)) {
        const std::string f = e->d_name;
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".png") == 0) {
            files.insert(f);
        }
    }
    closedir(dir);
    EXPECT_EQ(named, files);
}

} // namespace
