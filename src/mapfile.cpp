// The map reader's entry points: the parser chosen by the file's extension, then the steps of a
// load in turn (tilesets, groups, tile data, objects) and the map's own checks against the
// engine's limits. The steps live in the files mapreader.h names.
#include "mapfile.h"

#include <string>

#include "mappath.h"
#include "mapreader.h"
#include "readfile.h"

// Turns a map file, or its bytes in memory, into a MapDesc and a list of problems. Both entry
// points meet in LoadMapFromMemory: parseMap fills a MapRawMap, then readMap copies and checks the
// map's own values and runs the later steps on one shared MapLoadState. Text that cannot be parsed
// ends the load at once, while readMap carries on past an error so that one load can report
// several. The order of the steps matters, since later ones read what earlier ones stored in the
// map.
static int parseMap(const std::string& path, const std::string& text, MapRawMap* raw,
                    MapReport* report);
static void readMap(MapLoadState* s, MapRawMap* raw);

int LoadMapFile(const char* path, MapDesc* map, MapReport* report) {
    std::string text;
    std::string why;
    *map = MapDesc();
    map->file = path;
    // An unknown extension is passed on with empty text: parseMap reports it before a parser sees
    // that text, and the file is not read.
    if (MapFormatOf(path, ".tmx") == MAP_FORMAT_UNKNOWN) {
        return LoadMapFromMemory(path, "", 0, map, report);
    }
    if (ReadWholeFile(path, &text, &why) != 0) {
        MapError(report, path, "map", "cannot read the map: " + why);
        return 1;
    }
    return LoadMapFromMemory(path, text.data(), text.size(), map, report);
}

int LoadMapFromMemory(const char* path, const char* text, size_t size, MapDesc* map,
                      MapReport* report) {
    // The report may already hold errors from earlier loads, so the result depends on those added
    // from here on; warnings do not count.
    const int errorsBefore = report->errors;
    *map = MapDesc();
    map->file = path;
    MapRawMap raw;
    if (parseMap(path, std::string(text, size), &raw, report) != 0) {
        return 1;
    }
    MapLoadState s = {map, report, {}, {}, 0, {}};
    readMap(&s, &raw);
    return report->errors > errorsBefore ? 1 : 0;
}

// The JSON extension is xmlExt with its last letter changed to j, so .tmx gives .tmj; .json is
// accepted whatever xmlExt is. xmlExt must not be empty.
MapFileFormat MapFormatOf(const std::string& path, const char* xmlExt) {
    const std::string ext = MapExtensionOf(path);
    std::string jsonExt = xmlExt;
    jsonExt.back() = 'j';
    if (ext == xmlExt) {
        return MAP_FORMAT_XML;
    }
    if (ext == jsonExt || ext == ".json") {
        return MAP_FORMAT_JSON;
    }
    return MAP_FORMAT_UNKNOWN;
}

static int parseMap(const std::string& path, const std::string& text, MapRawMap* raw,
                    MapReport* report) {
    switch (MapFormatOf(path, ".tmx")) {
        case MAP_FORMAT_XML:
            return ParseTmxMap(path, text, raw, report);
        case MAP_FORMAT_JSON:
            return ParseJsonMap(path, text, raw, report);
        default:
            break;
    }
    const std::string ext = MapExtensionOf(path);
    MapError(report, path, "map",
             (ext.empty() ? std::string("a map file needs an extension")
                          : "unknown map format \"" + ext + "\"") +
                 "; a map is .tmx (XML) or .tmj or .json (JSON)");
    return 1;
}

static void readMap(MapLoadState* s, MapRawMap* raw) {
    MapDesc* map = s->map;
    const std::string& path = map->file;
    if (raw->orientation != "orthogonal") {
        MapError(s->report, path, "map",
                 "orientation \"" + raw->orientation +
                     "\" is not supported; the map must be orthogonal");
    }
    // The position in this list is cast to MapRenderOrder, so the names must stay in the enum's
    // order: left-down is 2.
    static const char* const orders[] = {"right-down", "right-up", "left-down", "left-up"};
    bool orderKnown = false;
    for (int i = 0; i < 4; i++) {
        if (raw->renderOrder == orders[i]) {
            map->renderOrder = (MapRenderOrder)i;
            orderKnown = true;
        }
    }
    if (!orderKnown) {
        MapError(s->report, path, "map", "unknown renderorder \"" + raw->renderOrder + "\"");
    }
    map->tileWidth = raw->tileWidth;
    map->tileHeight = raw->tileHeight;
    // A bad cell size skips the tile layers alone; layers are still folded and objects still read,
    // so their errors show in the same load.
    bool cellsOk = true;
    if (raw->tileWidth < 1 || raw->tileHeight < 1 || raw->tileWidth > MAP_MAX_PIXELS ||
        raw->tileHeight > MAP_MAX_PIXELS) {
        MapError(s->report, path, "map",
                 "the cell size must be from 1 to " + std::to_string(MAP_MAX_PIXELS) +
                     " pixels, not " + std::to_string(raw->tileWidth) + " x " +
                     std::to_string(raw->tileHeight));
        cellsOk = false;
    }
    map->infinite = raw->infinite;
    if (!raw->background.empty()) {
        map->hasBackground = MapParseColour(raw->background, &map->background);
        if (!map->hasBackground) {
            MapError(s->report, path, "map",
                     "backgroundcolor must be #RRGGBB or #AARRGGBB, not \"" + raw->background +
                         "\"");
        }
    }
    map->parallaxOriginX = raw->parallaxOriginX;
    map->parallaxOriginY = raw->parallaxOriginY;
    map->properties = raw->properties;
    if (!raw->infinite) {
        map->width = raw->width;
        map->height = raw->height;
    }
    // MapFoldLayers makes the map->layers that the loop below indexes, and MapReadObjects needs
    // the tilesets, the folded offsets and the map's origin, so objects come last.
    MapAddTilesets(s, raw);
    MapFoldLayers(s, *raw);
    if (cellsOk) {
        MapReadTileLayers(s, raw);
    }
    size_t objects = 0;
    size_t index = 0;
    // MapFoldLayers dropped the groups and kept the order, so index counts the other layers: raw
    // tiles, group, objects pair with map layers 0 and 1.
    for (const MapRawLayer& rawLayer : raw->layers) {
        if (rawLayer.kind == MAP_RAW_GROUP) {
            continue;
        }
        MapLayer& layer = map->layers[index++];
        if (layer.kind == MAP_LAYER_OBJECTS) {
            MapReadObjects(s, rawLayer, &layer);
            objects += layer.objects.size();
        }
    }
    if (objects > (size_t)MAP_MAX_OBJECTS) {
        MapError(s->report, path, "map",
                 std::to_string(objects) + " objects; at most " + std::to_string(MAP_MAX_OBJECTS) +
                     " are allowed (MAP_MAX_OBJECTS)");
    }
}
