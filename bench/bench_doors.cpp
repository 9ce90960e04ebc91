// Room-change benchmark: the end of the black frame of a door's passage, where the room changes,
// into a room already visited and into one entered for the first time (its pictures decoded and
// composed then), against the 33 ms frame period; and the memory that a whole adventure holds
// once every room is built. The adventure is QUENDRAVIL_BENCH_MAP, else the example adventure,
// else the tests' door set.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "game.h"

static const char* const MAPS[] = {"res/adventure/start.tmx", "tests/data/doors/hall.tmx"};

static std::string benchMap(void);
static GameState* startGame(const std::string& map);
static void passFirstDoor(GameState* st);
static long residentKb(void);
static long surfaceBytes(const SDL_Surface* s);

// The first door of the room being played leads on; the room changes in this endFrame.
static void BM_RoomChange(benchmark::State& state, bool firstEntry) {
    const std::string map = benchMap();
    std::unique_ptr<GameState> st(startGame(map));
    if (st == nullptr || GetLiveWorld(st.get())->rooms[0].doorsLen == 0) {
        state.SkipWithError("the map did not start, or its start room has no door");
        return;
    }
    // Every room along the first doors built, so that a visited room is what is measured.
    for (int i = 0; !firstEntry && i < 2 * MAX_WORLD_ROOMS; i++) {
        passFirstDoor(st.get());
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (firstEntry) {
            // A fresh adventure: no room but the start one is built.
            InitGame(st.get());
        }
        state.ResumeTiming();
        passFirstDoor(st.get());
    }
    state.SetLabel(map);
    FreeGame(st.get());
}

// Every room of the adventure built, as after a walk through all of them.
static void BM_AdventureMemory(benchmark::State& state) {
    const std::string map = benchMap();
    long pictures = 0;
    long rssBefore = 0;
    long rssAfter = 0;
    int rooms = 0;
    for (auto _ : state) {
        malloc_trim(0);
        rssBefore = residentKb();
        std::unique_ptr<GameState> st(startGame(map));
        if (st == nullptr) {
            state.SkipWithError("the map did not start");
            return;
        }
        World* world = (World*)GetLiveWorld(st.get());
        pictures = 0;
        rooms = world->roomsLen;
        for (int i = 0; i < world->roomsLen; i++) {
            MapReport report;
            BuildWorldRoom(world, i, &report);
            // The room's surface is the first of its pictures.
            const RoomPictures& m = world->rooms[i].pictures;
            for (int p = 0; p < m.picturesLen; p++) {
                pictures += surfaceBytes(m.pictures[p].surface);
            }
            pictures += surfaceBytes(m.atlas) + surfaceBytes(world->rooms[i].room.slopespr);
        }
        malloc_trim(0);
        rssAfter = residentKb();
        FreeGame(st.get());
    }
    state.counters["rooms"] = rooms;
    state.counters["pictures_kB"] = (double)pictures / 1024.0;
    state.counters["records_kB"] = (double)sizeof(GameMap) / 1024.0;
    state.counters["resident_growth_kB"] = (double)(rssAfter - rssBefore);
    state.SetLabel(map);
}

BENCHMARK_CAPTURE(BM_RoomChange, visited, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomChange, first_entry, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdventureMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (chdir(QUENDRAVIL_SOURCE_DIR) != 0) {
        return 1;
    }
    // The report goes where standard output went; the game's lines (modes, doors) go nowhere.
    std::ofstream report("/dev/fd/" + std::to_string(dup(STDOUT_FILENO)));
    if (freopen("/dev/null", "w", stdout) == NULL) {
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&report);
    reporter.SetErrorStream(&report);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    SDL_Quit();
    return 0;
}

static std::string benchMap(void) {
    const char* env = getenv("QUENDRAVIL_BENCH_MAP");
    if (env != NULL && env[0] != '\0') {
        return env;
    }
    for (const char* map : MAPS) {
        if (access(map, R_OK) == 0) {
            return map;
        }
    }
    return MAPS[1];
}

static GameState* startGame(const std::string& map) {
    GameState* st = new GameState();
    if (SetGameMap(st, map.c_str()) != 0 || InitGame(st) != 0) {
        FreeGame(st);
        delete st;
        return nullptr;
    }
    return st;
}

// The end of the black frame: the door that fired is the first of the room being played.
static void passFirstDoor(GameState* st) {
    st->map.passage.frame = DOOR_FADE_FRAMES;
    st->map.passage.door = 0;
    endFrame(st);
    st->map.passage = DoorPassage{};
}

static long residentKb(void) {
    FILE* f = fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (f == NULL) {
        return 0;
    }
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) {
        resident = 0;
    }
    fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

static long surfaceBytes(const SDL_Surface* s) {
    return s == NULL ? 0 : (long)s->pitch * s->h;
}
