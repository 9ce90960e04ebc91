// What the two map parsers (TMX and JSON) hand to the map reader: each file as written, before its
// tile data is decoded, its groups folded, its templates merged and its tilesets looked up; and
// the number parsing they share. Only the map reader's own files see these.
#pragma once

#include <string>
#include <vector>

#include "mapdesc.h"
#include "mapreport.h"

// What an object says about itself, for template merging: an instance takes from its template
// everything it leaves out.
enum : unsigned {
    MAP_HAS_NAME = 1u << 0,
    MAP_HAS_CLASS = 1u << 1,
    MAP_HAS_SIZE_W = 1u << 2,
    MAP_HAS_SIZE_H = 1u << 3,
    MAP_HAS_ROTATION = 1u << 4,
    MAP_HAS_GID = 1u << 5,
    MAP_HAS_VISIBLE = 1u << 6,
    MAP_HAS_SHAPE = 1u << 7, // shape and its points
};

typedef struct MapRawObject {
    MapObject obj;     // as written; x, y without any offset
    unsigned has = 0;  // MAP_HAS_*
    std::string templ; // template path as written, "" for none
} MapRawObject;

// Tile data or one chunk of it, as written.
typedef struct MapRawData {
    std::string encoding;    // "csv", "base64", or "" for a list of numbers (JSON array, XML tiles)
    std::string compression; // "", "zlib", "gzip", "zstd"...
    std::string text;        // csv or base64 text
    std::vector<Uint32> cells;
    bool badCell = false; // a listed number that is not a 32-bit unsigned gid
    int x = 0;            // a chunk's place and size, cells
    int y = 0;
    int width = 0;
    int height = 0;
} MapRawData;

typedef enum MapRawKind {
    MAP_RAW_TILES = 0,
    MAP_RAW_IMAGE = 1,
    MAP_RAW_OBJECTS = 2,
    MAP_RAW_GROUP = 3,
} MapRawKind;

// A layer or group; groups are entries too, and every layer names its enclosing group.
typedef struct MapRawLayer {
    MapRawKind kind = MAP_RAW_TILES;
    int parent = -1; // index of the enclosing group in the list, -1 at the top
    int id = 0;
    std::string name;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float opacity = 1.0f;
    std::string tint; // as written, "" for none
    bool visible = true;
    float parallaxX = 1.0f;
    float parallaxY = 1.0f;
    std::vector<MapProperty> properties;
    int width = 0; // tile layers
    int height = 0;
    bool hasData = false;
    MapRawData data;                // a finite map's
    std::vector<MapRawData> chunks; // an infinite map's
    std::string image;              // image layers: resolved path
    int imageWidth = 0;
    int imageHeight = 0;
    bool repeatX = false;
    bool repeatY = false;
    std::string trans;     // transparent colour as written, "" for none
    std::string drawOrder; // object layers, as written
    std::vector<MapRawObject> objects;
} MapRawLayer;

typedef struct MapRawTileset {
    int firstGid = 0;
    std::string source; // as written, for an external tileset; "" when embedded
    MapTileset tileset; // an embedded one's, image paths resolved
    std::string trans;  // transparent colour as written
} MapRawTileset;

typedef struct MapRawMap {
    std::string orientation;
    std::string renderOrder;
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    bool infinite = false;
    std::string background; // as written, "" for none
    float parallaxOriginX = 0.0f;
    float parallaxOriginY = 0.0f;
    std::vector<MapProperty> properties;
    std::vector<MapRawTileset> tilesets;
    std::vector<MapRawLayer> layers;
} MapRawMap;

typedef struct MapRawTemplate {
    bool hasTileset = false;
    MapRawTileset tileset;
    MapRawObject object;
} MapRawTemplate;

// Parsers of one file's text. Each returns 0 when it read the file, with the problems it found in
// it reported, or 1 after reporting why it could not read it at all (syntax, wrong kind of file).
// path names the file in the lines and anchors the paths it holds.
int ParseTmxMap(const std::string& path, const std::string& text, MapRawMap* out,
                MapReport* report);
int ParseJsonMap(const std::string& path, const std::string& text, MapRawMap* out,
                 MapReport* report);
int ParseTmxTileset(const std::string& path, const std::string& text, MapRawTileset* out,
                    MapReport* report);
int ParseJsonTileset(const std::string& path, const std::string& text, MapRawTileset* out,
                     MapReport* report);
int ParseTmxTemplate(const std::string& path, const std::string& text, MapRawTemplate* out,
                     MapReport* report);
int ParseJsonTemplate(const std::string& path, const std::string& text, MapRawTemplate* out,
                      MapReport* report);

// Shared by the parsers and the reader (mapnumbers.cpp).
// The 1-based line of byte offset in text.
int MapLineOf(const std::string& text, size_t offset);
// Objectalignment by its name; false for an unknown name.
bool MapParseAlignment(const std::string& name, MapAlignment* out);
// Whole strings as numbers: an int in [lo, hi], a finite float; false when malformed.
bool MapParseInt(const std::string& text, long long lo, long long hi, int* out);
bool MapParseFloat(const std::string& text, float* out);
// A global tile id with its flag bits: a whole number from 0 to 4294967295.
bool MapParseGid(const std::string& text, Uint32* out);
// Tiled's colours: #RRGGBB, or #AARRGGBB with the alpha first, as ARGB; false when malformed.
bool MapParseColour(const std::string& text, Uint32* argb);
// A picture's transparent colour as 0xRRGGBB: RRGGBB as TMX writes it, #RRGGBB as JSON does, or
// either with an alpha first, which Tiled drops; false when malformed.
bool MapParseTrans(const std::string& text, Uint32* rgb);
