// Lookups over a map's description: the tileset and the tile that a gid names, a property by
// its name, a tile's size and a shape's name. They read the description and change nothing.
#include "mapdesc.h"

#include <algorithm>

const MapTileset* MapFindTileset(const MapDesc* map, Uint32 gid) {
    const Uint32 id = gid & MAP_GID_MASK;
    // The tilesets are in firstgid order: the last one starting at or before id holds it.
    const std::vector<MapTileset>::const_reverse_iterator it =
        std::find_if(map->tilesets.rbegin(), map->tilesets.rend(),
                     [id](const MapTileset& ts) { return (Uint32)ts.firstGid <= id; });
    if (it == map->tilesets.rend() || id == 0 ||
        id - (Uint32)it->firstGid >= (Uint32)it->tileCount) {
        return nullptr;
    }
    return &*it;
}

const MapTile* MapFindTile(const MapTileset* tileset, int localId) {
    const std::vector<MapTile>::const_iterator it =
        std::find_if(tileset->tiles.begin(), tileset->tiles.end(),
                     [localId](const MapTile& t) { return t.id == localId; });
    return it == tileset->tiles.end() ? nullptr : &*it;
}

const MapProperty* MapFindProperty(const std::vector<MapProperty>& props, const char* name) {
    const std::vector<MapProperty>::const_iterator it = std::find_if(
        props.begin(), props.end(), [name](const MapProperty& p) { return p.name == name; });
    return it == props.end() ? nullptr : &*it;
}

bool MapTileSize(const MapDesc* map, Uint32 gid, int* w, int* h) {
    const MapTileset* ts = MapFindTileset(map, gid);
    if (ts == nullptr) {
        return false;
    }
    if (ts->columns > 0) {
        *w = ts->tileWidth;
        *h = ts->tileHeight;
        return true;
    }
    const MapTile* tile = MapFindTile(ts, (int)((gid & MAP_GID_MASK) - (Uint32)ts->firstGid));
    if (tile == nullptr || tile->image.empty()) {
        return false;
    }
    *w = tile->imageWidth;
    *h = tile->imageHeight;
    return true;
}

const char* MapShapeName(MapShape shape) {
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
