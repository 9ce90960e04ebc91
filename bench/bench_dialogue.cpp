// The dialogue's frames under callgrind: instructions per frame of the classroom with a choice
// open (still, with the cursor moving, and while its question types) against the frame with a
// message typing, the figure the choice box is held to (at most 1.3 times the typing frame).
// Without arguments it runs itself under valgrind once per scene and prints the table; with
// "--frames SCENE N" it plays the scene's N frames, which callgrind counts. The choice and the
// name tag are drawn where the frame draws the dialogue box, through a link-time seam.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bitflag.h"
#include "choice.h"
#include "game.h"
#include "input.h"
#include "nametag.h"
#include "statusflag.h"

enum {
    WARMUP_FRAMES = 10,    // frames before counting: the scaling worked out, the caches warm
    COUNTED_FRAMES = 300,  // frames counted; ten cycles of the typing of the longest message
    SCENE_TYPING = 0,      // the box types the room's longest message, again when it is done
    SCENE_TYPING_TAG = 1,  // the same with a speaker's tag of 24 characters
    SCENE_CHOICE = 2,      // the question whole, four options (one of 20 characters), no key
    SCENE_CHOICE_MOVE = 3, // the same with the cursor moving every frame
    SCENE_ASKING = 4,      // the choice's question types, again when it is done
    SCENE_COUNT = 5,
};

static const char* const sceneNames[SCENE_COUNT] = {"typing", "typing_tag", "choice", "choice_move",
                                                    "asking"};

static Choice choice = {};
static bool tagOn = false;
static constexpr String tagName = {"Professor Ottoline Quill", 24};
static constexpr String options[4] = {
    {"Left", 4}, {"Right", 5}, {"Stay where you are now", 20}, {"Ask again", 9}};

static void runFrame(GameState* st);
static void openChoice(GameState* st, String question);
static int countScene(const char* self, int scene, double* perFrame);

// The frame's dialogue box, then what the scene adds over it.
extern "C" int __real__Z11DrawTextboxP7TextboxP11RoomMessage8SDL_boolP5FontsP11SDL_Surface(
    Textbox* tb, RoomMessage* msgs, SDL_bool isDW, Fonts* fnt, SDL_Surface* screen);
extern "C" int __wrap__Z11DrawTextboxP7TextboxP11RoomMessage8SDL_boolP5FontsP11SDL_Surface(
    Textbox* tb, RoomMessage* msgs, SDL_bool isDW, Fonts* fnt, SDL_Surface* screen) {
    int err = __real__Z11DrawTextboxP7TextboxP11RoomMessage8SDL_boolP5FontsP11SDL_Surface(
        tb, msgs, isDW, fnt, screen);
    if (tagOn && tb->shouldDraw) {
        err = DrawNameTag(tagName, tb->graphic, isDW, fnt, screen);
    }
    if (choice.stage == CHOICE_ASKING || choice.stage == CHOICE_OPTIONS) {
        err = DrawChoice(&choice, tb->graphic, isDW, fnt, screen);
    }
    return err;
}

// The frames that callgrind counts: the tool collects only inside this function.
extern "C" __attribute__((noinline)) void dialogueRunFrames(GameState* st, int scene, int frames,
                                                            String longest) {
    for (int i = 0; i < frames; i++) {
        Uint32 pad = 0;
        switch (scene) {
            case SCENE_TYPING:
            case SCENE_TYPING_TAG:
                if (st->textbox.charsDrawn >= longest.len) {
                    st->textbox.charsDrawn = 0;
                }
                break;
            case SCENE_CHOICE_MOVE:
                // Down to the last option and up to the first, a step every frame.
                pad = (i / 3) % 2 == 0 ? VKEY_DOWN : VKEY_UP;
                break;
            case SCENE_ASKING:
                if (choice.stage == CHOICE_OPTIONS) {
                    openChoice(st, longest);
                }
                break;
            default:
                break;
        }
        UpdateChoice(&choice, pad, &st->statusFlags);
        runFrame(st);
    }
}

int main(int argc, char** argv) {
    if (argc == 4 && strcmp(argv[1], "--frames") == 0) {
        const int scene = atoi(argv[2]);
        const int frames = atoi(argv[3]);
        if (getenv("SDL_VIDEODRIVER") == NULL) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        static GameState game = {};
        // A 32-bit window first, as the game's own display would give: the game then asks for
        // the depth already in force, and its renderer draws every blit.
        if (chdir(QUENDRAVIL_SOURCE_DIR) != 0 || SDL_Init(SDL_INIT_VIDEO) != 0 ||
            SDL_SetVideoMode(640, 480, 32, 0) == NULL || InitGame(&game) != 0 || scene < 0 ||
            scene >= SCENE_COUNT || game.screen->format->BitsPerPixel != 32) {
            fprintf(stderr, "quendravil_bench_dialogue: cannot start: %s\n", SDL_GetError());
            return 1;
        }
        int longest = 0;
        for (int i = 0; i < MAX_ROOM_MESSAGES; i++) {
            if (game.room.msgs[i].msg.len > game.room.msgs[longest].msg.len) {
                longest = i;
            }
        }
        const String text = game.room.msgs[longest].msg;
        InitChoice(&choice);
        if (scene == SCENE_TYPING || scene == SCENE_TYPING_TAG) {
            game.textbox.shouldDraw = SDL_TRUE;
            game.textbox.msgToDraw = longest;
            game.textbox.charsDrawn = 0;
            SetFlag(&game.statusFlags, STATUS_IS_CUTSCENE);
            tagOn = scene == SCENE_TYPING_TAG;
        } else {
            openChoice(&game, text);
            if (scene != SCENE_ASKING) {
                UpdateChoice(&choice, VKEY_CANCEL, &game.statusFlags);
            }
        }
        dialogueRunFrames(&game, scene, WARMUP_FRAMES, text);
        dialogueRunFrames(&game, scene, frames, text);
        FreeGame(&game);
        SDL_Quit();
        return 0;
    }

    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        fprintf(stderr, "quendravil_bench_dialogue: cannot find this executable\n");
        return 1;
    }
    double perFrame[SCENE_COUNT] = {};
    printf("Instructions per frame under callgrind, %d frames of the classroom each:\n",
           (int)COUNTED_FRAMES);
    for (int scene = 0; scene < SCENE_COUNT; scene++) {
        if (countScene(self, scene, &perFrame[scene]) != 0) {
            return 1;
        }
        printf("  %-12s %12.0f", sceneNames[scene], perFrame[scene]);
        if (scene != SCENE_TYPING) {
            printf("   %.3f x typing", perFrame[scene] / perFrame[SCENE_TYPING]);
        }
        printf("\n");
    }
    return 0;
}

static void runFrame(GameState* st) {
    updateGame(st);
    drawGame(st);
    endFrame(st);
}

static void openChoice(GameState* st, String question) {
    if (OpenChoice(&choice, question, options, 4, 3, &st->statusFlags, NULL, 0) != 0) {
        fprintf(stderr, "quendravil_bench_dialogue: the choice was refused\n");
        exit(1);
    }
}

// Runs this executable's scene under callgrind, collecting inside dialogueRunFrames only, and
// reads the instructions of the counted frames from the totals (the warm-up's subtracted).
static int countScene(const char* self, int scene, double* perFrame) {
    unsigned long long totals[2] = {};
    const int frames[2] = {COUNTED_FRAMES, 0};
    for (int run = 0; run < 2; run++) {
        const std::string out = "/tmp/quendravil-callgrind-dialogue." + std::to_string(getpid()) +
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
                   "--toggle-collect=dialogueRunFrames", self, "--frames", sceneArg.c_str(),
                   framesArg.c_str(), (char*)NULL);
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            fprintf(stderr, "quendravil_bench_dialogue: valgrind --tool=callgrind failed\n");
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
        fprintf(stderr, "quendravil_bench_dialogue: callgrind wrote no totals\n");
        return 1;
    }
    *perFrame = (double)(totals[0] - totals[1]) / (double)COUNTED_FRAMES;
    return 0;
}
