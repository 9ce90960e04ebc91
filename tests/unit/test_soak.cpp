// A long headless run with seeded random input: every bound key, every developer key, window
// resizes and reloads, with the game's invariants checked after every frame and the resident
// memory compared between warm-up and the end. The run is cut into shards of their own seeds, which
// ctest runs side by side, half of them at each of two display depths; QUENDRAVIL_SOAK_FRAMES and
// QUENDRAVIL_SOAK_SEED override the length of the whole run and the first shard's seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "bitflag.h"
#include "game.h"
#include "statusflag.h"
#include "support.h"

namespace {

constexpr long WARM_UP_FRAME = 10000;
// Four shards, a test each, keep two cores busy beside the rest of a test run; each has the warm-up
// and then more than as many frames again to show a leak. The build gives the count to both.
constexpr int SHARDS = QUENDRAVIL_SOAK_SHARDS;
constexpr long TOTAL_FRAMES = 100000;
constexpr long FIRST_SEED = 20261216;
constexpr long RSS_SLACK_KB = 1024;
constexpr Uint32 KNOWN_STATUS_BITS = 0x1FD;
// The dummy display's own depth is 8 bits, with a palette, where SDL draws every picture; most
// players' displays are 32-bit, where the game's renderer draws them. Odd shards play on such a
// display, so that random windows and input reach both.
constexpr int TRUE_COLOUR_BPP = 32;
constexpr int DUMMY_BPP = 8;

long EnvOr(const char* name, long fallback) {
    const char* v = getenv(name);
    return v != nullptr ? strtol(v, nullptr, 10) : fallback;
}

// Presses and releases keys at random, keeping track of what is down so every press is
// eventually released, and Escape is never held long enough to quit.
class InputMonkey {
  public:
    explicit InputMonkey(unsigned seed) : rng(seed) {}

    void Step(void) {
        if (escapeFrames > 0 && --escapeFrames == 0) {
            PushKey(SDLK_ESCAPE, false);
        }
        int events = (int)(rng() % 3);
        for (int i = 0; i < events; i++) {
            OneEvent();
        }
    }

  private:
    void OneEvent(void) {
        static const SDLKey bound[] = {
            SDLK_UP,     SDLK_DOWN,   SDLK_LEFT,  SDLK_RIGHT,    SDLK_z,      SDLK_x,    SDLK_c,
            SDLK_RETURN, SDLK_RSHIFT, SDLK_RCTRL, SDLK_KP_ENTER, SDLK_LSHIFT, SDLK_LCTRL};
        static const SDLKey toggles[] = {SDLK_f, SDLK_g, SDLK_v, SDLK_LEFTBRACKET, SDLK_p};
        unsigned roll = rng() % 1000;
        if (roll < 700) {
            int k = (int)(rng() % 13);
            PushKey(bound[k], !down[k]);
            down[k] = !down[k];
        } else if (roll < 900) {
            PushKey(toggles[rng() % 5], true);
        } else if (roll < 930) {
            // Mostly small windows, so that the run stays quick; the large presets now and then.
            int n = rng() % 8 == 0 ? 5 + (int)(rng() % 5) : 1 + (int)(rng() % 4);
            PushKey((SDLKey)(SDLK_0 + n), true);
        } else if (roll < 960) {
            PushResize(100 + (int)(rng() % 1100), 80 + (int)(rng() % 800));
        } else if (roll < 975) {
            PushKey(SDLK_F4, true);
        } else if (roll < 985) {
            PushKey(SDLK_F6, true);
        } else if (escapeFrames == 0) {
            PushKey(SDLK_ESCAPE, true);
            escapeFrames = 1 + (int)(rng() % 25);
        }
    }

    std::mt19937 rng;
    bool down[13] = {};
    int escapeFrames = 0;
};

// The walled floor of the demo room: inside the four borders.
bool InsideTheRoom(const Rect& b) {
    return b.x >= 38.0f && b.x + b.w <= 286.0f && b.y >= 22.0f && b.y + b.h <= 218.0f;
}

bool NearASlope(const Room& room, const Rect& b) {
    for (int i = 0; i < room.slopesLen; i++) {
        Rect reach = {room.slopes[i].pos.x - 8.0f, room.slopes[i].pos.y - 8.0f, 36.0f, 36.0f};
        if (RectCheckCollisions(b, reach)) {
            return true;
        }
    }
    return false;
}

class Soak : public testing::TestWithParam<int> {};

TEST_P(Soak, RandomInputKeepsTheInvariantsAndTheMemoryFlat) {
    const int shard = GetParam();
    const long total = EnvOr("QUENDRAVIL_SOAK_FRAMES", TOTAL_FRAMES);
    const unsigned firstSeed = (unsigned)EnvOr("QUENDRAVIL_SOAK_SEED", FIRST_SEED);
    // The shards share the frames out whole, the first ones taking what is left over.
    const long frames = total / SHARDS + (shard < total % SHARDS ? 1 : 0);
    const unsigned seed = firstSeed + (unsigned)shard;
    const bool trueColour = shard % 2 == 1;
    printf("soak: shard %d of %d, %ld frames, seed %u, %s display; replay it alone with "
           "SDL_VIDEODRIVER=dummy QUENDRAVIL_SOAK_SEED=%u QUENDRAVIL_SOAK_FRAMES=%ld test_soak "
           "--gtest_filter='*/%d'\n",
           shard, SHARDS, frames, seed, trueColour ? "32-bit" : "8-bit", firstSeed, total, shard);
    fflush(stdout);

    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    if (trueColour) {
        // The game asks for the display's depth, which SDL takes from the mode set before.
        ASSERT_NE(SDL_SetVideoMode(RES_WIDTH, RES_HEIGHT, TRUE_COLOUR_BPP, 0), nullptr);
    }
    std::unique_ptr<GameState> st(new GameState());
    ConsoleCapture console;
    ASSERT_EQ(InitGame(st.get()), 0);
    ASSERT_EQ(st->screen->format->BitsPerPixel, trueColour ? TRUE_COLOUR_BPP : DUMMY_BPP)
        << "the shard's display depth, which decides who draws";

    InputMonkey monkey(seed);
    // Walls are only promised to hold for a player that has neither walked through them with
    // no-clip nor been slid by a slope since the last reload.
    bool wallsPromised = true;
    long rssWarm = 0;
    std::string failure;
    for (long frame = 1; frame <= frames && failure.empty(); frame++) {
        monkey.Step();
        if (st->player.noclip) {
            wallsPromised = false;
        }
        RunFrame(st.get());
        if (st->player.noclip) {
            wallsPromised = false;
        }
        if (NearASlope(st->room, st->player.bbox)) {
            wallsPromised = false;
        }
        // A reload puts the player back at its start, away from walls.
        if (st->player.pos.x == 260.0f && st->player.pos.y == 110.0f && !st->player.noclip) {
            wallsPromised = true;
        }

        const std::string where =
            "frame " + std::to_string(frame) + ", seed " + std::to_string(seed) + ": ";
        if ((st->statusFlags & ~KNOWN_STATUS_BITS) != 0) {
            failure = where + "unknown status bits " + std::to_string(st->statusFlags);
        } else if ((st->textbox.shouldDraw == SDL_TRUE) !=
                   (CheckFlag(st->statusFlags, STATUS_IS_CUTSCENE) == SDL_TRUE)) {
            failure = where + "the box is open exactly while the cutscene flag is set";
        } else if (CheckFlag(st->statusFlags, STATUS_QUIT)) {
            failure = where + "the game quit";
        } else if (st->screen == nullptr) {
            failure = where + "no window";
        } else if (wallsPromised) {
            for (int i = 0; i < st->room.wallsLen; i++) {
                if (RectCheckCollisions(st->player.bbox, st->room.walls[i])) {
                    failure = where + "the player's box is inside wall " + std::to_string(i);
                }
            }
            if (failure.empty() && !InsideTheRoom(st->player.bbox)) {
                failure = where + "the player left the room";
            }
        }
        if (frame == WARM_UP_FRAME) {
            rssWarm = ResidentKb();
        }
    }
    long rssEnd = ResidentKb();
    console.Release();
    FreeGame(st.get());
    SDL_Quit();

    ASSERT_EQ(failure, "");
    if (frames >= WARM_UP_FRAME) {
        printf("soak: resident %ld kB at frame %ld, %ld kB at the end\n", rssWarm, WARM_UP_FRAME,
               rssEnd);
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer keeps freed memory in quarantine; there its reports count, and
        // the plain build checks the memory.
#else
        EXPECT_LE(rssEnd - rssWarm, RSS_SLACK_KB) << "seed " << seed;
#endif
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, testing::Range(0, SHARDS));

} // namespace
