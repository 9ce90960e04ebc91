// A game played in a map room: start-up takes the map's room and player point; F6 reads the file
// again, so an edited wall stands where the file now puts it; and a file that no longer loads
// changes nothing (room, player, window, status): only its lines are printed, and play goes on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "bitflag.h"
#include "game.h"
#include "player.h"
#include "statusflag.h"
#include "support.h"

namespace {

// The classroom's map with its pictures named by absolute paths, so that a copy in another folder
// still finds them.
nlohmann::json ClassroomJson() {
    std::ifstream in(SourcePath("res/rooms/classroom.tmj"));
    nlohmann::json map = nlohmann::json::parse(in);
    for (nlohmann::json& layer : map["layers"]) {
        if (layer["type"] == "imagelayer") {
            const std::string image = layer["image"];
            layer["image"] = SourcePath(("res/rooms/" + image).c_str());
        }
    }
    return map;
}

// The object of class cls at index n among them, in file order.
nlohmann::json& ObjectOfClass(nlohmann::json& map, const char* cls, int n) {
    for (nlohmann::json& layer : map["layers"]) {
        if (layer["type"] != "objectgroup") {
            continue;
        }
        for (nlohmann::json& object : layer["objects"]) {
            if (object["type"] == cls && n-- == 0) {
                return object;
            }
        }
    }
    static nlohmann::json none;
    ADD_FAILURE() << "no " << cls << " object";
    return none;
}

class MapReload : public testing::Test {
  protected:
    void SetUp() override {
        EnsureVideo();
        char pattern[] = "/tmp/quendravil-map-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = (folder / "room.tmj").string();
        Write(ClassroomJson().dump(1));
        ASSERT_EQ(SetGameMap(st.get(), path.c_str()), 0);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int started = InitGame(st.get());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(started, 0);
        ASSERT_STRNE(GetLiveWorldRoom(st.get())->path, "");
    }
    void TearDown() override {
        FreeGame(st.get());
        std::filesystem::remove_all(folder);
    }

    void Write(const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Presses F6 (or another key) and runs the frame; what it printed on standard output and
    // standard error.
    void PressF6(std::string* out, std::string* err, SDLKey key = SDLK_F6) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        PushKey(key, true);
        EXPECT_EQ(RunFrame(st.get()), 0);
        PushKey(key, false);
        EXPECT_EQ(RunFrame(st.get()), 0);
        fflush(stdout);
        *out = testing::internal::GetCapturedStdout();
        *err = testing::internal::GetCapturedStderr();
    }
    // Holds a key for n frames, then lets go.
    void Hold(SDLKey key, int n) {
        testing::internal::CaptureStdout();
        PushKey(key, true);
        for (int i = 0; i < n; i++) {
            RunFrame(st.get());
        }
        PushKey(key, false);
        RunFrame(st.get());
        testing::internal::GetCapturedStdout();
    }

    std::filesystem::path folder;
    std::string path;
    std::unique_ptr<GameState> st{new GameState()};
};

TEST_F(MapReload, StartsAtTheMapsPlayerPoint) {
    EXPECT_EQ(st->player.pos.x, 260.0f);
    EXPECT_EQ(st->player.pos.y, 110.0f);
    EXPECT_EQ(st->player.facing, (Uint32)PLAYER_FACE_DOWN);
    // InitPlayer's boxes, worked out for (260, 110) facing down.
    EXPECT_EQ(st->player.bbox.y, 135.0f);
    EXPECT_EQ(st->player.checkBbox.x, 264.0f);
    EXPECT_EQ(st->player.checkBbox.y, 138.0f);
    EXPECT_EQ(st->room.wallsLen, 16);
}

TEST_F(MapReload, F6ReadsTheEditedFile) {
    // Walking left from the start, the right column of desks stops the box at x 244.
    Hold(SDLK_LEFT, 40);
    EXPECT_EQ(st->player.pos.x, 244.0f);

    // The block by the door becomes a post at x 246 to 248 across the player's path, and the
    // player point moves down and faces left.
    nlohmann::json map = ClassroomJson();
    nlohmann::json& block = ObjectOfClass(map, "wall", 14);
    block["x"] = 246;
    block["y"] = 120;
    block["width"] = 2;
    block["height"] = 40;
    nlohmann::json& start = ObjectOfClass(map, "player", 0);
    start["x"] = 262;
    start["y"] = 112;
    start["properties"][0]["value"] = "left";
    Write(map.dump(1));
    Hold(SDLK_3, 1);
    ASSERT_EQ(st->screen->w, 960);

    std::string out;
    std::string err;
    PressF6(&out, &err);
    EXPECT_EQ(out, "Reload game requested, re-running InitGame()\n"
                   "setVideoRes: Changing screen resolution to 640 x 480\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(st->screen->w, 640);
    EXPECT_EQ(st->player.pos.x, 262.0f);
    EXPECT_EQ(st->player.pos.y, 112.0f);
    EXPECT_EQ(st->player.facing, (Uint32)PLAYER_FACE_LEFT);
    EXPECT_EQ(st->room.walls[14].x, 246.0f);
    EXPECT_EQ(st->room.walls[14].h, 40.0f);

    // Now the post stops the box at its right edge, x 248.
    Hold(SDLK_LEFT, 40);
    EXPECT_EQ(st->player.pos.x, 248.0f);
}

// F7 reads the files again and rebuilds the room in play, keeping everything else: the player
// stays where it stands (the moved player point does not move it), an object keeps its count,
// the window keeps its size, and the edited wall stands where the file now puts it.
TEST_F(MapReload, F7RebuildsTheRoomAndKeepsTheGame) {
    // Up to the block by the door (y 47), left along the shelf to x 215 and facing up, the clock
    // alone is in the check box (219 to 230): read it once, so that its next inspection shows its
    // second chain.
    Hold(SDLK_UP, 30);
    Hold(SDLK_LEFT, 15);
    Hold(SDLK_UP, 1);
    ASSERT_EQ(st->player.pos.x, 215.0f);
    ASSERT_EQ(st->player.pos.y, 47.0f);
    Hold(SDLK_z, 1);
    for (int i = 0; i < 200 && CheckFlag(st->statusFlags, STATUS_IS_CUTSCENE); i++) {
        Hold(SDLK_z, 1);
    }
    ASSERT_EQ(st->room.interactables[0].checkCount, 1);
    Hold(SDLK_3, 1);
    Hold(SDLK_g, 1);
    const Vec2 at = st->player.pos;

    nlohmann::json map = ClassroomJson();
    nlohmann::json& block = ObjectOfClass(map, "wall", 14);
    block["x"] = 246;
    block["y"] = 120;
    block["width"] = 2;
    block["height"] = 40;
    ObjectOfClass(map, "player", 0)["x"] = 100;
    Write(map.dump(1));
    std::string out;
    std::string err;
    PressF6(&out, &err, SDLK_F7);
    EXPECT_EQ(out, "Reload room requested, keeping progress\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(st->player.pos.x, at.x);
    EXPECT_EQ(st->player.pos.y, at.y);
    EXPECT_EQ(st->room.walls[14].x, 246.0f);
    EXPECT_EQ(st->room.interactables[0].checkCount, 1);
    EXPECT_EQ(st->screen->w, 960);
    EXPECT_TRUE(CheckFlag(st->statusFlags, STATUS_IS_DARK_WORLD));
    // The clock's second chain is next; the first is not shown again.
    Hold(SDLK_z, 1);
    EXPECT_EQ(std::string(st->room.msgs[st->textbox.msgToDraw].msg.data, 10), "* (You won");
}

// A wall that the edit puts where the player stands sends it back to the point it arrived by:
// in the start room, the player point as the game started, not as the file now has it.
TEST_F(MapReload, F7MovesAPlayerInsideANewWallToWhereItArrived) {
    Hold(SDLK_LEFT, 5); // to x 245, y 110: the box is (245, 135, 19, 14)
    ASSERT_EQ(st->player.pos.x, 245.0f);
    nlohmann::json map = ClassroomJson();
    nlohmann::json& block = ObjectOfClass(map, "wall", 14);
    block["x"] = 240;
    block["y"] = 130;
    block["width"] = 19;
    block["height"] = 30;
    ObjectOfClass(map, "player", 0)["x"] = 100;
    Write(map.dump(1));
    std::string out;
    std::string err;
    PressF6(&out, &err, SDLK_F7);
    EXPECT_EQ(err, "");
    EXPECT_EQ(st->player.pos.x, 260.0f);
    EXPECT_EQ(st->player.pos.y, 110.0f);
}

// What a failed reload must leave as it was.
struct Snapshot {
    std::unique_ptr<Room> room{new Room()};
    Vec2 pos = {};
    Uint32 facing = 0;
    SDL_Surface* screen = nullptr;
    int w = 0;
    int h = 0;
    Uint32 status = 0;
};

void Take(const GameState* st, Snapshot* s) {
    memcpy(s->room.get(), &st->room, sizeof(Room));
    s->pos = st->player.pos;
    s->facing = st->player.facing;
    s->screen = st->screen;
    s->w = st->screen->w;
    s->h = st->screen->h;
    s->status = st->statusFlags;
}

struct Breakage {
    const char* name;
    const char* text; // the file's new content; nullptr removes the file
};

class FailedReload : public MapReload, public testing::WithParamInterface<Breakage> {};

TEST_P(FailedReload, ChangesNothingAndPlayGoesOn) {
    // Somewhere else than the start, after reading the missing door's message, in a bigger
    // window, with the gizmos and the dark world on.
    Hold(SDLK_UP, 30);
    Hold(SDLK_z, 1);
    for (int i = 0; i < 200 && CheckFlag(st->statusFlags, STATUS_IS_CUTSCENE); i++) {
        Hold(SDLK_z, 1);
    }
    Hold(SDLK_LEFT, 3);
    Hold(SDLK_3, 1);
    Hold(SDLK_v, 1);
    Hold(SDLK_g, 1);
    ASSERT_EQ(st->player.pos.y, 47.0f);
    ASSERT_FALSE(CheckFlag(st->statusFlags, STATUS_IS_CUTSCENE));
    Snapshot before;
    Take(st.get(), &before);

    if (GetParam().text == nullptr) {
        std::filesystem::remove(path);
    } else {
        Write(GetParam().text);
    }
    std::string out;
    std::string err;
    PressF6(&out, &err);
    EXPECT_EQ(out, "Reload game requested, re-running InitGame()\n");
    // Only the map's own lines: each names the file.
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.rfind(path + ": ", 0), 0u) << err;
    EXPECT_EQ(err.find("WARNING"), std::string::npos) << err;

    Snapshot after;
    Take(st.get(), &after);
    EXPECT_EQ(memcmp(before.room.get(), after.room.get(), sizeof(Room)), 0);
    EXPECT_EQ(after.pos.x, before.pos.x);
    EXPECT_EQ(after.pos.y, before.pos.y);
    EXPECT_EQ(after.facing, before.facing);
    EXPECT_EQ(after.screen, before.screen);
    EXPECT_EQ(after.w, 960);
    EXPECT_EQ(after.h, 720);
    EXPECT_EQ(after.status, before.status);

    // The game goes on in the room it had: right, the border stops the box at 267; and a good
    // file loads again at the next F6.
    Hold(SDLK_RIGHT, 40);
    EXPECT_EQ(st->player.pos.x, 267.0f);
    Write(ClassroomJson().dump(1));
    PressF6(&out, &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(st->player.pos.x, 260.0f);
    EXPECT_EQ(st->player.pos.y, 110.0f);
    EXPECT_EQ(st->screen->w, 640);
}

// F7 of a file that no longer loads changes nothing either, the player's count included.
TEST_P(FailedReload, F7ChangesNothing) {
    Hold(SDLK_UP, 30);
    Hold(SDLK_z, 1);
    for (int i = 0; i < 200 && CheckFlag(st->statusFlags, STATUS_IS_CUTSCENE); i++) {
        Hold(SDLK_z, 1);
    }
    Hold(SDLK_3, 1);
    Snapshot before;
    Take(st.get(), &before);
    if (GetParam().text == nullptr) {
        std::filesystem::remove(path);
    } else {
        Write(GetParam().text);
    }
    std::string out;
    std::string err;
    PressF6(&out, &err, SDLK_F7);
    EXPECT_EQ(out, "Reload room requested, keeping progress\n");
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.rfind(path + ": ", 0), 0u) << err;
    Snapshot after;
    Take(st.get(), &after);
    EXPECT_EQ(memcmp(before.room.get(), after.room.get(), sizeof(Room)), 0);
    EXPECT_EQ(after.pos.x, before.pos.x);
    EXPECT_EQ(after.pos.y, before.pos.y);
    EXPECT_EQ(after.screen, before.screen);
    EXPECT_EQ(after.status, before.status);
    EXPECT_EQ(st->scene.hasNext, 0);
}

const Breakage breakages[] = {
    {"saved_halfway", "{ \"compressionlevel\":-1,\n \"height\":12,\n \"layers\":[\n  {"},
    {"empty", ""},
    {"removed", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Files, FailedReload, testing::ValuesIn(breakages),
                         [](const testing::TestParamInfo<Breakage>& info) {
                             return std::string(info.param.name);
                         });

// A room of its own size and colour: a player point on a background colour, nothing else.
std::string PlainRoom(int cellsX, int cellsY) {
    nlohmann::json start = {{"id", 1},       {"name", "start"}, {"type", "player"}, {"point", true},
                            {"x", 40},       {"y", 40},         {"width", 0},       {"height", 0},
                            {"rotation", 0}, {"visible", true}};
    nlohmann::json map = {{"type", "map"},
                          {"version", "1.8"},
                          {"orientation", "orthogonal"},
                          {"renderorder", "right-down"},
                          {"infinite", false},
                          {"width", cellsX},
                          {"height", cellsY},
                          {"tilewidth", 20},
                          {"tileheight", 20},
                          {"backgroundcolor", "#3060a0"},
                          {"nextlayerid", 2},
                          {"nextobjectid", 2},
                          {"tilesets", nlohmann::json::array()},
                          {"layers",
                           {{{"id", 1},
                             {"name", "player"},
                             {"type", "objectgroup"},
                             {"draworder", "topdown"},
                             {"opacity", 1},
                             {"visible", true},
                             {"x", 0},
                             {"y", 0},
                             {"objects", {start}}}}}};
    return map.dump(1);
}

struct RoomSize {
    const char* name;
    int cellsX;
    int cellsY;
};

class RoomSizes : public MapReload, public testing::WithParamInterface<RoomSize> {};

// A room narrower or lower than the world screen is centred on that axis (offset
// floor((screen - room) / 2)); what the room does not cover is black, whatever the frame before
// left there. A larger room covers the whole screen.
TEST_P(RoomSizes, TheWorldScreenShowsTheRoomCentredAndBlackBeyond) {
    const RoomSize& size = GetParam();
    Write(PlainRoom(size.cellsX, size.cellsY));
    std::string out;
    std::string err;
    PressF6(&out, &err);
    ASSERT_EQ(err, "");
    const int roomW = size.cellsX * 20;
    const int roomH = size.cellsY * 20;
    ASSERT_EQ(st->room.size.x, (float)roomW);
    SDL_FillRect(st->vScreen240, NULL, SDL_MapRGB(st->vScreen240->format, 255, 255, 255));
    ASSERT_EQ(RunFrame(st.get()), 0);
    const int offX = roomW < 320 ? (320 - roomW) / 2 : 0;
    const int offY = roomH < 240 ? (240 - roomH) / 2 : 0;
    // The corners, and both sides of the centred room's edges (smaller: 90..229 x 70..169).
    const int probes[][2] = {{0, 0},   {319, 0}, {0, 239},   {319, 239}, {160, 120}, {89, 70},
                             {90, 70}, {90, 69}, {229, 169}, {230, 169}, {229, 170}};
    for (const auto& at : probes) {
        const bool inside =
            at[0] >= offX && at[0] < offX + roomW && at[1] >= offY && at[1] < offY + roomH;
        EXPECT_EQ(GetRGB(st->vScreen240, at[0], at[1]), inside ? 0x3060A0u : 0x000000u)
            << "at " << at[0] << ", " << at[1];
    }
}

const RoomSize roomSizes[] = {
    {"smaller", 7, 5},    // 140 x 100
    {"narrower", 10, 12}, // 200 x 240
    {"larger", 30, 20},   // 600 x 400
};

INSTANTIATE_TEST_SUITE_P(Rooms, RoomSizes, testing::ValuesIn(roomSizes),
                         [](const testing::TestParamInfo<RoomSize>& info) {
                             return std::string(info.param.name);
                         });

TEST(MapStart, AMapThatFailsLeavesTheGameStateUntouched) {
    std::unique_ptr<GameState> st(new GameState());
    ASSERT_EQ(SetGameMap(st.get(), "res/rooms/no-such-room.tmj"), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadGameMap(st.get()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("res/rooms/no-such-room.tmj: ", 0), 0u) << err;
    EXPECT_EQ(st->scene.hasNext, 0);
    EXPECT_EQ(st->screen, nullptr);
    EXPECT_EQ(st->room.surface, nullptr);
}

} // namespace
