// A map's pictures decoded: the PNGs its tilesets, image-collection tiles and image layers name,
// as 32-bit ARGB surfaces indexed as the description's lists, each that is missing or damaged a
// line naming its tileset or layer.
#pragma once

#include <SDL.h>

#include <vector>

#include "mapdesc.h"
#include "mapreport.h"

// The decoded pictures of a map, 32-bit ARGB, indexed as the description's lists.
typedef struct MapPictures {
    std::vector<SDL_Surface*> tilesets;                // one per tileset; NULL for a collection
    std::vector<std::vector<SDL_Surface*>> collection; // per tileset, one per MapTile
    std::vector<SDL_Surface*> imageLayers;             // one per layer; NULL but for image layers
} MapPictures;

// Decodes every picture the description names. 0, or 1 with a line for each picture that is
// missing or damaged, naming the tileset or layer.
int LoadMapPictures(const MapDesc* map, MapPictures* pictures, MapReport* report);
void FreeMapPictures(MapPictures* pictures);
// Decodes a PNG into a new surface in the layout of CreateMapSurface, without a video mode; NULL
// with SDL's error text set.
SDL_Surface* DecodeMapPicture(const char* path);
