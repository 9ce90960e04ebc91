// An object layer's objects as the map means them: each instance merged over its template
// (whatever it leaves out, the template gives), a tile object sized and classed by its tile, a
// turned object that acts or draws refused, and every position moved by the layer's offsets.
#include <cstdio>
#include <string>
#include <utility>

#include "mapreader.h"

void MapReadObjects(MapLoadState* s, const MapRawLayer& rawLayer, MapLayer* layer) {
    MapDesc* map = s->map;
    const float shiftX = layer->offsetX - (float)map->originX * (float)map->tileWidth;
    const float shiftY = layer->offsetY - (float)map->originY * (float)map->tileHeight;
    for (const MapRawObject& raw : rawLayer.objects) {
        MapObject o = raw.obj;
        const std::string place = MapObjectPlace(o.id, o.name, layer->name);
        const std::string& path = map->file;
        if (!raw.templ.empty()) {
            const MapLoadedTemplate* t = MapLoadTemplate(s, place, raw.templ);
            if (t == nullptr) {
                continue;
            }
            const MapObject& base = t->object.obj;
            const unsigned has = raw.has;
            o.name = (has & MAP_HAS_NAME) != 0 ? raw.obj.name : base.name;
            o.cls = (has & MAP_HAS_CLASS) != 0 ? raw.obj.cls : base.cls;
            o.width = (has & MAP_HAS_SIZE_W) != 0 ? raw.obj.width : base.width;
            o.height = (has & MAP_HAS_SIZE_H) != 0 ? raw.obj.height : base.height;
            o.rotation = (has & MAP_HAS_ROTATION) != 0 ? raw.obj.rotation : base.rotation;
            o.gid = (has & MAP_HAS_GID) != 0 ? raw.obj.gid : base.gid;
            o.visible = (has & MAP_HAS_VISIBLE) != 0 ? raw.obj.visible : base.visible;
            if ((has & MAP_HAS_SHAPE) == 0) {
                o.shape = base.shape;
                o.points = base.points;
            }
            o.properties = base.properties;
            for (const MapProperty& p : raw.obj.properties) {
                bool replaced = false;
                for (MapProperty& q : o.properties) {
                    if (q.name == p.name) {
                        q = p;
                        replaced = true;
                    }
                }
                if (!replaced) {
                    o.properties.push_back(p);
                }
            }
        }
        const std::string merged = MapObjectPlace(o.id, o.name, layer->name);
        if ((o.gid & MAP_GID_MASK) != 0) {
            int w = 0;
            int h = 0;
            if (!MapTileSize(map, o.gid, &w, &h)) {
                // A tileset that failed has said so once; its objects are not reported again.
                if (!MapGidOfFailedTileset(s, o.gid)) {
                    MapError(s->report, path, merged,
                             "tile " + std::to_string(o.gid & MAP_GID_MASK) + " is in no tileset");
                }
            } else {
                if (o.width == 0.0f && o.height == 0.0f) {
                    o.width = (float)w;
                    o.height = (float)h;
                }
                if (w > 0 && h > 0 && (o.width != (float)w || o.height != (float)h)) {
                    MapError(s->report, path, merged,
                             "a tile object must have its tile's size, " + MapSizeText(w, h) +
                                 "; scaled tile objects are not supported");
                }
                if (o.cls.empty()) {
                    const MapTileset* ts = MapFindTileset(map, o.gid);
                    const MapTile* tile =
                        MapFindTile(ts, (int)((o.gid & MAP_GID_MASK) - (Uint32)ts->firstGid));
                    if (tile != nullptr) {
                        o.cls = tile->cls;
                    }
                }
            }
        }
        // Objects without a class are the author's notes, turned as the author likes; anything
        // that acts or draws cannot turn.
        if (o.rotation != 0.0f && (!o.cls.empty() || o.gid != 0)) {
            char angle[32] = "";
            snprintf(angle, sizeof(angle), "%g", (double)o.rotation);
            MapError(s->report, path, merged,
                     std::string("rotated objects are not supported (rotation ") + angle + ")");
        }
        o.x += shiftX;
        o.y += shiftY;
        layer->objects.push_back(std::move(o));
    }
}
