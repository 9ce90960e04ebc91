// Group layers folded into the layers they hold: each layer takes its groups' offsets, opacity,
// tint, visibility, "above" and parallax, so that nothing after the reader knows groups exist.
// The layers' own attributes are checked on the way (tint, opacity, draw order, image and its
// transparent colour).
#include <string>

#include "mapreader.h"

// Flattens the raw layer list into map->layers, one entry for each raw layer that is not a group,
// in the same order. Every raw entry, groups included, first has its own attributes checked once;
// then each real layer walks up its parent indices and combines what it meets on the way. Errors
// go to the report and do not stop the fold, so readMap can pair the two lists by position.
static Uint32 multiplyColours(Uint32 a, Uint32 b);

void MapFoldLayers(MapLoadState* s, const MapRawMap& raw) {
    MapDesc* map = s->map;
    for (const MapRawLayer& r : raw.layers) {
        const std::string place = MapLayerPlace(r.name);
        // Reported here, once for the entry that holds it. The walk below skips a malformed tint
        // in silence, or a group's bad tint would be reported again for each layer inside it.
        if (!r.tint.empty()) {
            Uint32 tint = 0;
            if (!MapParseColour(r.tint, &tint)) {
                MapError(s->report, map->file, place,
                         "tintcolor must be #RRGGBB or #AARRGGBB, not \"" + r.tint + "\"");
            }
        }
        // Written as a negated range so that NaN fails too.
        if (!(r.opacity >= 0.0f && r.opacity <= 1.0f)) {
            MapError(s->report, map->file, place, "opacity must be from 0 to 1");
        }
        const MapProperty* above = MapFindProperty(r.properties, "above");
        if (above != nullptr && above->type != "bool") {
            MapWarning(s->report, map->file, place,
                       "property \"above\" is a " + above->type +
                           "; only a bool property \"above\" puts a layer over the player");
        }
        if (r.kind == MAP_RAW_GROUP) {
            continue;
        }
        MapLayer layer;
        layer.kind = r.kind == MAP_RAW_TILES   ? MAP_LAYER_TILES
                     : r.kind == MAP_RAW_IMAGE ? MAP_LAYER_IMAGE
                                               : MAP_LAYER_OBJECTS;
        layer.id = r.id;
        layer.name = r.name;
        layer.properties = r.properties;
        // The walk starts at the layer itself and ends at parent -1. Offsets add and factors
        // multiply: a layer at offset 8 and opacity 0.5, in a group at offset 16 and opacity 0.5,
        // ends at 24 and 0.25. The index comes from r's address, so r must refer to the element in
        // raw.layers, not to a copy.
        for (int i = (int)(&r - raw.layers.data()); i >= 0; i = raw.layers[(size_t)i].parent) {
            const MapRawLayer& g = raw.layers[(size_t)i];
            layer.offsetX += g.offsetX;
            layer.offsetY += g.offsetY;
            layer.opacity *= g.opacity;
            Uint32 tint = 0xFFFFFFFFu;
            if (!g.tint.empty() && MapParseColour(g.tint, &tint)) {
                layer.tint = multiplyColours(layer.tint, tint);
            }
            layer.visible = layer.visible && g.visible;
            // One true anywhere on the way up is enough; a false on the layer does not undo its
            // group's true.
            const MapProperty* a = MapFindProperty(g.properties, "above");
            if (a != nullptr && a->type == "bool" && a->value == "true") {
                layer.above = true;
            }
            layer.parallaxX *= g.parallaxX;
            layer.parallaxY *= g.parallaxY;
        }
        if (r.kind == MAP_RAW_IMAGE) {
            layer.image = r.image;
            layer.imageWidth = r.imageWidth;
            layer.imageHeight = r.imageHeight;
            layer.repeatX = r.repeatX;
            layer.repeatY = r.repeatY;
            if (!r.trans.empty()) {
                layer.hasTrans = MapParseTrans(r.trans, &layer.trans);
                if (!layer.hasTrans) {
                    MapError(s->report, map->file, place,
                             "the transparent colour must be RRGGBB or #RRGGBB, not \"" + r.trans +
                                 "\"");
                }
            }
            if (r.image.empty()) {
                MapWarning(s->report, map->file, place, "the image layer has no picture");
            }
        } else if (r.kind == MAP_RAW_OBJECTS) {
            if (r.drawOrder == "index") {
                layer.drawOrder = MAP_DRAW_INDEX;
            } else if (r.drawOrder != "topdown") {
                MapError(s->report, map->file, place, "unknown draworder \"" + r.drawOrder + "\"");
            }
        }
        map->layers.push_back(std::move(layer));
    }
}

// Multiplies each 8-bit channel, alpha included, as a fraction of 255. Adding 127 rounds to
// nearest: 128 by 128 gives 16511 / 255 = 64, and 255 leaves the other value unchanged, so white
// is neutral.
static Uint32 multiplyColours(Uint32 a, Uint32 b) {
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const Uint32 x = (a >> shift) & 0xFFu;
        const Uint32 y = (b >> shift) & 0xFFu;
        out |= ((x * y + 127u) / 255u) << shift;
    }
    return out;
}
