// Tiled's own example maps, as Debian's tiled package installs them, taken by a maker who wants to
// play them: each orthogonal one, with a player point added, passes --check, and both its first
// frame in the game and the whole map drawn by the rasteriser equal tmxrasterizer's drawing where
// no player stands (compared as test_tiled_pixels.cpp compares). The others are listed with the
// reason they are not played, and every map the package holds must be in the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "SDL_stbimage.h"
#include "cli.h"
#include "game.h"
#include "mapfile.h"
#include "maprasterise.h"
#include "mapsurface.h"
#include "support.h"
#include "tiled_support.h"

namespace {

constexpr const char* EXAMPLES = "/usr/share/doc/tiled/examples";
constexpr int TRANSLUCENT_TOLERANCE = 2;
constexpr int SHOWN_MISMATCHES = 8;
constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;
constexpr int SPRITE_W = 19; // the player's sprite, drawn over the map at its point
constexpr int SPRITE_H = 38;
constexpr const char* PLAYER_LAYER = "quendravil player";

typedef enum Verdict {
    VERDICT_PLAYS = 0,          // passes --check and draws as tmxrasterizer draws it
    VERDICT_NOT_ORTHOGONAL = 1, // the engine plays orthogonal maps only
    VERDICT_BEYOND_LIMITS = 2,  // uses what the engine leaves out: refused with these lines
} Verdict;

struct Example {
    const char* path; // under the examples, without the .gz Debian adds to the larger files
    Verdict verdict;
    std::vector<std::string> refusals; // VERDICT_BEYOND_LIMITS: text each refusal shows
};

void PrintTo(const Example& e, std::ostream* os) {
    *os << e.path;
}

// Every map of Tiled 1.8.2's examples. "Sticker Knight" is a platformer: its maps are larger
// than 64 x 64 cells or made of scaled and turned tile objects, which a room of this engine
// cannot hold; its title screen's tileset is in the JSON of Tiled before 1.2 (tiles keyed by
// id), which the engine does not read.
const std::vector<Example>& Examples() {
    static const std::vector<Example> list = {
        {"desert.tmx", VERDICT_PLAYS, {}},
        {"hexagonal-mini.tmx", VERDICT_NOT_ORTHOGONAL, {}},
        {"isometric_grass_and_water.tmx", VERDICT_NOT_ORTHOGONAL, {}},
        {"isometric_staggered_grass_and_water.tmx", VERDICT_NOT_ORTHOGONAL, {}},
        {"orthogonal-outside.tmx", VERDICT_PLAYS, {}},
        {"perspective_walls.tmx", VERDICT_PLAYS, {}},
        {"rpg/island.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/rule_001.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/rule_002.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/rule_003.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/rule_004.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/rule_005.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/rule_006.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/rule_007.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/rule_008.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/rule_009.tmx", VERDICT_PLAYS, {}},
        {"sewer_automap/sewers.tmx", VERDICT_PLAYS, {}},
        {"sewers.tmx", VERDICT_PLAYS, {}},
        {"sticker-knight/map/sandbox.tmx",
         VERDICT_BEYOND_LIMITS,
         {"the map is 79 x 45 cells; at most 64 x 64 are allowed (MAP_MAX_CELLS)",
          "scaled tile objects are not supported", "rotated objects are not supported"}},
        {"sticker-knight/map/sandbox2.tmx",
         VERDICT_BEYOND_LIMITS,
         {"the map is 80 x 31 cells; at most 64 x 64 are allowed (MAP_MAX_CELLS)",
          "scaled tile objects are not supported", "rotated objects are not supported"}},
        {"sticker-knight/ui/title.json", VERDICT_BEYOND_LIMITS, {"tiles must be a list"}},
        {"test_hexagonal_tile_60x60x30.tmx", VERDICT_NOT_ORTHOGONAL, {}},
    };
    return list;
}

// The examples copied once into a scratch folder, with Debian's .gz files unpacked (the map
// files name them without it).
class ExampleFolder {
  public:
    static const std::filesystem::path& Path() {
        static ExampleFolder folder;
        return folder.examples;
    }

  private:
    ExampleFolder() {
        examples = scratch.path / "examples";
        std::filesystem::copy(EXAMPLES, examples, std::filesystem::copy_options::recursive);
        std::vector<std::string> packed;
        for (const auto& e : std::filesystem::recursive_directory_iterator(examples)) {
            if (e.path().extension() == ".gz") {
                packed.push_back(e.path().string());
            }
        }
        if (!packed.empty()) {
            packed.insert(packed.begin(), "gunzip");
            const ToolRun run = RunTiledTool(packed, scratch.path);
            if (run.status != 0) {
                std::cerr << "gunzip: " << run.output;
            }
        }
    }
    ScratchFolder scratch;
    std::filesystem::path examples;
};

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A JSON file is a map when its top level has layers and an orientation (the JSON of Tiled before
// 1.2 writes no "type").
bool IsMapFile(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".tmx" || ext == ".tmj") {
        return true;
    }
    if (ext != ".json") {
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(ReadText(file), nullptr, false);
    return doc.is_object() && doc.contains("layers") && doc.contains("orientation");
}

std::string Orientation(const std::filesystem::path& file) {
    if (file.extension() == ".tmx") {
        pugi::xml_document doc;
        doc.load_file(file.c_str());
        return doc.child("map").attribute("orientation").value();
    }
    const nlohmann::json doc = nlohmann::json::parse(ReadText(file), nullptr, false);
    return doc.value("orientation", "");
}

// The map with an object layer of one player point at (x, y) added last, written beside it so
// that its tilesets and pictures are found as the original's.
std::filesystem::path WithPlayer(const std::filesystem::path& file, int x, int y) {
    std::filesystem::path out = file;
    out.replace_filename(file.stem().string() + "-played" + file.extension().string());
    if (file.extension() == ".tmx") {
        pugi::xml_document doc;
        doc.load_file(file.c_str());
        pugi::xml_node group = doc.child("map").append_child("objectgroup");
        group.append_attribute("id") = 9999;
        group.append_attribute("name") = PLAYER_LAYER;
        pugi::xml_node o = group.append_child("object");
        o.append_attribute("id") = 99999;
        o.append_attribute("type") = "player";
        o.append_attribute("x") = x;
        o.append_attribute("y") = y;
        o.append_child("point");
        doc.save_file(out.c_str());
    } else {
        nlohmann::json doc = nlohmann::json::parse(ReadText(file));
        doc["layers"].push_back({{"type", "objectgroup"},
                                 {"id", 9999},
                                 {"name", PLAYER_LAYER},
                                 {"draworder", "topdown"},
                                 {"opacity", 1},
                                 {"visible", true},
                                 {"x", 0},
                                 {"y", 0},
                                 {"objects",
                                  {{{"id", 99999},
                                    {"name", ""},
                                    {"type", "player"},
                                    {"point", true},
                                    {"x", x},
                                    {"y", y},
                                    {"width", 0},
                                    {"height", 0},
                                    {"rotation", 0},
                                    {"visible", true}}}}});
        std::ofstream(out) << doc.dump(1);
    }
    return out;
}

// The map without the objects that are shapes (the tile objects and template instances stay),
// for tmxrasterizer: it draws shapes, which the game does not draw.
std::filesystem::path WithoutShapes(const std::filesystem::path& file) {
    std::filesystem::path out = file;
    out.replace_filename(file.stem().string() + "-tiles" + file.extension().string());
    if (file.extension() == ".tmx") {
        pugi::xml_document doc;
        doc.load_file(file.c_str());
        for (pugi::xml_node group : doc.child("map").children("objectgroup")) {
            std::vector<pugi::xml_node> shapes;
            for (pugi::xml_node o : group.children("object")) {
                if (!o.attribute("gid") && !o.attribute("template")) {
                    shapes.push_back(o);
                }
            }
            for (pugi::xml_node o : shapes) {
                group.remove_child(o);
            }
        }
        doc.save_file(out.c_str());
    } else {
        nlohmann::json doc = nlohmann::json::parse(ReadText(file));
        for (nlohmann::json& layer : doc["layers"]) {
            if (layer.contains("objects")) {
                nlohmann::json kept = nlohmann::json::array();
                for (const nlohmann::json& o : layer["objects"]) {
                    if (o.contains("gid") || o.contains("template")) {
                        kept.push_back(o);
                    }
                }
                layer["objects"] = kept;
            }
        }
        std::ofstream(out) << doc.dump(1);
    }
    return out;
}

struct CheckRun {
    int code = -1;
    std::string out;
    std::string err;
};

std::string Drain(FILE* f) {
    std::string text;
    rewind(f);
    char buf[4096];
    size_t got = 0;
    while ((got = fread(buf, 1, sizeof(buf), f)) > 0) {
        text.append(buf, got);
    }
    fclose(f);
    return text;
}

// `quendravil --check MAP`, in this process.
CheckRun Check(const std::filesystem::path& map) {
    CheckRun run;
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    if (out == NULL || err == NULL) {
        return run;
    }
    run.code = CheckMapCommand(map.c_str(), out, err);
    run.out = Drain(out);
    run.err = Drain(err);
    return run;
}

// A pixel of tmxrasterizer's drawing as it shows on the game's black: its colour times its alpha.
void OnBlack(const Uint8 rgba[4], Uint8 rgb[3]) {
    for (int k = 0; k < 3; k++) {
        rgb[k] = (Uint8)((rgba[k] * rgba[3] + 127) / 255);
    }
}

// Counts the pixels that differ, beyond the tolerance where translucency touched them, and shows
// the first ones.
struct Comparison {
    int exact = 0;
    int loose = 0;
    std::ostringstream shown;

    void Compare(int x, int y, const Uint8 engine[3], const Uint8 want[3], bool translucent) {
        int worst = 0;
        for (int k = 0; k < 3; k++) {
            worst = std::max(worst, std::abs((int)engine[k] - (int)want[k]));
        }
        if (worst <= (translucent ? TRANSLUCENT_TOLERANCE : 0)) {
            return;
        }
        (translucent ? loose : exact)++;
        if (exact + loose <= SHOWN_MISMATCHES) {
            char line[160] = {};
            std::snprintf(line, sizeof line,
                          "  (%d, %d) %s: engine %02x%02x%02x, Tiled %02x%02x%02x\n", x, y,
                          translucent ? "translucent" : "opaque", engine[0], engine[1], engine[2],
                          want[0], want[1], want[2]);
            shown << line;
        }
    }
    std::string Text() const {
        return std::to_string(exact) + " opaque and " + std::to_string(loose) +
               " translucent pixels differ; first ones:\n" + shown.str();
    }
};

// The view's left (or top) room column: the sprite's box centred, the view kept in the room; a
// room narrower than the screen is centred, its column 0 that far in from the screen's edge.
int ViewCorner(float centre, int room, int screen) {
    if (room < screen) {
        return -((screen - room) / 2);
    }
    return std::clamp((int)std::floor(centre - (float)screen / 2.0f), 0, room - screen);
}

class TiledExample : public testing::TestWithParam<Example> {
  protected:
    void SetUp() override {
        EnsureVideo();
        ASSERT_TRUE(std::filesystem::is_directory(EXAMPLES))
            << EXAMPLES << " is missing: make test installs tiled";
    }
};

std::string ExampleName(const testing::TestParamInfo<Example>& info) {
    std::string name = info.param.path;
    name = name.substr(0, name.rfind('.'));
    for (char& c : name) {
        if (!std::isalnum((unsigned char)c)) {
            c = '_';
        }
    }
    return name;
}

TEST_P(TiledExample, PlaysAsTiledDrawsIt) {
    const Example& ex = GetParam();
    const std::filesystem::path file = ExampleFolder::Path() / ex.path;
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    if (ex.verdict == VERDICT_NOT_ORTHOGONAL) {
        const std::string orientation = Orientation(file);
        EXPECT_NE(orientation, "orthogonal");
        const CheckRun run = Check(file);
        EXPECT_EQ(run.code, CLI_EXIT_USAGE);
        EXPECT_NE(run.err.find("orientation \"" + orientation + "\" is not supported"),
                  std::string::npos)
            << run.err;
        GTEST_SKIP() << ex.path << ": a " << orientation
                     << " map; the engine plays orthogonal maps only";
    }
    if (ex.verdict == VERDICT_BEYOND_LIMITS) {
        EXPECT_EQ(Orientation(file), "orthogonal");
        const CheckRun run = Check(file);
        EXPECT_EQ(run.code, CLI_EXIT_USAGE);
        for (const std::string& refusal : ex.refusals) {
            EXPECT_NE(run.err.find(refusal), std::string::npos) << refusal << "\n" << run.err;
        }
        GTEST_SKIP() << ex.path << ": refused for what the engine leaves out: "
                     << run.err.substr(0, run.err.find('\n'));
    }

    // The player's sprite centred in the map.
    MapDesc plain;
    MapReport plainReport;
    ASSERT_EQ(LoadMapFile(file.c_str(), &plain, &plainReport), 0) << plainReport.lines[0];
    const int roomW = plain.width * plain.tileWidth;
    const int roomH = plain.height * plain.tileHeight;
    const int px = roomW / 2 - SPRITE_W / 2;
    const int py = roomH / 2 - SPRITE_H / 2;
    const std::filesystem::path played = WithPlayer(file, px, py);

    const CheckRun check = Check(played);
    EXPECT_EQ(check.code, CLI_EXIT_OK) << check.err;
    EXPECT_NE(check.out.find(": 0 errors, "), std::string::npos) << check.out;

    MapDesc map;
    MapReport report;
    ASSERT_EQ(LoadMapFile(played.c_str(), &map, &report), 0);
    std::vector<std::string> args = {"tmxrasterizer", "--no-smoothing"};
    ASSERT_FALSE(map.hasBackground) << "the comparison shows the map on the game's black";
    const std::filesystem::path png = played.parent_path() / (played.stem().string() + ".png");
    args.push_back(WithoutShapes(played).string());
    args.push_back(png.string());
    const ToolRun raster = RunTiledTool(args, ExampleFolder::Path().parent_path());
    ASSERT_NE(raster.status, 127) << "tmxrasterizer is not installed (make test installs tiled)";
    ASSERT_EQ(raster.status, 0) << raster.output;
    Surface tiled(STBIMG_Load(png.c_str()));
    ASSERT_NE(tiled, nullptr) << SDL_GetError();
    const Margins m = RasterMargins(map);
    ASSERT_EQ(tiled->w, roomW + m.left + m.right);
    ASSERT_EQ(tiled->h, roomH + m.top + m.bottom);
    auto want = [&](int x, int y, Uint8 rgb[3]) {
        Uint8 rgba[4] = {};
        ReadRgba(tiled.get(), x + m.left, y + m.top, rgba);
        OnBlack(rgba, rgb);
    };

    // The whole map, drawn by the rasteriser onto black.
    MapPictures pics;
    ASSERT_EQ(LoadMapPictures(&map, &pics, &report), 0);
    const std::vector<bool> translucent = TranslucentMask(map, pics, roomW, roomH);
    Surface drawn(CreateMapSurface(roomW, roomH, 0xFF000000u));
    ASSERT_EQ(DrawMapLayers(&map, &pics, MAP_LAYERS_ALL, drawn.get()), 0);
    FreeMapPictures(&pics);
    Comparison whole;
    for (int y = 0; y < roomH; y++) {
        for (int x = 0; x < roomW; x++) {
            Uint8 e[4] = {};
            Uint8 t[3] = {};
            ReadRgba(drawn.get(), x, y, e);
            want(x, y, t);
            whole.Compare(x, y, e, t, translucent[(size_t)y * (size_t)roomW + (size_t)x]);
        }
    }
    EXPECT_EQ(whole.exact + whole.loose, 0) << "the map drawn: " << whole.Text();

    // The game's first frame: the view around the player, black outside the room.
    ASSERT_NE(SDL_SetVideoMode(640, 480, 32, 0), nullptr);
    std::unique_ptr<GameState> st(new GameState());
    ASSERT_EQ(SetGameMap(st.get(), played.c_str()), 0);
    ConsoleCapture console;
    const int started = InitGame(st.get());
    if (started == 0) {
        RunFrame(st.get());
    }
    console.Release();
    ASSERT_EQ(started, 0);
    EXPECT_EQ(st->player.pos.x, (float)px);
    EXPECT_EQ(st->player.pos.y, (float)py);
    const int camX = ViewCorner((float)px + SPRITE_W / 2.0f, roomW, SCREEN_W);
    const int camY = ViewCorner((float)py + 32.0f, roomH, SCREEN_H);
    Comparison frame;
    int compared = 0;
    for (int sy = 0; sy < SCREEN_H; sy++) {
        for (int sx = 0; sx < SCREEN_W; sx++) {
            const int x = sx + camX;
            const int y = sy + camY;
            if (x >= px && x < px + SPRITE_W && y >= py && y < py + SPRITE_H) {
                continue;
            }
            const Uint32 got = GetRGB(st->vScreen240, sx, sy);
            const Uint8 e[3] = {(Uint8)(got >> 16), (Uint8)(got >> 8), (Uint8)got};
            Uint8 t[3] = {0, 0, 0};
            const bool inside = x >= 0 && y >= 0 && x < roomW && y < roomH;
            if (inside) {
                want(x, y, t);
                compared++;
            }
            frame.Compare(sx, sy, e, t,
                          inside && translucent[(size_t)y * (size_t)roomW + (size_t)x]);
        }
    }
    FreeGame(st.get());
    EXPECT_EQ(frame.exact + frame.loose, 0)
        << "the first frame, its view at (" << camX << ", " << camY << "): " << frame.Text();
    EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, TiledExample, testing::ValuesIn(Examples()), ExampleName);

// The list above is the package's: a map added to or gone from the examples shows here.
TEST(TiledExamples, EveryMapOfThePackageIsListed) {
    ASSERT_TRUE(std::filesystem::is_directory(EXAMPLES))
        << EXAMPLES << " is missing: make test installs tiled";
    std::set<std::string> found;
    const std::filesystem::path root = ExampleFolder::Path();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = std::filesystem::relative(e.path(), root).string();
        const bool ours = rel.find("-played") != std::string::npos;
        if (e.is_regular_file() && IsMapFile(e.path()) && !ours) {
            found.insert(rel);
        }
    }
    std::set<std::string> listed;
    for (const Example& ex : Examples()) {
        listed.insert(ex.path);
    }
    EXPECT_EQ(found, listed);
}

} // namespace
