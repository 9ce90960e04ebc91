// What a load found wrong in a map and the files it names, one line each, every line naming its
// file and its place: a layer, a tileset, an object, or the line of a syntax error.
#pragma once

#include <string>
#include <vector>

// What a load found wrong, one line each, in the order found:
// "<path>: line <n>: <what>" for syntax, "<path>: <place>: <what>" otherwise, where the place is
// layer "<name>", tileset "<name>" or object <id> "<name>" in layer "<name>"; a warning has
// "warning: " before what it says.
typedef struct MapReport {
    std::vector<std::string> lines;
    int errors = 0;
    int warnings = 0;
} MapReport;

// Appends a line to the report: MapError(report, file, place, "what ...") and MapWarning. An
// empty place is the map's: "<file>: map: <what>".
void MapError(MapReport* report, const std::string& file, const std::string& place,
              const std::string& what);
void MapWarning(MapReport* report, const std::string& file, const std::string& place,
                const std::string& what);
// Reports "line <n>: <what>" of path.
void MapSyntaxError(MapReport* report, const std::string& path, int line, const std::string& what);
// Places as the lines name them.
std::string MapLayerPlace(const std::string& layerName);
std::string MapTilesetPlace(const std::string& tilesetName);
std::string MapObjectPlace(int id, const std::string& objectName, const std::string& layerName);
// A size as the lines write it: "<w> x <h>".
std::string MapSizeText(long long w, long long h);
