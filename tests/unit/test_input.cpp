// Default bindings, the folding of the three accept, cancel and menu bindings, and what key
// events do to the pad.
#include <gtest/gtest.h>

#include <string>

#include "input.h"

namespace {

// The two arrays are matched by position only. A new binding has to go into the same place in
// both, and the loop's bound of 13 has to grow with them.
TEST(KeyBindings, Defaults) {
    KeyBinds k = GetDefaultKeyBinds();
    const Uint16 got[] = {k.up,      k.down,    k.left,  k.right,   k.accept,  k.cancel, k.menu,
                          k.acceptA, k.cancelA, k.menuA, k.acceptB, k.cancelB, k.menuB};
    const Uint16 want[] = {273, 274, 276, 275, 122, 120, 99, 13, 303, 305, 271, 304, 306};
    for (int i = 0; i < 13; i++) {
        EXPECT_EQ(got[i], want[i]) << "binding " << i;
    }
}

// The pad's bits are fixed when the game is compiled: a held bit is its pressed bit shifted left
// by 13, and the thirteen pressed bits are the word's lowest.
static_assert((Uint32)VKEY_DOWN_HELD == 8192u);
// 33554432 is bit 25, so the pressed bit of menuB is bit 12, the highest of the thirteen.
static_assert((Uint32)VKEY_MENU_B_HELD == 33554432u);
static_assert(((Uint32)VKEY_LEFT << 13) == (Uint32)VKEY_LEFT_HELD);
static_assert((Uint32)VKEY_PRESSED_MASK == 0x1FFFu);

// The query is a plain number here, so that values which are no single button, such as 0 and 5,
// can be passed as well.
struct QueryCase {
    Uint32 pad;
    Uint32 query;
    SDL_bool expected;
    const char* warning; // expected stdout, "" for none
};

class CheckVInputQuery : public testing::TestWithParam<QueryCase> {};

// The output is compared even when no warning is expected, so a supported query must also stay
// silent.
TEST_P(CheckVInputQuery, FoldsAlternativesAndWarnsOnOthers) {
    const QueryCase& c = GetParam();
    testing::internal::CaptureStdout();
    SDL_bool got = CheckVInput(c.pad, (InputButton)c.query);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(out, c.warning);
}

// A supported query is true if any of its three bindings is set, with pressed and held kept apart.
// An unsupported one warns but is still answered by the bits it shares with the pad: 5 overlaps
// VKEY_UP and gives true, while 0 overlaps nothing even in a full pad. The pad with every bit but
// VKEY_LEFT_HELD shows that no other bit can answer for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckVInputQuery,
    testing::Values(QueryCase{VKEY_ACCEPT_B, VKEY_ACCEPT, SDL_TRUE, ""},
                    QueryCase{VKEY_ACCEPT_B, VKEY_ACCEPT_HELD, SDL_FALSE, ""},
                    QueryCase{VKEY_CANCEL_A_HELD, VKEY_CANCEL_HELD, SDL_TRUE, ""},
                    QueryCase{VKEY_CANCEL_A_HELD, VKEY_CANCEL, SDL_FALSE, ""},
                    QueryCase{VKEY_MENU_A_HELD, VKEY_MENU_HELD, SDL_TRUE, ""},
                    QueryCase{VKEY_MENU_B, VKEY_MENU, SDL_TRUE, ""},
                    QueryCase{VKEY_ACCEPT_A, VKEY_ACCEPT_A, SDL_TRUE,
                              "WARNING: CheckVInput: Passed unsupported input type 128\n"},
                    QueryCase{0, VKEY_ACCEPT_A, SDL_FALSE,
                              "WARNING: CheckVInput: Passed unsupported input type 128\n"},
                    QueryCase{0xFFFFFFFFu, 0, SDL_FALSE,
                              "WARNING: CheckVInput: Passed unsupported input type 0\n"},
                    QueryCase{VKEY_UP, 5, SDL_TRUE,
                              "WARNING: CheckVInput: Passed unsupported input type 5\n"},
                    QueryCase{VKEY_LEFT, VKEY_LEFT_HELD, SDL_FALSE, ""},
                    QueryCase{0xFFFFFFFFu & ~(Uint32)VKEY_LEFT_HELD, VKEY_LEFT_HELD, SDL_FALSE, ""},
                    QueryCase{VKEY_LEFT_HELD, VKEY_LEFT_HELD, SDL_TRUE, ""}));

// Unpressing clears exactly the bit it is given and does not fold the bindings; only the query
// does. Cancel therefore still reads as held through the bit of cancelA.
TEST(VirtualPad, PressAndUnpressTouchOneBit) {
    Uint32 pad = VKEY_CANCEL_HELD | VKEY_CANCEL_A_HELD;
    UnpressVInput(&pad, VKEY_CANCEL_HELD);
    EXPECT_EQ(CheckVInput(pad, VKEY_CANCEL_HELD), SDL_TRUE) << "right Shift still held";
    PressVInput(&pad, VKEY_UP);
    EXPECT_EQ(pad, (Uint32)(VKEY_CANCEL_A_HELD | VKEY_UP));
}

// Both pads are whole words, so a bit changed by mistake fails the case as surely as a missing
// one.
struct KeyEventCase {
    const char* what;
    Uint8 type;
    SDLKey key;
    Uint32 before;
    Uint32 after;
};

class KeyToPad : public testing::TestWithParam<KeyEventCase> {};

// A key-down sets the pressed and the held bit of each binding that matches, and a key-up clears
// the held bits alone. Any other key or event type leaves the pad as it was.
TEST_P(KeyToPad, SetsAndClearsTheBitsOfEveryMatchingBinding) {
    const KeyEventCase& c = GetParam();
    KeyBinds keys = GetDefaultKeyBinds();
    // X is bound twice here: as cancel (its default) and as menuA.
    keys.menuA = SDLK_x;
    SDL_Event e = {};
    e.type = c.type;
    e.key.type = c.type;
    // The key is filled in for the mouse event too, so that case passes only if the event type is
    // checked: otherwise Left would add its pressed bit, 8, to the 65536.
    e.key.keysym.sym = c.key;
    Uint32 pad = c.before;
    MapKeyToVPad(&pad, &keys, &e);
    EXPECT_EQ(pad, c.after) << c.what;
}

// 8 + 65536: left pressed and held; 2048 + 16777216 + 32 + 262144 the cancel bits; 512 +
// 4194304 menuA's.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyToPad,
    testing::Values(
        KeyEventCase{"left down", SDL_KEYDOWN, SDLK_LEFT, 0, 8u + 65536u},
        KeyEventCase{"left up keeps the pressed bit", SDL_KEYUP, SDLK_LEFT, 8u + 65536u, 8u},
        KeyEventCase{"left shift is cancel's B binding", SDL_KEYDOWN, SDLK_LSHIFT, 0,
                     2048u + 16777216u},
        KeyEventCase{"X down sets cancel and menuA", SDL_KEYDOWN, SDLK_x, 0,
                     32u + 262144u + 512u + 4194304u},
        KeyEventCase{"X up clears both held bits alone", SDL_KEYUP, SDLK_x,
                     32u + 262144u + 512u + 4194304u + 65536u, 32u + 512u + 65536u},
        KeyEventCase{"an unbound key", SDL_KEYDOWN, SDLK_q, 65536u, 65536u},
        KeyEventCase{"not a key event", SDL_MOUSEBUTTONDOWN, SDLK_LEFT, 65536u, 65536u}));

} // namespace
