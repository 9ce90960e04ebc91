// The player module without walls: set-up and reload, the check box, speeds and the run stages,
// the facing rules, the walking animation and its counters, and drawing of sprite and boxes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bitflag.h"
#include "input.h"
#include "pictures.h"
#include "player.h"
#include "player_fixtures.h"
#include "scratch_dir.h"
#include "statusflag.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// Drives the player one frame at a time with chosen key bits and compares position, boxes and
// counters after each frame. The movement tests share the fixture's player and status word: they
// set a starting state, call Step with a pad value and read the player back. The set-up tests call
// InitPlayer in a scratch directory and watch the two sheets it owns, through their pointers and
// reference counts. The drawing tests skip movement: they fill in a player by hand, draw it on a
// blank surface and read single pixels. Most cases come from tables, so a new case is usually a
// new row.
constexpr float EPS = 1e-4f;

// The player stands at (100, 100) facing down in an empty room.
class PlayerTest : public PlayerRoomTest {
  protected:
    // The tests below write 100 into their expected values, such as 103 after one light-world
    // walking step, so moving this start breaks them.
    void SetUp() override {
        PlayerRoomTest::SetUp();
        Place(Vec2{100.0f, 100.0f}, PLAYER_FACE_DOWN);
    }
};

// --- Speeds -------------------------------------------------------------------------------

struct WalkCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    bool dark;
    Uint32 pad;
    // Signed pixels per frame, not a direction: -3 is a light-world step to the left.
    float dx;
    float dy;
    Uint32 facing; // after the step, from facing down
};

class WalkTest : public PlayerTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, StepsByTheWalkSpeedOfTheWorld) {
    const WalkCase& c = GetParam();
    if (c.dark) {
        SetFlag(&status, STATUS_IS_DARK_WORLD);
    }
    // Three frames show that the speed stays constant: a light-world walk to the right gives x =
    // 103, 106, 109. The values are whole numbers that a float holds exactly, so exact comparison
    // works.
    for (int frame = 1; frame <= 3; frame++) {
        Step(c.pad);
        EXPECT_EQ(p.pos.x, 100.0f + c.dx * (float)frame) << "frame " << frame;
        EXPECT_EQ(p.pos.y, 100.0f + c.dy * (float)frame) << "frame " << frame;
        // A moving frame leaves the still counter at 0, and walking, unlike running, leaves the
        // run counter at 0 too.
        EXPECT_EQ(p.stillCount, 0u);
        EXPECT_EQ(p.runCount, 0u);
    }
    EXPECT_EQ(p.facing, c.facing);
    EXPECT_FALSE(p.isRunning);
    // The boxes follow the committed position.
    EXPECT_EQ(p.bbox.x, p.pos.x);
    // The collision box covers the sprite's lower part: it starts 25 below the player's position
    // and is 14 high, so it ends 39 below it.
    EXPECT_EQ(p.bbox.y, p.pos.y + 25.0f);
    EXPECT_EQ(p.bbox.w, 19.0f);
    EXPECT_EQ(p.bbox.h, 14.0f);
}

// Walking moves 3 pixels a frame in the light world and 2 in the dark one. In the diagonal rows
// the facing stays on the vertical axis because the player starts facing down; FacingTest covers
// the other starting facings.
INSTANTIATE_TEST_SUITE_P(
    Keys, WalkTest,
    ::testing::Values(
        WalkCase{"LightRight", false, Dir(1, 0), 3.0f, 0.0f, PLAYER_FACE_RIGHT},
        WalkCase{"LightLeft", false, Dir(-1, 0), -3.0f, 0.0f, PLAYER_FACE_LEFT},
        WalkCase{"LightUp", false, Dir(0, -1), 0.0f, -3.0f, PLAYER_FACE_UP},
        WalkCase{"LightDown", false, Dir(0, 1), 0.0f, 3.0f, PLAYER_FACE_DOWN},
        WalkCase{"DarkRight", true, Dir(1, 0), 2.0f, 0.0f, PLAYER_FACE_RIGHT},
        WalkCase{"DarkUp", true, Dir(0, -1), 0.0f, -2.0f, PLAYER_FACE_UP},
        // Diagonals are not normalised: the full speed on each axis.
        WalkCase{"LightDownRight", false, Dir(1, 1), 3.0f, 3.0f, PLAYER_FACE_DOWN},
        WalkCase{"LightUpLeft", false, Dir(-1, -1), -3.0f, -3.0f, PLAYER_FACE_UP},
        WalkCase{"DarkDownLeft", true, Dir(-1, 1), -2.0f, 2.0f, PLAYER_FACE_DOWN},
        // Opposite keys together: the later test wins, so up and left.
        WalkCase{"UpAndDown", false, VKEY_UP_HELD | VKEY_DOWN_HELD, 0.0f, -3.0f, PLAYER_FACE_UP},
        WalkCase{"LeftAndRight", false, VKEY_LEFT_HELD | VKEY_RIGHT_HELD, -3.0f, 0.0f,
                 PLAYER_FACE_LEFT},
        WalkCase{"AllFour", false, VKEY_UP_HELD | VKEY_DOWN_HELD | VKEY_LEFT_HELD | VKEY_RIGHT_HELD,
                 -3.0f, -3.0f, PLAYER_FACE_UP}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

// Speeds for the three stages of a run, in pixels per frame. The stage depends on the run count
// before the step: 0 to 9 gives start, 10 to 60 gives run, 61 and more gives longRun.
struct RunCase {
    const char* name;
    bool dark;
    Uint32 runBit; // any of the cancel button's three held bits
    float start;   // frames 1 to 10
    float run;     // frames 11 to 61
    float longRun; // frames 62 on
};

class RunTest : public PlayerTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunTest, SpeedGrowsWithTheUnbrokenRun) {
    const RunCase& c = GetParam();
    if (c.dark) {
        SetFlag(&status, STATUS_IS_DARK_WORLD);
    }
    // Seventy frames pass both speed changes. In the light world they cover 10 x 4 + 51 x 5 + 9 x
    // 6 = 349 pixels, so x ends at 449; the room must stay without walls for the steps to be full
    // ones.
    for (Uint32 frame = 1; frame <= 70; frame++) {
        const float before = p.pos.x;
        Step(VKEY_RIGHT_HELD | c.runBit);
        const float expected = frame <= 10 ? c.start : (frame <= 61 ? c.run : c.longRun);
        ASSERT_EQ(p.pos.x - before, expected) << "frame " << frame;
        // The count goes up by one on each running frame, so after the step it equals the frame
        // number, while the speed was chosen from the count one lower. Frame 11 is thus the first
        // at run speed, with 10 frames behind it.
        ASSERT_EQ(p.runCount, frame);
        ASSERT_TRUE(p.isRunning);
    }
}

// The dark world is one pixel a frame slower at each stage, with the same frame limits. The last
// two rows show that either alternative held bit starts a run just as the main one does.
INSTANTIATE_TEST_SUITE_P(
    Worlds, RunTest,
    ::testing::Values(RunCase{"Light", false, VKEY_CANCEL_HELD, 4.0f, 5.0f, 6.0f},
                      RunCase{"Dark", true, VKEY_CANCEL_HELD, 3.0f, 4.0f, 5.0f},
                      RunCase{"LightAltA", false, VKEY_CANCEL_A_HELD, 4.0f, 5.0f, 6.0f},
                      RunCase{"DarkAltB", true, VKEY_CANCEL_B_HELD, 3.0f, 4.0f, 5.0f}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// VKEY_CANCEL is a separate bit from the held ones. Without a held bit the step is the plain
// walking one, 3 pixels from 100 to 103.
TEST_F(PlayerTest, PressedCancelAloneDoesNotRun) {
    Step(VKEY_RIGHT_HELD | VKEY_CANCEL);
    EXPECT_FALSE(p.isRunning);
    EXPECT_EQ(p.pos.x, 103.0f);
}

// Runs 15 frames (the last at run speed), breaks the run with the given frame, runs again.
struct BreakCase {
    const char* name;
    Uint32 breakPad;
    float breakStep;
};

class RunBreakTest : public PlayerTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(RunBreakTest, RestartsTheRunAtRunStartSpeed) {
    const BreakCase& c = GetParam();
    const Uint32 run = VKEY_RIGHT_HELD | VKEY_CANCEL_HELD;
    for (int frame = 1; frame <= 15; frame++) {
        Step(run);
    }
    ASSERT_EQ(p.runCount, 15u);
    float before = p.pos.x;
    // The 16th running frame still moves 5 pixels, which shows that the run was in its second
    // stage just before the break.
    Step(run);
    ASSERT_EQ(p.pos.x - before, 5.0f);

    before = p.pos.x;
    // A single frame is enough to lose the run: the count drops to 0 on the breaking frame itself,
    // not on the next one.
    Step(c.breakPad);
    EXPECT_EQ(p.pos.x - before, c.breakStep);
    EXPECT_EQ(p.runCount, 0u);

    before = p.pos.x;
    Step(run);
    // Back to the first stage, 4 pixels instead of 5, with the count starting again from 1.
    EXPECT_EQ(p.pos.x - before, 4.0f);
    EXPECT_EQ(p.runCount, 1u);
}

// A run needs both a direction and the held button. Dropping the direction, the button or both
// resets the count, and only the row that keeps the direction still moves, at walking speed.
INSTANTIATE_TEST_SUITE_P(Breaks, RunBreakTest,
                         ::testing::Values(BreakCase{"StandingWithRunHeld", VKEY_CANCEL_HELD, 0.0f},
                                           BreakCase{"StandingStill", 0, 0.0f},
                                           BreakCase{"Walking", VKEY_RIGHT_HELD, 3.0f}),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                             return info.param.name;
                         });

// The run count belongs to the player and the speed table to the world, so changing the world flag
// picks another speed for the same stage.
TEST_F(PlayerTest, SwitchingWorldMidRunChangesSpeedWithoutRestartingTheRun) {
    const Uint32 run = VKEY_RIGHT_HELD | VKEY_CANCEL_HELD;
    // Twelve frames pass the 10-frame first stage. A restarted run would then show as 3 pixels in
    // the dark world instead of the expected 4.
    for (int frame = 1; frame <= 12; frame++) {
        Step(run);
    }
    SetFlag(&status, STATUS_IS_DARK_WORLD);
    float before = p.pos.x;
    Step(run);
    EXPECT_EQ(p.pos.x - before, 4.0f); // dark-world run speed: the count (12) is kept
    EXPECT_EQ(p.runCount, 13u);
    ClearFlag(&status, STATUS_IS_DARK_WORLD);
    before = p.pos.x;
    Step(run);
    EXPECT_EQ(p.pos.x - before, 5.0f);
    EXPECT_EQ(p.runCount, 14u);
}

TEST_F(PlayerTest, NoclipWalksPastTheRoomsEdges) {
    p.noclip = SDL_TRUE;
    // This wall covers the whole 320 x 240 room, so the player starts inside it and a step that
    // respected walls could not pass unnoticed.
    AddWall(Rect{0.0f, 0.0f, 320.0f, 240.0f});
    Place(Vec2{1.0f, 2.0f}, PLAYER_FACE_DOWN);
    Step(Dir(-1, -1));
    // One light-world diagonal step of 3 on each axis takes (1, 2) to (-2, -1): no clamping at
    // zero, where negative coordinates begin.
    EXPECT_EQ(p.pos.x, -2.0f);
    EXPECT_EQ(p.pos.y, -1.0f);
    // No-clip movement counts as moving for the animation: the still counter stays at 0 and the
    // frame counter advances as in a walk.
    EXPECT_EQ(p.stillCount, 0u);
    EXPECT_EQ(p.frameCount, 1u);
}

TEST_F(PlayerTest, CutsceneFreezesEverything) {
    SetFlag(&status, STATUS_IS_CUTSCENE);
    // The counters get values other than zero so that a reset would show as well as an increment.
    p.animFrame = 2;
    p.frameCount = 5;
    p.stillCount = 3;
    p.runCount = 7;
    p.isRunning = SDL_FALSE;
    const Player before = p;
    // One frame with movement, run and accept, then one with no keys: the first would move the
    // player and the second would advance the still counter if the cutscene flag did not stop the
    // update.
    Step(Dir(1, 1) | VKEY_CANCEL_HELD | VKEY_ACCEPT);
    Step(0);
    // Compares the whole struct byte by byte, so a field added to Player later is covered without
    // a change here.
    EXPECT_EQ(memcmp(&before, &p, sizeof(Player)), 0);
    // The whole status word is compared, so the accept key must not have set another flag either.
    EXPECT_EQ(status, (Uint32)STATUS_IS_CUTSCENE);
}

// --- Facing -------------------------------------------------------------------------------

struct FacingCase {
    Uint32 before;
    int dx;
    int dy;
    Uint32 after;
};

class FacingTest : public PlayerTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FacingTest, FollowsTheHeldDirection) {
    const FacingCase& c = GetParam();
    // Sets the facing directly, leaving position and counters as the fixture placed them, so the
    // result depends on the old facing and the held keys alone.
    p.facing = c.before;
    Step(Dir(c.dx, c.dy));
    EXPECT_EQ(p.facing, c.after);
}

// With one axis held, the player faces that way. With both held it stays on the axis it already
// faced and takes the sign from the keys: facing right with left and down held gives left, not
// down. With nothing held the facing stays.
INSTANTIATE_TEST_SUITE_P(Table, FacingTest,
                         ::testing::Values(FacingCase{PLAYER_FACE_DOWN, 0, 0, PLAYER_FACE_DOWN},
                                           FacingCase{PLAYER_FACE_DOWN, 0, 1, PLAYER_FACE_DOWN},
                                           FacingCase{PLAYER_FACE_DOWN, 0, -1, PLAYER_FACE_UP},
                                           FacingCase{PLAYER_FACE_DOWN, 1, 0, PLAYER_FACE_RIGHT},
                                           FacingCase{PLAYER_FACE_DOWN, -1, 0, PLAYER_FACE_LEFT},
                                           FacingCase{PLAYER_FACE_DOWN, 1, 1, PLAYER_FACE_DOWN},
                                           FacingCase{PLAYER_FACE_DOWN, -1, -1, PLAYER_FACE_UP},
                                           FacingCase{PLAYER_FACE_UP, 0, 0, PLAYER_FACE_UP},
                                           FacingCase{PLAYER_FACE_UP, 0, 1, PLAYER_FACE_DOWN},
                                           FacingCase{PLAYER_FACE_UP, 1, 0, PLAYER_FACE_RIGHT},
                                           FacingCase{PLAYER_FACE_UP, -1, 0, PLAYER_FACE_LEFT},
                                           FacingCase{PLAYER_FACE_UP, 1, -1, PLAYER_FACE_UP},
                                           FacingCase{PLAYER_FACE_UP, -1, 1, PLAYER_FACE_DOWN},
                                           FacingCase{PLAYER_FACE_RIGHT, 0, 0, PLAYER_FACE_RIGHT},
                                           FacingCase{PLAYER_FACE_RIGHT, 1, 0, PLAYER_FACE_RIGHT},
                                           FacingCase{PLAYER_FACE_RIGHT, -1, 0, PLAYER_FACE_LEFT},
                                           FacingCase{PLAYER_FACE_RIGHT, 0, -1, PLAYER_FACE_UP},
                                           FacingCase{PLAYER_FACE_RIGHT, 0, 1, PLAYER_FACE_DOWN},
                                           FacingCase{PLAYER_FACE_RIGHT, 1, 1, PLAYER_FACE_RIGHT},
                                           FacingCase{PLAYER_FACE_RIGHT, -1, 1, PLAYER_FACE_LEFT},
                                           FacingCase{PLAYER_FACE_LEFT, 0, 0, PLAYER_FACE_LEFT},
                                           FacingCase{PLAYER_FACE_LEFT, -1, 0, PLAYER_FACE_LEFT},
                                           FacingCase{PLAYER_FACE_LEFT, 1, 0, PLAYER_FACE_RIGHT},
                                           FacingCase{PLAYER_FACE_LEFT, 0, -1, PLAYER_FACE_UP},
                                           FacingCase{PLAYER_FACE_LEFT, 0, 1, PLAYER_FACE_DOWN},
                                           FacingCase{PLAYER_FACE_LEFT, -1, -1, PLAYER_FACE_LEFT},
                                           FacingCase{PLAYER_FACE_LEFT, 1, -1, PLAYER_FACE_RIGHT}));

// On the diagonal the player keeps facing down, as it did at the start. Once down is released only
// the horizontal axis is left, and the turn to the right comes in that same step, with no frame of
// delay.
TEST_F(PlayerTest, ReleasingTheFacedAxisOfADiagonalTurnsOnTheSameFrame) {
    Step(Dir(1, 1));
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_DOWN);
    Step(Dir(1, 0));
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_RIGHT);
}

TEST_F(PlayerTest, NoclipTurnsLikeWalking) {
    p.noclip = SDL_TRUE;
    Step(Dir(-1, 0));
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_LEFT);
}

// --- Check box ----------------------------------------------------------------------------

struct CheckBoxCase {
    Uint32 facing;
    Rect expected;
};

class CheckBoxTest : public PlayerTest, public ::testing::WithParamInterface<CheckBoxCase> {};

TEST_P(CheckBoxTest, LiesInFrontOfTheFacing) {
    const CheckBoxCase& c = GetParam();
    // Fractional coordinates show that the boxes keep the fraction and are not cut to whole
    // pixels; only drawing does that.
    Place(Vec2{100.7f, 50.2f}, c.facing);
    Step(0);
    // Adding an offset to 100.7f can round differently from the literal 104.7f, hence the
    // tolerance. The sizes are whole numbers and are compared exactly.
    EXPECT_NEAR(p.checkBbox.x, c.expected.x, EPS);
    EXPECT_NEAR(p.checkBbox.y, c.expected.y, EPS);
    EXPECT_EQ(p.checkBbox.w, c.expected.w);
    EXPECT_EQ(p.checkBbox.h, c.expected.h);
}

// Offsets from the player's position: down (4, 28), right (9, 25), up (4, 5), left (-15, 25). The
// box is 11 x 27 when facing up or down and 24 x 14 when facing sideways. For example, left gives
// x = 100.7 - 15 = 85.7 and y = 50.2 + 25 = 75.2.
INSTANTIATE_TEST_SUITE_P(
    Facings, CheckBoxTest,
    ::testing::Values(CheckBoxCase{PLAYER_FACE_DOWN, Rect{104.7f, 78.2f, 11.0f, 27.0f}},
                      CheckBoxCase{PLAYER_FACE_RIGHT, Rect{109.7f, 75.2f, 24.0f, 14.0f}},
                      CheckBoxCase{PLAYER_FACE_UP, Rect{104.7f, 55.2f, 11.0f, 27.0f}},
                      CheckBoxCase{PLAYER_FACE_LEFT, Rect{85.7f, 75.2f, 24.0f, 14.0f}}));

TEST_F(PlayerTest, CheckBoxFollowsTheNewFacingAndPositionOfTheFrame) {
    Place(Vec2{100.0f, 100.0f}, PLAYER_FACE_DOWN);
    Step(Dir(-1, 0));
    // The step moves x from 100 to 97 and turns the player left, and the check box uses both new
    // values. Computed before the move it would lie at 85, and with the old facing it would be 11
    // wide.
    EXPECT_EQ(p.checkBbox.x, 97.0f - 15.0f);
    EXPECT_EQ(p.checkBbox.y, 125.0f);
    EXPECT_EQ(p.checkBbox.w, 24.0f);
    EXPECT_EQ(p.checkBbox.h, 14.0f);
}

// --- Counters and animation ---------------------------------------------------------------

struct CadenceCase {
    const char* name;
    Uint32 pad;
    Uint32 every; // moving frames per animation frame
};

class CadenceTest : public PlayerTest, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(CadenceTest, AnimationAdvancesEveryFewMovingFrames) {
    const CadenceCase& c = GetParam();
    // One full cycle of four animation frames and two steps more, so the wrap is covered: walking
    // takes 30 steps, and at step 28 the animation frame is 28 / 7 % 4 = 0 again.
    for (Uint32 frame = 1; frame <= 4 * c.every + 2; frame++) {
        Step(c.pad);
        ASSERT_EQ(p.animFrame, (frame / c.every) % 4) << "frame " << frame;
        // The counter returns to 0 on the very step that advances the animation, so it never reads
        // 7 while walking or 3 while running.
        ASSERT_EQ(p.frameCount, frame % c.every) << "frame " << frame;
        ASSERT_EQ(p.stillCount, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, CadenceTest,
                         ::testing::Values(CadenceCase{"Walking", Dir(1, 0), 7},
                                           CadenceCase{"Running", Dir(1, 0) | VKEY_CANCEL_HELD, 3},
                                           CadenceCase{"WalkingDown", Dir(0, 1), 7}),
                         [](const ::testing::TestParamInfo<CadenceCase>& info) {
                             return info.param.name;
                         });

TEST_F(PlayerTest, StopShowsTheLastFrameForFourFramesThenTheRestFrame) {
    p.animFrame = 2;
    p.frameCount = 3;
    p.runCount = 5;
    p.isRunning = SDL_TRUE;
    // Expected values after each of seven frames without keys. The first four hold animation frame
    // 2; the fifth goes to the rest frame 0 and clears the still and frame counters together. The
    // still counter then starts again from 1, although the player has not moved.
    const Uint32 anim[] = {2, 2, 2, 2, 0, 0, 0};
    const Uint32 still[] = {1, 2, 3, 4, 0, 1, 2};
    const Uint32 frames[] = {3, 3, 3, 3, 0, 0, 0};
    for (int i = 0; i < 7; i++) {
        Step(0);
        EXPECT_EQ(p.animFrame, anim[i]) << "still frame " << i + 1;
        EXPECT_EQ(p.stillCount, still[i]) << "still frame " << i + 1;
        EXPECT_EQ(p.frameCount, frames[i]) << "still frame " << i + 1;
        // The run ends on the first still frame, unlike the animation, which waits for the fifth.
        EXPECT_EQ(p.runCount, 0u) << "still frame " << i + 1;
        EXPECT_FALSE(p.isRunning);
    }
}

TEST_F(PlayerTest, ShortStopKeepsTheFrameCountLongStopClearsIt) {
    for (int i = 0; i < 5; i++) {
        Step(Dir(1, 0));
    }
    ASSERT_EQ(p.frameCount, 5u);
    // Four still frames are the longest stop that keeps the moving-frame count; a fifth would
    // clear it.
    for (int i = 0; i < 4; i++) {
        Step(0);
    }
    EXPECT_EQ(p.frameCount, 5u);
    // The count goes from 5 to 6, one short of the walking limit of 7, so the animation does not
    // advance yet.
    Step(Dir(1, 0));
    EXPECT_EQ(p.animFrame, 0u);
    Step(Dir(1, 0)); // the 7th moving frame since the animation last advanced
    EXPECT_EQ(p.animFrame, 1u);
    EXPECT_EQ(p.frameCount, 0u);

    for (int i = 0; i < 5; i++) {
        Step(Dir(1, 0));
    }
    // The fifth still frame clears both the count of 5 and the animation frame 1 reached above.
    for (int i = 0; i < 5; i++) {
        Step(0);
    }
    EXPECT_EQ(p.frameCount, 0u);
    EXPECT_EQ(p.animFrame, 0u);
}

TEST_F(PlayerTest, FrameCountCarriesFromWalkingIntoRunning) {
    for (int i = 0; i < 5; i++) {
        Step(Dir(1, 0));
    }
    // Five walking frames are already more than the 3 a running player needs, so the first running
    // frame advances the animation. It advances by one frame only, and the count goes to 0 rather
    // than keeping the surplus.
    Step(Dir(1, 0) | VKEY_CANCEL_HELD); // 6 >= 30 / 8
    EXPECT_EQ(p.animFrame, 1u);
    EXPECT_EQ(p.frameCount, 0u);
}

// --- Set-up and reload --------------------------------------------------------------------

// InitPlayer reads its sheets from fixed paths under the working directory: each test runs in a
// scratch directory holding copies of a PNG from the suite in tests/data at those paths.
class InitPlayerTest : public ScratchDirTest {
  protected:
    // The player owns its sheets, so each test frees what InitPlayer left. SDL_FreeSurface ignores
    // a null pointer, which covers the tests where a sheet failed to load.
    void TearDown() override {
        SDL_FreeSurface(p.lwSprite);
        SDL_FreeSurface(p.dwSprite);
        ScratchDirTest::TearDown();
    }

    // Must start zeroed: InitPlayer releases the sheets it finds in the player, so the pointers
    // have to be null or valid before the first call.
    Player p{};
};

const char* const LW_SHEET = PicturePath(PICTURE_SPRITES_LW);
const char* const DW_SHEET = PicturePath(PICTURE_SPRITES_DW);

TEST_F(InitPlayerTest, PlacesThePlayerAtItsStartAndKeepsTheOtherCounters) {
    PutPicture(LW_SHEET);
    PutPicture(DW_SHEET);
    // Every field gets a value that differs from its start value, so the checks below can tell the
    // fields InitPlayer sets from those it leaves alone.
    p.pos = Vec2{5.0f, 6.0f};
    p.facing = PLAYER_FACE_LEFT;
    p.animFrame = 3;
    p.runCount = 9;
    p.stillCount = 2;
    p.frameCount = 4;
    p.isRunning = SDL_TRUE;
    p.noclip = SDL_TRUE;

    testing::internal::CaptureStderr();
    EXPECT_EQ(InitPlayer(&p), 0);
    // A successful load writes nothing to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(p.lwSprite, nullptr);
    EXPECT_NE(p.dwSprite, nullptr);
    // Two separate surfaces: one shared by both fields would be freed twice at tear-down.
    EXPECT_NE(p.lwSprite, p.dwSprite);
    EXPECT_EQ(p.pos.x, 260.0f);
    EXPECT_EQ(p.pos.y, 110.0f);
    EXPECT_EQ(p.bbox.x, 260.0f);
    // Both boxes are already in place before any update: the collision box at 110 + 25 = 135, and
    // the check box at the facing-down offset, (260 + 4, 110 + 28).
    EXPECT_EQ(p.bbox.y, 135.0f);
    EXPECT_EQ(p.bbox.w, 19.0f);
    EXPECT_EQ(p.bbox.h, 14.0f);
    EXPECT_EQ(p.checkBbox.x, 264.0f);
    EXPECT_EQ(p.checkBbox.y, 138.0f);
    EXPECT_EQ(p.checkBbox.w, 11.0f);
    EXPECT_EQ(p.checkBbox.h, 27.0f);
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_DOWN);
    EXPECT_EQ(p.animFrame, 0u);
    EXPECT_EQ(p.runCount, 0u);
    // Not set by InitPlayer: no-clip survives a reload.
    EXPECT_EQ(p.stillCount, 2u);
    EXPECT_EQ(p.frameCount, 4u);
    EXPECT_TRUE(p.isRunning);
    EXPECT_TRUE(p.noclip);
}

struct MissingCase {
    const char* name;
    bool lw;
    bool dw;
};

class InitPlayerMissingTest : public InitPlayerTest,
                              public ::testing::WithParamInterface<MissingCase> {};

// A failed load must not half reset the player: position, facing and counters keep their old
// values.
TEST_P(InitPlayerMissingTest, ReportsAndLeavesThePlayerWhereItWas) {
    const MissingCase& c = GetParam();
    if (c.lw) {
        PutPicture(LW_SHEET);
    }
    if (c.dw) {
        PutPicture(DW_SHEET);
    }
    p.pos = Vec2{5.0f, 6.0f};
    p.bbox = Rect{5.0f, 31.0f, 19.0f, 14.0f};
    p.facing = PLAYER_FACE_LEFT;
    p.animFrame = 3;
    p.runCount = 9;

    testing::internal::CaptureStderr();
    EXPECT_EQ(InitPlayer(&p), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "InitPlayer: Could not load sprites\n");
    // Each sheet is loaded whether or not the other one failed, and the one that loaded stays in
    // the player, which still owns it. A missing sheet is left as null.
    EXPECT_EQ(p.lwSprite != nullptr, c.lw);
    EXPECT_EQ(p.dwSprite != nullptr, c.dw);
    EXPECT_EQ(p.pos.x, 5.0f);
    EXPECT_EQ(p.pos.y, 6.0f);
    EXPECT_EQ(p.bbox.y, 31.0f);
    EXPECT_EQ(p.facing, (Uint32)PLAYER_FACE_LEFT);
    EXPECT_EQ(p.animFrame, 3u);
    EXPECT_EQ(p.runCount, 9u);
}

INSTANTIATE_TEST_SUITE_P(Sheets, InitPlayerMissingTest,
                         ::testing::Values(MissingCase{"LightMissing", false, true},
                                           MissingCase{"DarkMissing", true, false},
                                           MissingCase{"BothMissing", false, false}),
                         [](const ::testing::TestParamInfo<MissingCase>& info) {
                             return info.param.name;
                         });

// A reload replaces the sheets: each old sheet must be released exactly once. An extra
// reference taken here keeps the old surfaces alive, so their counts show the release.
TEST_F(InitPlayerTest, ReloadReleasesThePreviousSheets) {
    PutPicture(LW_SHEET);
    PutPicture(DW_SHEET);
    ASSERT_EQ(InitPlayer(&p), 0);
    SDL_Surface* oldLw = p.lwSprite;
    SDL_Surface* oldDw = p.dwSprite;
    // The count is now 2. SDL_FreeSurface lowers it and frees the memory only at 0, so the old
    // surface can still be read after the reload.
    oldLw->refcount++;
    oldDw->refcount++;

    ASSERT_EQ(InitPlayer(&p), 0);
    // The old surfaces are still alive, so the new ones cannot have been given the same addresses,
    // and different pointers do mean new sheets.
    EXPECT_NE(p.lwSprite, oldLw);
    EXPECT_NE(p.dwSprite, oldDw);
    // 1 means one release; 2 would mean the reload leaked the sheet. The reference left is the
    // test's own, dropped just below.
    EXPECT_EQ(oldLw->refcount, 1);
    EXPECT_EQ(oldDw->refcount, 1);
    SDL_FreeSurface(oldLw);
    SDL_FreeSurface(oldDw);
}

TEST_F(InitPlayerTest, FailedReloadStillReleasesThePreviousSheets) {
    PutPicture(LW_SHEET);
    PutPicture(DW_SHEET);
    ASSERT_EQ(InitPlayer(&p), 0);
    SDL_Surface* oldLw = p.lwSprite;
    SDL_Surface* oldDw = p.dwSprite;
    oldLw->refcount++;
    oldDw->refcount++;
    // Only the dark sheet disappears, so the second call fails, yet both old sheets must have been
    // released.
    fs::remove(scratch / DW_SHEET);

    testing::internal::CaptureStderr();
    EXPECT_EQ(InitPlayer(&p), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "InitPlayer: Could not load sprites\n");
    // Null rather than the old pointer, which would make the tear-down free a surface the player
    // no longer owns.
    EXPECT_EQ(p.dwSprite, nullptr);
    EXPECT_EQ(oldLw->refcount, 1);
    EXPECT_EQ(oldDw->refcount, 1);
    SDL_FreeSurface(oldLw);
    SDL_FreeSurface(oldDw);
}

// --- Drawing ------------------------------------------------------------------------------

// Frame (column c, row r) of a synthetic sheet: a colour of its own, different per world.
Uint32 FrameColour(bool dark, int c, int r) {
    // Red tells the column, green the row and blue the world. The dark frame in column 1, row 2
    // has red 80 and green 130, so 0x5082C8. No frame is black, so a pixel of 0 means nothing was
    // drawn there.
    return ((Uint32)(30 + 50 * c) << 16) | ((Uint32)(30 + 50 * r) << 8) | (dark ? 0xC8u : 0x14u);
}

// Four animation frames across and four facings down, each 19 x 38, which gives 76 x 152. The
// caller frees the surface.
SDL_Surface* MakeSheet(bool dark) {
    SDL_Surface* s = MakeSurface32(76, 152);
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            SDL_Rect frame = {(Sint16)(c * 19), (Sint16)(r * 38), 19, 38};
            const Uint32 rgb = FrameColour(dark, c, r);
            SDL_FillRect(s, &frame,
                         SDL_MapRGB(s->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
    }
    return s;
}

class PlayerDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        p.lwSprite = MakeSheet(false);
        p.dwSprite = MakeSheet(true);
        screen = MakeSurface32(320, 240);
        // The fractions tell truncation from rounding: the sprite belongs at (100, 50), while
        // rounding would put its left edge at 101.
        p.pos = Vec2{100.7f, 50.2f};
    }
    void TearDown() override {
        SDL_FreeSurface(p.lwSprite);
        SDL_FreeSurface(p.dwSprite);
        SDL_FreeSurface(screen);
    }

    Player p{};
    SDL_Surface* screen = nullptr;
};

struct SpriteCase {
    Uint32 facing;
    Uint32 animFrame;
    bool dark;
};

class SpriteTest : public PlayerDrawTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpriteTest, DrawsTheFrameOfFacingAndAnimationFromTheWorldsSheet) {
    const SpriteCase& c = GetParam();
    p.facing = c.facing;
    p.animFrame = c.animFrame;
    const Uint32 status = c.dark ? (Uint32)STATUS_IS_DARK_WORLD : 0u;
    EXPECT_EQ(DrawPlayer(&p, screen, status), 0);

    // The animation frame picks the column and the facing value picks the row, so the
    // PLAYER_FACE_* values must match the order of the rows in the sheet.
    const Uint32 want = FrameColour(c.dark, (int)c.animFrame, (int)c.facing);
    // Drawn at (100, 50), 19 x 38.
    EXPECT_EQ(GetRGB(screen, 100, 50), want);
    // The sprite's last pixel is (100 + 19 - 1, 50 + 38 - 1) = (118, 87). The four checks that
    // follow look one pixel outside each side, where a piece of a neighbouring frame would show.
    EXPECT_EQ(GetRGB(screen, 118, 87), want);
    EXPECT_EQ(GetRGB(screen, 119, 87), 0u);
    EXPECT_EQ(GetRGB(screen, 118, 88), 0u);
    EXPECT_EQ(GetRGB(screen, 99, 50), 0u);
    EXPECT_EQ(GetRGB(screen, 100, 49), 0u);
}

INSTANTIATE_TEST_SUITE_P(Frames, SpriteTest,
                         ::testing::Values(SpriteCase{PLAYER_FACE_DOWN, 0, false},
                                           SpriteCase{PLAYER_FACE_UP, 2, false},
                                           SpriteCase{PLAYER_FACE_UP, 2, true},
                                           SpriteCase{PLAYER_FACE_RIGHT, 1, true},
                                           SpriteCase{PLAYER_FACE_LEFT, 3, false},
                                           SpriteCase{PLAYER_FACE_LEFT, 3, true}));

TEST_F(PlayerDrawTest, MissingSheetFailsAndDrawsNothing) {
    SDL_FreeSurface(p.dwSprite);
    // The tear-down frees this field again, so it must not keep the freed pointer.
    p.dwSprite = nullptr;
    EXPECT_NE(DrawPlayer(&p, screen, STATUS_IS_DARK_WORLD), 0);
    // A point inside the sprite's area: the light world's sheet, which is loaded, must not be
    // drawn in place of the missing one.
    EXPECT_EQ(GetRGB(screen, 105, 60), 0u);
}

struct GizmoCase {
    const char* name;
    bool noclip;
    Uint32 boxColour;
};

class PlayerGizmoTest : public PlayerDrawTest, public ::testing::WithParamInterface<GizmoCase> {};

TEST_P(PlayerGizmoTest, CheckBoxIsDrawnOverTheCollisionBox) {
    const GizmoCase& c = GetParam();
    p.noclip = c.noclip ? SDL_TRUE : SDL_FALSE;
    p.facing = PLAYER_FACE_LEFT;
    Room* room = new Room{};
    Textbox tb{};
    Uint32 status = 0;
    p.bbox = Rect{100.7f, 75.2f, 19.0f, 14.0f};
    // The check box is still all zeros in this hand-made player, so an update has to run before
    // drawing. With no keys it leaves the player at (100.7, 50.2), facing left.
    UpdatePlayer(&p, room, &tb, 0, &status); // refreshes both boxes in place
    delete room;

    EXPECT_EQ(DrawPlayerGizmos(&p, screen), 0);
    // Check box (85.7, 75.2, 24, 14) -> columns 85..108; collision box columns 100..118.
    EXPECT_EQ(GetRGB(screen, 85, 75), 0x00FFFFu);
    EXPECT_EQ(GetRGB(screen, 108, 88), 0x00FFFFu);
    // Column 100 lies in both boxes, which overlap in columns 100 to 108. The check box's colour
    // there shows that it is drawn last and is filled, not just outlined.
    EXPECT_EQ(GetRGB(screen, 100, 80), 0x00FFFFu);
    // The first column right of the check box, where the collision box shows through.
    EXPECT_EQ(GetRGB(screen, 109, 75), c.boxColour);
    EXPECT_EQ(GetRGB(screen, 118, 88), c.boxColour);
    EXPECT_EQ(GetRGB(screen, 119, 80), 0u);
    EXPECT_EQ(GetRGB(screen, 84, 80), 0u);
    EXPECT_EQ(GetRGB(screen, 100, 89), 0u);
    EXPECT_EQ(GetRGB(screen, 100, 74), 0u);
}

// Only the collision box changes colour with no-clip, from green to light grey; the check box is
// cyan in both modes.
INSTANTIATE_TEST_SUITE_P(Modes, PlayerGizmoTest,
                         ::testing::Values(GizmoCase{"Walls", false, 0x00FF00u},
                                           GizmoCase{"Noclip", true, 0xDCDCDCu}),
                         [](const ::testing::TestParamInfo<GizmoCase>& info) {
                             return info.param.name;
                         });

} // namespace

// The facings as maps name them, both ways, by PLAYER_FACE_*; any other name is refused and
// leaves the facing as it was.
TEST(PlayerFacingNames, BothWays) {
    const struct {
        const char* name;
        Uint32 facing;
    } cases[] = {{"down", PLAYER_FACE_DOWN},
                 {"right", PLAYER_FACE_RIGHT},
                 {"up", PLAYER_FACE_UP},
                 {"left", PLAYER_FACE_LEFT}};
    for (const auto& c : cases) {
        EXPECT_STREQ(PlayerFacingName(c.facing), c.name);
        // 99 is no facing, so a call that reported success without writing a value would be
        // caught.
        Uint32 facing = 99;
        EXPECT_EQ(ParsePlayerFacing(c.name, &facing), 0) << c.name;
        EXPECT_EQ(facing, c.facing) << c.name;
    }
    // The facings run from 0 to 3, so 4 is the first value without a name, and the answer is null
    // rather than an empty string.
    EXPECT_EQ(PlayerFacingName(4), nullptr);
    // Matching is exact: case, a trailing space and the full length all count. The last name has
    // six characters with a NUL after "down"; a comparison that stopped at the NUL would accept
    // it.
    const std::string refused[] = {"Down", "", "down ", "north", std::string("down\0x", 6)};
    for (const std::string& name : refused) {
        Uint32 facing = 7;
        EXPECT_EQ(ParsePlayerFacing(name, &facing), 1) << name;
        EXPECT_EQ(facing, 7u) << name;
    }
}
