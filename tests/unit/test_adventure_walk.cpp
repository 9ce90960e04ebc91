// The walk through every door of the example adventure (tests/golden/adventure/walk.txt),
// played headless frame by frame: once the player has settled after each door's fade, the window
// must equal the arrival's golden frame, the one the Linux, Wine and browser drivers of the same
// walk wait for; and in a walk of its own, the frame the fade ends on must equal its own.
// QUENDRAVIL_GOLDEN_UPDATE=1 (make golden) writes the frames instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "door.h"
#include "game.h"
#include "golden_frame.h"
#include "support.h"

namespace {

// Frames a walk or a door may take before the walk is called lost.
constexpr int MAX_STEP_FRAMES = 600;
// The frame arrival NAME shows as its fade ends is NAME_fade_end.png, where it is not the same
// picture as the settled NAME.png.
constexpr const char* FADE_END_SUFFIX = "_fade_end";
// Frames after the fade's end until the settled one. The passage freezes the walking animation
// wherever the door caught it; standing still, the player shows the rest frame from the fifth
// frame on, whatever the walk before. A driver in real time cannot count the frames of a walk,
// but it can wait for this one.
constexpr int SETTLE_FRAMES = 5;

struct Step {
    std::string kind; // "noclip", "walk" or "door"
    SDLKey key = SDLK_UNKNOWN;
    char axis = 'x';
    char op = '<';
    float value = 0.0f;
    Vec2 arrival = {0.0f, 0.0f}; // where a door's `to` object puts the player
    std::string golden;
    std::string line; // the end of the door's console line: /FILE at "TO"
};

SDLKey KeyNamed(const std::string& name) {
    if (name == "Up") {
        return SDLK_UP;
    }
    if (name == "Down") {
        return SDLK_DOWN;
    }
    if (name == "Left") {
        return SDLK_LEFT;
    }
    return name == "Right" ? SDLK_RIGHT : SDLK_UNKNOWN;
}

// The walk's map and steps; what the file holds is checked as it is read.
std::vector<Step> ReadWalk(std::string* map) {
    std::ifstream in(SourcePath("tests/golden/adventure/walk.txt"));
    EXPECT_TRUE(in.good());
    std::vector<Step> steps;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            w.push_back(word);
        }
        if (w.empty()) {
            ADD_FAILURE() << "a line of spaces alone";
            continue;
        }
        Step s;
        s.kind = w[0];
        if (s.kind == "map" && w.size() == 2) {
            *map = w[1];
            continue;
        }
        if (s.kind == "walk" && w.size() == 5) {
            s.key = KeyNamed(w[1]);
            s.axis = w[2][0];
            s.op = w[3][0];
            s.value = std::stof(w[4]);
            EXPECT_TRUE((w[2] == "x" || w[2] == "y") && (w[3] == "<" || w[3] == ">")) << line;
        } else if (s.kind == "door" && w.size() >= 7) {
            s.key = KeyNamed(w[1]);
            s.arrival = Vec2{std::stof(w[2]), std::stof(w[3])};
            s.golden = w.back();
            std::string to = w[5];
            for (size_t i = 6; i + 1 < w.size(); i++) {
                to += " " + w[i];
            }
            s.line = "/" + w[4] + " at \"" + to + "\"\n";
        } else {
            EXPECT_EQ(line, "noclip") << "not a step";
        }
        EXPECT_TRUE(s.kind == "noclip" || s.key != SDLK_UNKNOWN) << line;
        steps.push_back(s);
    }
    return steps;
}

std::string GoldenPath(const std::string& name) {
    return SourcePath(("tests/golden/adventure/" + name + ".png").c_str());
}

// The fade's last frame against fadeEnd, or against the settled frame where no fadeEnd file
// exists: the two are one picture when the player shows its rest frame as the fade ends. When
// updating, fadeEnd is written only if the frame differs from the settled one (the settled walk
// runs first), and removed otherwise.
std::string FadeEndProblem(const std::vector<unsigned char>& rgb, int w, int h,
                           const std::string& settled, const std::string& fadeEnd,
                           const std::string& actualName) {
    if (GoldenUpdating()) {
        if (DifferenceFromGolden(rgb, w, h, settled).empty()) {
            std::remove(fadeEnd.c_str());
            return "";
        }
        return CompareWithGolden(rgb, w, h, fadeEnd, actualName);
    }
    const bool own = std::ifstream(fadeEnd).good();
    return CompareWithGolden(rgb, w, h, own ? fadeEnd : settled, actualName);
}

bool Passed(const GameState* st, const Step& s) {
    const float v = s.axis == 'x' ? st->player.pos.x : st->player.pos.y;
    return s.op == '<' ? v < s.value : v > s.value;
}

// Which frame of each arrival a walk compares: once the player has settled after the fade, or
// as the fade ends. The settling frames change the walking animation the next door catches, so
// each kind is a walk of its own.
struct Arrivals {
    const char* label;
    int framesAfterFade;
};

// What one arrival showed.
struct Arrival {
    std::string golden;
    Vec2 pos;
    Uint32 animFrame;
    std::string problem; // with its golden frame; empty when equal
};

// What a walk did; lost says where it went wrong, if it did. Reported once the game's output is
// no longer captured, so that the test's own messages are seen.
struct WalkRecord {
    std::vector<Arrival> arrivals;
    std::string lost;
    std::string out;
};

void PlayWalk(const std::vector<Step>& steps, const std::string& map, const Arrivals& kind,
              WalkRecord* record) {
    std::unique_ptr<GameState> st(new GameState());
    if (SetGameMap(st.get(), map.c_str()) != 0) {
        record->lost = "the walk's map did not load";
        return;
    }
    testing::internal::CaptureStdout();
    if (InitGame(st.get()) != 0) {
        record->lost = "the game did not start";
    }
    for (size_t n = 0; n < steps.size() && record->lost.empty(); n++) {
        const Step& s = steps[n];
        if (s.kind == "noclip") {
            PushKey(SDLK_LEFTBRACKET, true);
            PushKey(SDLK_LEFTBRACKET, false);
            RunFrame(st.get());
            continue;
        }
        PushKey(s.key, true);
        int frames = 0;
        if (s.kind == "walk") {
            while (!Passed(st.get(), s) && frames++ < MAX_STEP_FRAMES) {
                RunFrame(st.get());
            }
            PushKey(s.key, false);
            if (!Passed(st.get(), s)) {
                record->lost = "the walk " + std::string(1, s.axis) + " " + s.op + " " +
                               std::to_string(s.value) + " did not get there";
            }
            continue;
        }
        // The frame in which the door fires is the passage's first (m = 7); the room changes
        // at the end of its eighth, the black one, when the door's line is printed, and the
        // sixteenth shows the full picture. The key is let go during the fade, as the
        // real-time drivers do, so the player stands still after it.
        while (st->scene.passage.frame == 0 && frames++ < MAX_STEP_FRAMES) {
            RunFrame(st.get());
        }
        if (st->scene.passage.frame == 0) {
            record->lost = "no door fired on the way to " + s.golden;
            break;
        }
        for (int i = 1; i < DOOR_FADE_FRAMES; i++) {
            RunFrame(st.get());
        }
        PushKey(s.key, false);
        for (int i = 0; i < DOOR_FADE_FRAMES; i++) {
            RunFrame(st.get());
        }
        if (st->scene.passage.frame != 0) {
            record->lost = "the fade has not ended at " + s.golden;
            break;
        }
        for (int i = 0; i < kind.framesAfterFade; i++) {
            RunFrame(st.get());
        }
        const std::vector<unsigned char> rgb = SurfaceRGB(st->screen);
        const int w = st->screen->w;
        const int h = st->screen->h;
        const std::string settled = GoldenPath(s.golden);
        std::string problem;
        std::string golden = s.golden;
        if (kind.framesAfterFade >= SETTLE_FRAMES) {
            problem = CompareWithGolden(rgb, w, h, settled, "adventure-" + golden);
        } else {
            golden += FADE_END_SUFFIX;
            problem = FadeEndProblem(rgb, w, h, settled, GoldenPath(golden), "adventure-" + golden);
        }
        record->arrivals.push_back(Arrival{golden, st->player.pos, st->player.animFrame, problem});
    }
    record->out = testing::internal::GetCapturedStdout();
    FreeGame(st.get());
}

class AdventureWalk : public testing::TestWithParam<Arrivals> {};

TEST_P(AdventureWalk, EveryArrivalShowsItsGoldenFrame) {
    std::string map;
    const std::vector<Step> steps = ReadWalk(&map);
    ASSERT_FALSE(map.empty());
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    }
    ASSERT_NE(SDL_SetVideoMode(640, 480, 32, 0), nullptr);
    WalkRecord record;
    PlayWalk(steps, map, GetParam(), &record);
    ASSERT_EQ(record.lost, "") << record.out;
    const bool settled = GetParam().framesAfterFade >= SETTLE_FRAMES;
    size_t arrival = 0;
    for (const Step& s : steps) {
        if (s.kind != "door") {
            continue;
        }
        ASSERT_LT(arrival, record.arrivals.size());
        const Arrival& got = record.arrivals[arrival++];
        // Nothing moved the player from the arrival point; settled, the walk no longer shows.
        EXPECT_EQ(got.pos.x, s.arrival.x) << got.golden;
        EXPECT_EQ(got.pos.y, s.arrival.y) << got.golden;
        if (settled) {
            EXPECT_EQ(got.animFrame, 0u) << got.golden;
        }
        EXPECT_EQ(got.problem, "") << got.golden;
    }
    EXPECT_EQ(record.arrivals.size(), 8u);
    // Every door printed its line, in the walk's order.
    size_t at = 0;
    size_t doors = 0;
    while ((at = record.out.find("Door: entering ", at)) != std::string::npos) {
        doors++;
        at++;
    }
    EXPECT_EQ(doors, record.arrivals.size());
    at = 0;
    for (const Step& s : steps) {
        if (s.kind == "door") {
            at = record.out.find(s.line, at);
            ASSERT_NE(at, std::string::npos) << "no door line ending " << s.line << record.out;
            at += s.line.size();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, AdventureWalk,
                         testing::Values(Arrivals{"OnceThePlayerHasSettled", SETTLE_FRAMES},
                                         Arrivals{"WhenTheFadeEnds", 0}),
                         [](const testing::TestParamInfo<Arrivals>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
