// Tiled's tools say nothing about a file a map names but that is not there: tmxrasterizer draws
// the map without it and exits 0. The engine refuses such a map, with a line naming the file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "mapfile.h"
#include "mappictures.h"
#include "support.h"
#include "tiled_support.h"

namespace {

// The cases here hold small maps that are sound but for one file they name. Each case becomes map
// text, written to a scratch folder beside a good tileset and its picture. tmxrasterizer runs on
// it first and has to exit 0; then the engine loads the same file and has to fail, count an error
// and report a line holding the absent file's name. A control test loads the same TMX frame with
// nothing added, so a refusal can be put down to the added piece.
struct MissingCase {
    const char* name;
    const char* map;     // file name of the map in the scratch folder
    const char* tileset; // TMX: a tileset line after the good one's; JSON: the whole map
    const char* layers;  // TMX: layers between the base layer and the player's
    const char* missing; // the file it names that is not there
};

// A tileset whose picture is there, for the maps to use beside the missing piece.
constexpr const char* GOOD_TILESET =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset version=\"1.8\" name=\"ground\" tilewidth=\"16\" tileheight=\"16\" spacing=\"1\" "
    "margin=\"2\" tilecount=\"16\" columns=\"4\">\n"
    " <image source=\"ground.png\" width=\"71\" height=\"71\"/>\n"
    "</tileset>\n";
// Written to the folder in each case, but only tileset_picture refers to it. The tileset file
// itself is found, so the only thing absent is its picture. Its four tiles make a 2 by 2 grid of
// 16 pixels, hence 32 by 32.
constexpr const char* BLIND_TILESET =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset version=\"1.8\" name=\"blind\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"4\" "
    "columns=\"2\">\n"
    " <image source=\"no-such-picture.png\" width=\"32\" height=\"32\"/>\n"
    "</tileset>\n";

// Ends after the first tileset line, so a case can add a second one directly behind it. The ground
// tileset has 16 tiles and takes gids 1 to 16, which is why an added tileset starts at 17.
constexpr const char* TMX_HEAD =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
    "renderorder=\"right-down\" width=\"2\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" "
    "infinite=\"0\" nextlayerid=\"4\" nextobjectid=\"3\">\n"
    " <tileset firstgid=\"1\" source=\"ground.tsx\"/>\n";
// All four cells use gids of the ground tileset, so this layer never depends on the absent file.
constexpr const char* TMX_BASE = " <layer id=\"1\" name=\"base\" width=\"2\" height=\"2\">\n"
                                 "  <data encoding=\"csv\">1,2,3,4</data>\n"
                                 " </layer>\n";
// The fixed layers have ids 1 and 3 and the player is object 1, which leaves id 2 free for a layer
// or object that a case puts in between.
constexpr const char* TMX_TAIL =
    " <objectgroup id=\"3\" name=\"logic\">\n"
    "  <object id=\"1\" name=\"start\" type=\"player\" x=\"8\" y=\"8\"><point/></object>\n"
    " </objectgroup>\n"
    "</map>\n";

// Gids 17 and 18 in tileset_picture are the first two tiles of the blind tileset, so its picture
// is really needed to draw the map. The tileset_file case has no cell that uses the absent
// tileset: naming it must be enough for a refusal. The JSON map does use it, through the 17 in its
// third cell.
const MissingCase CASES[] = {
    {"tileset_file", "map.tmx", " <tileset firstgid=\"17\" source=\"vanished.tsx\"/>\n", "",
     "vanished.tsx"},
    {"tileset_picture", "map.tmx", " <tileset firstgid=\"17\" source=\"blind.tsx\"/>\n",
     " <layer id=\"2\" name=\"top\" width=\"2\" height=\"2\">\n"
     "  <data encoding=\"csv\">17,0,0,18</data>\n"
     " </layer>\n",
     "no-such-picture.png"},
    {"image_layer_picture", "map.tmx", "",
     " <imagelayer id=\"2\" name=\"sky\">\n"
     "  <image source=\"gone.png\" width=\"20\" height=\"12\"/>\n"
     " </imagelayer>\n",
     "gone.png"},
    {"template", "map.tmx", "",
     " <objectgroup id=\"2\" name=\"things\">\n"
     "  <object id=\"2\" template=\"absent.tx\" x=\"4\" y=\"4\"/>\n"
     " </objectgroup>\n",
     "absent.tx"},
    {"json_tileset_file", "map.tmj",
     "{\"compressionlevel\": -1, \"height\": 2, \"infinite\": false, \"layers\": [\n"
     " {\"data\": [1, 2, 17, 4], \"height\": 2, \"id\": 1, \"name\": \"base\", \"opacity\": 1,\n"
     "  \"type\": \"tilelayer\", \"visible\": true, \"width\": 2, \"x\": 0, \"y\": 0},\n"
     " {\"draworder\": \"topdown\", \"id\": 2, \"name\": \"logic\", \"objects\": [\n"
     "  {\"height\": 0, \"id\": 1, \"name\": \"start\", \"point\": true, \"rotation\": 0,\n"
     "   \"type\": \"player\", \"visible\": true, \"width\": 0, \"x\": 8, \"y\": 8}],\n"
     "  \"opacity\": 1, \"type\": \"objectgroup\", \"visible\": true, \"x\": 0, \"y\": 0}],\n"
     " \"nextlayerid\": 3, \"nextobjectid\": 2, \"orientation\": \"orthogonal\",\n"
     " \"renderorder\": \"right-down\", \"tiledversion\": \"1.8.2\", \"tileheight\": 16,\n"
     " \"tilesets\": [{\"firstgid\": 1, \"source\": \"ground.tsx\"},\n"
     "              {\"firstgid\": 17, \"source\": \"elsewhere.tsj\"}],\n"
     " \"tilewidth\": 16, \"type\": \"map\", \"version\": \"1.8\", \"width\": 2}\n",
     NULL, "elsewhere.tsj"},
};

std::string MapText(const MissingCase& c) {
    // NULL marks a whole JSON map; an empty string is a TMX case without an added layer and has to
    // go on to the assembly below.
    if (c.layers == NULL) {
        return c.tileset;
    }
    return std::string(TMX_HEAD) + c.tileset + TMX_BASE + c.layers + TMX_TAIL;
}

// Binary mode keeps the line ends as written on each platform. The stream closes on return, so the
// text is on disk before a tool or the engine opens it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class TiledMissingFile : public testing::TestWithParam<MissingCase> {
  protected:
    void SetUp() override { EnsureVideo(); }
};

TEST_P(TiledMissingFile, EngineRefusesWhatTmxrasterizerPassesOver) {
    const MissingCase& c = GetParam();
    ScratchFolder scratch;
    WriteFile(scratch.path / "ground.tsx", GOOD_TILESET);
    WriteFile(scratch.path / "blind.tsx", BLIND_TILESET);
    // This overload throws when the source is absent or the target exists, which ends the test
    // there rather than leaving a second file missing.
    std::filesystem::copy_file(TestMapFolder() / "pictures" / "ground.png",
                               scratch.path / "ground.png");
    const std::filesystem::path map = scratch.path / c.map;
    WriteFile(map, MapText(c));

    const ToolRun run = RunTiledTool(
        {"tmxrasterizer", map.string(), (scratch.path / "out.png").string()}, scratch.path);
    // Stops the test, since without the tool there is nothing to compare; the exit status check
    // after it lets the engine's half run even when it fails.
    ASSERT_NE(run.status, 127) << "tmxrasterizer is not installed (make test installs tiled)";
    EXPECT_EQ(run.status, 0) << run.output;

    MapDesc desc;
    MapReport report;
    int result = LoadMapFile(map.c_str(), &desc, &report);
    // The refusal may come from either stage. Pictures are tried only once the map file has
    // loaded, and the result then becomes that of the second stage.
    if (result == 0) {
        MapPictures pictures;
        result = LoadMapPictures(&desc, &pictures, &report);
        FreeMapPictures(&pictures);
    }
    std::string lines;
    bool named = false;
    for (const std::string& line : report.lines) {
        lines += line + "\n";
        // A substring is enough, so the report may give a full path or other words around the
        // name. One matching line suffices, and all lines are kept for the failure message.
        named = named || line.find(c.missing) != std::string::npos;
    }
    EXPECT_NE(result, 0) << c.name;
    EXPECT_GE(report.errors, 1) << lines;
    EXPECT_TRUE(named) << "no line names " << c.missing << ":\n" << lines;
}

INSTANTIATE_TEST_SUITE_P(Files, TiledMissingFile, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<MissingCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ, so a new case needs such a name.
                             return std::string(info.param.name);
                         });

// The files these maps name are the only thing wrong with them: with every file there, the
// engine takes each one.
TEST(TiledMissingFileControl, CompleteMapLoads) {
    EnsureVideo();
    ScratchFolder scratch;
    WriteFile(scratch.path / "ground.tsx", GOOD_TILESET);
    std::filesystem::copy_file(TestMapFolder() / "pictures" / "ground.png",
                               scratch.path / "ground.png");
    const std::filesystem::path map = scratch.path / "map.tmx";
    // Same text as MapText gives for a TMX case whose tileset and layers are both empty.
    WriteFile(map, std::string(TMX_HEAD) + TMX_BASE + TMX_TAIL);
    MapDesc desc;
    MapReport report;
    ASSERT_EQ(LoadMapFile(map.c_str(), &desc, &report), 0) << report.lines.size();
    MapPictures pictures;
    EXPECT_EQ(LoadMapPictures(&desc, &pictures, &report), 0);
    FreeMapPictures(&pictures);
    EXPECT_EQ(report.errors, 0);
}

} // namespace
