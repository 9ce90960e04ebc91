// Map files of the Tiled editor (TMX and JSON, with their external tilesets and templates) read
// into a neutral description of layers, tilesets and objects (mapdesc.h), with every problem as a
// line of a report (mapreport.h). Nothing here draws or knows the room: the room is built from
// the description (roombuild.h), and its layers drawn (maprasterise.h).
#pragma once

#include <cstddef>

#include "mapdesc.h"
#include "mapreport.h"

// Reads path (by its extension: .tmx XML; .tmj or .json JSON) with every tileset and template
// it names, into *map. 0 when no error was found (warnings allowed), 1 otherwise; every problem
// is in *report. Pictures are named, not decoded.
int LoadMapFile(const char* path, MapDesc* map, MapReport* report);
// As LoadMapFile with the map's own bytes already in memory; path still chooses the format, names
// the map in the report and anchors the files it names.
int LoadMapFromMemory(const char* path, const char* text, size_t size, MapDesc* map,
                      MapReport* report);
