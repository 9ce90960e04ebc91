// A hundred F6 reloads in a row: every reload releases what the one before it loaded, so the
// resident memory after reload 100 equals that after reload 10. Run under valgrind or the leak
// sanitizer, it also shows that nothing is lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "game.h"
#include "support.h"

namespace {

constexpr long RSS_SLACK_KB = 256;

TEST(Reload, HundredReloadsKeepTheMemoryFlat) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    std::unique_ptr<GameState> st(new GameState());
    ConsoleCapture console;
    ASSERT_EQ(InitGame(st.get()), 0);
    long after10 = 0;
    long after100 = 0;
    for (int reload = 1; reload <= 100; reload++) {
        PushKey(SDLK_F6, true);
        RunFrame(st.get());
        ASSERT_NE(st->vScreen240, nullptr);
        ASSERT_NE(st->player.lwSprite, nullptr);
        if (reload == 10) {
            after10 = ResidentKb();
        } else if (reload == 100) {
            after100 = ResidentKb();
        }
    }
    console.Release();
    FreeGame(st.get());
    SDL_Quit();
    printf("reload: resident %ld kB after reload 10, %ld kB after reload 100\n", after10, after100);
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed memory in quarantine, so only its leak report counts.
    (void)RSS_SLACK_KB;
#else
    EXPECT_LE(after100 - after10, RSS_SLACK_KB);
    EXPECT_GE(after100 - after10, -RSS_SLACK_KB);
#endif
}

} // namespace
