// The collision shapes that tilesets draw on their tiles (Tiled's collision editor), placed
// wherever a tile layer puts the tile: rectangles become walls, merged along rows and columns,
// and right triangles with legs of 20 pixels become slopes.
#pragma once

#include <SDL.h>

#include <vector>

#include "mapdesc.h"
#include "mapreport.h"
#include "room.h"
#include "types.h"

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

// Every tile layer's collision shapes, hidden layers included, as walls merged first along each
// row, then down each column, ordered by their top-left corner row by row, and as slopes in the
// same order, each tile square and corner once. A tile whose shapes cannot all act is reported
// once, naming its tileset and tile, and places none. 0, or 1 with the problems in *report; past
// MAP_MAX_TILE_SHAPES shapes the lists are left empty.
int PlaceTileCollision(const MapDesc* map, std::vector<TileWall>* walls,
                       std::vector<TileSlope>* slopes, MapReport* report);
// Three points (a polygon's, relative to its position) spanning a 20 x 20 square, one of them at
// a corner with the other two on the square's sides through it: that corner is the slope's, and
// *pos the square's top-left corner. false for any other shape.
bool TriangleSlopeCorner(const MapObject* o, Vec2* pos, SlopeType* corner);
