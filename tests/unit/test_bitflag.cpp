// The four flag-word operations.
#include <gtest/gtest.h>

#include "bitflag.h"
#include "statusflag.h"

namespace {

// Each row pairs a start word and a mask with the word expected after setting, clearing and
// toggling, plus the expected check result. The parameterised test reloads the start word before
// each operation, so no result depends on the one before.
struct FlagCase {
    Uint32 word;
    Uint32 val;
    Uint32 set;
    Uint32 cleared;
    Uint32 toggled;
    SDL_bool check;
};

class FlagOps : public testing::TestWithParam<FlagCase> {};

TEST_P(FlagOps, ChangeOnlyTheMaskedBits) {
    const FlagCase& c = GetParam();
    Uint32 w = c.word;
    SetFlag(&w, c.val);
    EXPECT_EQ(w, c.set);
    w = c.word;
    ClearFlag(&w, c.val);
    EXPECT_EQ(w, c.cleared);
    w = c.word;
    ToggleFlag(&w, c.val);
    EXPECT_EQ(w, c.toggled);
    ToggleFlag(&w, c.val);
    EXPECT_EQ(w, c.word) << "toggling twice restores the word";
    EXPECT_EQ(CheckFlag(c.word, c.val), c.check);
}

// One shared bit is enough for the check: 5 and 6 have only bit 4 in common. A zero mask changes
// nothing and checks false.
INSTANTIATE_TEST_SUITE_P(Cases, FlagOps,
                         testing::Values(FlagCase{5, 0, 5, 5, 5, SDL_FALSE},
                                         FlagCase{5, 4, 5, 1, 1, SDL_TRUE},
                                         FlagCase{5, 6, 7, 1, 3, SDL_TRUE},
                                         FlagCase{5, 2, 7, 5, 7, SDL_FALSE},
                                         FlagCase{0xFFFFFFFFu, 0x80000001u, 0xFFFFFFFFu,
                                                  0x7FFFFFFEu, 0x7FFFFFFEu, SDL_TRUE},
                                         FlagCase{0, 0x180, 0x180, 0, 0x180, SDL_FALSE}));

// The masked top bit by itself is 0x80000000, so the result must be reduced to 1.
TEST(FlagOps, CheckReturnsExactlyOne) {
    EXPECT_EQ((int)CheckFlag(0x80000000u, 0x80000000u), 1);
    EXPECT_EQ((int)CheckFlag(STATUS_IS_CUTSCENE | STATUS_QUIT, STATUS_IS_CUTSCENE), 1);
}

} // namespace
