// What the map reader's files share while one map loads: the state of the load (the tilesets
// and templates read so far) and the steps that mapfile.cpp runs in turn. Only the reader's own
// files (mapfile, maptilesets, mapgroups, tiledata, mapobjects, maptemplates) see these.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "mapdesc.h"
#include "mapparse.h"
#include "mapreport.h"

typedef enum MapFileFormat {
    MAP_FORMAT_UNKNOWN = 0,
    MAP_FORMAT_XML = 1,
    MAP_FORMAT_JSON = 2,
} MapFileFormat;

// A template as the map uses it: its object, with its tile's gid already in the map's gids.
typedef struct MapLoadedTemplate {
    bool ok = false;
    MapRawObject object;
} MapLoadedTemplate;

// An external tileset file, read once however many times it is named.
typedef struct MapLoadedTileset {
    bool ok = false;
    MapRawTileset raw;
} MapLoadedTileset;

// A tileset as the map names it: where its gids start, and whether it failed to load (its line
// written then, so that the cells and objects that use it are not reported again).
typedef struct MapNamedTileset {
    int firstGid;
    bool failed;
} MapNamedTileset;

typedef struct MapLoadState {
    MapDesc* map;
    MapReport* report;
    std::map<std::string, MapLoadedTileset> tilesetFiles;
    std::map<std::string, MapLoadedTemplate> templates;
    size_t ownTilesets;                 // the map's own; templates may add more after them
    std::vector<MapNamedTileset> named; // every tileset of the map's own, in file order
} MapLoadState;

// The kind of file by its extension. xmlExt is the XML extension of the kind (.tmx, .tsx, .tx);
// .json is JSON for all, and the JSON extension is the XML one with its x turned to j.
MapFileFormat MapFormatOf(const std::string& path, const char* xmlExt);
// The map's tilesets, embedded or from their files, in firstgid order without overlap
// (maptilesets.cpp).
void MapAddTilesets(MapLoadState* s, MapRawMap* raw);
// True when gid (flags aside) falls to a tileset of the map that failed: as in Tiled, a gid
// belongs to the tileset with the largest firstgid not above it (maptilesets.cpp).
bool MapGidOfFailedTileset(const MapLoadState* s, Uint32 gid);
// The firstgid in the map of a template's tileset: the map's own when it names the same file,
// else the tileset is added after the map's last; 0 when it cannot be loaded (maptilesets.cpp).
int MapTilesetForTemplate(MapLoadState* s, const std::string& templatePath,
                          const MapRawTileset& raw);
// Every layer that is not a group, with its groups' offsets, opacity, tint, visibility, "above"
// and parallax folded in; image layers are complete after this (mapgroups.cpp).
void MapFoldLayers(MapLoadState* s, const MapRawMap& raw);
// The tile layers' cells decoded into the folded layers, against the map's size (tiledata.cpp).
void MapReadTileLayers(MapLoadState* s, MapRawMap* raw);
// An object layer's objects with their templates merged in, tile objects checked against their
// tiles and every position moved by the layer's offsets (mapobjects.cpp).
void MapReadObjects(MapLoadState* s, const MapRawLayer& rawLayer, MapLayer* layer);
// A template by its path relative to the map, read once; a tile template's gid is moved into
// the map's gids, adding its tileset to the map when the map lacks it (maptemplates.cpp).
const MapLoadedTemplate* MapLoadTemplate(MapLoadState* s, const std::string& place,
                                         const std::string& source);
