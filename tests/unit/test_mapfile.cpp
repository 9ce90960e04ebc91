// The map reader against small maps written into a scratch folder: each feature in both formats
// (TMX and JSON, with external tilesets and templates of either kind), and a table of refusals,
// hostile files included, each with the exact lines it must print.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "map_pictures.h"
#include "mapfile.h"
#include "mappath.h"
#include "scratch_dir.h"

namespace {

struct File {
    const char* path;
    std::string text;
};

struct FeatureCase {
    const char* name;
    std::vector<File> files;
    const char* map;
    std::function<void(const MapDesc&)> check;
};

struct RefusalCase {
    const char* name;
    std::vector<File> files;
    const char* map;
    std::vector<std::string> lines;
};

class MapFileTest : public ScratchDirTest {
  protected:
    void Put(const File& f) {
        const std::filesystem::path to = scratch / f.path;
        std::filesystem::create_directories(to.parent_path());
        std::ofstream out(to, std::ios::binary);
        out << f.text;
    }
    int Load(const std::vector<File>& files, const char* map, MapDesc* desc, MapReport* report) {
        for (const File& f : files) {
            Put(f);
        }
        return LoadMapFile(map, desc, report);
    }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l + "\n";
    }
    return out;
}

// A w x h picture of one opaque colour, as a file's bytes.
std::string Png(int w, int h) {
    const Bytes png = PngOfPixels(w, h, std::vector<Uint32>((size_t)(w * h), 0xFF336699u));
    return std::string(png.begin(), png.end());
}

// ---- Tilesets, properties, map attributes ------------------------------------------------------

const char* const TMX_TILESETS = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="left-up" width="3" height="2" tilewidth="16" tileheight="8" infinite="0" backgroundcolor="#80112233">
 <properties>
  <property name="story">line one
line two</property>
  <property name="n" type="int" value="3"/>
 </properties>
 <tileset firstgid="1" name="terrain" tilewidth="16" tileheight="8" spacing="1" margin="2" tilecount="6" columns="2" objectalignment="top">
  <tileoffset x="3" y="-4"/>
  <image source="pics/terrain.png" width="37" height="30"/>
  <tile id="1" type="wall">
   <properties><property name="p" value="q"/></properties>
   <objectgroup draworder="index"><object id="1" x="1" y="2" width="4" height="5"/></objectgroup>
   <animation><frame tileid="0" duration="100"/><frame tileid="1" duration="200"/></animation>
  </tile>
 </tileset>
 <tileset firstgid="7" source="sets/things.tsj"/>
 <layer id="1" name="ground" width="3" height="2">
  <data encoding="csv">
1,2147483650,0,
1073741827,805306372,11
</data>
 </layer>
</map>
)";

const char* const JSON_TILESETS =
    R"({ "type":"map", "orientation":"orthogonal", "renderorder":"left-up",
 "width":3, "height":2, "tilewidth":16, "tileheight":8, "infinite":false, "backgroundcolor":"#80112233",
 "properties":[{"name":"story","type":"string","value":"line one\nline two"},
               {"name":"n","type":"int","value":3}],
 "tilesets":[
  {"firstgid":1, "name":"terrain", "tilewidth":16, "tileheight":8, "spacing":1, "margin":2,
   "tilecount":6, "columns":2, "objectalignment":"top", "tileoffset":{"x":3,"y":-4},
   "image":"pics/terrain.png", "imagewidth":37, "imageheight":30,
   "tiles":[{"id":1, "type":"wall", "properties":[{"name":"p","type":"string","value":"q"}],
     "objectgroup":{"draworder":"index","objects":[{"id":1,"x":1,"y":2,"width":4,"height":5,"rotation":0}]},
     "animation":[{"tileid":0,"duration":100},{"tileid":1,"duration":200}]}]},
  {"firstgid":7, "source":"sets/things.tsx"}],
 "layers":[{"type":"tilelayer","id":1,"name":"ground","width":3,"height":2,"x":0,"y":0,
   "opacity":1,"visible":true,"data":[1,2147483650,0,1073741827,805306372,11]}]
})";

// The collection's pictures are relative to the tileset's own folder.
const char* const TSJ_THINGS = R"({"type":"tileset","name":"things","tilewidth":32,"tileheight":32,
 "tilecount":2,"columns":0,"margin":0,"spacing":0,
 "tiles":[{"id":0,"image":"../pics/a.png","imagewidth":32,"imageheight":48,"class":"lamp"},
          {"id":4,"image":"b.png","imagewidth":16,"imageheight":16}]})";

const char* const TSX_THINGS = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="things" tilewidth="32" tileheight="32" tilecount="2" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0" class="lamp"><image width="32" height="48" source="../pics/a.png"/></tile>
 <tile id="4"><image width="16" height="16" source="b.png"/></tile>
</tileset>
)";

void CheckTilesets(const MapDesc& m) {
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.height, 2);
    EXPECT_EQ(m.tileWidth, 16);
    EXPECT_EQ(m.tileHeight, 8);
    EXPECT_EQ(m.renderOrder, MAP_RENDER_LEFT_UP);
    EXPECT_TRUE(m.hasBackground);
    EXPECT_EQ(m.background, 0x80112233u);
    ASSERT_EQ(m.properties.size(), 2u);
    EXPECT_EQ(m.properties[0].value, "line one\nline two");
    EXPECT_EQ(m.properties[1].type, "int");
    EXPECT_EQ(m.properties[1].value, "3");
    ASSERT_EQ(m.tilesets.size(), 2u);
    const MapTileset& t = m.tilesets[0];
    EXPECT_EQ(t.name, "terrain");
    EXPECT_EQ(t.file, m.file);
    EXPECT_EQ(t.firstGid, 1);
    EXPECT_EQ(t.spacing, 1);
    EXPECT_EQ(t.margin, 2);
    EXPECT_EQ(t.columns, 2);
    EXPECT_EQ(t.tileCount, 6);
    EXPECT_EQ(t.offsetX, 3);
    EXPECT_EQ(t.offsetY, -4);
    EXPECT_EQ(t.alignment, MAP_ALIGN_TOP);
    EXPECT_EQ(t.image, "pics/terrain.png");
    EXPECT_EQ(t.imageWidth, 37);
    ASSERT_EQ(t.tiles.size(), 1u);
    EXPECT_EQ(t.tiles[0].id, 1);
    EXPECT_EQ(t.tiles[0].cls, "wall");
    ASSERT_EQ(t.tiles[0].properties.size(), 1u);
    EXPECT_EQ(t.tiles[0].properties[0].value, "q");
    ASSERT_EQ(t.tiles[0].animation.size(), 2u);
    EXPECT_EQ(t.tiles[0].animation[1].tileId, 1);
    EXPECT_EQ(t.tiles[0].animation[1].durationMs, 200);
    ASSERT_EQ(t.tiles[0].collision.size(), 1u);
    EXPECT_EQ(t.tiles[0].collision[0].x, 1.0f);
    EXPECT_EQ(t.tiles[0].collision[0].height, 5.0f);
    const MapTileset& c = m.tilesets[1];
    EXPECT_EQ(c.name, "things");
    EXPECT_EQ(c.firstGid, 7);
    EXPECT_EQ(c.columns, 0);
    EXPECT_EQ(c.tileCount, 5); // ids 0 and 4
    ASSERT_EQ(c.tiles.size(), 2u);
    EXPECT_EQ(c.tiles[0].image, "pics/a.png");
    EXPECT_EQ(c.tiles[0].imageHeight, 48);
    EXPECT_EQ(c.tiles[0].cls, "lamp");
    EXPECT_EQ(c.tiles[1].image, "sets/b.png");
    EXPECT_EQ(MapFindTileset(&m, 11u | MAP_FLIP_VERTICAL), &c);
    EXPECT_EQ(MapFindTileset(&m, 6), &t);
    EXPECT_EQ(MapFindTileset(&m, 12), nullptr);
    ASSERT_EQ(m.layers.size(), 1u);
    const std::vector<Uint32> gids = {1, 0x80000002u, 0, 0x40000003u, 0x30000004u, 11};
    EXPECT_EQ(m.layers[0].gids, gids);
}

// ---- Tile data encodings -----------------------------------------------------------------------

// Every layer holds 1, 2 flipped horizontally, 3 vertically, 4 diagonally with the fourth flag
// bit, nothing, 6: the base64 texts are those gids as little-endian bytes, raw, zlib and gzip.
const char* const RAW64 = "AQAAAAIAAIAAAAAAAwAAQAQAADAGAAAA";
const char* const ZLIB64 = "eJxjZGBgYGJgaABSDMwMDA4sDAwGbEA2AAxkAQE=";
const char* const GZIP64 = "H4sIAAAAAAACA2NkYGBgYmBoAFIMzAwMDiwMDAZsQDYANCqq+xgAAAA=";

std::string TmxEncodings() {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="6" columns="3"><image source="t.png" width="48" height="32"/></tileset>
 <layer id="1" name="csv" width="3" height="2"><data encoding="csv">1,2147483650,0,1073741827,805306372,6</data></layer>
 <layer id="2" name="xml" width="3" height="2"><data><tile gid="1"/><tile gid="2147483650"/><tile/><tile gid="1073741827"/><tile gid="805306372"/><tile gid="6"/></data></layer>
)";
    s += std::string(" <layer id=\"3\" name=\"raw\" width=\"3\" height=\"2\"><data "
                     "encoding=\"base64\">\n   ") +
         RAW64 + "\n  </data></layer>\n";
    s += std::string(" <layer id=\"4\" name=\"zlib\" width=\"3\" height=\"2\"><data "
                     "encoding=\"base64\" compression=\"zlib\">") +
         ZLIB64 + "</data></layer>\n";
    s += std::string(" <layer id=\"5\" name=\"gzip\" width=\"3\" height=\"2\"><data "
                     "encoding=\"base64\" compression=\"gzip\">") +
         GZIP64 + "</data></layer>\n</map>\n";
    return s;
}

std::string JsonEncodings() {
    return std::string(
               R"({"orientation":"orthogonal","renderorder":"right-down","width":3,"height":2,
 "tilewidth":16,"tileheight":16,"infinite":false,
 "tilesets":[{"firstgid":1,"name":"t","tilewidth":16,"tileheight":16,"tilecount":6,"columns":3,
              "image":"t.png","imagewidth":48,"imageheight":32}],
 "layers":[
  {"type":"tilelayer","name":"csv","width":3,"height":2,"data":[1,2147483650,0,1073741827,805306372,6]},
  {"type":"tilelayer","name":"raw","width":3,"height":2,"encoding":"base64","data":")") +
           RAW64 + R"("},
  {"type":"tilelayer","name":"zlib","width":3,"height":2,"encoding":"base64","compression":"zlib","data":")" +
           ZLIB64 + R"("},
  {"type":"tilelayer","name":"gzip","width":3,"height":2,"encoding":"base64","compression":"gzip","data":")" +
           GZIP64 + R"("}]})";
}

void CheckEncodings(const MapDesc& m) {
    const std::vector<Uint32> gids = {1, 0x80000002u, 0, 0x40000003u, 0x30000004u, 6};
    ASSERT_GE(m.layers.size(), 4u);
    for (const MapLayer& l : m.layers) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(l.kind, MAP_LAYER_TILES);
        EXPECT_EQ(l.width, 3);
        EXPECT_EQ(l.height, 2);
        EXPECT_EQ(l.gids, gids);
    }
}

// ---- Layers and groups
// ---------------------------------------------------------------------------

const char* const TMX_GROUPS = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="2" height="2" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="1" columns="1"><image source="t.png" width="16" height="16"/></tileset>
 <group id="1" name="outer" offsetx="10" offsety="5" opacity="0.5" tintcolor="#ff8040" parallaxx="0.5">
  <properties><property name="above" type="bool" value="true"/></properties>
  <group id="2" name="inner" offsetx="1" offsety="2" opacity="0.5" visible="0" tintcolor="#80ff0000" parallaxy="2">
   <layer id="3" name="deep" width="2" height="2" opacity="0.5"><data encoding="csv">1,0,0,1</data></layer>
  </group>
  <imagelayer id="4" name="sky" offsetx="3" repeatx="1"><image source="pics/sky.png" width="8" height="4"/></imagelayer>
 </group>
 <objectgroup id="5" name="things" draworder="index" offsetx="2" offsety="3">
  <object id="1" name="w" type="wall" x="4" y="6" width="8" height="10"/>
 </objectgroup>
 <objectgroup id="6" name="other"/>
</map>
)";

const char* const JSON_GROUPS =
    R"({"orientation":"orthogonal","renderorder":"right-down","width":2,"height":2,
 "tilewidth":16,"tileheight":16,"infinite":false,
 "tilesets":[{"firstgid":1,"name":"t","tilewidth":16,"tileheight":16,"tilecount":1,"columns":1,
              "image":"t.png","imagewidth":16,"imageheight":16}],
 "layers":[
  {"type":"group","id":1,"name":"outer","offsetx":10,"offsety":5,"opacity":0.5,"tintcolor":"#ff8040",
   "parallaxx":0.5,"visible":true,"properties":[{"name":"above","type":"bool","value":true}],
   "layers":[
    {"type":"group","id":2,"name":"inner","offsetx":1,"offsety":2,"opacity":0.5,"visible":false,
     "tintcolor":"#80ff0000","parallaxy":2,
     "layers":[{"type":"tilelayer","id":3,"name":"deep","width":2,"height":2,"opacity":0.5,
                "visible":true,"data":[1,0,0,1]}]},
    {"type":"imagelayer","id":4,"name":"sky","offsetx":3,"repeatx":true,"image":"pics/sky.png",
     "opacity":1,"visible":true}]},
  {"type":"objectgroup","id":5,"name":"things","draworder":"index","offsetx":2,"offsety":3,
   "objects":[{"id":1,"name":"w","type":"wall","x":4,"y":6,"width":8,"height":10,"rotation":0}]},
  {"type":"objectgroup","id":6,"name":"other","objects":[]}]})";

void CheckGroups(const MapDesc& m) {
    ASSERT_EQ(m.layers.size(), 4u);
    const MapLayer& deep = m.layers[0];
    EXPECT_EQ(deep.name, "deep");
    EXPECT_EQ(deep.offsetX, 11.0f);
    EXPECT_EQ(deep.offsetY, 7.0f);
    EXPECT_EQ(deep.opacity, 0.125f);
    // #ff8040 is opaque: ff x ff, 80 x 80 -> ff, 80 x 00, 40 x 00.
    EXPECT_EQ(deep.tint, 0x80FF0000u);
    EXPECT_FALSE(deep.visible);
    EXPECT_TRUE(deep.above);
    EXPECT_EQ(deep.parallaxX, 0.5f);
    EXPECT_EQ(deep.parallaxY, 2.0f);
    const MapLayer& sky = m.layers[1];
    EXPECT_EQ(sky.kind, MAP_LAYER_IMAGE);
    EXPECT_EQ(sky.image, "pics/sky.png");
    EXPECT_TRUE(sky.repeatX);
    EXPECT_FALSE(sky.repeatY);
    EXPECT_EQ(sky.offsetX, 13.0f);
    EXPECT_EQ(sky.offsetY, 5.0f);
    EXPECT_EQ(sky.opacity, 0.5f);
    EXPECT_EQ(sky.tint, 0xFFFF8040u);
    EXPECT_TRUE(sky.visible);
    EXPECT_TRUE(sky.above);
    const MapLayer& things = m.layers[2];
    EXPECT_EQ(things.kind, MAP_LAYER_OBJECTS);
    EXPECT_EQ(things.drawOrder, MAP_DRAW_INDEX);
    EXPECT_FALSE(things.above);
    ASSERT_EQ(things.objects.size(), 1u);
    EXPECT_EQ(things.objects[0].x, 6.0f); // 4 + the layer's 2
    EXPECT_EQ(things.objects[0].y, 9.0f);
    EXPECT_EQ(m.layers[3].drawOrder, MAP_DRAW_TOPDOWN);
}

// ---- Infinite maps
// -------------------------------------------------------------------------------

const char* const TMX_INFINITE = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="30" height="20" tilewidth="16" tileheight="16" infinite="1">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2"><image source="t.png" width="32" height="32"/></tileset>
 <layer id="1" name="a" width="30" height="20">
  <data encoding="csv"><chunk x="-4" y="-2" width="4" height="2">1,0,0,0,
0,0,0,2</chunk></data>
 </layer>
 <layer id="2" name="b" width="30" height="20">
  <data encoding="csv"><chunk x="0" y="2" width="4" height="2">3,0,0,0,0,0,0,0</chunk></data>
 </layer>
 <objectgroup id="3" name="o"><object id="1" name="p" type="player" x="5" y="7"><point/></object></objectgroup>
</map>
)";

const char* const JSON_INFINITE =
    R"({"orientation":"orthogonal","renderorder":"right-down","width":30,"height":20,
 "tilewidth":16,"tileheight":16,"infinite":true,
 "tilesets":[{"firstgid":1,"name":"t","tilewidth":16,"tileheight":16,"tilecount":4,"columns":2,
              "image":"t.png","imagewidth":32,"imageheight":32}],
 "layers":[
  {"type":"tilelayer","name":"a","startx":-4,"starty":-2,"width":4,"height":2,
   "chunks":[{"x":-4,"y":-2,"width":4,"height":2,"data":[1,0,0,0,0,0,0,2]}]},
  {"type":"tilelayer","name":"b","startx":0,"starty":2,"width":4,"height":2,
   "chunks":[{"x":0,"y":2,"width":4,"height":2,"data":[3,0,0,0,0,0,0,0]}]},
  {"type":"objectgroup","name":"o","objects":[{"id":1,"name":"p","type":"player","point":true,"x":5,"y":7}]}]})";

void CheckInfinite(const MapDesc& m) {
    // The chunks span cells -4..3 across and -2..3 down.
    EXPECT_TRUE(m.infinite);
    EXPECT_EQ(m.originX, -4);
    EXPECT_EQ(m.originY, -2);
    EXPECT_EQ(m.width, 8);
    EXPECT_EQ(m.height, 6);
    ASSERT_EQ(m.layers.size(), 3u);
    std::vector<Uint32> a(48, 0);
    a[0] = 1;
    a[8 + 3] = 2;
    std::vector<Uint32> b(48, 0);
    b[4 * 8 + 4] = 3;
    EXPECT_EQ(m.layers[0].gids, a);
    EXPECT_EQ(m.layers[1].gids, b);
    ASSERT_EQ(m.layers[2].objects.size(), 1u);
    EXPECT_EQ(m.layers[2].objects[0].x, 69.0f); // 5 + 4 cells of 16
    EXPECT_EQ(m.layers[2].objects[0].y, 39.0f); // 7 + 2 cells of 16
    EXPECT_EQ(m.layers[2].objects[0].shape, MAP_SHAPE_POINT);
}

// ---- Objects and templates
// -----------------------------------------------------------------------

const char* const TSX_CRATES = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="crates" tilewidth="16" tileheight="16" tilecount="4" columns="2">
 <image source="crates.png" width="32" height="32"/>
 <tile id="1" type="crate-tile"/>
</tileset>
)";

const char* const TX_BOX = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../crates.tsx"/>
 <object name="crate" type="interactable" gid="2" width="16" height="16">
  <properties><property name="chain1" value="A crate."/><property name="weight" type="int" value="5"/></properties>
 </object>
</template>
)";

const char* const TJ_BOX = R"({"type":"template","tileset":{"firstgid":1,"source":"../crates.tsx"},
 "object":{"name":"crate","type":"interactable","gid":2,"width":16,"height":16,"rotation":0,"visible":true,
  "properties":[{"name":"chain1","type":"string","value":"A crate."},{"name":"weight","type":"int","value":5}]}})";

const char* const TMX_OBJECTS = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="4" height="4" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="9" columns="3"><image source="t.png" width="48" height="48"/></tileset>
 <tileset firstgid="10" source="crates.tsx"/>
 <objectgroup id="1" name="objs" offsetx="1" offsety="2">
  <object id="1" name="w" type="wall" x="0" y="0" width="20" height="10"/>
  <object id="2" name="start" class="player" x="30" y="40"><point/></object>
  <object id="3" template="tpl/box.tx" x="40" y="50"><properties><property name="chain1" value="Another crate."/></properties></object>
  <object id="4" name="mine" template="tpl/box.tj" gid="2147483661" x="0" y="16"/>
  <object id="5" gid="11" x="0" y="32" width="16" height="16"/>
  <object id="6" x="1" y="2" width="3" height="4"><ellipse/></object>
  <object id="7" type="slope" x="20" y="20"><polygon points="0,0 20,0 0,20"/></object>
  <object id="8" x="5" y="5"><polyline points="0,0 5.5,-2"/></object>
  <object id="9" x="5" y="5" width="40" height="10"><text wrap="1">hello</text></object>
 </objectgroup>
</map>
)";

const char* const JSON_OBJECTS =
    R"({"orientation":"orthogonal","renderorder":"right-down","width":4,"height":4,
 "tilewidth":16,"tileheight":16,"infinite":false,
 "tilesets":[{"firstgid":1,"name":"t","tilewidth":16,"tileheight":16,"tilecount":9,"columns":3,
              "image":"t.png","imagewidth":48,"imageheight":48},
             {"firstgid":10,"source":"crates.tsx"}],
 "layers":[{"type":"objectgroup","name":"objs","offsetx":1,"offsety":2,"objects":[
  {"id":1,"name":"w","type":"wall","x":0,"y":0,"width":20,"height":10,"rotation":0},
  {"id":2,"name":"start","class":"player","point":true,"x":30,"y":40},
  {"id":3,"template":"tpl/box.tj","x":40,"y":50,
   "properties":[{"name":"chain1","type":"string","value":"Another crate."}]},
  {"id":4,"name":"mine","template":"tpl/box.tx","gid":2147483661,"x":0,"y":16},
  {"id":5,"gid":11,"x":0,"y":32,"width":16,"height":16},
  {"id":6,"ellipse":true,"x":1,"y":2,"width":3,"height":4},
  {"id":7,"type":"slope","x":20,"y":20,"polygon":[{"x":0,"y":0},{"x":20,"y":0},{"x":0,"y":20}]},
  {"id":8,"x":5,"y":5,"polyline":[{"x":0,"y":0},{"x":5.5,"y":-2}]},
  {"id":9,"x":5,"y":5,"width":40,"height":10,"text":{"text":"hello","wrap":true}}]}]})";

void CheckObjects(const MapDesc& m) {
    ASSERT_EQ(m.layers.size(), 1u);
    const std::vector<MapObject>& o = m.layers[0].objects;
    ASSERT_EQ(o.size(), 9u);
    for (size_t i = 0; i < o.size(); i++) {
        EXPECT_EQ(o[i].id, (int)i + 1); // file order
    }
    EXPECT_EQ(o[0].cls, "wall");
    EXPECT_EQ(o[0].shape, MAP_SHAPE_RECTANGLE);
    EXPECT_EQ(o[0].x, 1.0f);
    EXPECT_EQ(o[0].y, 2.0f);
    EXPECT_EQ(o[0].width, 20.0f);
    EXPECT_EQ(o[1].cls, "player");
    EXPECT_EQ(o[1].shape, MAP_SHAPE_POINT);
    EXPECT_EQ(o[1].x, 31.0f);
    EXPECT_EQ(o[1].y, 42.0f);
    // The template gives name, class, tile, size; its tileset is the map's crates, at 10.
    EXPECT_EQ(o[2].name, "crate");
    EXPECT_EQ(o[2].cls, "interactable");
    EXPECT_EQ(o[2].gid, 11u);
    EXPECT_EQ(o[2].width, 16.0f);
    EXPECT_EQ(o[2].x, 41.0f);
    ASSERT_EQ(o[2].properties.size(), 2u);
    EXPECT_EQ(o[2].properties[0].name, "chain1");
    EXPECT_EQ(o[2].properties[0].value, "Another crate.");
    EXPECT_EQ(o[2].properties[1].value, "5");
    EXPECT_EQ(o[3].name, "mine");
    EXPECT_EQ(o[3].cls, "interactable");
    EXPECT_EQ(o[3].gid, 0x8000000Du);
    ASSERT_EQ(o[3].properties.size(), 2u);
    EXPECT_EQ(o[3].properties[0].value, "A crate.");
    EXPECT_EQ(o[4].cls, "crate-tile"); // its tile's
    EXPECT_EQ(o[5].shape, MAP_SHAPE_ELLIPSE);
    EXPECT_EQ(o[5].height, 4.0f);
    EXPECT_EQ(o[6].shape, MAP_SHAPE_POLYGON);
    EXPECT_EQ(o[6].points, (std::vector<float>{0, 0, 20, 0, 0, 20}));
    EXPECT_EQ(o[7].shape, MAP_SHAPE_POLYLINE);
    EXPECT_EQ(o[7].points, (std::vector<float>{0, 0, 5.5f, -2}));
    EXPECT_EQ(o[8].shape, MAP_SHAPE_TEXT);
    EXPECT_EQ(o[8].cls, "");
}

// A tile template whose tileset the map lacks brings it along, after the map's own.
const char* const JSON_TEMPLATE_TILESET = R"({"orientation":"orthogonal","width":2,"height":2,
 "tilewidth":16,"tileheight":16,
 "tilesets":[{"firstgid":1,"name":"t","tilewidth":16,"tileheight":16,"tilecount":9,"columns":3,
              "image":"t.png","imagewidth":48,"imageheight":48}],
 "layers":[{"type":"objectgroup","name":"objs","objects":[{"id":3,"template":"tpl/box.tx","x":0,"y":16}]}]})";

void CheckTemplateTileset(const MapDesc& m) {
    ASSERT_EQ(m.tilesets.size(), 2u);
    EXPECT_EQ(m.tilesets[1].name, "crates");
    EXPECT_EQ(m.tilesets[1].firstGid, 10);
    EXPECT_EQ(m.tilesets[1].image, "crates.png");
    ASSERT_EQ(m.layers[0].objects.size(), 1u);
    EXPECT_EQ(m.layers[0].objects[0].gid, 11u);
    EXPECT_EQ(m.layers[0].objects[0].cls, "interactable");
}

std::vector<FeatureCase> Features() {
    const File things_tsj = {"sets/things.tsj", TSJ_THINGS};
    const File things_tsx = {"sets/things.tsx", TSX_THINGS};
    const File crates = {"crates.tsx", TSX_CRATES};
    const File tx = {"tpl/box.tx", TX_BOX};
    const File tj = {"tpl/box.tj", TJ_BOX};
    return {
        {"tilesets TMX", {{"map.tmx", TMX_TILESETS}, things_tsj}, "map.tmx", CheckTilesets},
        {"tilesets JSON", {{"map.tmj", JSON_TILESETS}, things_tsx}, "map.tmj", CheckTilesets},
        {"tilesets from a subfolder",
         {{"rooms/map.tmx", TMX_TILESETS}, {"rooms/sets/things.tsj", TSJ_THINGS}},
         "rooms/map.tmx",
         [](const MapDesc& m) {
             ASSERT_EQ(m.tilesets.size(), 2u);
             EXPECT_EQ(m.tilesets[0].image, "rooms/pics/terrain.png");
             EXPECT_EQ(m.tilesets[1].file, "rooms/sets/things.tsj");
             EXPECT_EQ(m.tilesets[1].tiles[0].image, "rooms/pics/a.png");
             EXPECT_EQ(m.tilesets[1].tiles[1].image, "rooms/sets/b.png");
         }},
        {"encodings TMX", {{"map.tmx", TmxEncodings()}}, "map.tmx", CheckEncodings},
        {"encodings JSON", {{"map.json", JsonEncodings()}}, "map.json", CheckEncodings},
        {"groups TMX", {{"map.tmx", TMX_GROUPS}}, "map.tmx", CheckGroups},
        {"groups JSON", {{"map.tmj", JSON_GROUPS}}, "map.tmj", CheckGroups},
        {"infinite TMX", {{"map.tmx", TMX_INFINITE}}, "map.tmx", CheckInfinite},
        {"infinite JSON", {{"map.tmj", JSON_INFINITE}}, "map.tmj", CheckInfinite},
        {"objects TMX", {{"map.tmx", TMX_OBJECTS}, crates, tx, tj}, "map.tmx", CheckObjects},
        {"objects JSON", {{"map.tmj", JSON_OBJECTS}, crates, tx, tj}, "map.tmj", CheckObjects},
        {"template tileset",
         {{"map.tmj", JSON_TEMPLATE_TILESET}, crates, tx},
         "map.tmj",
         CheckTemplateTileset},
    };
}

TEST_F(MapFileTest, ReadsEachFeatureInBothFormats) {
    for (const FeatureCase& c : Features()) {
        SCOPED_TRACE(c.name);
        MapDesc m;
        MapReport r;
        EXPECT_EQ(Load(c.files, c.map, &m, &r), 0) << Joined(r.lines);
        EXPECT_EQ(r.errors, 0);
        EXPECT_EQ(m.file, c.map);
        c.check(m);
    }
}

// ---- Refusals
// ------------------------------------------------------------------------------------

std::string TmxWith(const std::string& mapAttrs, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" " + mapAttrs + ">\n" +
           body + "</map>\n";
}

const char* const SQUARE = "orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"16\" "
                           "tileheight=\"16\"";
const char* const TILESET4 = " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
                             "tileheight=\"16\" tilecount=\"4\" columns=\"2\"><image "
                             "source=\"t.png\" width=\"32\" height=\"32\"/></tileset>\n";

std::string TmxLayer(const std::string& data) {
    return TmxWith(SQUARE, std::string(TILESET4) +
                               " <layer id=\"1\" name=\"floor\" width=\"2\" "
                               "height=\"2\">" +
                               data + "</layer>\n");
}

std::string JsonLayer(const std::string& layerFields) {
    return R"({"orientation":"orthogonal","width":2,"height":2,"tilewidth":16,"tileheight":16,
 "tilesets":[{"firstgid":1,"name":"t","tilewidth":16,"tileheight":16,"tilecount":4,"columns":2,
   "image":"t.png","imagewidth":32,"imageheight":32}],
 "layers":[{"type":"tilelayer","name":"floor","width":2,"height":2,)" +
           layerFields + "}]}";
}

std::string TmxObject(const std::string& object) {
    return TmxWith(SQUARE, std::string(TILESET4) + " <objectgroup id=\"2\" name=\"things\">\n" +
                               object + "\n </objectgroup>\n");
}

// 1 MiB of zeros in 1039 bytes of zlib: far past a 2 x 2 layer's 16 bytes.
std::string ZlibBomb() {
    return "eNrtwTEBAAAAwqD1T20IX6" + std::string(1579, 'A') + "D4DAPAAAQ==";
}

std::string Nested(int depth, const char* open, const char* close, const char* inner) {
    std::string s;
    for (int i = 0; i < depth; i++) {
        s += open;
    }
    s += inner;
    for (int i = 0; i < depth; i++) {
        s += close;
    }
    return s;
}

const char* const ZSTD_ADVICE =
    "in Tiled, set the map's Tile Layer Format to CSV, Base64 (uncompressed), Base64 (zlib "
    "compressed) or Base64 (gzip compressed)";

std::vector<RefusalCase> Refusals() {
    const std::string tsxRef = std::string(" <tileset firstgid=\"1\" source=\"sets/t.tsx\"/>\n");
    return {
        {"unknown extension",
         {{"map.txt", "hello"}},
         "map.txt",
         {"map.txt: map: unknown map format \".txt\"; a map is .tmx (XML) or .tmj or .json "
          "(JSON)"}},
        {"missing map",
         {},
         "gone.tmx",
         {"gone.tmx: map: cannot read the map: No such file or directory"}},
        {"XML syntax",
         {{"map.tmx", "<?xml version=\"1.0\"?>\n<map>\n <layer name=\"a\"\n</map>\n"}},
         "map.tmx",
         {"map.tmx: line 4: Error parsing start element tag"}},
        {"JSON syntax",
         {{"map.tmj", "{\n \"width\": 2,\n \"height\": ,\n}\n"}},
         "map.tmj",
         {"map.tmj: line 3: syntax error while parsing value - unexpected ','; expected '[', "
          "'{', or a literal"}},
        {"orientation",
         {{"map.tmx", TmxWith("orientation=\"isometric\" width=\"2\" height=\"2\" "
                              "tilewidth=\"16\" tileheight=\"16\"",
                              "")}},
         "map.tmx",
         {"map.tmx: map: orientation \"isometric\" is not supported; the map must be "
          "orthogonal"}},
        {"10^6 x 10^6 cells",
         {{"map.tmx",
           TmxWith("orientation=\"orthogonal\" width=\"1000000\" height=\"1000000\" "
                   "tilewidth=\"16\" tileheight=\"16\"",
                   std::string(TILESET4) + " <layer id=\"1\" name=\"floor\" width=\"1000000\" "
                                           "height=\"1000000\"><data "
                                           "encoding=\"csv\">1</data></layer>\n")}},
         "map.tmx",
         {"map.tmx: map: the map is 1000000 x 1000000 cells; at most 64 x 64 are allowed "
          "(MAP_MAX_CELLS)"}},
        {"pixels",
         {{"map.tmj", R"({"orientation":"orthogonal","width":64,"height":10,"tilewidth":40,
            "tileheight":40,"layers":[]})"}},
         "map.tmj",
         {"map.tmj: map: the map is 2560 x 400 pixels; at most 2048 x 2048 are allowed "
          "(MAP_MAX_PIXELS)"}},
        {"infinite beyond the limits",
         {{"map.tmj", R"({"orientation":"orthogonal","width":2,"height":2,"tilewidth":16,
            "tileheight":16,"infinite":true,"layers":[{"type":"tilelayer","name":"a","chunks":[
            {"x":-60,"y":0,"width":1,"height":1,"data":[0]},
            {"x":10,"y":0,"width":1,"height":1,"data":[0]}]}]})"}},
         "map.tmj",
         {"map.tmj: map: the map is 71 x 1 cells; at most 64 x 64 are allowed (MAP_MAX_CELLS)"}},
        {"CSV of the wrong length",
         {{"map.tmx", TmxLayer("<data encoding=\"csv\">1,2,3</data>")}},
         "map.tmx",
         {"map.tmx: layer \"floor\": tile data holds 3 cells; the layer has 2 x 2 = 4"}},
        {"base64 of the wrong length",
         {{"map.tmj",
           JsonLayer(std::string("\"encoding\":\"base64\",\"data\":\"") + RAW64 + "\"")}},
         "map.tmj",
         {"map.tmj: layer \"floor\": tile data holds 6 cells; the layer has 2 x 2 = 4"}},
        {"JSON list of the wrong length",
         {{"map.tmj", JsonLayer("\"data\":[1,2,3,4,1]")}},
         "map.tmj",
         {"map.tmj: layer \"floor\": tile data holds 5 cells; the layer has 2 x 2 = 4"}},
        {"gid beyond every tileset",
         {{"map.tmx", TmxLayer("<data encoding=\"csv\">1,5,2147483655,0</data>")}},
         "map.tmx",
         {"map.tmx: layer \"floor\": tile 5 at cell (1, 0) is in no tileset (2 such cells)"}},
        {"zstd",
         {{"map.tmj", JsonLayer("\"encoding\":\"base64\",\"compression\":\"zstd\","
                                "\"data\":\"KLUv/QBYIQAAAQ==\"")}},
         "map.tmj",
         {std::string("map.tmj: layer \"floor\": zstd-compressed tile data is not supported; ") +
          ZSTD_ADVICE}},
        {"zlib bomb",
         {{"map.tmx",
           TmxLayer("<data encoding=\"base64\" compression=\"zlib\">" + ZlibBomb() + "</data>")}},
         "map.tmx",
         {"map.tmx: layer \"floor\": zlib tile data is damaged, or inflates past the largest "
          "layer (16384 bytes)"}},
        {"zlib inflating past the layer",
         {{"map.tmj", JsonLayer(std::string("\"encoding\":\"base64\",\"compression\":\"zlib\","
                                            "\"data\":\"") +
                                ZLIB64 + "\"")}},
         "map.tmj",
         {"map.tmj: layer \"floor\": zlib tile data inflates to 24 bytes; the layer's 2 x 2 "
          "cells take 16"}},
        {"damaged gzip",
         {{"map.tmx", TmxLayer("<data encoding=\"base64\" compression=\"gzip\">"
                               "H4sIAAAAAAACA2NkYGBgAmJmIGYBYgDu1AWvEAAAAA==</data>")}},
         "map.tmx",
         {"map.tmx: layer \"floor\": gzip tile data is damaged (its checksum does not match)"}},
        {"missing tsx",
         {{"map.tmx", TmxWith(SQUARE, tsxRef)}},
         "map.tmx",
         {"map.tmx: tileset \"sets/t.tsx\": cannot read \"sets/t.tsx\": No such file or "
          "directory"}},
        {"damaged tsx",
         {{"map.tmx", TmxWith(SQUARE, tsxRef)},
          {"sets/t.tsx",
           "<?xml version=\"1.0\"?>\n<tileset name=\"t\">\n<image source=\"a.png\"\n"}},
         "map.tmx",
         {"sets/t.tsx: line 3: Error parsing start element tag"}},
        {"tsx that is not a tileset",
         {{"map.tmj", R"({"orientation":"orthogonal","width":2,"height":2,"tilewidth":16,
            "tileheight":16,"tilesets":[{"firstgid":1,"source":"sets/t.tsx"}],"layers":[]})"},
          {"sets/t.tsx", "<?xml version=\"1.0\"?>\n<map/>\n"}},
         "map.tmj",
         {"sets/t.tsx: line 1: a TSX tileset starts with <tileset>, not <map>"}},
        {"missing template",
         {{"map.tmx", TmxObject("<object id=\"4\" template=\"gone.tx\"/>")}},
         "map.tmx",
         {"map.tmx: object 4 \"\" in layer \"things\": cannot read template \"gone.tx\": No such "
          "file or directory"}},
        {"damaged template",
         {{"map.tmx", TmxObject("<object id=\"4\" template=\"t/box.tj\"/>")},
          {"t/box.tj", "{\"object\": {\"name\": \"x\"\n\n"}},
         "map.tmx",
         {"t/box.tj: line 3: syntax error while parsing object - unexpected end of input; "
          "expected '}'"}},
        {"deeply nested groups TMX",
         {{"map.tmx", TmxWith(SQUARE, Nested(100000, "<group name=\"g\">", "</group>", ""))}},
         "map.tmx",
         {"map.tmx: layer \"g\": groups are nested 33 deep; at most 32 are allowed "
          "(MAP_MAX_GROUP_DEPTH)"}},
        {"deeply nested groups JSON",
         {{"map.tmj",
           std::string(R"({"orientation":"orthogonal","width":2,"height":2,
            "tilewidth":16,"tileheight":16,"layers":)") +
               Nested(100000, "[{\"type\":\"group\",\"name\":\"g\",\"layers\":", "}]", "[]") +
               "}"}},
         "map.tmj",
         {"map.tmj: layer \"g\": groups are nested 33 deep; at most 32 are allowed "
          "(MAP_MAX_GROUP_DEPTH)"}},
        {"not UTF-8 TMX",
         {{"map.tmx", TmxObject("<object id=\"1\" name=\"caf\xE9\" type=\"wall\" x=\"0\" "
                                "y=\"0\" width=\"1\" height=\"1\"/>")}},
         "map.tmx",
         {"map.tmx: line 5: the text is not UTF-8"}},
        {"not UTF-8 JSON",
         {{"map.tmj", "{\"orientation\":\"orthogonal\",\n\"properties\":[{\"name\":\"a\","
                      "\"value\":\"caf\xE9\"}]}"}},
         "map.tmj",
         {"map.tmj: line 2: syntax error while parsing value - invalid string: ill-formed UTF-8 "
          "byte; last read: '\"caf\\xE9\"'"}},
        {"rotated object",
         {{"map.tmx", TmxObject("<object id=\"7\" name=\"exit\" type=\"wall\" x=\"0\" y=\"0\" "
                                "width=\"8\" height=\"8\" rotation=\"45\"/>")}},
         "map.tmx",
         {"map.tmx: object 7 \"exit\" in layer \"things\": rotated objects are not supported "
          "(rotation 45)"}},
        {"rotated tile object without a class",
         {{"map.tmx", TmxObject("<object id=\"3\" name=\"lamp\" gid=\"1\" x=\"0\" y=\"16\" "
                                "rotation=\"22.5\"/>")}},
         "map.tmx",
         {"map.tmx: object 3 \"lamp\" in layer \"things\": rotated objects are not supported "
          "(rotation 22.5)"}},
        {"scaled tile object",
         {{"map.tmx", TmxObject("<object id=\"3\" name=\"big\" gid=\"2\" x=\"0\" y=\"32\" "
                                "width=\"32\" height=\"16\"/>")}},
         "map.tmx",
         {"map.tmx: object 3 \"big\" in layer \"things\": a tile object must have its tile's "
          "size, 16 x 16; scaled tile objects are not supported"}},
        {"tile object beyond every tileset",
         {{"map.tmx", TmxObject("<object id=\"3\" name=\"x\" gid=\"9\" x=\"0\" y=\"32\"/>")}},
         "map.tmx",
         {"map.tmx: object 3 \"x\" in layer \"things\": tile 9 is in no tileset"}},
        {"background colour",
         {{"map.tmx", TmxWith(std::string(SQUARE) + " backgroundcolor=\"red\"", "")}},
         "map.tmx",
         {"map.tmx: map: backgroundcolor must be #RRGGBB or #AARRGGBB, not \"red\""}},
        {"layer of another size",
         {{"map.tmx", TmxWith(SQUARE, std::string(TILESET4) +
                                          " <layer id=\"1\" name=\"floor\" width=\"3\" "
                                          "height=\"2\"><data "
                                          "encoding=\"csv\">1,1,1,1,1,1</data></layer>\n")}},
         "map.tmx",
         {"map.tmx: layer \"floor\": the layer is 3 x 2 cells; the map is 2 x 2"}},
        {"a line break in a name",
         {{"map.tmj", R"({"orientation":"orthogonal","width":2,"height":2,"tilewidth":16,
            "tileheight":16,"layers":[{"type":"strange","name":"a\nb"}]})"}},
         "map.tmj",
         {"map.tmj: layer \"a\\nb\": unknown layer type \"strange\""}},
        {"transparent colour that is no colour",
         {{"map.tmx", TmxWith(SQUARE, " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
                                      "tileheight=\"16\" tilecount=\"4\" columns=\"2\"><image "
                                      "source=\"t.png\" trans=\"red\" width=\"32\" "
                                      "height=\"32\"/></tileset>\n")}},
         "map.tmx",
         {"map.tmx: tileset \"t\": the transparent colour must be RRGGBB or #RRGGBB, not "
          "\"red\""}},
        {"image layer's transparent colour of five digits",
         {{"map.tmj", R"({"orientation":"orthogonal","width":2,"height":2,"tilewidth":16,
            "tileheight":16,"layers":[{"type":"imagelayer","name":"back","image":"b.png",
            "transparentcolor":"#12345"}]})"}},
         "map.tmj",
         {"map.tmj: layer \"back\": the transparent colour must be RRGGBB or #RRGGBB, not "
          "\"#12345\""}},
        // A tileset that fails says so once: the cells and tile objects that use it, in any
        // number of layers, are not reported again.
        {"a missing tileset said once",
         {{"map.tmx",
           TmxWith(SQUARE, tsxRef +
                               " <layer id=\"1\" name=\"floor\" width=\"2\" height=\"2\"><data "
                               "encoding=\"csv\">1,2,3,4</data></layer>\n"
                               " <layer id=\"2\" name=\"walls\" width=\"2\" height=\"2\"><data "
                               "encoding=\"csv\">0,7,0,2147483650</data></layer>\n"
                               " <objectgroup id=\"3\" name=\"things\"><object id=\"1\" "
                               "gid=\"3\" x=\"0\" y=\"16\"/></objectgroup>\n")}},
         "map.tmx",
         {"map.tmx: tileset \"sets/t.tsx\": cannot read \"sets/t.tsx\": No such file or "
          "directory"}},
        // Gids belong to the tileset of the largest firstgid not above them: 2 to the failed
        // "bad" (silent), 9 past the 4 tiles of "t" from 5 (said).
        {"cells past a good tileset still said",
         {{"map.tmx",
           TmxWith(SQUARE, " <tileset firstgid=\"1\" name=\"bad\" tilewidth=\"0\" "
                           "tileheight=\"16\" tilecount=\"4\" columns=\"2\"><image "
                           "source=\"t.png\" width=\"32\" height=\"32\"/></tileset>\n"
                           " <tileset firstgid=\"5\" name=\"t\" tilewidth=\"16\" "
                           "tileheight=\"16\" tilecount=\"4\" columns=\"2\"><image "
                           "source=\"t.png\" width=\"32\" height=\"32\"/></tileset>\n"
                           " <layer id=\"1\" name=\"floor\" width=\"2\" height=\"2\"><data "
                           "encoding=\"csv\">2,5,9,0</data></layer>\n")}},
         "map.tmx",
         {"map.tmx: tileset \"bad\": the tile size must be from 1 to 2048 pixels, not 0 x 16",
          "map.tmx: layer \"floor\": tile 9 at cell (0, 1) is in no tileset"}},
        // Columns and count left to a picture that is not there: the tileset's one line.
        {"a tileset's picture missing where its layout needs it",
         {{"map.tmx", TmxWith(SQUARE, " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
                                      "tileheight=\"16\"><image source=\"gone.png\"/>"
                                      "</tileset>\n <layer id=\"1\" name=\"floor\" "
                                      "width=\"2\" height=\"2\"><data "
                                      "encoding=\"csv\">1,2,3,4</data></layer>\n")}},
         "map.tmx",
         {"map.tmx: tileset \"t\": cannot read picture \"gone.png\" to lay out its tiles: No "
          "such file or directory"}},
        {"a tileset's picture damaged where its layout needs it",
         {{"map.tmx", TmxWith(SQUARE, " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
                                      "tileheight=\"16\"><image source=\"t.png\"/></tileset>\n")},
          {"t.png", "not a picture"}},
         "map.tmx",
         {"map.tmx: tileset \"t\": cannot read picture \"t.png\" to lay out its tiles: "
          "STBIMG_Info(): Couldn't get image info: unknown image type!"}},
        {"a picture narrower than a tile",
         {{"map.tmx", TmxWith(SQUARE, " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" "
                                      "tileheight=\"32\"><image source=\"t.png\"/></tileset>\n")},
          {"t.png", Png(20, 20)}},
         "map.tmx",
         {"map.tmx: tileset \"t\": picture \"t.png\" (20 x 20) holds no whole 32 x 32 tile"}},
    };
}

TEST_F(MapFileTest, RefusesEachProblemWithItsLine) {
    for (const RefusalCase& c : Refusals()) {
        SCOPED_TRACE(c.name);
        MapDesc m;
        MapReport r;
        EXPECT_EQ(Load(c.files, c.map, &m, &r), 1);
        EXPECT_EQ(Joined(r.lines), Joined(c.lines));
        EXPECT_EQ(r.errors, (int)c.lines.size());
        for (const std::filesystem::directory_entry& e :
             std::filesystem::directory_iterator(scratch)) {
            std::filesystem::remove_all(e.path());
        }
    }
}

// ---- A tileset's layout worked out from its picture -------------------------------------------

// What the file leaves out of a tileset with one picture, worked out as Tiled cuts the picture:
// columns = (width - margin + spacing) / (tile width + spacing), rows likewise from the height,
// and the count of tiles is columns x rows. The picture's header is read only when the file
// lacks the size needed.
struct GeometryCase {
    const char* name;
    std::vector<File> files;
    const char* map;
    int columns;
    int tileCount;
    int imageWidth;
    int imageHeight;
};

std::string TmxTileset(const std::string& attrs, const std::string& image) {
    return TmxWith(SQUARE, " <tileset firstgid=\"1\" name=\"t\" " + attrs + "><image " + image +
                               "/></tileset>\n");
}

std::vector<GeometryCase> Geometries() {
    return {
        // Written by an older Tiled: neither columns, nor count, nor the picture's size.
        // 256 / 64 = 4 columns, 4 rows.
        {"older TSX",
         {{"map.tmx", TmxWith(SQUARE, " <tileset firstgid=\"1\" source=\"walls.tsx\"/>\n")},
          {"walls.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"walls\" tilewidth=\"64\" "
                        "tileheight=\"64\">\n <image source=\"walls.png\"/>\n</tileset>\n"},
          {"walls.png", Png(256, 256)}},
         "map.tmx",
         4,
         16,
         256,
         256},
        {"older JSON",
         {{"map.tmj", R"({"orientation":"orthogonal","width":2,"height":2,"tilewidth":16,
            "tileheight":16,"tilesets":[{"firstgid":1,"name":"t","tilewidth":64,"tileheight":64,
            "image":"walls.png"}],"layers":[]})"},
          {"walls.png", Png(256, 256)}},
         "map.tmj",
         4,
         16,
         256,
         256},
        // The margin counts once: (35 - 5) / 10 = 3 columns, (25 - 5) / 10 = 2 rows. Twice, it
        // would be 2 columns, and gid 4 another tile.
        {"margin",
         {{"map.tmx",
           TmxTileset("tilewidth=\"10\" tileheight=\"10\" margin=\"5\"", "source=\"t.png\"")},
          {"t.png", Png(35, 25)}},
         "map.tmx",
         3,
         6,
         35,
         25},
        // Tiled's own desert tileset: (265 - 1 + 1) / 33 = 8 columns, (199 - 1 + 1) / 33 = 6
        // rows, 48 tiles, as the file Tiled wrote says.
        {"margin and spacing",
         {{"map.tmx", TmxTileset("tilewidth=\"32\" tileheight=\"32\" spacing=\"1\" margin=\"1\"",
                                 "source=\"t.png\"")},
          {"t.png", Png(265, 199)}},
         "map.tmx",
         8,
         48,
         265,
         199},
        // Columns written stay as written; the count takes the picture's rows: 40 / 16 = 2.
        {"columns written",
         {{"map.tmx",
           TmxTileset("tilewidth=\"16\" tileheight=\"16\" columns=\"3\"", "source=\"t.png\"")},
          {"t.png", Png(64, 40)}},
         "map.tmx",
         3,
         6,
         64,
         40},
        // The size written is enough: the picture is not read (it is not there).
        {"size written",
         {{"map.tmj", R"({"orientation":"orthogonal","width":2,"height":2,"tilewidth":16,
            "tileheight":16,"tilesets":[{"firstgid":1,"name":"t","tilewidth":10,"tileheight":10,
            "margin":5,"image":"gone.png","imagewidth":35,"imageheight":25}],"layers":[]})"}},
         "map.tmj",
         3,
         6,
         35,
         25},
    };
}

TEST_F(MapFileTest, WorksOutATilesetsLayoutFromItsPicture) {
    for (const GeometryCase& c : Geometries()) {
        SCOPED_TRACE(c.name);
        MapDesc m;
        MapReport r;
        EXPECT_EQ(Load(c.files, c.map, &m, &r), 0) << Joined(r.lines);
        EXPECT_EQ(Joined(r.lines), "");
        ASSERT_EQ(m.tilesets.size(), 1u);
        EXPECT_EQ(m.tilesets[0].columns, c.columns);
        EXPECT_EQ(m.tilesets[0].tileCount, c.tileCount);
        EXPECT_EQ(m.tilesets[0].imageWidth, c.imageWidth);
        EXPECT_EQ(m.tilesets[0].imageHeight, c.imageHeight);
        for (const std::filesystem::directory_entry& e :
             std::filesystem::directory_iterator(scratch)) {
            std::filesystem::remove_all(e.path());
        }
    }
}

// Warnings leave the map loaded.
TEST_F(MapFileTest, WarnsAboutAnAboveThatIsNotABool) {
    MapDesc m;
    MapReport r;
    const std::string map =
        TmxWith(SQUARE, " <imagelayer id=\"1\" name=\"sky\"><properties><property name=\"above\" "
                        "value=\"true\"/></properties><image source=\"s.png\"/></imagelayer>\n");
    EXPECT_EQ(Load({{"map.tmx", map}}, "map.tmx", &m, &r), 0);
    EXPECT_EQ(Joined(r.lines), "map.tmx: layer \"sky\": warning: property \"above\" is a string; "
                               "only a bool property \"above\" puts a layer over the player\n");
    EXPECT_EQ(r.warnings, 1);
    ASSERT_EQ(m.layers.size(), 1u);
    EXPECT_FALSE(m.layers[0].above);
}

// A note (an object without a class) is the author's, turned or not: it is read without a line.
TEST_F(MapFileTest, ReadsARotatedNoteWithoutALine) {
    MapDesc m;
    MapReport r;
    const std::string map = TmxObject("<object id=\"5\" name=\"todo\" x=\"4\" y=\"6\" "
                                      "width=\"30\" height=\"10\" rotation=\"30\"/>");
    EXPECT_EQ(Load({{"map.tmx", map}}, "map.tmx", &m, &r), 0);
    EXPECT_EQ(Joined(r.lines), "");
    ASSERT_EQ(m.layers.size(), 1u);
    ASSERT_EQ(m.layers[0].objects.size(), 1u);
    EXPECT_EQ(m.layers[0].objects[0].rotation, 30.0f);
}

// The same map, held in memory, reads as from its file, its tilesets found beside its path.
TEST_F(MapFileTest, ReadsFromMemoryRelativeToThePathGiven) {
    Put({"rooms/sets/things.tsj", TSJ_THINGS});
    const std::string text = TMX_TILESETS;
    MapDesc m;
    MapReport r;
    EXPECT_EQ(LoadMapFromMemory("rooms/map.tmx", text.data(), text.size(), &m, &r), 0)
        << Joined(r.lines);
    ASSERT_EQ(m.tilesets.size(), 2u);
    EXPECT_EQ(m.tilesets[1].tiles[1].image, "rooms/sets/b.png");
}

// A line always names its place; what has none belongs to the map.
TEST(MapReportLines, NameThePlaceOrTheMap) {
    MapReport r;
    MapError(&r, "m.tmj", "", "no object of class player");
    MapWarning(&r, "m.tmj", "", "odd");
    MapError(&r, "m.tmj", MapLayerPlace("a"), "bad");
    EXPECT_EQ(Joined(r.lines), "m.tmj: map: no object of class player\n"
                               "m.tmj: map: warning: odd\n"
                               "m.tmj: layer \"a\": bad\n");
    EXPECT_EQ(r.errors, 2);
    EXPECT_EQ(r.warnings, 1);
}

TEST(MapFilePaths, JoinsRelativeToTheNamingFile) {
    EXPECT_EQ(MapJoinPath("rooms", "../pics/a.png"), "pics/a.png");
    EXPECT_EQ(MapJoinPath("", "./a.png"), "a.png");
    EXPECT_EQ(MapJoinPath("rooms/sets", "a.png"), "rooms/sets/a.png");
    EXPECT_EQ(MapJoinPath("rooms", "../../a.png"), "../a.png");
    EXPECT_EQ(MapJoinPath("rooms", "/abs/a.png"), "/abs/a.png");
    EXPECT_EQ(MapJoinPath("/", "a.png"), "/a.png");
    EXPECT_EQ(MapDirOf("rooms/map.tmx"), "rooms");
    EXPECT_EQ(MapDirOf("map.tmx"), "");
}

} // namespace
