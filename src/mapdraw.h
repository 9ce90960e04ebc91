// Drawing a map's layers as the Tiled editor draws them: tile layers with flips, tileset offsets
// and larger-than-cell tiles, image layers (repeated or not), tile objects in their draw order,
// with layer offsets, opacity, tint and visibility. The composition happens once, at load.
#pragma once

#include <SDL.h>

#include <vector>

#include "mapfile.h"

// The decoded pictures of a map, 32-bit ARGB, indexed as the description's lists.
typedef struct MapPictures {
    std::vector<SDL_Surface*> tilesets;                // one per tileset; NULL for a collection
    std::vector<std::vector<SDL_Surface*>> collection; // per tileset, one per MapTile
    std::vector<SDL_Surface*> imageLayers;             // one per layer; NULL but for image layers
} MapPictures;

typedef enum MapLayerSet {
    MAP_LAYERS_UNDER = 0, // visible layers not marked above
    MAP_LAYERS_OVER = 1,  // visible layers marked above
    MAP_LAYERS_ALL = 2,   // every visible layer, in file order
} MapLayerSet;

// Decodes every picture the description names. 0, or 1 with a line for each picture that is
// missing or damaged, naming the tileset or layer.
int LoadMapPictures(const MapDesc* map, MapPictures* pictures, MapReport* report);
void FreeMapPictures(MapPictures* pictures);
// Draws the set's layers onto dst, a 32-bit ARGB surface, with the map's top-left at (0, 0).
// Translucent pixels are blended with the game's blend; onto a fully transparent pixel the source
// is copied, so a lone layer composed onto a clear picture keeps its pixels exactly. 0, or 1.
int DrawMapLayers(const MapDesc* map, const MapPictures* pictures, MapLayerSet set,
                  SDL_Surface* dst);
// Decodes a PNG into a new surface in the layout of CreateMapSurface, without a video mode; NULL
// with SDL's error text set.
SDL_Surface* DecodeMapPicture(const char* path);
// A new 32-bit ARGB surface in the layout LoadImage's pictures have, filled with argb.
SDL_Surface* CreateMapSurface(int width, int height, Uint32 argb);
