// The shared body of the two map-reader fuzz targets: the input, as a map file of the given
// extension, goes to LoadMapFromMemory, which must never crash, and whose report and description
// must keep their promises. The map's folder does not exist, so the files a map names relative
// to it are missing; absolute names are read as the game would read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mapfile.h"

inline void MapFuzzFail(const char* what, const std::string& detail) {
    fprintf(stderr, "map fuzz: %s: %s\n", what, detail.c_str());
    abort();
}

inline int FuzzMapInput(const char* path, const uint8_t* data, size_t size) {
    MapDesc map;
    MapReport report;
    const int rc = LoadMapFromMemory(path, (const char*)data, size, &map, &report);
    if (rc != (report.errors > 0 ? 1 : 0)) {
        MapFuzzFail("result and error count disagree", std::to_string(rc));
    }
    if ((size_t)(report.errors + report.warnings) != report.lines.size()) {
        MapFuzzFail("lines and counts disagree", std::to_string(report.lines.size()));
    }
    for (const std::string& line : report.lines) {
        if (line.find('\n') != std::string::npos || line.find(": ") == std::string::npos) {
            MapFuzzFail("a report line is not one line with a place", line);
        }
    }
    if (rc != 0) {
        return 0;
    }
    // A map that loads keeps the limits, and its cells name tiles that exist.
    if (map.width > MAP_MAX_CELLS || map.height > MAP_MAX_CELLS ||
        map.width * map.tileWidth > MAP_MAX_PIXELS ||
        map.height * map.tileHeight > MAP_MAX_PIXELS) {
        MapFuzzFail("a map beyond the limits loaded", std::to_string(map.width));
    }
    for (const MapLayer& layer : map.layers) {
        if (layer.kind != MAP_LAYER_TILES) {
            continue;
        }
        if (layer.gids.size() != (size_t)layer.width * (size_t)layer.height ||
            layer.width != map.width || layer.height != map.height) {
            MapFuzzFail("a tile layer's cells do not fill the map", layer.name);
        }
        for (const Uint32 gid : layer.gids) {
            if ((gid & MAP_GID_MASK) != 0 && MapFindTileset(&map, gid) == nullptr) {
                MapFuzzFail("a cell names no tile", std::to_string(gid));
            }
        }
    }
    return 0;
}
