// A map room's layers composed for the camera: pictures split where the parallax factor changes
// and after each layer with animated tiles, each composed part by part when first shown, and
// the animated tiles apart, with their frames painted into one atlas at load.
#pragma once

#include "mapdraw.h"
#include "mapfile.h"
#include "maproom.h"

// Every tile animation of the map's tilesets: a frame of 0 ms, or one showing a tile that its
// tileset does not have, is an error naming the tileset and the tile. 0, or 1.
int CheckMapAnimations(const MapDesc* map, MapReport* report);
// Makes mapRoom's pictures, live tiles, animations and atlas (which must be empty) from the map's
// visible layers; the pictures' pixels are composed later, by ComposeMapPicture. On success the
// room takes *pictures over and leaves it empty; on failure what was made stays for
// FreeMapLayers. 0, or 1 with a line in *report.
int ComposeMapLayers(const MapDesc* map, MapPictures* pictures, MapRoom* mapRoom,
                     MapReport* report);
// Releases the pictures, what composes them, and the atlas, and empties the lists.
void FreeMapLayers(MapRoom* mapRoom);
// Composes the part (x, y, w, h) of picture index, in its own pixels, wherever it is not composed
// yet; each part is composed once. Drawing the room composes what shows; whoever reads a
// picture's pixels otherwise composes them first. 0, or 1.
int ComposeMapPicture(MapRoom* mapRoom, int index, int x, int y, int w, int h);
// Composes every picture of the room whole. 0, or 1.
int ComposeMapPictures(MapRoom* mapRoom);
// The part of the map that a picture of this parallax factor must hold, so that every view of a
// room of roomW x roomH pixels finds it: *x, *y its top-left map pixel, *w, *h its size. Factor 1
// gives the room itself.
void MapParallaxExtent(float factorX, float factorY, float originX, float originY, int roomW,
                       int roomH, int* x, int* y, int* w, int* h);
