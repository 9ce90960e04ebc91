// Tile collision: the shapes drawn on tiles in Tiled's collision editor act wherever a tile layer
// places the tile, flipped as the tile is, and are merged into as few walls as cover the same
// area, so that a wall of tiles costs the room one wall, not one per tile.
#include "tilecollision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

enum {
    MAP_MAX_TILE_SHAPES = 65536, // collision shapes that tile layers place, before merging
};

// Pixels a slope's square measures, and how far a point written in a file may lie from it.
constexpr float SLOPE_SIDE = (float)TILE_SIZE;
constexpr float SLOPE_TOLERANCE = 0.001f;

static bool tileShapesUsable(const MapDesc* map, const MapTileset* ts, const MapTile* tile,
                             MapReport* report);
static void placeTileShapes(const MapTileset* ts, const MapTile* tile, Uint32 gid, Vec2 at,
                            int layer, std::vector<TileWall>* walls,
                            std::vector<TileSlope>* slopes);
static Vec2 flipPoint(Vec2 p, Uint32 gid, float w, float h);
static std::vector<TileWall> mergeTileWalls(std::vector<TileWall> walls);

// Collision shapes drawn on tiles in Tiled's collision editor act wherever a tile layer places the
// tile, hidden layers included: a rectangle is a wall, a right triangle with legs of 20 pixels a
// slope. Tile objects' shapes do not act. The walls are merged, first along each row (the same y
// and height, touching or overlapping end to end), then down each column (the same x and width),
// and follow the hand-drawn walls ordered by their top-left corner, row by row; the slopes follow
// the hand-drawn slopes in the same order, each tile square and corner once. The capacities
// count after merging.
int PlaceTileCollision(const MapDesc* map, std::vector<TileWall>* walls,
                       std::vector<TileSlope>* slopes, MapReport* report) {
    walls->clear();
    slopes->clear();
    bool failed = false;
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
                    failed = true;
                }
                if (refused.count(key) != 0) {
                    continue;
                }
                // A hostile file could place millions; the room holds 64 walls at most anyway.
                if (walls->size() + slopes->size() + tile->collision.size() >
                    (size_t)MAP_MAX_TILE_SHAPES) {
                    MapError(report, map->file, MapLayerPlace(layer.name),
                             "tiles place more than " + std::to_string(MAP_MAX_TILE_SHAPES) +
                                 " collision shapes");
                    walls->clear();
                    slopes->clear();
                    return 1;
                }
                // The tile stands on its cell's bottom-left corner, moved by the tileset's
                // offset, its sides swapped when it is mirrored on the diagonal.
                const bool grid = ts->columns > 0;
                const float w = (float)(grid ? ts->tileWidth : tile->imageWidth);
                const float h = (float)(grid ? ts->tileHeight : tile->imageHeight);
                const float footH = (gid & MAP_FLIP_DIAGONAL) != 0 ? w : h;
                const Vec2 at = {(float)(cx * map->tileWidth + ts->offsetX) + offX,
                                 (float)((cy + 1) * map->tileHeight + ts->offsetY) - footH + offY};
                placeTileShapes(ts, tile, gid, at, (int)li, walls, slopes);
            }
        }
    }

    *walls = mergeTileWalls(*walls);
    std::stable_sort(slopes->begin(), slopes->end(), [](const TileSlope& a, const TileSlope& c) {
        if (a.s.pos.y != c.s.pos.y) {
            return a.s.pos.y < c.s.pos.y;
        }
        if (a.s.pos.x != c.s.pos.x) {
            return a.s.pos.x < c.s.pos.x;
        }
        return a.s.corner < c.s.corner;
    });
    // Each tile square and corner once: the first layer that placed it names it.
    std::vector<TileSlope> unique;
    for (const TileSlope& t : *slopes) {
        if (!unique.empty() && unique.back().s.pos.x == t.s.pos.x &&
            unique.back().s.pos.y == t.s.pos.y && unique.back().s.corner == t.s.corner) {
            continue;
        }
        unique.push_back(t);
    }
    slopes->swap(unique);
    return failed ? 1 : 0;
}

bool TriangleSlopeCorner(const MapObject* o, Vec2* pos, SlopeType* corner) {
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

// Whether every collision shape of the tile can act; each that cannot is reported once, naming
// the tileset and the tile.
static bool tileShapesUsable(const MapDesc* map, const MapTileset* ts, const MapTile* tile,
                             MapReport* report) {
    const std::string place = MapTilesetPlace(ts->name);
    bool usable = true;
    auto fail = [&](const std::string& what) {
        MapError(report, ts->file, place, what);
        usable = false;
    };
    const std::string which = "tile " + std::to_string(tile->id) + ": ";
    for (const MapObject& o : tile->collision) {
        if (o.rotation != 0.0f) {
            char angle[32] = "";
            snprintf(angle, sizeof(angle), "%g", (double)o.rotation);
            fail(which + "rotated collision shapes are not supported (rotation " + angle + ")");
        } else if (o.shape == MAP_SHAPE_RECTANGLE) {
            if (o.width <= 0.0f || o.height <= 0.0f) {
                fail(which + "a collision rectangle needs a width and a height");
            }
        } else if (o.shape == MAP_SHAPE_POLYGON) {
            Vec2 pos = {0.0f, 0.0f};
            SlopeType corner = SLOPE_TOP_LEFT;
            if (!TriangleSlopeCorner(&o, &pos, &corner)) {
                fail(which + "a collision polygon must be a right triangle with legs of 20 "
                             "pixels along the axes, which makes a slope");
            } else if (map->tileWidth != TILE_SIZE || map->tileHeight != TILE_SIZE) {
                fail(which +
                     "a collision triangle makes a slope only on a map of 20 x 20 "
                     "cells, not " +
                     std::to_string(map->tileWidth) + " x " + std::to_string(map->tileHeight));
            }
        } else {
            fail(which + "a collision " + MapShapeName(o.shape) +
                 " cannot act; draw rectangles for walls and right triangles with legs "
                 "of 20 pixels for slopes");
        }
    }
    return usable;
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
        if (TriangleSlopeCorner(&placed, &slope.s.pos, &slope.s.corner)) {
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
