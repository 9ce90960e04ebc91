// A map as the engine reads it, whatever file it came from: layers with their groups folded in,
// tilesets, objects and properties, in neutral records. The map reader fills them (mapfile.h);
// the room builder and the rasteriser read them. Lookups over a description are here too.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

enum {
    MAP_MAX_CELLS = 64,            // cells per row and per column, MAX_TILE_DIM
    MAP_MAX_PIXELS = 2048,         // pixels per row and per column
    MAP_MAX_GROUP_DEPTH = 32,      // nested group layers
    MAP_MAX_LAYERS = 256,          // layers of every kind, groups included
    MAP_MAX_TILESETS = 64,         // tilesets of one map
    MAP_MAX_OBJECTS = 1024,        // objects of every layer together
    MAP_MAX_TILESET_TILES = 65536, // tiles of one tileset
};

// The four flag bits of a global tile id; the rest is the id.
enum : Uint32 {
    MAP_FLIP_HORIZONTAL = 0x80000000u,
    MAP_FLIP_VERTICAL = 0x40000000u,
    MAP_FLIP_DIAGONAL = 0x20000000u,
    MAP_FLIP_HEXAGONAL = 0x10000000u, // hexagonal 120-degree turn; Tiled keeps it on any map
    MAP_GID_MASK = 0x0FFFFFFFu,
};

typedef enum MapLayerKind {
    MAP_LAYER_TILES = 0,
    MAP_LAYER_IMAGE = 1,
    MAP_LAYER_OBJECTS = 2,
} MapLayerKind;

typedef enum MapShape {
    MAP_SHAPE_RECTANGLE = 0, // also a tile object: its rectangle
    MAP_SHAPE_POINT = 1,
    MAP_SHAPE_ELLIPSE = 2,
    MAP_SHAPE_POLYGON = 3,
    MAP_SHAPE_POLYLINE = 4,
    MAP_SHAPE_TEXT = 5,
} MapShape;

// Where a tile object's tile sits against the object's position; Tiled's objectalignment.
typedef enum MapAlignment {
    MAP_ALIGN_UNSPECIFIED = 0, // bottom-left on an orthogonal map
    MAP_ALIGN_TOP_LEFT,
    MAP_ALIGN_TOP,
    MAP_ALIGN_TOP_RIGHT,
    MAP_ALIGN_LEFT,
    MAP_ALIGN_CENTER,
    MAP_ALIGN_RIGHT,
    MAP_ALIGN_BOTTOM_LEFT,
    MAP_ALIGN_BOTTOM,
    MAP_ALIGN_BOTTOM_RIGHT,
} MapAlignment;

// The order in which Tiled draws a tile layer's cells; it shows where tiles overlap their cells.
typedef enum MapRenderOrder {
    MAP_RENDER_RIGHT_DOWN = 0,
    MAP_RENDER_RIGHT_UP = 1,
    MAP_RENDER_LEFT_DOWN = 2,
    MAP_RENDER_LEFT_UP = 3,
} MapRenderOrder;

typedef enum MapDrawOrder {
    MAP_DRAW_TOPDOWN = 0, // tile objects sorted by y
    MAP_DRAW_INDEX = 1,   // tile objects in file order
} MapDrawOrder;

// A custom property. type is Tiled's: "string", "int", "float", "bool", "color", "file",
// "object" or "class"; value is its text as written ("true"/"false" for a bool; a file's path as
// written, relative to the file that holds it, whose folder is baseDir).
typedef struct MapProperty {
    std::string name;
    std::string type;
    std::string value;
    std::string baseDir; // folder of the file the property was read from, "" for the current one
} MapProperty;

typedef struct MapFrame {
    int tileId;     // local id within the same tileset
    int durationMs; // as written; 0 is refused by whoever plays it
} MapFrame;

// A tile that the tileset says something about: an image of its own (image collections), a
// class, properties, an animation, collision shapes.
typedef struct MapObject MapObject;
typedef struct MapTile {
    int id = 0;        // local id
    std::string image; // path as resolved (tileset folder joined), image collections only
    int imageWidth = 0;
    int imageHeight = 0;
    std::string cls; // its type, or else its class
    std::vector<MapProperty> properties;
    std::vector<MapFrame> animation;
    std::vector<MapObject> collision; // objectgroup of the collision editor, tile pixels
} MapTile;

typedef struct MapTileset {
    std::string name;
    std::string file; // path of the .tsx/.tsj it came from; the map's own path when embedded
    int firstGid = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    int columns = 0;    // 0 for an image collection
    int tileCount = 0;  // an image collection: one more than its largest tile id
    std::string image;  // path as resolved (tileset folder joined); empty for an image collection
    int imageWidth = 0; // as written, or else the picture's own (read when columns or count lack)
    int imageHeight = 0;
    bool hasTrans = false; // the picture's opaque pixels of exactly trans (0xRRGGBB) are cleared
    Uint32 trans = 0;
    int offsetX = 0; // tileoffset
    int offsetY = 0;
    MapAlignment alignment = MAP_ALIGN_UNSPECIFIED;
    std::vector<MapTile> tiles; // in file order; only tiles with something said about them
} MapTileset;

typedef struct MapObject {
    int id = 0;
    std::string name;
    std::string cls; // type, or else class; a tile object without one takes its tile's class
    MapShape shape = MAP_SHAPE_RECTANGLE;
    float x = 0.0f; // as written, plus the layer's and its groups' offsets (room pixels)
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;
    Uint32 gid = 0; // with its flag bits; 0 when not a tile object
    bool visible = true;
    std::vector<float> points; // polygon or polyline: x0, y0, x1, y1... relative to (x, y)
    std::vector<MapProperty> properties; // template's merged under the instance's own
} MapObject;

// A layer that draws or holds objects, with its groups already folded into it.
typedef struct MapLayer {
    MapLayerKind kind = MAP_LAYER_TILES;
    int id = 0;
    std::string name;
    float offsetX = 0.0f; // own offset plus every enclosing group's
    float offsetY = 0.0f;
    float opacity = 1.0f;      // own times every enclosing group's
    Uint32 tint = 0xFFFFFFFFu; // ARGB, own multiplied by every enclosing group's
    bool visible = true;       // own and every enclosing group's
    bool above = false;        // bool property "above" on it or on an enclosing group
    float parallaxX = 1.0f;    // own times every enclosing group's
    float parallaxY = 1.0f;
    std::vector<MapProperty> properties;
    // MAP_LAYER_TILES: width x height cells from the map's (shifted) origin, row by row, with
    // their flag bits. An infinite map's chunks are laid into one grid over their bounding box.
    int width = 0;
    int height = 0;
    std::vector<Uint32> gids;
    // MAP_LAYER_IMAGE
    std::string image; // path as resolved (map folder joined)
    int imageWidth = 0;
    int imageHeight = 0;
    bool hasTrans = false; // the picture's opaque pixels of exactly trans (0xRRGGBB) are cleared
    Uint32 trans = 0;
    bool repeatX = false;
    bool repeatY = false;
    // MAP_LAYER_OBJECTS
    MapDrawOrder drawOrder = MAP_DRAW_TOPDOWN;
    std::vector<MapObject> objects;
} MapLayer;

typedef struct MapDesc {
    std::string file; // the map's path as given
    int width = 0;    // cells
    int height = 0;
    int tileWidth = 0; // cell size, pixels
    int tileHeight = 0;
    MapRenderOrder renderOrder = MAP_RENDER_RIGHT_DOWN;
    bool infinite = false;
    int originX = 0; // an infinite map: the chunks' bounding box's top-left cell (else 0)
    int originY = 0;
    bool hasBackground = false;
    Uint32 background = 0xFF000000u; // ARGB
    float parallaxOriginX = 0.0f;
    float parallaxOriginY = 0.0f;
    std::vector<MapProperty> properties;
    std::vector<MapTileset> tilesets; // by firstgid, ascending
    std::vector<MapLayer> layers;     // leaves in file order (depth first); groups folded in
} MapDesc;

// The tileset that holds gid (flag bits ignored), or NULL.
const MapTileset* MapFindTileset(const MapDesc* map, Uint32 gid);
// The tile of that local id that the tileset says something about, or NULL.
const MapTile* MapFindTile(const MapTileset* tileset, int localId);
// The first property of that name, or NULL.
const MapProperty* MapFindProperty(const std::vector<MapProperty>& props, const char* name);
// The size of the tile that gid names (flags aside): the tileset's tile size, or an image
// collection tile's picture size (0 when not written). False when no tile has that gid.
bool MapTileSize(const MapDesc* map, Uint32 gid, int* w, int* h);
// A shape's name as the reports write it: "rectangle", "point", "ellipse"...
const char* MapShapeName(MapShape shape);
