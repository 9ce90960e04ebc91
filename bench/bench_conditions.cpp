// The cost of a room's `if` conditions under callgrind: 32 conditions evaluated once per frame,
// as the frame's start will evaluate a room's, with their names never set, set among a few
// values, and set in a store of 1,024 names (the hash table at its fullest). Without arguments
// it runs itself under valgrind once per scene and prints the instructions per frame; with
// "--frames SCENE N" it runs the scene's N frames, which callgrind counts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "condition.h"

enum {
    CONDITIONS = 32,      // a room's conditions
    WARMUP_FRAMES = 10,   // frames before counting
    COUNTED_FRAMES = 300, // frames counted
    SCENE_UNSET = 0,      // no name is set: every probe meets a free slot or a stranger
    SCENE_SET = 1,        // the 32 names set among 64 values
    SCENE_FULL = 2,       // the 32 names set among 1,024 values
    SCENE_COUNT = 3,
};

static const char* const sceneNames[SCENE_COUNT] = {"never set", "set, 64 names",
                                                    "set, 1024 names"};

static ValueStore store;
static Condition conditions[CONDITIONS];
static int shown[CONDITIONS];

static void prepare(int scene);
static int countScene(const char* self, int scene, double* perFrame);

// The frames that callgrind counts: the tool collects only inside this function.
extern "C" __attribute__((noinline)) void conditionsRunFrames(int frames) {
    for (int f = 0; f < frames; f++) {
        for (int i = 0; i < CONDITIONS; i++) {
            shown[i] = EvaluateCondition(&conditions[i], &store) == CONDITION_TRUE;
        }
    }
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--frames") == 0) {
        const int scene = atoi(argv[2]);
        if (scene < 0 || scene >= SCENE_COUNT) {
            return 1;
        }
        prepare(scene);
        conditionsRunFrames(WARMUP_FRAMES);
        conditionsRunFrames(atoi(argv[3]));
        int holding = 0;
        for (int i = 0; i < CONDITIONS; i++) {
            holding += shown[i];
        }
        return holding > CONDITIONS ? 1 : 0;
    }
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        fprintf(stderr, "quendravil_bench_conditions: cannot find this executable\n");
        return 1;
    }
    printf("Instructions per frame under callgrind of %d `if` conditions, %d frames each:\n",
           (int)CONDITIONS, (int)COUNTED_FRAMES);
    for (int scene = 0; scene < SCENE_COUNT; scene++) {
        double perFrame = 0.0;
        if (countScene(self, scene, &perFrame) != 0) {
            return 1;
        }
        printf("  %-16s %8.0f   %5.1f a condition\n", sceneNames[scene], perFrame,
               perFrame / (double)CONDITIONS);
    }
    return 0;
}

// Conditions of every form on names like a map's ("quest.step.07"); the values that a scene
// sets make some true and some false.
static void prepare(int scene) {
    ClearValues(&store);
    const int others = scene == SCENE_FULL  ? (int)VALUE_MAX_NAMES - (int)CONDITIONS
                       : scene == SCENE_SET ? CONDITIONS
                                            : 0;
    for (int i = 0; i < others; i++) {
        const std::string name = "room" + std::to_string(i % 32) + ".object." + std::to_string(i);
        SetValueInteger(&store, name.data(), name.size(), i, NULL, 0);
    }
    static const char* const forms[4] = {"%s", "!%s", "%s >= 2", "%s != 0"};
    for (int i = 0; i < CONDITIONS; i++) {
        char name[32] = {};
        char text[64] = {};
        snprintf(name, sizeof name, "quest.step.%02d", i);
        snprintf(text, sizeof text, forms[i % 4], name);
        char why[CONDITION_REASON_CAPACITY] = {};
        if (ParseCondition(text, strlen(text), &conditions[i], why, sizeof why) != 0) {
            fprintf(stderr, "quendravil_bench_conditions: %s\n", why);
            exit(1);
        }
        if (scene != SCENE_UNSET) {
            SetValueInteger(&store, name, strlen(name), i % 3, NULL, 0);
        }
    }
}

// Runs this executable's scene under callgrind, collecting inside conditionsRunFrames only, and
// reads the instructions of the counted frames from the totals (the warm-up's subtracted).
static int countScene(const char* self, int scene, double* perFrame) {
    unsigned long long totals[2] = {};
    const int frames[2] = {COUNTED_FRAMES, 0};
    for (int run = 0; run < 2; run++) {
        const std::string out = "/tmp/quendravil-callgrind-conditions." + std::to_string(getpid()) +
                                "." + std::to_string(run);
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string outArg = "--callgrind-out-file=" + out;
            const std::string sceneArg = std::to_string(scene);
            const std::string framesArg = std::to_string(frames[run]);
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDERR_FILENO);
            }
            execlp("valgrind", "valgrind", "--tool=callgrind", outArg.c_str(),
                   "--toggle-collect=conditionsRunFrames", self, "--frames", sceneArg.c_str(),
                   framesArg.c_str(), (char*)NULL);
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            fprintf(stderr, "quendravil_bench_conditions: valgrind --tool=callgrind failed\n");
            unlink(out.c_str());
            return 1;
        }
        FILE* f = fopen(out.c_str(), "r");
        char line[512] = {};
        while (f != NULL && fgets(line, sizeof(line), f) != NULL) {
            if (strncmp(line, "totals:", 7) == 0) {
                totals[run] = strtoull(line + 7, NULL, 10);
            }
        }
        if (f != NULL) {
            fclose(f);
        }
        unlink(out.c_str());
    }
    if (totals[0] <= totals[1]) {
        fprintf(stderr, "quendravil_bench_conditions: callgrind wrote no totals\n");
        return 1;
    }
    *perFrame = (double)(totals[0] - totals[1]) / (double)COUNTED_FRAMES;
    return 0;
}
