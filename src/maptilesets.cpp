// A map's tilesets: embedded ones and those of .tsx/.tsj files, each file read once however many
// times it is named, with what Tiled leaves to the picture (its size, columns, tile count) worked
// out as Tiled does, and their firstgids checked for overlap; a template's tileset joins the
// map's after its own. A tileset that fails is remembered, so its cells are not reported again.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "SDL_stbimage.h"
#include "mappath.h"
#include "mapreader.h"
#include "readfile.h"

static const MapLoadedTileset* loadTilesetFile(MapLoadState* s, const std::string& namingFile,
                                               const std::string& place, const std::string& source,
                                               const std::string& resolved);
static bool checkTileset(MapLoadState* s, MapTileset* ts, const std::string& trans);
static bool layOutPicture(MapLoadState* s, MapTileset* ts, const std::string& place);
static bool readPictureSize(const std::string& path, int* w, int* h, std::string* why);

// An external tileset by its resolved path, parsed by its extension; the lines about a file that
// cannot be read name the file that names it.
static const MapLoadedTileset* loadTilesetFile(MapLoadState* s, const std::string& namingFile,
                                               const std::string& place, const std::string& source,
                                               const std::string& resolved) {
    const std::map<std::string, MapLoadedTileset>::iterator known = s->tilesetFiles.find(resolved);
    if (known != s->tilesetFiles.end()) {
        return known->second.ok ? &known->second : nullptr;
    }
    MapLoadedTileset& loaded = s->tilesetFiles[resolved];
    const MapFileFormat format = MapFormatOf(resolved, ".tsx");
    if (format == MAP_FORMAT_UNKNOWN) {
        MapError(s->report, namingFile, place,
                 "unknown tileset format \"" + MapExtensionOf(source) +
                     "\"; a tileset is .tsx (XML) or .tsj or .json (JSON)");
        return nullptr;
    }
    std::string text;
    std::string why;
    if (ReadWholeFile(resolved, &text, &why) != 0) {
        MapError(s->report, namingFile, place, "cannot read \"" + resolved + "\": " + why);
        return nullptr;
    }
    const int errors = s->report->errors;
    const int rc = format == MAP_FORMAT_XML
                       ? ParseTmxTileset(resolved, text, &loaded.raw, s->report)
                       : ParseJsonTileset(resolved, text, &loaded.raw, s->report);
    loaded.ok = rc == 0 && s->report->errors == errors;
    return loaded.ok ? &loaded : nullptr;
}

// Reads the transparent colour, fills in what Tiled leaves to the picture and checks the rest.
static bool checkTileset(MapLoadState* s, MapTileset* ts, const std::string& trans) {
    const std::string place = MapTilesetPlace(ts->name);
    const int errors = s->report->errors;
    if (ts->tileWidth < 1 || ts->tileHeight < 1 || ts->tileWidth > MAP_MAX_PIXELS ||
        ts->tileHeight > MAP_MAX_PIXELS) {
        MapError(s->report, ts->file, place,
                 "the tile size must be from 1 to " + std::to_string(MAP_MAX_PIXELS) +
                     " pixels, not " + std::to_string(ts->tileWidth) + " x " +
                     std::to_string(ts->tileHeight));
        return false;
    }
    if (!trans.empty()) {
        ts->hasTrans = MapParseTrans(trans, &ts->trans);
        if (!ts->hasTrans) {
            MapError(s->report, ts->file, place,
                     "the transparent colour must be RRGGBB or #RRGGBB, not \"" + trans + "\"");
        }
    }
    if (!ts->image.empty()) {
        if (!layOutPicture(s, ts, place)) {
            return false;
        }
    } else {
        int largest = -1;
        for (const MapTile& t : ts->tiles) {
            if (!t.image.empty()) {
                largest = std::max(largest, t.id);
            }
        }
        if (largest < 0) {
            MapError(s->report, ts->file, place, "the tileset has no picture");
        }
        ts->columns = 0;
        ts->tileCount = largest + 1;
    }
    if (ts->tileCount > MAP_MAX_TILESET_TILES) {
        MapError(s->report, ts->file, place,
                 std::to_string(ts->tileCount) + " tiles; at most " +
                     std::to_string(MAP_MAX_TILESET_TILES) +
                     " are allowed (MAP_MAX_TILESET_TILES)");
    }
    return s->report->errors == errors;
}

// Columns and tile count where the file leaves them out (an older Tiled wrote neither, nor the
// picture's size), worked out as Tiled cuts a picture: the first tile at (margin, margin), the
// next ones a tile and a spacing further on, as many as fit whole. The picture's header is read
// only when the file does not give the size needed.
static bool layOutPicture(MapLoadState* s, MapTileset* ts, const std::string& place) {
    const bool needWidth = ts->columns == 0 && ts->imageWidth == 0;
    const bool needHeight = ts->tileCount == 0 && ts->imageHeight == 0;
    if (needWidth || needHeight) {
        int w = 0;
        int h = 0;
        std::string why;
        if (!readPictureSize(ts->image, &w, &h, &why)) {
            MapError(s->report, ts->file, place,
                     "cannot read picture \"" + ts->image + "\" to lay out its tiles: " + why);
            return false;
        }
        ts->imageWidth = ts->imageWidth == 0 ? w : ts->imageWidth;
        ts->imageHeight = ts->imageHeight == 0 ? h : ts->imageHeight;
    }
    const bool derived = ts->columns == 0 || ts->tileCount == 0;
    if (ts->columns == 0 && ts->imageWidth > 0) {
        ts->columns = std::max(0, (ts->imageWidth - ts->margin + ts->spacing) /
                                      (ts->tileWidth + ts->spacing));
    }
    if (ts->tileCount == 0 && ts->imageHeight > 0) {
        const int rows = std::max(0, (ts->imageHeight - ts->margin + ts->spacing) /
                                         (ts->tileHeight + ts->spacing));
        ts->tileCount =
            (int)std::min<long long>((long long)rows * ts->columns, MAP_MAX_TILESET_TILES + 1LL);
    }
    if (ts->columns < 1 && ts->tileCount > 0) {
        MapError(s->report, ts->file, place, "a tileset with a picture needs columns");
        return false;
    }
    if (derived && ts->tileCount < 1) {
        MapError(s->report, ts->file, place,
                 "picture \"" + ts->image + "\" (" + MapSizeText(ts->imageWidth, ts->imageHeight) +
                     ") holds no whole " + MapSizeText(ts->tileWidth, ts->tileHeight) + " tile");
        return false;
    }
    return true;
}

// A picture's size from its header, without decoding it. Only a regular file is opened: a
// device or a pipe named as a picture would block.
static bool readPictureSize(const std::string& path, int* w, int* h, std::string* why) {
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0) {
        *why = strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = "not a regular file";
        return false;
    }
    SDL_ClearError();
    if (STBIMG_Info(path.c_str(), w, h) != 0) {
        *why = SDL_GetError();
        return false;
    }
    return true;
}

void MapAddTilesets(MapLoadState* s, MapRawMap* raw) {
    MapDesc* map = s->map;
    if (raw->tilesets.size() > (size_t)MAP_MAX_TILESETS) {
        MapError(s->report, map->file, "map",
                 std::to_string(raw->tilesets.size()) + " tilesets; at most " +
                     std::to_string(MAP_MAX_TILESETS) + " are allowed (MAP_MAX_TILESETS)");
        return;
    }
    long long nextFree = 1;
    std::string previous;
    for (MapRawTileset& rt : raw->tilesets) {
        MapTileset ts;
        std::string trans;
        // Failed until it has passed every check below.
        s->named.push_back({rt.firstGid, true});
        if (!rt.source.empty()) {
            const MapLoadedTileset* loaded = loadTilesetFile(
                s, map->file, MapTilesetPlace(rt.source), rt.source, rt.tileset.file);
            if (loaded == nullptr) {
                continue;
            }
            ts = loaded->raw.tileset;
            trans = loaded->raw.trans;
        } else {
            ts = std::move(rt.tileset);
            trans = rt.trans;
        }
        ts.firstGid = rt.firstGid;
        const std::string place = MapTilesetPlace(ts.name);
        if (!checkTileset(s, &ts, trans)) {
            continue;
        }
        if (rt.firstGid < nextFree) {
            MapError(
                s->report, map->file, place,
                "firstgid " + std::to_string(rt.firstGid) + " must be at least " +
                    std::to_string(nextFree) +
                    (previous.empty() ? std::string() : ", past tileset \"" + previous + "\""));
            continue;
        }
        if ((long long)rt.firstGid + ts.tileCount - 1 > (long long)MAP_GID_MASK) {
            MapError(s->report, map->file, place, "the tileset's gids go past 268435455");
            continue;
        }
        nextFree = (long long)rt.firstGid + std::max(ts.tileCount, 1);
        previous = ts.name;
        s->named.back().failed = false;
        map->tilesets.push_back(std::move(ts));
    }
    s->ownTilesets = map->tilesets.size();
}

bool MapGidOfFailedTileset(const MapLoadState* s, Uint32 gid) {
    const long long id = (long long)(gid & MAP_GID_MASK);
    long long owner = -1;
    bool failed = false;
    for (const MapNamedTileset& n : s->named) {
        if (n.firstGid <= id && n.firstGid >= owner) {
            owner = n.firstGid;
            failed = n.failed;
        }
    }
    return failed;
}

int MapTilesetForTemplate(MapLoadState* s, const std::string& templatePath,
                          const MapRawTileset& raw) {
    MapDesc* map = s->map;
    MapTileset ts;
    std::string trans;
    if (!raw.source.empty()) {
        const std::vector<MapTileset>::const_iterator own =
            std::find_if(map->tilesets.begin(), map->tilesets.end(),
                         [&raw](const MapTileset& t) { return t.file == raw.tileset.file; });
        if (own != map->tilesets.end()) {
            return own->firstGid;
        }
        const MapLoadedTileset* loaded = loadTilesetFile(
            s, templatePath, MapTilesetPlace(raw.source), raw.source, raw.tileset.file);
        if (loaded == nullptr) {
            return 0;
        }
        ts = loaded->raw.tileset;
        trans = loaded->raw.trans;
    } else {
        ts = raw.tileset;
        trans = raw.trans;
    }
    if (!checkTileset(s, &ts, trans)) {
        return 0;
    }
    long long next = 1;
    for (const MapTileset& own : map->tilesets) {
        next = std::max(next, (long long)own.firstGid + std::max(own.tileCount, 1));
    }
    if (map->tilesets.size() >= (size_t)MAP_MAX_TILESETS ||
        next + ts.tileCount - 1 > (long long)MAP_GID_MASK) {
        MapError(s->report, map->file, MapTilesetPlace(ts.name),
                 "no room for the template's tileset (MAP_MAX_TILESETS)");
        return 0;
    }
    ts.firstGid = (int)next;
    map->tilesets.push_back(std::move(ts));
    return (int)next;
}
