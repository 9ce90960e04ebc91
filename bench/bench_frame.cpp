// Frame benchmark: the game's own work per frame (events through the flip, without the sleep)
// in a real window and in an off-screen surface at every window preset and at 1920 x 1080,
// set against the memory floor of the bytes a frame must write; then the instructions of one
// frame under callgrind and the CPU that the running game uses. bench/run.sh gives it a display.
// Map rooms: loading the largest map the engine takes (with its first frame, and in a fresh
// process as well as in this one), the frame of a room with four tile layers
// (two over the player), and the frame of a scrolling room (parallax, animated tiles) in which
// the camera moves, against the classroom's frame in the same scene and the same run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <signal.h>
#include <sys/resource.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "bitflag.h"
#include "camera.h"
#include "game.h"
#include "mapfile.h"
#include "mappictures.h"
#include "roomview.h"
#include "worldroom.h"
#include "mapsurface.h"
#include "roomload.h"
#include "roompictures.h"
#include "pictures.h"
#include "statusflag.h"

enum {
    PRESET_COUNT = 9,          // window presets: the world screen times 1 to 9
    WARMUP_FRAMES = 5,         // frames before any measurement: scaling computed, caches warm
    CALLGRIND_FRAMES = 50,     // frames counted under callgrind; the count is divided by these
    CPU_SETTLE_MS = 2000,      // start-up of the real game, not counted
    CPU_SAMPLE_MS = 10000,     // the stretch over which the running game's CPU is read
    CHILD_EXIT_WAIT_MS = 5000, // a stopped child gets this long before it is killed
    FRESH_LOADS = 5,           // fresh processes that each load the largest map once
};

// What a map load measures: the files alone, or the room with its pictures and then its first
// frame (what the player waits for).
enum MapLoadKind {
    MAP_LOAD_READ,
    MAP_LOAD_ROOM,
};

// One load of the largest map and its first frame, in milliseconds of CPU time.
typedef struct LoadTimes {
    double loadMs;
    double frameMs;   // the first frame drawn after it
    long loadFaults;  // page faults of the load
    long frameFaults; // and of the first frame
} LoadTimes;

// What changes from one measured frame to the next.
enum Scene {
    SCENE_STILL,   // nothing: after its first frame the game copies and sends nothing
    SCENE_TYPING,  // the box types its message one byte a frame, and starts again when done
    SCENE_REPAINT, // every frame copied whole into the window, as after a mode change
    SCENE_SCROLL,  // the player steps every frame, so the camera moves: a whole repaint too
};

constexpr double BATCH_NS = 2e6; // wall time of one measured batch
constexpr double FRAME_PERIOD_MS = 33.0;
// The largest map the engine takes: 64 x 64 cells of 32 pixels, four zlib layers, two tilesets.
constexpr const char* LARGEST_MAP = "bench/maps/largest.tmx";
// A map room filling the world screen: four tile layers, the upper two over the player.
constexpr const char* FRAME_MAP = "bench/maps/frame.tmx";
// A room larger than the screen, 1280 x 960: ground, a layer of parallax factor 0.6, 200 animated
// cells, a detail layer over them, and a layer over the player.
constexpr const char* SCROLL_MAP = "bench/maps/scroll.tmx";

constexpr size_t BYTES_PER_PIXEL = 4; // the window's depth under Xvfb -screen 0 WxHx24

typedef struct BenchSize {
    int w;
    int h;
} BenchSize;

// The clocks read around a measured loop, in nanoseconds.
typedef struct Clocks {
    double wall;
    double self;   // CPU time of this process
    double server; // CPU time of the X server, which does the flip's copy while the game waits
} Clocks;

// A measured loop per iteration. The CPU figure (this process plus the X server) is the work a
// frame costs; unlike the wall time it does not grow while other programs take the cores. The
// loop runs in batches of about BATCH_NS; the cheapest batch is the figure that other programs
// disturbed least (they still share the caches and the memory bus), the mean is given beside it.
typedef struct Span {
    double cpuMs;     // the cheapest batch, per iteration
    double meanCpuMs; // the whole loop, per iteration
    double wallMs;    // wall time of the cheapest batch, per iteration
    double serverMs;  // the X server's share of the cheapest batch, per iteration
} Span;

static GameState game = {}; // the one game state; static, as the game's entry keeps it
// The frame figures of this run by room, scene, target and size, for the map room's ratio.
static std::map<std::string, double> frameMs;
static pid_t serverPid = 0; // the X server, from QUENDRAVIL_BENCH_XPID; 0 when unknown
// Milliseconds of the memory floor per size, filled by the floor benchmarks of this run.
static std::map<std::pair<int, int>, double> floorMs;

static void runFrame(GameState* st);
static void openDialogue(GameState* st);
static bool playMap(const char* path);
static void printMapRatios(void);
template <typename Fn> static int quietly(Fn fn);
static Span measureFloor(int w, int h, benchmark::State* state);
static void reportFrame(benchmark::State& state, int w, int h, Span span);
static Span timeFrames(benchmark::State& state, Scene scene);
static Clocks readClocks(void);
template <typename Fn> static Span measureBatches(benchmark::State& state, Fn step);
static double nowNs(clockid_t clock);
static double cpuNsBetween(Clocks a, Clocks b);
static double readOnCpuNs(pid_t pid);
static pid_t spawn(const std::vector<std::string>& args, const char* dir, bool quiet);
static int waitChild(pid_t pid, int timeoutMs);
static long readCpuTicks(pid_t pid);
static int callgrindChild(int frames, bool repaint);
static int loadTimes(WorldRoom* room, SDL_Surface* world, SDL_Surface* sprite, LoadTimes* out,
                     std::string* why);
static int freshLoadChild(const char* outPath);

// The frames that callgrind counts: the tool collects only inside this function.
extern "C" __attribute__((noinline)) void benchRunFrames(GameState* st, int frames, bool repaint) {
    for (int i = 0; i < frames; i++) {
        if (repaint) {
            SetFlag(&st->statusFlags, STATUS_WINDOW_RESIZED);
        }
        runFrame(st);
    }
}

// memset of what a frame must write at this window size: the window twice (clear and picture)
// and both virtual screens once.
static void BM_Floor(benchmark::State& state, BenchSize size) {
    Span span = measureFloor(size.w, size.h, &state);
    floorMs[{size.w, size.h}] = span.cpuMs;
    state.counters["ms_per_frame"] = span.cpuMs;
    state.counters["mean_ms"] = span.meanCpuMs;
    state.counters["wall_ms"] = span.wallMs;
}

// The full demo frame in the real window, with what it sends to the display; the scene says
// what changes between frames, from nothing to everything.
static void BM_FrameWindow(benchmark::State& state, BenchSize size, Scene scene, std::string key) {
    if (quietly([size] { return setVideoRes(&game, size.w, size.h, WINDOW_RESIZABLE); }) != 0 ||
        game.screen->w != size.w || game.screen->h != size.h) {
        state.SkipWithError("the window size was refused");
        return;
    }
    if (game.screen->format->BitsPerPixel != 32) {
        state.SkipWithError("the window is not 32-bit: run under Xvfb -screen 0 3000x2200x24");
        return;
    }
    openDialogue(&game);
    Span span = timeFrames(state, scene);
    frameMs[key] = span.cpuMs;
    reportFrame(state, size.w, size.h, span);
}

// The same frame drawn into a 32-bit software surface of the window's format. SDL_Flip of a
// surface that is not the video surface updates nothing, so this is the frame without the flip.
static void BM_FrameOffscreen(benchmark::State& state, BenchSize size, Scene scene,
                              std::string key) {
    SDL_PixelFormat* pf = game.vScreen480->format;
    SDL_Surface* off = SDL_CreateRGBSurface(SDL_SWSURFACE, size.w, size.h, pf->BitsPerPixel,
                                            pf->Rmask, pf->Gmask, pf->Bmask, pf->Amask);
    if (off == NULL || pf->BitsPerPixel != 32) {
        SDL_FreeSurface(off);
        state.SkipWithError("no 32-bit off-screen surface");
        return;
    }
    SDL_Surface* window = game.screen;
    game.screen = off;
    SetFlag(&game.statusFlags, STATUS_WINDOW_RESIZED);
    openDialogue(&game);
    Span span = timeFrames(state, scene);
    game.screen = window;
    SetFlag(&game.statusFlags, STATUS_WINDOW_RESIZED);
    SDL_FreeSurface(off);
    frameMs[key] = span.cpuMs;
    reportFrame(state, size.w, size.h, span);
}

// Loading a map as the game does (LoadMapRoom: the files, the PNG decoding, the pictures under
// and over the player made, the room built), then its first frame (the world screen drawn
// through the camera at the player's start, which composes the parts of the pictures in view),
// set against the frame period; MAP_LOAD_READ reads the files alone (LoadMapFile). The figures
// are this process's CPU time, which unlike wall time does not grow when other programs take the
// cores. Here the memory that one load frees is handed to the next; map_load_largest_fresh gives
// the first load of a process.
static void BM_MapLoad(benchmark::State& state, MapLoadKind kind) {
    static WorldRoom room = {};
    SDL_Surface* world = NULL;
    SDL_Surface* sprite = NULL;
    if (kind == MAP_LOAD_ROOM) {
        world = CreateMapSurface(WORLD_RES_WIDTH, WORLD_RES_HEIGHT, 0);
        sprite = DecodeMapPicture(PicturePath(PICTURE_SPRITES_LW));
        if (world == NULL || sprite == NULL) {
            SDL_FreeSurface(world);
            SDL_FreeSurface(sprite);
            state.SkipWithError("no world screen or player sprites to draw the first frame on");
            return;
        }
    }
    double loadMs = 0.0;
    double frameMs = 0.0;
    long loads = 0;
    for (auto _ : state) {
        LoadTimes t = {0.0, 0.0, 0, 0};
        std::string why;
        int failed = 0;
        if (kind == MAP_LOAD_ROOM) {
            failed = loadTimes(&room, world, sprite, &t, &why);
        } else {
            const double t0 = nowNs(CLOCK_PROCESS_CPUTIME_ID);
            MapReport report;
            MapDesc desc;
            failed = LoadMapFile(LARGEST_MAP, &desc, &report);
            benchmark::DoNotOptimize(desc.layers.data());
            t.loadMs = (nowNs(CLOCK_PROCESS_CPUTIME_ID) - t0) / 1e6;
            why = report.lines.empty() ? std::string("the map did not load") : report.lines[0];
        }
        loadMs += t.loadMs;
        frameMs += t.frameMs;
        loads++;
        if (failed != 0) {
            state.SkipWithError(why.c_str());
            break;
        }
    }
    FreeMapRoom(&room.room, &room.pictures);
    room = WorldRoom{};
    SDL_FreeSurface(world);
    SDL_FreeSurface(sprite);
    if (loads > 0) {
        state.counters["ms_per_load"] = loadMs / (double)loads;
        if (kind == MAP_LOAD_ROOM) {
            state.counters["ms_with_first_frame"] = (loadMs + frameMs) / (double)loads;
            state.counters["frame_periods"] = (loadMs + frameMs) / (double)loads / FRAME_PERIOD_MS;
        } else {
            state.counters["frame_periods"] = loadMs / (double)loads / FRAME_PERIOD_MS;
        }
    }
}

// The same load and first frame, each the first thing a new process does: no memory freed
// before to reuse, every page of the pictures new. The best of FRESH_LOADS processes, the mean
// beside it.
static void BM_MapLoadFresh(benchmark::State& state) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this executable");
        return;
    }
    self[n] = '\0';
    const std::string out = "/tmp/quendravil-load." + std::to_string(getpid());
    LoadTimes best = {0.0, 0.0, 0, 0};
    double sumMs = 0.0;
    int runs = 0;
    for (auto _ : state) {
        for (int i = 0; i < FRESH_LOADS; i++) {
            const pid_t pid = spawn({self, "--map-load-once", out}, NULL, false);
            LoadTimes t = {0.0, 0.0, 0, 0};
            FILE* f = pid > 0 && waitChild(pid, 60000) == 0 ? fopen(out.c_str(), "r") : NULL;
            const bool read = f != NULL && fscanf(f, "%lf %lf %ld %ld", &t.loadMs, &t.frameMs,
                                                  &t.loadFaults, &t.frameFaults) == 4;
            if (f != NULL) {
                fclose(f);
            }
            unlink(out.c_str());
            if (!read) {
                state.SkipWithError("the fresh process did not load the map");
                return;
            }
            if (runs == 0 || t.loadMs + t.frameMs < best.loadMs + best.frameMs) {
                best = t;
            }
            sumMs += t.loadMs + t.frameMs;
            runs++;
        }
    }
    state.counters["ms_per_load"] = best.loadMs;
    state.counters["ms_with_first_frame"] = best.loadMs + best.frameMs;
    state.counters["mean_ms_with_first_frame"] = sumMs / (double)runs;
    state.counters["load_page_faults"] = (double)best.loadFaults;
    state.counters["frame_page_faults"] = (double)best.frameFaults;
    state.counters["frame_periods"] = (best.loadMs + best.frameMs) / FRAME_PERIOD_MS;
}

// The frame in a map room: the game is switched to it once, after every classroom frame.
static void BM_MapFrame(benchmark::State& state, BenchSize size, Scene scene, bool window,
                        std::string key) {
    if (!playMap(scene == SCENE_SCROLL ? SCROLL_MAP : FRAME_MAP)) {
        state.SkipWithError("the benchmark's map room did not load");
        return;
    }
    if (window) {
        BM_FrameWindow(state, size, scene, key);
    } else {
        BM_FrameOffscreen(state, size, scene, key);
    }
}

// Instructions per frame at 640 x 480 in the real window, counted by callgrind in a child.
static void BM_Instructions(benchmark::State& state, bool repaint) {
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this executable");
        return;
    }
    self[n] = '\0';
    std::string out = "/tmp/quendravil-callgrind." + std::to_string(getpid());
    double perFrame = 0.0;
    for (auto _ : state) {
        pid_t pid = spawn({"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                           "--toggle-collect=benchRunFrames", self,
                           repaint ? "--callgrind-repaint-frames" : "--callgrind-frames",
                           std::to_string(CALLGRIND_FRAMES)},
                          NULL, true);
        if (pid <= 0 || waitChild(pid, 600000) != 0) {
            state.SkipWithError("valgrind --tool=callgrind failed (is valgrind installed?)");
            unlink(out.c_str());
            return;
        }
        FILE* f = fopen(out.c_str(), "r");
        char line[512] = {};
        unsigned long long total = 0;
        while (f != NULL && fgets(line, sizeof(line), f) != NULL) {
            if (strncmp(line, "totals:", 7) == 0) {
                total = strtoull(line + 7, NULL, 10);
            }
        }
        if (f != NULL) {
            fclose(f);
        }
        unlink(out.c_str());
        if (total == 0) {
            state.SkipWithError("callgrind wrote no totals");
            return;
        }
        perFrame = (double)total / (double)CALLGRIND_FRAMES;
    }
    state.counters["instr_per_frame"] = perFrame;
}

// CPU of the real game standing in its 640 x 480 window, read from /proc/<pid>/stat.
static void BM_GameCpu(benchmark::State& state) {
    double gamePercent = 0.0;
    double serverPercent = -1.0;
    pid_t xpid = serverPid;
    for (auto _ : state) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        pid_t pid = spawn({QUENDRAVIL_GAME_EXE}, QUENDRAVIL_SOURCE_DIR, true);
        if (pid <= 0) {
            state.SkipWithError("cannot start the game");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(CPU_SETTLE_MS));
        long ticks0 = readCpuTicks(pid);
        long xticks0 = xpid > 0 ? readCpuTicks(xpid) : -1;
        auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(CPU_SAMPLE_MS));
        long ticks1 = readCpuTicks(pid);
        long xticks1 = xpid > 0 ? readCpuTicks(xpid) : -1;
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        kill(pid, SIGTERM); // SDL turns it into a quit event: the game ends its frame and exits
        if (waitChild(pid, CHILD_EXIT_WAIT_MS) < 0) {
            kill(pid, SIGKILL);
            waitChild(pid, CHILD_EXIT_WAIT_MS);
        }
        if (ticks0 < 0 || ticks1 < 0) {
            state.SkipWithError("the game was not running for the whole sample");
            return;
        }
        double hz = (double)sysconf(_SC_CLK_TCK);
        gamePercent = 100.0 * (double)(ticks1 - ticks0) / hz / secs;
        if (xticks0 >= 0 && xticks1 >= 0) {
            serverPercent = 100.0 * (double)(xticks1 - xticks0) / hz / secs;
        }
    }
    state.counters["cpu_percent"] = gamePercent;
    if (serverPercent >= 0.0) {
        state.counters["xserver_cpu_percent"] = serverPercent;
    }
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "--callgrind-frames") == 0) {
        return callgrindChild(atoi(argv[2]), false);
    }
    if (argc == 3 && strcmp(argv[1], "--callgrind-repaint-frames") == 0) {
        return callgrindChild(atoi(argv[2]), true);
    }
    if (argc == 3 && strcmp(argv[1], "--map-load-once") == 0) {
        return freshLoadChild(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (chdir(QUENDRAVIL_SOURCE_DIR) != 0 || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        fprintf(stderr, "quendravil_bench: cannot start: %s\n", SDL_GetError());
        return 1;
    }
    const char* xpidText = getenv("QUENDRAVIL_BENCH_XPID");
    serverPid = xpidText != NULL ? (pid_t)atoi(xpidText) : 0;
    int err = quietly([] { return InitGame(&game); });
    if (err != 0 || game.screen == NULL) {
        fprintf(stderr, "quendravil_bench: InitGame failed: %s\n", SDL_GetError());
        return 1;
    }

    std::vector<BenchSize> sizes;
    for (int n = 1; n <= PRESET_COUNT; n++) {
        sizes.push_back(BenchSize{WORLD_RES_WIDTH * n, WORLD_RES_HEIGHT * n});
    }
    sizes.push_back(BenchSize{1920, 1080});
    for (const BenchSize& s : sizes) {
        std::string tag = std::to_string(s.w) + "x" + std::to_string(s.h);
        benchmark::RegisterBenchmark(("floor/" + tag).c_str(), BM_Floor, s)
            ->Unit(benchmark::kMillisecond);
        const std::pair<Scene, const char*> scenes[] = {
            {SCENE_STILL, "/"}, {SCENE_TYPING, "_typing/"}, {SCENE_REPAINT, "_repaint/"}};
        for (const auto& [scene, kind] : scenes) {
            const std::string window = "frame_window" + std::string(kind) + tag;
            const std::string offscreen = "frame_offscreen" + std::string(kind) + tag;
            benchmark::RegisterBenchmark(window.c_str(), BM_FrameWindow, s, scene, window)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(offscreen.c_str(), BM_FrameOffscreen, s, scene, offscreen)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("map_load_largest_fresh", BM_MapLoadFresh)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("map_load_largest", BM_MapLoad, MAP_LOAD_ROOM)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("map_read_largest", BM_MapLoad, MAP_LOAD_READ)
        ->Unit(benchmark::kMillisecond);
    // After every classroom frame: from here on the game plays the map rooms.
    for (const BenchSize& s : {BenchSize{RES_WIDTH, RES_HEIGHT}, BenchSize{1920, 1080}}) {
        const std::string tag = std::to_string(s.w) + "x" + std::to_string(s.h);
        for (const bool window : {true, false}) {
            const std::string key =
                std::string(window ? "frame_window" : "frame_offscreen") + "_repaint/" + tag;
            benchmark::RegisterBenchmark(("scroll_" + key).c_str(), BM_MapFrame, s, SCENE_SCROLL,
                                         window, "scroll_" + key)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const BenchSize& s : {BenchSize{RES_WIDTH, RES_HEIGHT}, BenchSize{1920, 1080}}) {
        const std::string tag = std::to_string(s.w) + "x" + std::to_string(s.h);
        const std::pair<Scene, const char*> scenes[] = {{SCENE_STILL, "/"},
                                                        {SCENE_REPAINT, "_repaint/"}};
        for (const auto& [scene, kind] : scenes) {
            for (const bool window : {true, false}) {
                const std::string key =
                    std::string(window ? "frame_window" : "frame_offscreen") + kind + tag;
                benchmark::RegisterBenchmark(("map_" + key).c_str(), BM_MapFrame, s, scene, window,
                                             "map_" + key)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RegisterBenchmark("instructions/640x480", BM_Instructions, false)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("instructions_repaint/640x480", BM_Instructions, true)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("game_cpu_10s/640x480", BM_GameCpu)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printMapRatios();

    FreeGame(&game);
    SDL_Quit();
    return 0;
}

static void runFrame(GameState* st) {
    updateGame(st);
    drawGame(st);
    endFrame(st);
}

// The longest message of the room fully typed out in the open dialogue box; no gizmos.
static void openDialogue(GameState* st) {
    int longest = 0;
    for (int i = 0; i < MAX_ROOM_MESSAGES; i++) {
        if (st->room.msgs[i].msg.len > st->room.msgs[longest].msg.len) {
            longest = i;
        }
    }
    st->textbox.shouldDraw = SDL_TRUE;
    st->textbox.msgToDraw = longest;
    st->textbox.charsDrawn = st->room.msgs[longest].msg.len;
    SetFlag(&st->statusFlags, STATUS_IS_CUTSCENE);
    ClearFlag(&st->statusFlags, STATUS_DRAW_GIZMOS);
}

// Switches the game to the map's room (once per map: the map is read and InitGame takes it),
// leaving the classroom's frames to the benchmarks registered before.
static bool playMap(const char* path) {
    if (strcmp(game.scene.path, path) == 0) {
        return true;
    }
    if (SetGameMap(&game, path) != 0 || quietly([] { return InitGame(&game); }) != 0) {
        return false;
    }
    return strcmp(GetLiveWorldRoom(&game)->path, path) == 0;
}

// The map room's frame over the classroom's, per scene, target and size, where both ran.
static void printMapRatios(void) {
    const std::pair<const char*, const char*> rooms[] = {
        {"map_", "map room (four tile layers, two over the player) / classroom, same scene"},
        {"scroll_", "scrolling room (camera moving, parallax, animated tiles) / classroom's "
                    "whole repaint"}};
    for (const auto& [prefix, title] : rooms) {
        bool header = false;
        const size_t skip = strlen(prefix);
        for (const auto& [key, ms] : frameMs) {
            if (key.rfind(prefix, 0) != 0) {
                continue;
            }
            auto classroom = frameMs.find(key.substr(skip));
            if (classroom == frameMs.end() || classroom->second <= 0.0) {
                continue;
            }
            if (!header) {
                printf("\n%s:\n", title);
                header = true;
            }
            printf("  %-32s %7.3f ms / %7.3f ms = %.2f\n", classroom->first.c_str(), ms,
                   classroom->second, ms / classroom->second);
        }
    }
}

// The game's console lines (start-up, mode changes) kept out of the benchmark's table.
template <typename Fn> static int quietly(Fn fn) {
    fflush(stdout);
    int saved = dup(1);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    int result = fn();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(devnull);
    return result;
}

static Span measureFloor(int w, int h, benchmark::State* state) {
    size_t windowBytes = (size_t)w * (size_t)h * BYTES_PER_PIXEL;
    std::vector<Uint8> window(windowBytes, 1);
    std::vector<Uint8> world((size_t)(WORLD_RES_WIDTH * WORLD_RES_HEIGHT) * BYTES_PER_PIXEL, 1);
    std::vector<Uint8> overlay((size_t)(RES_WIDTH * RES_HEIGHT) * BYTES_PER_PIXEL, 1);
    int value = 0;
    return measureBatches(*state, [&] {
        value = (value + 1) & 0xFF;
        memset(world.data(), value, world.size());
        memset(overlay.data(), value, overlay.size());
        memset(window.data(), value, window.size());
        memset(window.data(), value ^ 0x55, window.size());
        benchmark::ClobberMemory();
    });
}

static Span timeFrames(benchmark::State& state, Scene scene) {
    for (int i = 0; i < WARMUP_FRAMES; i++) {
        runFrame(&game);
    }
    switch (scene) {
        case SCENE_TYPING:
            return measureBatches(state, [] {
                if (game.textbox.charsDrawn >= game.room.msgs[game.textbox.msgToDraw].msg.len) {
                    game.textbox.charsDrawn = 0;
                }
                runFrame(&game);
            });
        case SCENE_REPAINT:
            return measureBatches(state, [] {
                SetFlag(&game.statusFlags, STATUS_WINDOW_RESIZED);
                runFrame(&game);
            });
        case SCENE_SCROLL:
            return measureBatches(state, [] {
                // Back and forth across the room on a diagonal, 7 pixels a frame, so the camera
                // moves on both axes every frame; the player stays clear of the edges' clamps.
                static int step = 0;
                const int leg = 100;
                const int k = step < leg ? step : 2 * leg - step;
                step = (step + 1) % (2 * leg);
                game.player.pos = Vec2{(float)(200 + 7 * k), (float)(150 + 5 * k)};
                SetFlag(&game.statusFlags, STATUS_WINDOW_RESIZED);
                runFrame(&game);
            });
        default:
            return measureBatches(state, [] { runFrame(&game); });
    }
}

template <typename Fn> static Span measureBatches(benchmark::State& state, Fn step) {
    Span best = {0.0, 0.0, 0.0, 0.0};
    long iterations = 0;
    long inBatch = 0;
    const Clocks first = readClocks();
    Clocks batchStart = first;
    for (auto _ : state) {
        step();
        iterations++;
        inBatch++;
        if (nowNs(CLOCK_MONOTONIC) - batchStart.wall < BATCH_NS) {
            continue;
        }
        Clocks now = readClocks();
        double cpuMs = cpuNsBetween(batchStart, now) / 1e6 / (double)inBatch;
        if (best.cpuMs == 0.0 || cpuMs < best.cpuMs) {
            best.cpuMs = cpuMs;
            best.wallMs = (now.wall - batchStart.wall) / 1e6 / (double)inBatch;
            best.serverMs = (now.server - batchStart.server) / 1e6 / (double)inBatch;
        }
        batchStart = now;
        inBatch = 0;
    }
    const Clocks last = readClocks();
    if (iterations > 0) {
        best.meanCpuMs = cpuNsBetween(first, last) / 1e6 / (double)iterations;
        if (best.cpuMs == 0.0) {
            // Too short for a whole batch: the loop is the one batch.
            best.cpuMs = best.meanCpuMs;
            best.wallMs = (last.wall - first.wall) / 1e6 / (double)iterations;
            best.serverMs = (last.server - first.server) / 1e6 / (double)iterations;
        }
    }
    return best;
}

static void reportFrame(benchmark::State& state, int w, int h, Span span) {
    state.counters["ms_per_frame"] = span.cpuMs;
    state.counters["mean_ms"] = span.meanCpuMs;
    state.counters["wall_ms"] = span.wallMs;
    state.counters["xserver_ms"] = span.serverMs;
    auto it = floorMs.find({w, h});
    if (it != floorMs.end() && it->second > 0.0) {
        state.counters["floor_ms"] = it->second;
        state.counters["frame/floor"] = span.cpuMs / it->second;
    }
}

static Clocks readClocks(void) {
    Clocks c = {nowNs(CLOCK_MONOTONIC), nowNs(CLOCK_PROCESS_CPUTIME_ID),
                serverPid > 0 ? readOnCpuNs(serverPid) : 0.0};
    return c;
}

static double cpuNsBetween(Clocks a, Clocks b) {
    return b.self - a.self + b.server - a.server;
}

static double nowNs(clockid_t clock) {
    timespec t = {};
    clock_gettime(clock, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

// Nanoseconds a process has run on a CPU (the first field of /proc/<pid>/schedstat), or 0.
static double readOnCpuNs(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
    FILE* f = fopen(path.c_str(), "r");
    unsigned long long ns = 0;
    if (f != NULL) {
        if (fscanf(f, "%llu", &ns) != 1) {
            ns = 0;
        }
        fclose(f);
    }
    return (double)ns;
}

static pid_t spawn(const std::vector<std::string>& args, const char* dir, bool quiet) {
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    if (dir != NULL && chdir(dir) != 0) {
        _exit(127);
    }
    if (quiet) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
    }
    std::vector<char*> argv(args.size() + 1, NULL);
    for (size_t i = 0; i < args.size(); i++) {
        argv[i] = const_cast<char*>(args[i].c_str());
    }
    execvp(argv[0], argv.data());
    _exit(127);
}

// The child's exit status, or -1 when it is still running after timeoutMs.
static int waitChild(pid_t pid, int timeoutMs) {
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (r < 0) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// User plus system clock ticks of a process (fields 14 and 15 of /proc/<pid>/stat), or -1.
static long readCpuTicks(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = fopen(path.c_str(), "r");
    if (f == NULL) {
        return -1;
    }
    char buf[1024] = {};
    size_t n = fread(buf, 1, sizeof(buf) - 1, f);
    fclose(f);
    buf[n] = '\0';
    // The command name in parentheses may hold spaces; the fields are counted after it.
    const char* p = strrchr(buf, ')');
    if (p == NULL) {
        return -1;
    }
    char state = '\0';
    long utime = 0;
    long stime = 0;
    // Fields 3 (state) to 15 (stime); 4 to 13 are skipped.
    if (sscanf(p + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &state, &utime,
               &stime) != 3 ||
        state == 'Z') {
        return -1;
    }
    return utime + stime;
}

// The child that callgrind runs: the demo frame in a 640 x 480 window, counted over frames, each
// copied whole with repaint.
static int callgrindChild(int frames, bool repaint) {
    if (frames <= 0 || chdir(QUENDRAVIL_SOURCE_DIR) != 0 ||
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        return 1;
    }
    static GameState st = {};
    if (InitGame(&st) != 0 || st.screen == NULL) {
        return 1;
    }
    openDialogue(&st);
    for (int i = 0; i < WARMUP_FRAMES; i++) {
        runFrame(&st);
    }
    benchRunFrames(&st, frames, repaint);
    FreeGame(&st);
    SDL_Quit();
    return 0;
}

// LoadMapRoom of the largest map into *room, then the room's first frame
// onto world, with the player (sheet sprite) at the map's start: both timed in CPU time. 0, or 1
// with why.
static int loadTimes(WorldRoom* room, SDL_Surface* world, SDL_Surface* sprite, LoadTimes* out,
                     std::string* why) {
    struct rusage before = {};
    struct rusage after = {};
    getrusage(RUSAGE_SELF, &before);
    const double t0 = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    MapReport report;
    if (LoadMapRoom(LARGEST_MAP, room, &report) != 0) {
        *why = report.lines.empty() ? std::string("the map did not load") : report.lines[0];
        return 1;
    }
    const double t1 = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    struct rusage loaded = {};
    getrusage(RUSAGE_SELF, &loaded);
    Player player = {};
    player.lwSprite = sprite;
    Vec2 start = {0.0f, 0.0f};
    Uint32 facing = PLAYER_FACE_DOWN;
    RoomStart(room, &start, &facing);
    PlacePlayer(&player, start, facing);
    const Camera camera =
        PlaceCamera(room->room.size, player.bbox, WORLD_RES_WIDTH, WORLD_RES_HEIGHT);
    // The frame as the game draws a room: the pictures under, the player, the pictures over.
    int failed = OpenRoomView(room->room.size, camera, world);
    failed |= DrawRoomPictures(&room->pictures, 0, camera, 0, world);
    failed |= DrawPlayerInView(&player, world, 0, camera.x, camera.y);
    failed |= DrawRoomPictures(&room->pictures, 1, camera, 0, world);
    CloseRoomView(world);
    const double t2 = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    getrusage(RUSAGE_SELF, &after);
    out->loadMs = (t1 - t0) / 1e6;
    out->frameMs = (t2 - t1) / 1e6;
    out->loadFaults = loaded.ru_minflt - before.ru_minflt + loaded.ru_majflt - before.ru_majflt;
    out->frameFaults = after.ru_minflt - loaded.ru_minflt + after.ru_majflt - loaded.ru_majflt;
    if (failed != 0) {
        *why = std::string("the first frame failed: ") + SDL_GetError();
        return 1;
    }
    return 0;
}

// A fresh process's one load and first frame, written to outPath as "load_ms frame_ms
// load_faults frame_faults".
static int freshLoadChild(const char* outPath) {
    if (chdir(QUENDRAVIL_SOURCE_DIR) != 0) {
        return 1;
    }
    static WorldRoom room = {};
    SDL_Surface* world = CreateMapSurface(WORLD_RES_WIDTH, WORLD_RES_HEIGHT, 0);
    SDL_Surface* sprite = DecodeMapPicture(PicturePath(PICTURE_SPRITES_LW));
    LoadTimes t = {0.0, 0.0, 0, 0};
    std::string why;
    const int failed =
        world == NULL || sprite == NULL || loadTimes(&room, world, sprite, &t, &why) != 0;
    FreeMapRoom(&room.room, &room.pictures);
    SDL_FreeSurface(world);
    SDL_FreeSurface(sprite);
    FILE* f = failed ? NULL : fopen(outPath, "w");
    if (f == NULL) {
        fprintf(stderr, "quendravil_bench: %s\n", why.c_str());
        return 1;
    }
    fprintf(f, "%.4f %.4f %ld %ld\n", t.loadMs, t.frameMs, t.loadFaults, t.frameFaults);
    fclose(f);
    return 0;
}
