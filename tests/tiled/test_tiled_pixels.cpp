// The engine draws a map's layers as Tiled does: for each test map, DrawMapLayers over the map's
// background equals `tmxrasterizer --no-smoothing` of the same map, with the object layers that
// hold anything but tile objects hidden. Pixels that only opaque sources made are exact; where
// translucency touched a pixel, each channel may be 2 apart (Qt rounds through premultiplied
// alpha, the game keeps its own blend).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "SDL_stbimage.h"
#include "mapfile.h"
#include "maprasterise.h"
#include "mapsurface.h"
#include "support.h"
#include "tiled_support.h"

namespace {

constexpr int TRANSLUCENT_TOLERANCE = 2;
constexpr int SHOWN_MISMATCHES = 8;

struct PixelCase {
    const char* map;    // what the engine draws, under tests/data/maps
    const char* raster; // what tmxrasterizer draws
    bool detach;        // raster Tiled's own export of it with templates detached
};

// Tiled 1.8.2 writes repeatx and repeaty into JSON image layers but does not read them back, so
// a JSON map with repeated image layers is held against its TMX twin. Its tmxrasterizer draws a
// template instance's tile as an empty frame; its editor resolves the template, so a map with
// template instances is drawn from the editor's export with the templates detached (which would
// lose repeatx and repeaty: that map has no repeated image layer).
const PixelCase CASES[] = {
    {"layers.tmx", "layers.tmx", false},
    {"layers.tmj", "layers.tmx", false},
    {"objects.tmx", "objects.tmx", true},
    {"objects.tmj", "objects.tmx", true},
    {"infinite.tmx", "infinite.tmx", false},
    {"infinite.tmj", "infinite.tmj", false},
    // A layer of parallax factor 0.5 and animated tiles: tmxrasterizer draws every layer at its
    // own offset, whatever its factor (the editor slides it against its view; the engine's
    // camera does, tests/unit/test_map_camera.cpp), and an animated tile as its own tile, the
    // animation's first frame here; so does the engine's composition without a camera.
    {"scroll.tmx", "scroll.tmx", false},
};

std::string CaseName(const testing::TestParamInfo<PixelCase>& info) {
    std::string name = info.param.map;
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

class TiledPixels : public testing::TestWithParam<PixelCase> {
  protected:
    void SetUp() override { EnsureVideo(); }
};

TEST_P(TiledPixels, EngineDrawsAsTmxrasterizer) {
    const PixelCase& c = GetParam();
    const std::filesystem::path mapPath = TestMapFolder() / c.map;
    MapDesc map;
    MapReport report;
    ASSERT_EQ(LoadMapFile(mapPath.c_str(), &map, &report), 0) << ReportText(report);
    MapPictures pics;
    ASSERT_EQ(LoadMapPictures(&map, &pics, &report), 0) << ReportText(report);

    std::vector<std::string> args = {"tmxrasterizer", "--no-smoothing"};
    for (MapLayer& l : map.layers) {
        if (HoldsOtherThanTileObjects(l)) {
            l.visible = false;
            args.push_back("--hide-layer");
            args.push_back(l.name);
        }
    }
    const int w = map.width * map.tileWidth;
    const int h = map.height * map.tileHeight;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    Surface drawn(CreateMapSurface(w, h, map.hasBackground ? map.background : 0xFF000000u));
    ASSERT_EQ(DrawMapLayers(&map, &pics, MAP_LAYERS_ALL, drawn.get()), 0);
    const std::vector<bool> translucent = TranslucentMask(map, pics, w, h);
    FreeMapPictures(&pics);

    ScratchFolder scratch;
    const std::filesystem::path png = scratch.path / "tmxrasterizer.png";
    std::filesystem::path rasterMap = TestMapFolder() / c.raster;
    if (c.detach) {
        const std::filesystem::path detached =
            scratch.path / ("detached-" + rasterMap.filename().string());
        const ToolRun exported = RunTiledTool(
            {"tiled", "--export-map", "--detach-templates", rasterMap.string(), detached.string()},
            scratch.path);
        ASSERT_NE(exported.status, 127) << "tiled is not installed (make test installs it)";
        ASSERT_EQ(exported.status, 0) << exported.output;
        rasterMap = detached;
    }
    args.push_back(rasterMap.string());
    args.push_back(png.string());
    const ToolRun run = RunTiledTool(args, scratch.path);
    ASSERT_NE(run.status, 127) << "tmxrasterizer is not installed (make test installs tiled)";
    ASSERT_EQ(run.status, 0) << run.output;
    Surface raster(STBIMG_Load(png.c_str()));
    ASSERT_NE(raster, nullptr) << SDL_GetError();
    const Margins m = RasterMargins(map);
    ASSERT_EQ(raster->w, w + m.left + m.right) << "margins " << m.left << " " << m.right;
    ASSERT_EQ(raster->h, h + m.top + m.bottom) << "margins " << m.top << " " << m.bottom;

    int exactMismatches = 0;
    int looseMismatches = 0;
    int translucentPixels = 0;
    std::ostringstream shown;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            Uint8 e[4] = {};
            Uint8 t[4] = {};
            ReadRgba(drawn.get(), x, y, e);
            ReadRgba(raster.get(), x + m.left, y + m.top, t);
            const bool loose = translucent[(size_t)y * (size_t)w + (size_t)x];
            translucentPixels += loose ? 1 : 0;
            int worst = std::abs((int)t[3] - 255);
            for (int k = 0; k < 3; k++) {
                worst = std::max(worst, std::abs((int)e[k] - (int)t[k]));
            }
            if (worst <= (loose ? TRANSLUCENT_TOLERANCE : 0)) {
                continue;
            }
            (loose ? looseMismatches : exactMismatches)++;
            if (exactMismatches + looseMismatches <= SHOWN_MISMATCHES) {
                char line[160] = {};
                std::snprintf(line, sizeof line,
                              "  (%d, %d) %s: engine %02x%02x%02x, tmxrasterizer %02x%02x%02x "
                              "alpha %d\n",
                              x, y, loose ? "translucent" : "opaque", e[0], e[1], e[2], t[0], t[1],
                              t[2], t[3]);
                shown << line;
            }
        }
    }
    // QUENDRAVIL_TILED_PICTURES=<folder> keeps both pictures of a map that differs, to look at.
    const char* keep = std::getenv("QUENDRAVIL_TILED_PICTURES");
    if (keep != NULL && exactMismatches + looseMismatches > 0) {
        const std::filesystem::path stem =
            std::filesystem::path(keep) / CaseName(testing::TestParamInfo<PixelCase>(c, 0));
        SDL_SaveBMP(drawn.get(), (stem.string() + "-engine.bmp").c_str());
        std::filesystem::copy_file(png, stem.string() + "-tmxrasterizer.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(exactMismatches + looseMismatches, 0)
        << c.map << " against tmxrasterizer of " << c.raster << ": " << exactMismatches
        << " opaque and " << looseMismatches << " translucent pixels differ; first ones, map "
        << "pixels (engine / tmxrasterizer RGB):\n"
        << shown.str();
    // Both kinds of pixel were compared: each map has translucency and opaque ground.
    EXPECT_GT(translucentPixels, 0);
    EXPECT_LT(translucentPixels, w * h);
}

INSTANTIATE_TEST_SUITE_P(Maps, TiledPixels, testing::ValuesIn(CASES), CaseName);

} // namespace
