// Golden frames: the scenes of tests/golden/scenes.txt rendered headless into a 32-bit window
// through the real frame, compared pixel for pixel with the references in tests/golden/. A
// difference writes the actual frame beside the build and names it; QUENDRAVIL_GOLDEN_UPDATE=1
// (make golden) writes new references instead. The same scenes played in the classroom's Tiled
// map (res/rooms/classroom.tmj) must give the same frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "golden_frame.h"
#include "support.h"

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

const char classroomMap[] = "res/rooms/classroom.tmj";

// Plays the scene, in the compiled-in classroom or in map's room, and compares the window with
// the scene's reference (or writes the reference, for the compiled-in classroom).
void CheckScene(const Scene& scene, const char* map) {
    if (GoldenUpdating() && map != nullptr) {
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
    ConsoleCapture console;
    ASSERT_EQ(InitGame(st.get()), 0);
    ASSERT_EQ(st->screen->format->BitsPerPixel, 32);
    ASSERT_EQ(GetLiveWorldRoom(st.get())->path[0] != '\0', map != nullptr);
    for (const Step& step : scene.steps) {
        if (step.kind == STEP_FRAMES) {
            for (int i = 0; i < step.frames; i++) {
                RunFrame(st.get());
            }
        } else {
            PushKey(step.key, step.kind == STEP_DOWN);
        }
    }
    console.Release();

    const std::vector<unsigned char> actual = SurfaceRGB(st->screen);
    const int w = st->screen->w;
    const int h = st->screen->h;
    FreeGame(st.get());

    const std::string ref = SourcePath(("tests/golden/" + scene.name + ".png").c_str());
    EXPECT_EQ(CompareWithGolden(actual, w, h, ref, (map != nullptr ? "map-" : "") + scene.name),
              "");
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
