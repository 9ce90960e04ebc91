// Doors in play: when a door fires (walking into one set into a wall, with no-clip, never in a
// frame that opens a dialogue, not again until an arriving player has stepped clear), the
// sixteen frames of the passage with the room changed after the black one, the fade's channel
// arithmetic and its golden frames at m = 4, the keys during the passage, the console line, the
// rooms' check counts kept, and F6 restarting the adventure, or changing nothing when it fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bitflag.h"
#include "door.h"
#include "game.h"
#include "golden_frame.h"
#include "player.h"
#include "render.h"
#include "statusflag.h"
#include "support.h"

namespace {

const char HALL[] = "tests/data/doors/hall.tmx";

// ---- The fade ----

TEST(DoorFade, LevelOfEachFrameOfThePassage) {
    // Frames 1 to 8 fade out (7 down to 0), 9 to 16 come back (1 up to 8); none is full.
    const int expected[] = {8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8};
    for (int f = 0; f <= 17; f++) {
        DoorPassage p = {};
        p.frame = f;
        EXPECT_EQ(PassageFadeLevel(&p), expected[f]) << "frame " << f;
    }
}

struct DarkenCase {
    const char* label;
    int bits;
    Uint32 rmask, gmask, bmask, amask;
    Uint32 pixel;
    int m;
    Uint32 expected;
};

class DoorDarken : public testing::TestWithParam<DarkenCase> {};

TEST_P(DoorDarken, EachChannelTimesMOverEightRoundedDown) {
    const DarkenCase& c = GetParam();
    SDL_Surface* s = SDL_CreateRGBSurface(0, 3, 2, c.bits, c.rmask, c.gmask, c.bmask, c.amask);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 3; x++) {
            Uint8* at = (Uint8*)s->pixels + y * s->pitch + x * s->format->BytesPerPixel;
            memcpy(at, &c.pixel, s->format->BytesPerPixel);
        }
    }
    ASSERT_EQ(RenderDarken(s, c.m), 0);
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 3; x++) {
            EXPECT_EQ(GetPixelAny(s, x, y), c.expected) << x << ", " << y;
        }
    }
    SDL_FreeSurface(s);
}

// Worked by hand: 255 * 4 / 8 = 127.5 -> 127; 255 * 7 / 8 = 223.1 -> 223; 200 / 8 = 25;
// 7 / 8 -> 0; 16 * 3 / 8 = 6; in 5-6-5, 31 * 4 / 8 = 15.5 -> 15 and 63 * 4 / 8 = 31.5 -> 31.
const DarkenCase darkenCases[] = {
    {"XrgbHalf", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x00FFFFFFu, 4, 0x007F7F7Fu},
    {"XrgbSeven", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x00FF1007u, 7, 0x00DF0E06u},
    {"XrgbOne", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x00C81007u, 1, 0x00190200u},
    {"XrgbBlack", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x00FFFFFFu, 0, 0x00000000u},
    {"XrgbFull", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0x00C81007u, 8, 0x00C81007u},
    {"XrgbThreeKeepsTopByte", 32, 0xFF0000, 0xFF00, 0xFF, 0, 0xAB101010u, 3, 0xAB060606u},
    {"RgbaKeepsAlpha", 32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF, 0xFFC810FEu, 4, 0x7F6408FEu},
    {"Rgb565Half", 16, 0xF800, 0x07E0, 0x001F, 0, 0xFFFFu, 4, 0x7BEFu},
    {"Bgr24Seven", 24, 0xFF, 0xFF00, 0xFF0000, 0, 0x00FF10C8u, 7, 0x00DF0EAFu},
};

INSTANTIATE_TEST_SUITE_P(Formats, DoorDarken, testing::ValuesIn(darkenCases),
                         [](const testing::TestParamInfo<DarkenCase>& info) {
                             return std::string(info.param.label);
                         });

// ---- When a door fires ----

struct FireCase {
    const char* label;
    int armed;
    Rect next;
    Rect box;
    int fired;
    int armedAfter;
};

class DoorFiring : public testing::TestWithParam<FireCase> {};

TEST_P(DoorFiring, ByTheUncorrectedStepOnceClear) {
    const FireCase& c = GetParam();
    WorldRoom room = {};
    room.doors[0].box = Rect{300, 80, 20, 80};
    room.doorsLen = 1;
    DoorPassage p = {};
    p.armed = c.armed;
    const Uint32 pad = VKEY_RIGHT | VKEY_RIGHT_HELD | VKEY_CANCEL_HELD;
    const int door = FindFiringDoor(&p, &room, c.next, c.box);
    EXPECT_EQ(door >= 0 ? 1 : 0, c.fired);
    if (door >= 0) {
        BeginPassage(&p, door, pad);
    }
    EXPECT_EQ(p.armed, c.armedAfter);
    EXPECT_EQ(p.frame, c.fired);
    if (c.fired != 0) {
        EXPECT_EQ(p.door, 0);
        // Held bits go on; this frame's presses are spent.
        EXPECT_EQ(p.heldPad, (Uint32)(VKEY_RIGHT_HELD | VKEY_CANCEL_HELD));
    }
}

// The player walking right along y 85 to 99: the uncorrected step at x 282 reaches the door at
// x 300 (282 + 19 > 300) while the wall keeps the box at 281, which only touches it.
const FireCase fireCases[] = {
    {"StepIntoTheDoorFires", 1, {282, 85, 19, 14}, {281, 85, 19, 14}, 1, 1},
    {"StepShortOfItDoesNot", 1, {279, 85, 19, 14}, {279, 85, 19, 14}, 0, 1},
    {"TouchingIsNotOverlapping", 1, {281, 85, 19, 14}, {281, 85, 19, 14}, 0, 1},
    {"UnarmedDoesNotFireAndStaysUnarmedInside", 0, {302, 85, 19, 14}, {302, 85, 19, 14}, 0, 0},
    {"UnarmedArmsWhenTheBoxIsClear", 0, {282, 85, 19, 14}, {281, 85, 19, 14}, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, DoorFiring, testing::ValuesIn(fireCases),
                         [](const testing::TestParamInfo<FireCase>& info) {
                             return std::string(info.param.label);
                         });

// ---- Keys during the passage ----

TEST(DoorKeys, PressesWaitReleasesActAndHeldKeysHoldAtTheEnd) {
    const KeyBinds keys = GetDefaultKeyBinds();
    WorldRoom room = {};
    room.doors[0].box = Rect{0, 0, 10, 10};
    room.doorsLen = 1;
    DoorPassage p = {};
    p.armed = 1;
    Uint32 pad = VKEY_RIGHT_HELD;
    ASSERT_EQ(FindFiringDoor(&p, &room, Rect{5, 5, 2, 2}, Rect{5, 5, 2, 2}), 0);
    BeginPassage(&p, 0, pad);

    struct Step {
        SDLKey key;
        bool down;
        Uint32 pad; // after the event
    };
    const Step steps[] = {
        {SDLK_z, true, VKEY_RIGHT_HELD}, // accept pressed: not seen
        {SDLK_RIGHT, false, 0},          // right released: seen
        {SDLK_DOWN, true, 0},            // down pressed: not seen
        {SDLK_z, false, 0},              // accept released
        {SDLK_LSHIFT, true, 0},          // cancel pressed and still held at the end
    };
    for (const Step& s : steps) {
        const SDL_Event e = KeyEvent(s.key, s.down);
        PassageKeyEvent(&p, &pad, &keys, &e);
        EXPECT_EQ(pad, s.pad) << "key " << s.key << (s.down ? " down" : " up");
    }
    // Frames 1 to 7 go on, after 8 the room changes, after 16 the passage ends.
    for (int f = 1; f <= 16; f++) {
        const PassageStep step = AdvancePassage(&p, &pad);
        const PassageStep want = f == 8    ? PASSAGE_CHANGE_ROOM
                                 : f == 16 ? PASSAGE_ENDED
                                           : PASSAGE_GOES_ON;
        EXPECT_EQ(step, want) << "after frame " << f;
    }
    // Down and cancel are still held: they act as held, with no press.
    EXPECT_EQ(pad, (Uint32)(VKEY_DOWN_HELD | VKEY_CANCEL_B_HELD));
    EXPECT_EQ(PassageRunning(&p), SDL_FALSE);
}

// ---- Playing through doors ----

// Maps written by a test, with the pictures of the door set named by absolute paths.
class DoorPlay : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        char pattern[] = "/tmp/quendravil-doors-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        FreeGame(st.get());
        std::filesystem::remove_all(dir);
    }
    void Start(const std::string& map) {
        ASSERT_EQ(SetGameMap(st.get(), map.c_str()), 0);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int started = InitGame(st.get());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(started, 0);
    }
    // Runs n frames; what they printed on standard output.
    std::string Frames(int n) {
        testing::internal::CaptureStdout();
        for (int i = 0; i < n; i++) {
            RunFrame(st.get());
        }
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    std::string Key(SDLKey key, bool down, int frames) {
        PushKey(key, down);
        return Frames(frames);
    }
    int Room() { return GetLiveWorld(st.get())->current; }
    const DoorPassage& Passage() { return st->scene.passage; }
    // The door set copied into the scratch folder, pictures named by absolute paths.
    void CopyDoorSet() {
        std::ifstream in(SourcePath("tests/data/doors/hall.tmx"));
        std::string hall((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string rel = "../../../res/rip/bg/tovrelclass.png";
        hall.replace(hall.find(rel), rel.size(), SourcePath("res/rip/bg/tovrelclass.png"));
        WriteText("hall.tmx", hall);
        std::ifstream yin(SourcePath("tests/data/doors/yard.tmj"));
        nlohmann::json yard = nlohmann::json::parse(yin);
        yard["tilesets"][0]["image"] = TestDataPath("pngsuite/basn2c08.png");
        WriteText("yard.tmj", yard.dump(1));
    }
    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string dir;
    std::unique_ptr<GameState> st{new GameState()};
};

TEST_F(DoorPlay, ThroughTheDoorInTheWallAndBack) {
    Start(HALL);
    EXPECT_EQ(Room(), 0);
    EXPECT_EQ(st->player.pos.x, 150.0f);
    // From x 150 at 3 pixels a frame, the 44th step (282) reaches the door in the east wall at
    // x 300; the wall keeps the player at 281. The door fires in that frame.
    EXPECT_EQ(Key(SDLK_RIGHT, true, 43), "");
    EXPECT_EQ(st->player.pos.x, 279.0f);
    EXPECT_EQ(PassageRunning(&Passage()), SDL_FALSE);
    EXPECT_EQ(Frames(1), "");
    EXPECT_EQ(st->player.pos.x, 281.0f);
    EXPECT_EQ(Passage().frame, 2);
    // Seven more frames fade to black in the hall, the player held still.
    EXPECT_EQ(Frames(6), "");
    EXPECT_EQ(Room(), 0);
    EXPECT_EQ(st->player.pos.x, 281.0f);
    // After the black frame, the yard: at "from hall", facing right as the door says.
    EXPECT_EQ(Frames(1), "Door: entering tests/data/doors/yard.tmj at \"from hall\"\n");
    EXPECT_EQ(Room(), 1);
    EXPECT_EQ(st->player.pos.x, 30.0f);
    EXPECT_EQ(st->player.pos.y, 100.0f);
    EXPECT_EQ(st->player.facing, (Uint32)PLAYER_FACE_RIGHT);
    EXPECT_EQ(st->room.wallsLen, 1);
    EXPECT_EQ(st->scene.framesDrawn, 0u);
    EXPECT_EQ(Frames(8), "");
    EXPECT_EQ(PassageRunning(&Passage()), SDL_FALSE);
    EXPECT_EQ(st->scene.framesDrawn, 8u);
    // Right is still held: the fence at x 49 keeps the player at 30.
    EXPECT_EQ(Frames(1), "");
    EXPECT_EQ(st->player.pos.x, 30.0f);

    // Back west: from 30, the 7th step (9) reaches the door at x 0 to 10.
    Key(SDLK_RIGHT, false, 0);
    EXPECT_EQ(Key(SDLK_LEFT, true, 7), "");
    EXPECT_EQ(st->player.pos.x, 9.0f);
    EXPECT_EQ(Passage().frame, 2);
    EXPECT_EQ(Frames(7), "Door: entering tests/data/doors/hall.tmx at \"from yard\"\n");
    // The facing is kept: left, as the player walked.
    EXPECT_EQ(Room(), 0);
    EXPECT_EQ(st->player.pos.x, 260.0f);
    EXPECT_EQ(st->player.pos.y, 100.0f);
    EXPECT_EQ(st->player.facing, (Uint32)PLAYER_FACE_LEFT);
    EXPECT_EQ(st->room.wallsLen, 2);
}

TEST_F(DoorPlay, NoClipWalksIntoTheDoorUncorrected) {
    struct Case {
        bool noclip;
        float x; // where the door's frame leaves the player
    };
    for (const Case c : {Case{false, 281.0f}, Case{true, 282.0f}}) {
        SCOPED_TRACE(c.noclip);
        Start(HALL);
        if (c.noclip) {
            Key(SDLK_LEFTBRACKET, true, 1);
            Key(SDLK_LEFTBRACKET, false, 0);
        }
        ASSERT_EQ(st->player.noclip, c.noclip ? SDL_TRUE : SDL_FALSE);
        Key(SDLK_RIGHT, true, 43);
        EXPECT_EQ(PassageRunning(&Passage()), SDL_FALSE);
        Frames(1);
        EXPECT_EQ(PassageRunning(&Passage()), SDL_TRUE);
        EXPECT_EQ(st->player.pos.x, c.x);
        Key(SDLK_RIGHT, false, 15);
        EXPECT_EQ(Room(), 1);
        st->player.noclip = SDL_FALSE;
    }
}

nlohmann::json Object(int id, const char* name, const char* type, float x, float y, float w,
                      float h, const std::vector<nlohmann::json>& props = {}) {
    nlohmann::json o = {{"id", id},        {"name", name},       {"type", type}, {"x", x},
                        {"y", y},          {"width", w},         {"height", h},  {"rotation", 0},
                        {"visible", true}, {"properties", props}};
    if (w == 0 && h == 0) {
        o["point"] = true;
    }
    return o;
}

nlohmann::json Prop(const char* name, const std::string& value) {
    return {{"name", name}, {"type", "string"}, {"value", value}};
}

std::string MapText(const std::vector<nlohmann::json>& objects) {
    nlohmann::json layer = {{"type", "objectgroup"},
                            {"name", "objects"},
                            {"id", 1},
                            {"visible", true},
                            {"opacity", 1},
                            {"x", 0},
                            {"y", 0},
                            {"objects", objects}};
    nlohmann::json map = {{"type", "map"},
                          {"orientation", "orthogonal"},
                          {"renderorder", "right-down"},
                          {"width", 16},
                          {"height", 12},
                          {"tilewidth", 20},
                          {"tileheight", 20},
                          {"infinite", false},
                          {"layers", {layer}},
                          {"tilesets", nlohmann::json::array()},
                          {"version", "1.8"}};
    return map.dump(1);
}

TEST_F(DoorPlay, AFrameInADialogueOrOpeningOneWalksThroughNoDoor) {
    // Facing right at (100, 100): one step to 103 puts the box's x 103 to 122 into the door at
    // 120 to 130, and the check box (112 to 136, 125 to 139) onto the notice.
    WriteText("talk.tmj",
              MapText({Object(1, "start", "player", 100, 100, 0, 0, {Prop("facing", "right")}),
                       Object(2, "door", "door", 120, 125, 10, 14, {Prop("to", "back")}),
                       Object(3, "back", "", 40, 40, 0, 0),
                       Object(4, "notice", "interactable", 115, 120, 20, 20,
                              {Prop("chain1", "Hello.")})}));
    struct Case {
        const char* label;
        bool openFirst; // a dialogue is already open when the step is taken
        bool accept;    // accept is pressed in the stepping frame
        bool fires;
    };
    const Case cases[] = {
        {"StepAlone", false, false, true},
        {"StepThatOpensTheDialogue", false, true, false},
        {"StepInAnOpenDialogue", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Start(dir + "/talk.tmj");
        if (c.openFirst) {
            Key(SDLK_z, true, 1);
            Key(SDLK_z, false, 0);
            ASSERT_TRUE(CheckFlag(st->statusFlags, STATUS_IS_CUTSCENE));
        }
        PushKey(SDLK_RIGHT, true);
        if (c.accept) {
            PushKey(SDLK_z, true);
        }
        Frames(1);
        EXPECT_EQ(PassageRunning(&Passage()), c.fires ? SDL_TRUE : SDL_FALSE);
        EXPECT_EQ(st->player.pos.x, c.openFirst ? 100.0f : 103.0f);
        PushKey(SDLK_RIGHT, false);
        PushKey(SDLK_z, false);
        Frames(20);
    }
}

TEST_F(DoorPlay, AnArrivalInsideADoorWaitsUntilTheBoxIsClear) {
    // The first door, two steps right of the start, leads to P, where the box (150 to 169,
    // 195 to 209) lies inside the second door (150 to 170, 200 to 220).
    WriteText("lock.tmj", MapText({Object(1, "start", "player", 100, 100, 0, 0),
                                   Object(2, "first", "door", 125, 125, 10, 14,
                                          {Prop("to", "P"), Prop("facing", "up")}),
                                   Object(3, "P", "", 150, 170, 0, 0),
                                   Object(4, "second", "door", 150, 200, 20, 20, {Prop("to", "Q")}),
                                   Object(5, "Q", "", 40, 40, 0, 0)}));
    Start(dir + "/lock.tmj");
    // x 109 + 19 passes 125 in the third step.
    Key(SDLK_RIGHT, true, 2);
    EXPECT_EQ(PassageRunning(&Passage()), SDL_FALSE);
    Frames(1);
    EXPECT_EQ(PassageRunning(&Passage()), SDL_TRUE);
    EXPECT_EQ(Key(SDLK_RIGHT, false, 7), "Door: entering " + dir + "/lock.tmj at \"P\"\n");
    EXPECT_EQ(st->player.pos.y, 170.0f);
    EXPECT_EQ(Passage().armed, 0);
    Frames(8);
    ASSERT_EQ(PassageRunning(&Passage()), SDL_FALSE);

    struct Step {
        SDLKey key;
        float y;   // pos.y after the frame
        int fires; // a passage began
        int armed;
    };
    // Up: the boxes at y 192 and 189 still reach 200; at 186 (pos 161) the box is clear and the
    // doors arm. Down again: the step to 164 reaches the second door and fires.
    const Step steps[] = {
        {SDLK_UP, 167.0f, 0, 0},
        {SDLK_UP, 164.0f, 0, 0},
        {SDLK_UP, 161.0f, 0, 1},
        {SDLK_DOWN, 164.0f, 1, 1},
    };
    SDLKey held = SDLK_UNKNOWN;
    for (const Step& s : steps) {
        if (held != s.key) {
            if (held != SDLK_UNKNOWN) {
                PushKey(held, false);
            }
            PushKey(s.key, true);
            held = s.key;
        }
        Frames(1);
        EXPECT_EQ(st->player.pos.y, s.y);
        EXPECT_EQ(PassageRunning(&Passage()), s.fires ? SDL_TRUE : SDL_FALSE);
        EXPECT_EQ(Passage().armed, s.armed);
    }
}

TEST_F(DoorPlay, KeysDuringThePassage) {
    Start(HALL);
    Key(SDLK_RIGHT, true, 44);
    ASSERT_EQ(PassageRunning(&Passage()), SDL_TRUE);
    const Uint32 runCount = st->player.runCount;
    const Uint32 anim = st->player.animFrame;
    // Released right, pressed and released accept, pressed down and kept it down; the developer
    // keys and Escape act at once.
    Key(SDLK_RIGHT, false, 1);
    EXPECT_FALSE(CheckVInput(st->vPad, VKEY_RIGHT_HELD));
    Key(SDLK_z, true, 1);
    EXPECT_FALSE(CheckVInput(st->vPad, VKEY_ACCEPT_HELD));
    Key(SDLK_z, false, 1);
    Key(SDLK_DOWN, true, 1);
    EXPECT_FALSE(CheckVInput(st->vPad, VKEY_DOWN_HELD));
    EXPECT_EQ(Key(SDLK_LEFTBRACKET, true, 1), "Player noclip enabled\n");
    Key(SDLK_LEFTBRACKET, false, 0);
    EXPECT_EQ(st->player.noclip, SDL_TRUE);
    Key(SDLK_g, true, 1);
    Key(SDLK_g, false, 0);
    EXPECT_TRUE(CheckFlag(st->statusFlags, STATUS_IS_DARK_WORLD));
    Key(SDLK_ESCAPE, true, 1);
    EXPECT_TRUE(CheckFlag(st->statusFlags, STATUS_QUIT_KEY_HELD));
    Key(SDLK_ESCAPE, false, 0);
    // Frames 45 to 51 so far, the room changed after 51; the passage ends after frame 59, the
    // player still meanwhile.
    EXPECT_EQ(Room(), 1);
    Frames(7);
    EXPECT_EQ(PassageRunning(&Passage()), SDL_TRUE);
    EXPECT_EQ(st->player.runCount, runCount);
    EXPECT_EQ(st->player.animFrame, anim);
    EXPECT_EQ(st->player.pos.y, 100.0f);
    Frames(1);
    EXPECT_EQ(PassageRunning(&Passage()), SDL_FALSE);
    // Down acts as held, with no press; accept was dropped, so no dialogue could open.
    EXPECT_EQ(st->vPad, (Uint32)VKEY_DOWN_HELD);
    Frames(1);
    EXPECT_EQ(st->player.pos.y, 102.0f); // dark-world walk: 2 a frame
    EXPECT_FALSE(CheckFlag(st->statusFlags, STATUS_IS_CUTSCENE));
}

TEST_F(DoorPlay, RoomsKeepTheirCheckCounts) {
    Start(HALL);
    // The sign is under the check box of the player at the start, facing down.
    Key(SDLK_z, true, 1);
    Key(SDLK_z, false, 0);
    EXPECT_EQ(st->room.interactables[0].checkCount, 1);
    // Menu held completes and closes the message.
    Key(SDLK_c, true, 3);
    Key(SDLK_c, false, 1);
    ASSERT_FALSE(CheckFlag(st->statusFlags, STATUS_IS_CUTSCENE));
    Key(SDLK_RIGHT, true, 44);
    Key(SDLK_RIGHT, false, 15);
    ASSERT_EQ(Room(), 1);
    Key(SDLK_LEFT, true, 7);
    Key(SDLK_LEFT, false, 15);
    ASSERT_EQ(Room(), 0);
    EXPECT_EQ(st->room.interactables[0].checkCount, 1);
    // From the start again, the second look opens chain2, the last one.
    PlacePlayer(&st->player, Vec2{150.0f, 60.0f}, PLAYER_FACE_DOWN);
    EXPECT_EQ(Key(SDLK_z, true, 1), "DEBUG: UpdatePlayer: max checks (2) on interactable 0\n");
    const RoomMessage& shown = st->room.msgs[st->textbox.msgToDraw];
    EXPECT_EQ(std::string(shown.msg.data, shown.msg.len), "Second look.");
}

TEST_F(DoorPlay, F6RestartsTheAdventureFresh) {
    struct Case {
        const char* label;
        int framesAfterDoor; // frames played after the door fired, before F6
    };
    for (const Case c : {Case{"AfterArriving", 30}, Case{"DuringThePassage", 4}}) {
        SCOPED_TRACE(c.label);
        Start(HALL);
        Key(SDLK_z, true, 1);
        Key(SDLK_z, false, 0);
        Key(SDLK_c, true, 3);
        Key(SDLK_c, false, 1);
        Key(SDLK_RIGHT, true, 44);
        Key(SDLK_RIGHT, false, c.framesAfterDoor);
        PushKey(SDLK_F6, true);
        EXPECT_EQ(Frames(1), "Reload game requested, re-running InitGame()\n"
                             "setVideoRes: Changing screen resolution to 640 x 480\n");
        PushKey(SDLK_F6, false);
        EXPECT_EQ(Room(), 0);
        EXPECT_EQ(PassageRunning(&Passage()), SDL_FALSE);
        EXPECT_EQ(st->player.pos.x, 150.0f);
        EXPECT_EQ(st->player.pos.y, 60.0f);
        EXPECT_EQ(st->room.interactables[0].checkCount, 0);
        EXPECT_EQ(GetLiveWorld(st.get())->rooms[1].built, 0);
        // The frame after F6 is the fresh room's first drawn.
        EXPECT_EQ(st->scene.framesDrawn, 1u);
    }
}

TEST_F(DoorPlay, AFailedF6ChangesNothing) {
    CopyDoorSet();
    Start(dir + "/hall.tmx");
    Key(SDLK_RIGHT, true, 44);
    Key(SDLK_RIGHT, false, 10); // two frames into the fade-in, in the yard
    ASSERT_EQ(Room(), 1);
    const DoorPassage before = Passage();
    const SDL_Surface* yardPicture = st->room.surface;
    WriteText("yard.tmj", "{\"type\": \"map\", ");
    PushKey(SDLK_F6, true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Frames(1), "Reload game requested, re-running InitGame()\n");
    const std::string err = testing::internal::GetCapturedStderr();
    PushKey(SDLK_F6, false);
    EXPECT_EQ(err.rfind(dir + "/yard.tmj: line ", 0), 0u) << err;
    EXPECT_NE(err.find(dir +
                       "/hall.tmx: object 3 \"east door\" in layer \"objects\": the room it "
                       "leads to, \"" +
                       dir + "/yard.tmj\", did not load\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(Room(), 1);
    EXPECT_EQ(st->room.surface, yardPicture);
    EXPECT_EQ(st->player.pos.x, 30.0f);
    // The passage went on by the frame F6 was pressed in.
    EXPECT_EQ(Passage().frame, before.frame + 1);
}

// ---- Golden frames of the fade ----

struct FadeScene {
    const char* name;
    int frames; // with right held from the start in the hall
    int room;
    int passageFrame; // of the frame drawn last
};

class DoorGolden : public DoorPlay, public testing::WithParamInterface<FadeScene> {};

TEST_P(DoorGolden, HalfwayFrameMatchesItsReferenceAndHalvesTheFullPicture) {
    const FadeScene& scene = GetParam();
    Start(HALL);
    ASSERT_EQ(st->screen->format->BitsPerPixel, 32);
    Key(SDLK_RIGHT, true, scene.frames);
    // The frame drawn last was the passage's frame 4 or 12; the end of the frame moved it on.
    ASSERT_EQ(Passage().frame, scene.passageFrame + 1);
    ASSERT_EQ(Room(), scene.room);
    const std::vector<unsigned char> faded = SurfaceRGB(st->screen);

    // The same scene drawn whole: every channel of the faded frame is its half, rounded down.
    const DoorPassage passage = st->scene.passage;
    st->scene.passage.frame = 0;
    ASSERT_EQ(drawGame(st.get()), 0);
    const std::vector<unsigned char> whole = SurfaceRGB(st->screen);
    st->scene.passage = passage;
    size_t wrong = 0;
    for (size_t i = 0; i < whole.size(); i++) {
        wrong += faded[i] != (unsigned char)(whole[i] * 4 / 8) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0u);

    const std::string ref =
        SourcePath((std::string("tests/golden/maps/") + scene.name + ".png").c_str());
    EXPECT_EQ(CompareWithGolden(faded, st->screen->w, st->screen->h, ref, scene.name), "");
}

// The door fires in frame 44 (m 7), so frame 47 shows m 4 in the hall; the room changes after
// frame 51 (m 0), so frame 55 shows m 4 in the yard.
const FadeScene fadeScenes[] = {
    {"door_fade_out", 47, 0, 4},
    {"door_fade_in", 55, 1, 12},
};

INSTANTIATE_TEST_SUITE_P(Halves, DoorGolden, testing::ValuesIn(fadeScenes),
                         [](const testing::TestParamInfo<FadeScene>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
