// Drawing a map's layers as the Tiled editor draws them: tile layers with flips, tileset offsets
// and larger-than-cell tiles, image layers (repeated or not), tile objects in their draw order,
// with layer offsets, opacity, tint and visibility. Every drawing stays inside the destination's
// clip rectangle, so a picture can be composed part by part, each pixel as the whole would have it.
#pragma once

#include <SDL.h>

#include <vector>

#include "mapdesc.h"
#include "mappictures.h"

typedef enum MapLayerSet {
    MAP_LAYERS_UNDER = 0, // visible layers not marked above
    MAP_LAYERS_OVER = 1,  // visible layers marked above
    MAP_LAYERS_ALL = 2,   // every visible layer, in file order
} MapLayerSet;

// A tile as a layer draws it: which item shows it (a tile layer's cell, row by row from the
// layer's top-left; an object layer's object, by its index in the layer), the global tile id with
// its flag bits, and the picture's footprint in map pixels, offsets included.
typedef struct MapLayerItem {
    int item;
    Uint32 gid;
    int x;
    int y;
    int w;
    int h;
} MapLayerItem;

// A tile drawn on its own: its picture (gid, flag bits included) painted with the opacity and
// tint of layer (an index into the description's layers), its footprint's top-left at (x, y).
typedef struct MapStamp {
    int layer;
    Uint32 gid;
    int x;
    int y;
} MapStamp;

// A map's decoded pictures made ready to be drawn from again and again: what is learnt of a
// picture the first time it is drawn from is kept. It reads the description and the pictures it
// was opened on, which must outlive it.
typedef struct MapPainter MapPainter;

// Draws the set's layers onto dst, a 32-bit ARGB surface, with the map's top-left at (0, 0).
// Translucent pixels are blended with the game's blend; onto a fully transparent pixel the source
// is copied, so a lone layer composed onto a clear picture keeps its pixels exactly. 0, or 1.
int DrawMapLayers(const MapDesc* map, const MapPictures* pictures, MapLayerSet set,
                  SDL_Surface* dst);
// Draws the listed layers (indices into the description's layers; hidden ones are skipped), in
// the list's order, onto dst, whose top-left pixel is the map's pixel (originX, originY); a
// repeated image layer covers all of dst. As DrawMapLayers otherwise. 0, or 1.
int DrawMapLayerList(const MapDesc* map, const MapPictures* pictures,
                     const std::vector<int>& layers, SDL_Surface* dst, int originX, int originY);
// A painter for the map and its pictures; NULL when the pictures do not match the description.
MapPainter* OpenMapPainter(const MapDesc* map, const MapPictures* pictures);
void CloseMapPainter(MapPainter* painter);
// DrawMapLayerList through a painter, for whoever draws the same map many times.
int PaintMapLayers(MapPainter* painter, const std::vector<int>& layers, SDL_Surface* dst,
                   int originX, int originY);
// The tiles that layer draws (hidden or not), in the order it draws them. 0, or 1 for a layer
// that does not exist.
int ListMapLayerItems(const MapDesc* map, const MapPictures* pictures, int layer,
                      std::vector<MapLayerItem>* items);
// Where item of layer would draw tile gid instead of its own (an animation's other frames): *out
// gets its footprint. 0, or 1 when the item or the tile's picture does not exist.
int PlaceMapLayerTile(const MapDesc* map, const MapPictures* pictures, int layer, int item,
                      Uint32 gid, MapLayerItem* out);
// Draws each stamp onto dst, a 32-bit ARGB surface, in the list's order, with the flips of its
// flag bits and the paint of its layer. 0, or 1.
int DrawMapStamps(const MapDesc* map, const MapPictures* pictures,
                  const std::vector<MapStamp>& stamps, SDL_Surface* dst);
