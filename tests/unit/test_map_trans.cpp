// A picture's transparent colour, as Tiled applies it: a tileset's picture and an image layer's,
// in TMX ("trans", with or without its #) and JSON ("transparentcolor"), from the map or from an
// external tileset. Each case decodes one 6 x 1 picture through the map reader and compares its
// pixels with values worked out by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "map_pictures.h"
#include "mapfile.h"
#include "mappictures.h"
#include "scratch_dir.h"

namespace {

// The picture: magenta opaque, half transparent, nearly magenta, magenta wholly clear, green,
// and magenta of alpha 1.
const std::vector<Uint32> PICTURE = {0xFFFF00FFu, 0x80FF00FFu, 0xFFFE00FFu,
                                     0x00FF00FFu, 0xFF0AC81Eu, 0x01FF00FFu};
// Tiled clears a pixel only when it is exactly the colour and wholly opaque; every other pixel,
// a translucent one of that colour included, keeps its alpha.
const std::vector<Uint32> MAGENTA_CLEARED = {0x00000000u, 0x80FF00FFu, 0xFFFE00FFu,
                                             0x00FF00FFu, 0xFF0AC81Eu, 0x01FF00FFu};
const std::vector<Uint32> GREEN_CLEARED = {0xFFFF00FFu, 0x80FF00FFu, 0xFFFE00FFu,
                                           0x00FF00FFu, 0x00000000u, 0x01FF00FFu};
// The same picture saved without alpha: every pixel opaque, so every magenta one goes.
const std::vector<Uint32> RGB_MAGENTA_CLEARED = {0x00000000u, 0x00000000u, 0xFFFE00FFu,
                                                 0x00000000u, 0xFF0AC81Eu, 0x00000000u};

typedef enum Which {
    WHICH_TILESET = 0,     // the first tileset's picture
    WHICH_IMAGE_LAYER = 1, // the first layer's picture
    WHICH_TILE = 2,        // the first tile's picture in an image collection
} Which;

struct TransCase {
    const char* name;
    const char* mapFile;
    std::string mapText;
    const char* tilesetFile; // an external tileset, or NULL
    std::string tilesetText;
    bool rgb; // the picture saved without alpha
    Which which;
    std::vector<Uint32> expected;
};

std::string Tmx(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
           "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"1\" height=\"1\" "
           "tilewidth=\"6\" tileheight=\"1\" infinite=\"0\">\n" +
           body + "</map>\n";
}

std::string TmxTileset(const std::string& trans) {
    return Tmx(" <tileset firstgid=\"1\" name=\"t\" tilewidth=\"6\" tileheight=\"1\" "
               "tilecount=\"1\" columns=\"1\"><image source=\"p.png\" " +
               trans + " width=\"6\" height=\"1\"/></tileset>\n");
}

std::string Json(const std::string& tilesets, const std::string& layers) {
    return R"({"type":"map","orientation":"orthogonal","renderorder":"right-down","width":1,
 "height":1,"tilewidth":6,"tileheight":1,"infinite":false,"tilesets":[)" +
           tilesets + "],\"layers\":[" + layers + "]}";
}

const char* const JSON_TILESET_FIELDS =
    R"("name":"t","tilewidth":6,"tileheight":1,"tilecount":1,"columns":1,"image":"p.png",
 "imagewidth":6,"imageheight":1,"margin":0,"spacing":0)";

std::vector<TransCase> Cases() {
    return {
        {"TMX tileset, as Tiled writes it", "m.tmx", TmxTileset("trans=\"ff00ff\""), NULL, "",
         false, WHICH_TILESET, MAGENTA_CLEARED},
        {"TMX tileset, with # and an alpha Tiled drops", "m.tmx", TmxTileset("trans=\"#80FF00FF\""),
         NULL, "", false, WHICH_TILESET, MAGENTA_CLEARED},
        {"TMX tileset, another colour", "m.tmx", TmxTileset("trans=\"0ac81e\""), NULL, "", false,
         WHICH_TILESET, GREEN_CLEARED},
        {"TMX tileset, picture without alpha", "m.tmx", TmxTileset("trans=\"ff00ff\""), NULL, "",
         true, WHICH_TILESET, RGB_MAGENTA_CLEARED},
        {"TMX tileset without one", "m.tmx", TmxTileset(""), NULL, "", false, WHICH_TILESET,
         PICTURE},
        {"TSX tileset", "m.tmx", Tmx(" <tileset firstgid=\"1\" source=\"t.tsx\"/>\n"), "t.tsx",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"t\" "
         "tilewidth=\"6\" tileheight=\"1\" tilecount=\"1\" columns=\"1\">\n <image "
         "source=\"p.png\" trans=\"ff00ff\" width=\"6\" height=\"1\"/>\n</tileset>\n",
         false, WHICH_TILESET, MAGENTA_CLEARED},
        {"TMX image layer", "m.tmx",
         Tmx(" <imagelayer id=\"1\" name=\"back\"><image source=\"p.png\" trans=\"FF00FF\" "
             "width=\"6\" height=\"1\"/></imagelayer>\n"),
         NULL, "", false, WHICH_IMAGE_LAYER, MAGENTA_CLEARED},
        // Tiled applies no transparent colour to a collection tile's own picture.
        {"TMX collection tile", "m.tmx",
         Tmx(" <tileset firstgid=\"1\" name=\"c\" tilewidth=\"6\" tileheight=\"1\" "
             "tilecount=\"1\" columns=\"0\"><grid orientation=\"orthogonal\" width=\"1\" "
             "height=\"1\"/><tile id=\"0\"><image source=\"p.png\" trans=\"ff00ff\" width=\"6\" "
             "height=\"1\"/></tile></tileset>\n"),
         NULL, "", false, WHICH_TILE, PICTURE},
        {"JSON tileset", "m.tmj",
         Json(std::string("{\"firstgid\":1,") + JSON_TILESET_FIELDS +
                  ",\"transparentcolor\":\"#ff00ff\"}",
              ""),
         NULL, "", false, WHICH_TILESET, MAGENTA_CLEARED},
        {"TSJ tileset", "m.tmj", Json("{\"firstgid\":1,\"source\":\"t.tsj\"}", ""), "t.tsj",
         std::string("{\"type\":\"tileset\",") + JSON_TILESET_FIELDS +
             ",\"transparentcolor\":\"#ff00ff\"}",
         false, WHICH_TILESET, MAGENTA_CLEARED},
        {"JSON image layer", "m.tmj",
         Json("", R"({"type":"imagelayer","id":1,"name":"back","image":"p.png","imagewidth":6,
 "imageheight":1,"transparentcolor":"#0ac81e","opacity":1,"visible":true,"x":0,"y":0})"),
         NULL, "", false, WHICH_IMAGE_LAYER, GREEN_CLEARED},
    };
}

class MapTrans : public ScratchDirTest {
  protected:
    void Write(const char* path, const std::string& text) {
        std::ofstream out(scratch / path, std::ios::binary);
        out << text;
    }
};

std::string Hex(Uint32 v) {
    char s[16] = "";
    snprintf(s, sizeof(s), "%08X", v);
    return s;
}

TEST_F(MapTrans, OnlyTheOpaquePixelsOfTheColourAreCleared) {
    for (const TransCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Bytes png = PngOfPixels(6, 1, PICTURE, !c.rgb);
        Write("p.png", std::string(png.begin(), png.end()));
        Write(c.mapFile, c.mapText);
        if (c.tilesetFile != NULL) {
            Write(c.tilesetFile, c.tilesetText);
        }
        MapDesc map;
        MapReport report;
        MapPictures pictures;
        ASSERT_EQ(LoadMapFile(c.mapFile, &map, &report), 0) << report.lines[0];
        ASSERT_EQ(LoadMapPictures(&map, &pictures, &report), 0) << report.lines[0];
        EXPECT_TRUE(report.lines.empty());
        SDL_Surface* s = c.which == WHICH_TILESET       ? pictures.tilesets[0]
                         : c.which == WHICH_IMAGE_LAYER ? pictures.imageLayers[0]
                                                        : pictures.collection[0][0];
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->w, 6);
        for (int x = 0; x < 6; x++) {
            EXPECT_EQ(Hex(GetPixel32(s, x, 0)), Hex(c.expected[(size_t)x])) << "pixel " << x;
        }
        FreeMapPictures(&pictures);
    }
}

} // namespace
