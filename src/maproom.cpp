// A room built from a map's description: objects of the classes wall, slope, interactable and
// player become the room's walls, slope tiles, inspectable objects with their message chains, and
// the player's start; the collision shapes that tilesets draw on their tiles become walls and
// slopes wherever a tile layer places them; the layers become the pictures under and over the
// player, composed as they first show (maplayers.cpp).
#include "maproom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mapdraw.h"
#include "maplayers.h"
#include "pictures.h"
#include "player.h"

enum {
    MAP_MESSAGE_COLUMNS = 33,    // characters of a dialogue line that the box shows
    MAP_MESSAGE_LINES = 3,       // lines of a message that the box shows
    MAP_MAX_TILE_SHAPES = 65536, // collision shapes that tile layers place, before merging
};

// Pixels a slope's square measures, and how far a point written in a file may lie from it.
constexpr float SLOPE_SIDE = (float)TILE_SIZE;
constexpr float SLOPE_TOLERANCE = 0.001f;

// Where a problem is reported.
typedef struct Where {
    const std::string* file;
    std::string place;
    MapReport* report;
    bool failed;
} Where;

// Counts beyond a capacity, remembered to be reported once, at the first object past it.
typedef struct Overflow {
    int count;
    std::string place; // of the first object past the capacity
} Overflow;

// A room under construction: counts go on past the capacities so the error gives the total.
typedef struct Builder {
    Room* room;
    MapRoom* mapRoom;
    int walls;
    int slopes;
    int interactables;
    int messages;
    int textBytes;
    int players;
    int firstPlayerId;
    Overflow wallsOver;
    Overflow slopesOver;
    Overflow interactablesOver;
    Overflow messagesOver;
    Overflow textOver;
} Builder;

// A wall or slope that a tileset's collision shape puts into the room; layer is the index in the
// map's layers of the layer that placed it, for the report.
typedef struct TileWall {
    Rect r;
    int layer;
} TileWall;

typedef struct TileSlope {
    Slope s;
    int layer;
} TileSlope;

static const char* shapeName(MapShape shape);
static void fail(Where* w, const std::string& what);
static void warn(Where* w, const std::string& what);
static Rect objectRect(const MapDesc* map, const MapObject* o);
static void addWall(Builder* b, const MapDesc* map, const MapObject* o, Where* w);
static void addSlope(Builder* b, const MapDesc* map, const MapObject* o, Where* w);
static bool triangleCorner(const MapObject* o, Vec2* pos, SlopeType* corner);
static void addInteractable(Builder* b, const MapDesc* map, const MapObject* o, Where* w);
static void addChain(Builder* b, const std::string& name, const std::string& text, Where* w,
                     Interactable* it);
static bool toLatin1(const std::string& utf8, std::string* out, std::string* why);
static bool blankLine(const std::string& line);
static void addPlayer(Builder* b, const MapObject* o, Where* w);
static void overflow(Overflow* o, int count, const Where* w);
static void reportOverflow(const Overflow* o, const std::string& file, const char* what,
                           int capacity, MapReport* report);
static void rebaseMessages(Room* room, const MapRoom* from, MapRoom* to);
static bool tileShapesUsable(const MapDesc* map, const MapTileset* ts, const MapTile* tile,
                             MapReport* report);
static void addTileCollision(Builder* b, const MapDesc* map, MapReport* report, bool* failed);
static void placeTileShapes(const MapTileset* ts, const MapTile* tile, Uint32 gid, Vec2 at,
                            int layer, std::vector<TileWall>* walls,
                            std::vector<TileSlope>* slopes);
static Vec2 flipPoint(Vec2 p, Uint32 gid, float w, float h);
static std::vector<TileWall> mergeTileWalls(std::vector<TileWall> walls);

int BuildMapRoom(const MapDesc* map, Room* room, MapRoom* mapRoom, int requirePlayer,
                 MapReport* report) {
    Builder b = {};
    b.room = room;
    b.mapRoom = mapRoom;
    bool failed = false;
    for (const MapLayer& layer : map->layers) {
        if (layer.kind != MAP_LAYER_OBJECTS) {
            continue;
        }
        for (const MapObject& o : layer.objects) {
            Where w = {&map->file, MapObjectPlace(o.id, o.name, layer.name), report, false};
            // Objects without a class are the author's notes; a tile object without one is
            // still drawn, and drawing cannot turn it.
            if (o.rotation != 0.0f && (!o.cls.empty() || o.gid != 0)) {
                char angle[32] = "";
                snprintf(angle, sizeof(angle), "%g", (double)o.rotation);
                fail(&w, std::string("rotated objects are not supported (rotation ") + angle + ")");
            } else if (o.cls == "wall") {
                addWall(&b, map, &o, &w);
            } else if (o.cls == "slope") {
                addSlope(&b, map, &o, &w);
            } else if (o.cls == "interactable") {
                addInteractable(&b, map, &o, &w);
            } else if (o.cls == "player") {
                addPlayer(&b, &o, &w);
            } else if (o.cls == "door") {
                // Doors lead out of the room: the world that keeps the rooms reads them.
            } else if (!o.cls.empty()) {
                warn(&w, "unknown class \"" + o.cls +
                             "\" is ignored (the room knows wall, slope, interactable, player and "
                             "door)");
            }
            failed = failed || w.failed;
        }
    }
    addTileCollision(&b, map, report, &failed);
    reportOverflow(&b.wallsOver, map->file, "walls", MAX_WALLS, report);
    reportOverflow(&b.slopesOver, map->file, "slopes", MAX_SLOPES, report);
    reportOverflow(&b.interactablesOver, map->file, "interactables", MAX_INTERACTABLES, report);
    reportOverflow(&b.messagesOver, map->file, "messages", MAX_ROOM_MESSAGES, report);
    reportOverflow(&b.textOver, map->file, "bytes of message text", MAP_TEXT_CAPACITY, report);
    failed = failed || b.wallsOver.count > 0 || b.slopesOver.count > 0 ||
             b.interactablesOver.count > 0 || b.messagesOver.count > 0 || b.textOver.count > 0;
    if (requirePlayer != 0 && b.players == 0) {
        MapError(report, map->file, "map", "no object of class player: the room needs one point");
        failed = true;
    }

    room->size = Vec2{(float)(map->width * map->tileWidth), (float)(map->height * map->tileHeight)};
    room->sheet.type = ROOM_SHEET_TILEMAP;
    room->tilesLen = 0;
    room->wallsLen = b.walls < MAX_WALLS ? b.walls : MAX_WALLS;
    room->slopesLen = b.slopes < MAX_SLOPES ? b.slopes : MAX_SLOPES;
    room->interactablesLen =
        b.interactables < MAX_INTERACTABLES ? b.interactables : MAX_INTERACTABLES;
    mapRoom->hasPlayer = b.players == 1 ? 1 : 0;
    return failed ? 1 : 0;
}

int LoadMapRoom(const char* path, Room* room, MapRoom* mapRoom, MapReport* report) {
    MapDesc map;
    if (LoadMapFile(path, &map, report) != 0) {
        return 1;
    }
    // Built aside, so that a failure leaves the caller's room as it was.
    std::unique_ptr<Room> fresh(new Room());
    std::unique_ptr<MapRoom> freshMap(new MapRoom());
    int failed = BuildMapRoom(&map, fresh.get(), freshMap.get(), 1, report);

    if (ComposeMapRoom(&map, fresh.get(), freshMap.get(), report) != 0) {
        return 1;
    }
    if (failed != 0) {
        FreeMapRoom(fresh.get(), freshMap.get());
        return 1;
    }

    FreeMapRoom(room, mapRoom);
    *room = *fresh;
    *mapRoom = *freshMap;
    rebaseMessages(room, freshMap.get(), mapRoom);
    return 0;
}

int ComposeMapRoom(const MapDesc* mapDesc, Room* room, MapRoom* mapRoom, MapReport* report) {
    const MapDesc& map = *mapDesc;
    int failed = 0;
    MapPictures pictures;
    if (LoadMapPictures(&map, &pictures, report) != 0) {
        failed = 1;
    }
    SDL_Surface* corners = DecodeMapPicture(PicturePath(PICTURE_CORNER_TILES));
    if (corners == NULL) {
        MapError(report, map.file, "map",
                 std::string("cannot read the corner tiles of the gizmos: ") + SDL_GetError());
        failed = 1;
    }
    if (CheckMapAnimations(&map, report) != 0) {
        failed = 1;
    }
    if (failed == 0 && ComposeMapLayers(&map, &pictures, mapRoom, report) != 0) {
        failed = 1;
    }
    FreeMapPictures(&pictures);
    if (failed != 0) {
        SDL_FreeSurface(corners);
        FreeMapLayers(mapRoom);
        return 1;
    }
    // The first picture lies under everything, the background colour included.
    room->surface = mapRoom->pictures[0].surface;
    room->sheet.img = mapRoom->pictures[0].surface;
    room->slopespr = corners;
    return 0;
}

void FreeMapRoom(Room* room, MapRoom* mapRoom) {
    // The room's surface and sheet picture are the map room's first picture.
    FreeMapLayers(mapRoom);
    SDL_FreeSurface(room->slopespr);
    room->surface = NULL;
    room->sheet.img = NULL;
    room->slopespr = NULL;
}

// Collision shapes drawn on tiles in Tiled's collision editor act wherever a tile layer places the
// tile, hidden layers included: a rectangle is a wall, a right triangle with legs of 20 pixels a
// slope. Tile objects' shapes do not act. The walls are merged, first along each row (the same y
// and height, touching or overlapping end to end), then down each column (the same x and width),
// and follow the hand-drawn walls ordered by their top-left corner, row by row; the slopes follow
// the hand-drawn slopes in the same order, each tile square and corner once. The capacities
// count after merging.
static void addTileCollision(Builder* b, const MapDesc* map, MapReport* report, bool* failed) {
    std::vector<TileWall> walls;
    std::vector<TileSlope> slopes;
    std::set<std::pair<const MapTileset*, int>> checked;
    std::set<std::pair<const MapTileset*, int>> refused;
    for (size_t li = 0; li < map->layers.size(); li++) {
        const MapLayer& layer = map->layers[li];
        if (layer.kind != MAP_LAYER_TILES) {
            continue;
        }
        // As the layer is drawn: its offset rounded to whole pixels.
        const float offX = std::floor(layer.offsetX + 0.5f);
        const float offY = std::floor(layer.offsetY + 0.5f);
        for (int cy = 0; cy < layer.height; cy++) {
            for (int cx = 0; cx < layer.width; cx++) {
                const size_t cell = (size_t)cy * (size_t)layer.width + (size_t)cx;
                const Uint32 gid = cell < layer.gids.size() ? layer.gids[cell] : 0u;
                const MapTileset* ts = (gid & MAP_GID_MASK) != 0 ? MapFindTileset(map, gid) : NULL;
                const int id = ts != NULL ? (int)((gid & MAP_GID_MASK) - (Uint32)ts->firstGid) : 0;
                const MapTile* tile = ts != NULL ? MapFindTile(ts, id) : NULL;
                if (tile == NULL || tile->collision.empty()) {
                    continue;
                }
                const std::pair<const MapTileset*, int> key(ts, id);
                if (checked.insert(key).second && !tileShapesUsable(map, ts, tile, report)) {
                    refused.insert(key);
                    *failed = true;
                }
                if (refused.count(key) != 0) {
                    continue;
                }
                // A hostile file could place millions; the room holds 64 walls at most anyway.
                if (walls.size() + slopes.size() + tile->collision.size() >
                    (size_t)MAP_MAX_TILE_SHAPES) {
                    MapError(report, map->file, MapLayerPlace(layer.name),
                             "tiles place more than " + std::to_string(MAP_MAX_TILE_SHAPES) +
                                 " collision shapes");
                    *failed = true;
                    return;
                }
                // The tile stands on its cell's bottom-left corner, moved by the tileset's
                // offset, its sides swapped when it is mirrored on the diagonal.
                const bool grid = ts->columns > 0;
                const float w = (float)(grid ? ts->tileWidth : tile->imageWidth);
                const float h = (float)(grid ? ts->tileHeight : tile->imageHeight);
                const float footH = (gid & MAP_FLIP_DIAGONAL) != 0 ? w : h;
                const Vec2 at = {(float)(cx * map->tileWidth + ts->offsetX) + offX,
                                 (float)((cy + 1) * map->tileHeight + ts->offsetY) - footH + offY};
                placeTileShapes(ts, tile, gid, at, (int)li, &walls, &slopes);
            }
        }
    }

    for (const TileWall& tw : mergeTileWalls(walls)) {
        Where w = {&map->file, MapLayerPlace(map->layers[(size_t)tw.layer].name), report, false};
        if (b->walls < MAX_WALLS) {
            b->room->walls[b->walls] = tw.r;
        }
        b->walls++;
        overflow(&b->wallsOver, b->walls - MAX_WALLS, &w);
    }

    std::stable_sort(slopes.begin(), slopes.end(), [](const TileSlope& a, const TileSlope& c) {
        if (a.s.pos.y != c.s.pos.y) {
            return a.s.pos.y < c.s.pos.y;
        }
        if (a.s.pos.x != c.s.pos.x) {
            return a.s.pos.x < c.s.pos.x;
        }
        return a.s.corner < c.s.corner;
    });
    for (size_t k = 0; k < slopes.size(); k++) {
        const Slope& s = slopes[k].s;
        if (k > 0 && slopes[k - 1].s.pos.x == s.pos.x && slopes[k - 1].s.pos.y == s.pos.y &&
            slopes[k - 1].s.corner == s.corner) {
            continue;
        }
        Where w = {&map->file, MapLayerPlace(map->layers[(size_t)slopes[k].layer].name), report,
                   false};
        if (b->slopes < MAX_SLOPES) {
            b->room->slopes[b->slopes] = s;
        }
        b->slopes++;
        overflow(&b->slopesOver, b->slopes - MAX_SLOPES, &w);
    }
}

// Whether every collision shape of the tile can act; each that cannot is reported once, naming
// the tileset and the tile.
static bool tileShapesUsable(const MapDesc* map, const MapTileset* ts, const MapTile* tile,
                             MapReport* report) {
    Where w = {&ts->file, MapTilesetPlace(ts->name), report, false};
    const std::string which = "tile " + std::to_string(tile->id) + ": ";
    for (const MapObject& o : tile->collision) {
        if (o.rotation != 0.0f) {
            char angle[32] = "";
            snprintf(angle, sizeof(angle), "%g", (double)o.rotation);
            fail(&w, which + "rotated collision shapes are not supported (rotation " + angle + ")");
        } else if (o.shape == MAP_SHAPE_RECTANGLE) {
            if (o.width <= 0.0f || o.height <= 0.0f) {
                fail(&w, which + "a collision rectangle needs a width and a height");
            }
        } else if (o.shape == MAP_SHAPE_POLYGON) {
            Vec2 pos = {0.0f, 0.0f};
            SlopeType corner = SLOPE_TOP_LEFT;
            if (!triangleCorner(&o, &pos, &corner)) {
                fail(&w, which + "a collision polygon must be a right triangle with legs of 20 "
                                 "pixels along the axes, which makes a slope");
            } else if (map->tileWidth != TILE_SIZE || map->tileHeight != TILE_SIZE) {
                fail(&w, which +
                             "a collision triangle makes a slope only on a map of 20 x 20 "
                             "cells, not " +
                             std::to_string(map->tileWidth) + " x " +
                             std::to_string(map->tileHeight));
            }
        } else {
            fail(&w, which + "a collision " + shapeName(o.shape) +
                         " cannot act; draw rectangles for walls and right triangles with legs "
                         "of 20 pixels for slopes");
        }
    }
    return !w.failed;
}

// The tile's shapes, flipped as its gid says, with the tile's top-left corner at at.
static void placeTileShapes(const MapTileset* ts, const MapTile* tile, Uint32 gid, Vec2 at,
                            int layer, std::vector<TileWall>* walls,
                            std::vector<TileSlope>* slopes) {
    const bool grid = ts->columns > 0;
    const float w = (float)(grid ? ts->tileWidth : tile->imageWidth);
    const float h = (float)(grid ? ts->tileHeight : tile->imageHeight);
    for (const MapObject& o : tile->collision) {
        if (o.shape == MAP_SHAPE_RECTANGLE) {
            const Vec2 a = flipPoint(Vec2{o.x, o.y}, gid, w, h);
            const Vec2 c = flipPoint(Vec2{o.x + o.width, o.y + o.height}, gid, w, h);
            const Rect r = {at.x + std::fmin(a.x, c.x), at.y + std::fmin(a.y, c.y),
                            std::fabs(c.x - a.x), std::fabs(c.y - a.y)};
            walls->push_back(TileWall{r, layer});
            continue;
        }
        MapObject placed;
        placed.shape = MAP_SHAPE_POLYGON;
        placed.x = at.x;
        placed.y = at.y;
        for (size_t k = 0; k + 1 < o.points.size(); k += 2) {
            const Vec2 q = flipPoint(Vec2{o.x + o.points[k], o.y + o.points[k + 1]}, gid, w, h);
            placed.points.push_back(q.x);
            placed.points.push_back(q.y);
        }
        TileSlope slope = {};
        slope.layer = layer;
        if (triangleCorner(&placed, &slope.s.pos, &slope.s.corner)) {
            slopes->push_back(slope);
        }
    }
}

// A point of a w x h tile as the flipped tile shows it: mirrored on the diagonal first, then left
// to right, then top to bottom, as the tile's picture is drawn.
static Vec2 flipPoint(Vec2 p, Uint32 gid, float w, float h) {
    Vec2 q = p;
    float fw = w;
    float fh = h;
    if ((gid & MAP_FLIP_DIAGONAL) != 0) {
        q = Vec2{p.y, p.x};
        fw = h;
        fh = w;
    }
    if ((gid & MAP_FLIP_HORIZONTAL) != 0) {
        q.x = fw - q.x;
    }
    if ((gid & MAP_FLIP_VERTICAL) != 0) {
        q.y = fh - q.y;
    }
    return q;
}

// Rows first: the same y and height, touching or overlapping end to end. Then columns: the same
// x and width, touching or overlapping top to bottom. Then row by row by the top-left corner.
static std::vector<TileWall> mergeTileWalls(std::vector<TileWall> walls) {
    auto merge = [](std::vector<TileWall>* list, bool rows) {
        std::stable_sort(list->begin(), list->end(), [rows](const TileWall& a, const TileWall& c) {
            const float a1 = rows ? a.r.y : a.r.x;
            const float c1 = rows ? c.r.y : c.r.x;
            const float a2 = rows ? a.r.h : a.r.w;
            const float c2 = rows ? c.r.h : c.r.w;
            const float a3 = rows ? a.r.x : a.r.y;
            const float c3 = rows ? c.r.x : c.r.y;
            if (a1 != c1) {
                return a1 < c1;
            }
            if (a2 != c2) {
                return a2 < c2;
            }
            return a3 < c3;
        });
        std::vector<TileWall> out;
        for (const TileWall& t : *list) {
            if (!out.empty()) {
                Rect& m = out.back().r;
                const bool sameLine =
                    rows ? (m.y == t.r.y && m.h == t.r.h) : (m.x == t.r.x && m.w == t.r.w);
                const float mEnd = rows ? m.x + m.w : m.y + m.h;
                const float tStart = rows ? t.r.x : t.r.y;
                const float tEnd = rows ? t.r.x + t.r.w : t.r.y + t.r.h;
                if (sameLine && tStart <= mEnd) {
                    if (rows) {
                        m.w = std::fmax(mEnd, tEnd) - m.x;
                    } else {
                        m.h = std::fmax(mEnd, tEnd) - m.y;
                    }
                    continue;
                }
            }
            out.push_back(t);
        }
        *list = out;
    };
    merge(&walls, true);
    merge(&walls, false);
    std::stable_sort(walls.begin(), walls.end(), [](const TileWall& a, const TileWall& c) {
        if (a.r.y != c.r.y) {
            return a.r.y < c.r.y;
        }
        return a.r.x < c.r.x;
    });
    return walls;
}

static const char* shapeName(MapShape shape) {
    switch (shape) {
        case MAP_SHAPE_RECTANGLE:
            return "rectangle";
        case MAP_SHAPE_POINT:
            return "point";
        case MAP_SHAPE_ELLIPSE:
            return "ellipse";
        case MAP_SHAPE_POLYGON:
            return "polygon";
        case MAP_SHAPE_POLYLINE:
            return "polyline";
        case MAP_SHAPE_TEXT:
            return "text";
    }
    return "shape";
}

static void fail(Where* w, const std::string& what) {
    MapError(w->report, *w->file, w->place, what);
    w->failed = true;
}

static void warn(Where* w, const std::string& what) {
    MapWarning(w->report, *w->file, w->place, what);
}

// A rectangle as written; a tile object's stands where its tileset's alignment puts it.
static Rect objectRect(const MapDesc* map, const MapObject* o) {
    Rect r = {o->x, o->y, o->width, o->height};
    if (o->gid == 0) {
        return r;
    }
    const MapTileset* ts = MapFindTileset(map, o->gid);
    const MapAlignment a = ts != NULL ? ts->alignment : MAP_ALIGN_UNSPECIFIED;
    if (a == MAP_ALIGN_TOP || a == MAP_ALIGN_CENTER || a == MAP_ALIGN_BOTTOM) {
        r.x -= o->width / 2;
    } else if (a == MAP_ALIGN_TOP_RIGHT || a == MAP_ALIGN_RIGHT || a == MAP_ALIGN_BOTTOM_RIGHT) {
        r.x -= o->width;
    }
    if (a == MAP_ALIGN_LEFT || a == MAP_ALIGN_CENTER || a == MAP_ALIGN_RIGHT) {
        r.y -= o->height / 2;
    } else if (a == MAP_ALIGN_UNSPECIFIED || a == MAP_ALIGN_BOTTOM_LEFT || a == MAP_ALIGN_BOTTOM ||
               a == MAP_ALIGN_BOTTOM_RIGHT) {
        r.y -= o->height;
    }
    return r;
}

static void addWall(Builder* b, const MapDesc* map, const MapObject* o, Where* w) {
    if (o->shape != MAP_SHAPE_RECTANGLE) {
        fail(w, std::string("a wall must be a rectangle, not a ") + shapeName(o->shape));
        return;
    }
    if (b->walls < MAX_WALLS) {
        b->room->walls[b->walls] = objectRect(map, o);
    }
    b->walls++;
    overflow(&b->wallsOver, b->walls - MAX_WALLS, w);
}

static void addSlope(Builder* b, const MapDesc* map, const MapObject* o, Where* w) {
    static const char* const CORNERS[] = {"top-left", "top-right", "bottom-left", "bottom-right"};
    Slope s = {};
    if (o->shape == MAP_SHAPE_RECTANGLE) {
        const Rect r = objectRect(map, o);
        if (r.w != SLOPE_SIDE || r.h != SLOPE_SIDE) {
            char size[64] = "";
            snprintf(size, sizeof(size), "%g x %g", (double)r.w, (double)r.h);
            fail(w, std::string("a slope rectangle must be 20 x 20 pixels, not ") + size);
            return;
        }
        const MapProperty* corner = MapFindProperty(o->properties, "corner");
        int found = -1;
        for (int k = 0; corner != NULL && k < 4; k++) {
            if (corner->value == CORNERS[k]) {
                found = k;
            }
        }
        if (corner == NULL) {
            fail(w, "a slope rectangle needs the string property corner (top-left, top-right, "
                    "bottom-left or bottom-right)");
            return;
        }
        if (found < 0) {
            fail(w, "corner must be top-left, top-right, bottom-left or bottom-right, not \"" +
                        corner->value + "\"");
            return;
        }
        s.pos = Vec2{r.x, r.y};
        s.corner = (SlopeType)found;
    } else if (o->shape == MAP_SHAPE_POLYGON) {
        if (!triangleCorner(o, &s.pos, &s.corner)) {
            fail(w, "a slope polygon must be a right triangle with legs of 20 pixels along the "
                    "axes");
            return;
        }
    } else {
        fail(w, std::string("a slope must be a 20 x 20 rectangle or a right triangle, not a") +
                    (o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") + shapeName(o->shape));
        return;
    }
    if (b->slopes < MAX_SLOPES) {
        b->room->slopes[b->slopes] = s;
    }
    b->slopes++;
    overflow(&b->slopesOver, b->slopes - MAX_SLOPES, w);
}

// Three points spanning a 20 x 20 square, one of them at a corner with the other two on the
// square's sides through it: that corner is the slope's.
static bool triangleCorner(const MapObject* o, Vec2* pos, SlopeType* corner) {
    if (o->points.size() != 6) {
        return false;
    }
    float minX = o->points[0];
    float minY = o->points[1];
    float maxX = minX;
    float maxY = minY;
    for (int k = 1; k < 3; k++) {
        minX = std::fmin(minX, o->points[(size_t)k * 2]);
        maxX = std::fmax(maxX, o->points[(size_t)k * 2]);
        minY = std::fmin(minY, o->points[(size_t)k * 2 + 1]);
        maxY = std::fmax(maxY, o->points[(size_t)k * 2 + 1]);
    }
    if (std::fabs(maxX - minX - SLOPE_SIDE) > SLOPE_TOLERANCE ||
        std::fabs(maxY - minY - SLOPE_SIDE) > SLOPE_TOLERANCE) {
        return false;
    }
    // Each point sits on a corner of the square; the missing corner is opposite the right angle.
    bool seen[4] = {false, false, false, false}; // by SlopeType
    for (int k = 0; k < 3; k++) {
        const float x = o->points[(size_t)k * 2];
        const float y = o->points[(size_t)k * 2 + 1];
        const bool left = std::fabs(x - minX) <= SLOPE_TOLERANCE;
        const bool right = std::fabs(x - maxX) <= SLOPE_TOLERANCE;
        const bool top = std::fabs(y - minY) <= SLOPE_TOLERANCE;
        const bool bottom = std::fabs(y - maxY) <= SLOPE_TOLERANCE;
        if (!(left || right) || !(top || bottom)) {
            return false;
        }
        const int at = (bottom ? 2 : 0) + (right ? 1 : 0);
        if (seen[at]) {
            return false;
        }
        seen[at] = true;
    }
    int missing = 0;
    while (seen[missing]) {
        missing++;
    }
    *corner = (SlopeType)(3 - missing); // the diagonal opposite: 0 <-> 3, 1 <-> 2
    *pos = Vec2{o->x + minX, o->y + minY};
    return true;
}

static void addInteractable(Builder* b, const MapDesc* map, const MapObject* o, Where* w) {
    if (o->shape != MAP_SHAPE_RECTANGLE) {
        fail(w, std::string("an interactable must be a rectangle, not a") +
                    (o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") + shapeName(o->shape));
        return;
    }
    Interactable it = {};
    it.bbox = objectRect(map, o);
    // chain1 ... chainN, each N once; the numbers must run without a gap from 1.
    const MapProperty* chains[MAX_INTERACTABLE_CHECKS + 1] = {};
    int highest = 0;
    for (const MapProperty& p : o->properties) {
        if (p.name.rfind("chain", 0) != 0 || p.name.size() < 6 || p.name[5] < '1' ||
            p.name[5] > '9' || p.name.find_first_not_of("0123456789", 5) != std::string::npos) {
            continue;
        }
        if (p.type != "string" && !p.type.empty()) {
            fail(w, p.name + " must be a string property, not " + p.type);
            continue;
        }
        const int n = p.name.size() > 7 ? 1000 : std::stoi(p.name.substr(5));
        highest = n > highest ? n : highest;
        if (n <= MAX_INTERACTABLE_CHECKS) {
            chains[n] = &p;
        }
    }
    if (highest > MAX_INTERACTABLE_CHECKS) {
        fail(w, "too many chains: chain" + std::to_string(highest) + ", the room holds " +
                    std::to_string(MAX_INTERACTABLE_CHECKS));
        return;
    }
    for (int n = 1; n <= highest; n++) {
        if (chains[n] == NULL) {
            fail(w, "chain" + std::to_string(highest) + " without chain" + std::to_string(n));
            return;
        }
    }
    if (w->failed) {
        return;
    }
    if (highest == 0) {
        warn(w, "no chain1: inspecting it shows the dialogue box's fallback message");
    }
    for (int n = 1; n <= highest; n++) {
        addChain(b, chains[n]->name, chains[n]->value, w, &it);
        if (w->failed) {
            return;
        }
    }
    if (b->interactables < MAX_INTERACTABLES) {
        b->room->interactables[b->interactables] = it;
    }
    b->interactables++;
    overflow(&b->interactablesOver, b->interactables - MAX_INTERACTABLES, w);
}

// One chain's text into consecutive messages linked by next: Latin-1, CRLF as LF, split at
// blank lines.
static void addChain(Builder* b, const std::string& name, const std::string& text, Where* w,
                     Interactable* it) {
    std::string latin1;
    std::string why;
    if (!toLatin1(text, &latin1, &why)) {
        fail(w, name + ": " + why);
        return;
    }
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i <= latin1.size(); i++) {
        if (i == latin1.size() || latin1[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (!(latin1[i] == '\r' && i + 1 < latin1.size() && latin1[i + 1] == '\n')) {
            line += latin1[i];
        }
    }
    std::vector<std::vector<std::string>> messages;
    bool inMessage = false;
    for (const std::string& l : lines) {
        if (blankLine(l)) {
            inMessage = false;
        } else {
            if (!inMessage) {
                messages.emplace_back();
                inMessage = true;
            }
            messages.back().push_back(l);
        }
    }
    if (messages.empty()) {
        fail(w, name + " has no message");
        return;
    }
    it->msgs[it->msgsLen] = b->messages;
    it->msgsLen++;
    for (size_t m = 0; m < messages.size(); m++) {
        const std::vector<std::string>& msgLines = messages[m];
        const std::string which = name + " message " + std::to_string(m + 1);
        if (msgLines.size() > MAP_MESSAGE_LINES) {
            warn(w, which + " has " + std::to_string(msgLines.size()) + " lines; the box shows " +
                        std::to_string(MAP_MESSAGE_LINES));
        }
        std::string joined;
        for (size_t k = 0; k < msgLines.size(); k++) {
            if (msgLines[k].size() > MAP_MESSAGE_COLUMNS) {
                warn(w, which + ": line " + std::to_string(k + 1) + " has " +
                            std::to_string(msgLines[k].size()) + " characters; the box shows " +
                            std::to_string(MAP_MESSAGE_COLUMNS));
            }
            joined += (k > 0 ? "\n" : "") + msgLines[k];
        }
        const int index = b->messages;
        const int at = b->textBytes;
        b->messages++;
        b->textBytes += (int)joined.size();
        overflow(&b->messagesOver, b->messages - MAX_ROOM_MESSAGES, w);
        overflow(&b->textOver, b->textBytes - MAP_TEXT_CAPACITY, w);
        if (index < MAX_ROOM_MESSAGES && b->textBytes <= MAP_TEXT_CAPACITY) {
            char* dst = b->mapRoom->text + at;
            std::memcpy(dst, joined.data(), joined.size());
            b->mapRoom->textLen = b->textBytes;
            b->room->msgs[index].msg = String{dst, (Uint32)joined.size()};
            b->room->msgs[index].next = m + 1 < messages.size() ? index + 1 : -1;
        }
    }
}

// UTF-8 to the font's Latin-1: every character must be a well-formed sequence of U+0000 to
// U+00FF.
static bool toLatin1(const std::string& utf8, std::string* out, std::string* why) {
    out->clear();
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = (unsigned char)utf8[i];
        Uint32 code = 0;
        size_t n = 0;
        if (c < 0x80) {
            code = c;
            n = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            code = c & 0x1Fu;
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            code = c & 0x0Fu;
            n = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            code = c & 0x07u;
            n = 4;
        } else {
            *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        if (i + n > utf8.size()) {
            *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        for (size_t k = 1; k < n; k++) {
            const unsigned char t = (unsigned char)utf8[i + k];
            if ((t & 0xC0u) != 0x80u) {
                *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
                return false;
            }
            code = code << 6 | (t & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (n == 4 && (code < 0x10000 || code > 0x10FFFF))) {
            *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        if (code > 0xFF) {
            char name[16] = "";
            snprintf(name, sizeof(name), "U+%04X", (unsigned)code);
            *why = std::string("character ") + name +
                   " is not in Latin-1, the only characters the font has";
            return false;
        }
        *out += (char)(unsigned char)code;
        i += n;
    }
    return true;
}

static bool blankLine(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

static void addPlayer(Builder* b, const MapObject* o, Where* w) {
    static const char* const FACINGS[] = {"down", "right", "up", "left"}; // PLAYER_FACE_*
    if (o->shape != MAP_SHAPE_POINT) {
        fail(w, std::string("a player must be a point, not a") +
                    (o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") + shapeName(o->shape));
        return;
    }
    Uint32 facing = PLAYER_FACE_DOWN;
    const MapProperty* p = MapFindProperty(o->properties, "facing");
    if (p != NULL) {
        int found = -1;
        for (int k = 0; k < 4; k++) {
            if (p->value == FACINGS[k]) {
                found = k;
            }
        }
        if (found < 0) {
            fail(w, "facing must be down, right, up or left, not \"" + p->value + "\"");
            return;
        }
        facing = (Uint32)found;
    }
    b->players++;
    if (b->players > 1) {
        fail(w,
             "a second player point; object " + std::to_string(b->firstPlayerId) + " is the first");
        return;
    }
    b->firstPlayerId = o->id;
    b->mapRoom->playerPos = Vec2{o->x, o->y};
    b->mapRoom->playerFacing = facing;
}

static void overflow(Overflow* o, int count, const Where* w) {
    if (count > 0 && o->count == 0) {
        o->place = w->place;
    }
    o->count = count > 0 ? count : o->count;
}

static void reportOverflow(const Overflow* o, const std::string& file, const char* what,
                           int capacity, MapReport* report) {
    if (o->count > 0) {
        MapError(report, file, o->place,
                 std::string("too many ") + what + ": " + std::to_string(capacity + o->count) +
                     ", the room holds " + std::to_string(capacity));
    }
}

// The messages' texts live in the map room's own buffer; a copied map room moves them.
static void rebaseMessages(Room* room, const MapRoom* from, MapRoom* to) {
    for (RoomMessage& m : room->msgs) {
        const uintptr_t at = (uintptr_t)m.msg.data;
        const uintptr_t start = (uintptr_t)from->text;
        if (at >= start && at < start + MAP_TEXT_CAPACITY) {
            m.msg.data = to->text + (at - start);
        }
    }
}
