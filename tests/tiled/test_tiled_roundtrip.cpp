// Round trip through Tiled: every map the project ships or tests with is opened by Tiled, exported
// to JSON and to TMX, and the engine reads the export to the same description and the same room
// (walls, slopes, interactables and their chains, the player point) as the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mapfile.h"
#include "world.h"
#include "room.h"
#include "roombuild.h"
#include "support.h"
#include "tiled_support.h"

namespace {

struct RoundTrip {
    std::filesystem::path map;
    const char* format; // extension of the export: "tmj" or "tmx"
};

std::vector<RoundTrip> AllRoundTrips() {
    std::vector<RoundTrip> trips;
    // The fuzzers' seeds under fuzz/maps are not here: they name files that are not there.
    for (const std::filesystem::path& map :
         ListMapFiles({TestMapFolder(), std::filesystem::path(SourcePath("res/rooms")),
                       std::filesystem::path(SourcePath("bench/maps"))})) {
        trips.push_back({map, "tmj"});
        trips.push_back({map, "tmx"});
    }
    return trips;
}

std::string TripName(const testing::TestParamInfo<RoundTrip>& info) {
    // Two folders may both be called maps (tests/data/maps, bench/maps): the grandparent too.
    const std::filesystem::path folder = info.param.map.parent_path();
    std::string name = folder.parent_path().filename().string() + "_" + folder.filename().string() +
                       "_" + info.param.map.filename().string() + "_to_" + info.param.format;
    for (char& c : name) {
        if (!std::isalnum((unsigned char)c)) {
            c = '_';
        }
    }
    return name;
}

std::string ReportText(const MapReport& report) {
    std::string text;
    for (const std::string& line : report.lines) {
        text += line + "\n";
    }
    return text;
}

// Tiled writes TMX coordinates with six significant digits: a value survives when that is
// exact for it.
bool SixDigits(float v) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.6g", (double)v);
    return std::strtof(text, NULL) == v;
}

bool CoordinatesFitTmx(const MapDesc& map) {
    for (const MapLayer& layer : map.layers) {
        for (const MapObject& o : layer.objects) {
            bool fit =
                SixDigits(o.x) && SixDigits(o.y) && SixDigits(o.width) && SixDigits(o.height);
            for (float p : o.points) {
                fit = fit && SixDigits(p);
            }
            if (!fit) {
                return false;
            }
        }
    }
    return true;
}

// A loaded map and the room built from it.
struct Loaded {
    MapDesc desc;
    std::unique_ptr<WorldRoom> world = std::make_unique<WorldRoom>();
    std::vector<DoorLead> doors;
    MapReport report;
    int loadResult = -1;
    int buildResult = -1;
};

void LoadAndBuild(const std::filesystem::path& file, Loaded* out) {
    out->loadResult = LoadMapFile(file.c_str(), &out->desc, &out->report);
    if (out->loadResult == 0) {
        out->buildResult = BuildMapRoom(&out->desc, out->world.get(), 0, &out->doors, &out->report);
    }
}

// The messages of the chain that starts at index first, as one text, "|" between messages.
std::string ChainText(const Room& room, int first) {
    std::string text;
    for (int i = first, guard = 0; i >= 0 && i < MAX_ROOM_MESSAGES && guard < MAX_ROOM_MESSAGES;
         i = room.msgs[i].next, guard++) {
        const String& s = room.msgs[i].msg;
        std::string msg;
        for (Uint32 k = 0; k < s.len && s.data != NULL && s.data[k] != '\0'; k++) {
            msg += s.data[k];
        }
        text += (text.empty() ? "" : "|") + msg;
    }
    return text;
}

std::string RoomText(const WorldRoom& world) {
    const Room& room = world.room;
    std::ostringstream t;
    t.precision(9);
    for (int i = 0; i < room.wallsLen; i++) {
        const Rect& w = room.walls[i];
        t << "wall " << i << ": " << w.x << " " << w.y << " " << w.w << " " << w.h << "\n";
    }
    for (int i = 0; i < room.slopesLen; i++) {
        const Slope& s = room.slopes[i];
        t << "slope " << i << ": " << s.pos.x << " " << s.pos.y << " " << s.corner << "\n";
    }
    for (int i = 0; i < room.interactablesLen; i++) {
        const Interactable& it = room.interactables[i];
        t << "interactable " << i << ": " << it.bbox.x << " " << it.bbox.y << " " << it.bbox.w
          << " " << it.bbox.h << "\n";
        for (int k = 0; k < it.msgsLen; k++) {
            t << "  check " << k << ": " << ChainText(room, it.msgs[k]) << "\n";
        }
    }
    Vec2 start = {0.0f, 0.0f};
    Uint32 facing = 0;
    const int hasPlayer = RoomStart(&world, &start, &facing);
    t << "player " << hasPlayer << ": " << start.x << " " << start.y << " facing " << facing
      << "\n";
    return t.str();
}

// Tiled writes a TMX property's CRLF as LF; the room makes both LF anyway.
std::string PropertiesText(const std::vector<MapProperty>& props) {
    std::string text;
    for (const MapProperty& p : props) {
        text += " " + p.name + "=";
        for (size_t i = 0; i < p.value.size(); i++) {
            if (!(p.value[i] == '\r' && i + 1 < p.value.size() && p.value[i + 1] == '\n')) {
                text += p.value[i];
            }
        }
    }
    return text;
}

// What the engine takes from a map, apart from where Tiled chose to write the files' paths: a
// picture is named by its file name, since Tiled 1.8.2 keeps a JSON map's image-layer path as
// written when it exports to another folder. An image layer's repeatx and repeaty are left out:
// Tiled 1.8.2 writes them into JSON only, and reads them from TMX only.
std::string DescText(const MapDesc& map) {
    std::ostringstream t;
    t.precision(9);
    t << "map " << map.width << "x" << map.height << " cell " << map.tileWidth << "x"
      << map.tileHeight << " order " << map.renderOrder << " infinite " << map.infinite
      << " origin " << map.originX << "," << map.originY << " background " << map.hasBackground
      << " " << std::hex << map.background << std::dec << PropertiesText(map.properties) << "\n";
    for (const MapTileset& ts : map.tilesets) {
        t << "tileset " << ts.name << " first " << ts.firstGid << " " << ts.tileWidth << "x"
          << ts.tileHeight << " margin " << ts.margin << " spacing " << ts.spacing << " columns "
          << ts.columns << " count " << ts.tileCount << " image "
          << std::filesystem::path(ts.image).filename().string() << " " << ts.imageWidth << "x"
          << ts.imageHeight << " offset " << ts.offsetX << "," << ts.offsetY << " align "
          << ts.alignment << "\n";
        for (const MapTile& tile : ts.tiles) {
            t << "  tile " << tile.id << " "
              << std::filesystem::path(tile.image).filename().string() << " " << tile.cls
              << PropertiesText(tile.properties) << "\n";
        }
    }
    for (const MapLayer& l : map.layers) {
        t << "layer " << l.kind << " " << l.name << " offset " << l.offsetX << "," << l.offsetY
          << " opacity " << l.opacity << " tint " << std::hex << l.tint << std::dec << " visible "
          << l.visible << " above " << l.above << PropertiesText(l.properties) << "\n";
        if (l.kind == MAP_LAYER_TILES) {
            t << "  cells " << l.width << "x" << l.height << ":";
            for (Uint32 gid : l.gids) {
                t << " " << gid;
            }
            t << "\n";
        } else if (l.kind == MAP_LAYER_IMAGE) {
            t << "  image " << std::filesystem::path(l.image).filename().string() << "\n";
        } else {
            t << "  draworder " << l.drawOrder << "\n";
            for (const MapObject& o : l.objects) {
                t << "  object " << o.id << " " << o.name << " class " << o.cls << " shape "
                  << o.shape << " " << o.x << " " << o.y << " " << o.width << "x" << o.height
                  << " gid " << o.gid << " visible " << o.visible << " points";
                for (float p : o.points) {
                    t << " " << p;
                }
                t << PropertiesText(o.properties) << "\n";
            }
        }
    }
    return t.str();
}

class TiledRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(TiledRoundTrip, ExportLoadsToTheSameRoom) {
    const RoundTrip& trip = GetParam();
    Loaded original;
    LoadAndBuild(trip.map, &original);
    ASSERT_EQ(original.loadResult, 0) << trip.map << " does not load:\n"
                                      << ReportText(original.report);
    ASSERT_EQ(original.buildResult, 0) << trip.map << " builds no room:\n"
                                       << ReportText(original.report);
    if (std::string(trip.format) == "tmx" && !CoordinatesFitTmx(original.desc)) {
        GTEST_SKIP() << trip.map << " has coordinates of more than six significant digits, "
                     << "which Tiled rounds when it writes TMX";
    }

    ScratchFolder scratch;
    const std::filesystem::path exported =
        scratch.path / (trip.map.stem().string() + "." + trip.format);
    const ToolRun run =
        RunTiledTool({"tiled", "--export-map", trip.map.string(), exported.string()}, scratch.path);
    ASSERT_NE(run.status, 127) << "tiled is not installed (make test installs it)";
    ASSERT_EQ(run.status, 0) << "tiled --export-map " << trip.map << ":\n" << run.output;
    ASSERT_TRUE(std::filesystem::exists(exported)) << run.output;

    Loaded again;
    LoadAndBuild(exported, &again);
    ASSERT_EQ(again.loadResult, 0) << "Tiled's export " << exported << " does not load:\n"
                                   << ReportText(again.report);
    ASSERT_EQ(again.buildResult, 0) << ReportText(again.report);
    EXPECT_EQ(RoomText(*again.world), RoomText(*original.world));
    EXPECT_EQ(DescText(again.desc), DescText(original.desc));
    // The same room, bit for bit.
    EXPECT_EQ(again.world->room.wallsLen, original.world->room.wallsLen);
    EXPECT_EQ(0, std::memcmp(again.world->room.walls, original.world->room.walls,
                             sizeof original.world->room.walls));
    EXPECT_EQ(0, std::memcmp(again.world->room.slopes, original.world->room.slopes,
                             sizeof original.world->room.slopes));
}

INSTANTIATE_TEST_SUITE_P(Maps, TiledRoundTrip, testing::ValuesIn(AllRoundTrips()), TripName);

// The list above is not empty by accident: the test maps are where the list looks.
TEST(TiledRoundTripMaps, FindsEveryTestMap) {
    const std::vector<std::filesystem::path> maps = ListMapFiles({TestMapFolder()});
    std::vector<std::string> names;
    for (const std::filesystem::path& m : maps) {
        names.push_back(m.filename().string());
    }
    for (const char* expected : {"layers.tmx", "layers.tmj", "objects.tmx", "objects.tmj",
                                 "infinite.tmx", "infinite.tmj"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }
}

} // namespace
