// The map reader: picks the parser by extension, loads the tilesets and templates a map names,
// decodes tile data (CSV, base64 raw, zlib, gzip), folds groups into their layers, merges
// templates into their instances and checks everything against the engine's limits, reporting
// each problem as one line that names its file and place.
#include "mapfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include <sys/stat.h>

#include "SDL_stbimage.h"
#include "mapfile_raw.h"

// Larger files are not maps anyone draws by hand or in Tiled for this engine.
static constexpr long MAX_FILE_BYTES = 64L * 1024 * 1024;
static const char* const ENCODING_ADVICE =
    "in Tiled, set the map's Tile Layer Format to CSV, Base64 (uncompressed), Base64 (zlib "
    "compressed) or Base64 (gzip compressed)";

typedef enum FileFormat {
    FORMAT_UNKNOWN = 0,
    FORMAT_XML = 1,
    FORMAT_JSON = 2,
} FileFormat;

// A template as the map uses it: its object, with its tile's gid already in the map's gids.
typedef struct LoadedTemplate {
    bool ok = false;
    MapRawObject object;
} LoadedTemplate;

// An external tileset file, read once however many times it is named.
typedef struct LoadedTileset {
    bool ok = false;
    MapRawTileset raw;
} LoadedTileset;

typedef struct LoadState {
    MapDesc* map;
    MapReport* report;
    std::map<std::string, LoadedTileset> tilesetFiles;
    std::map<std::string, LoadedTemplate> templates;
    size_t ownTilesets; // the map's own; templates may add more after them
} LoadState;

static std::string oneLine(const std::string& line);
static const std::string& placeOrMap(const std::string& place);
static FileFormat formatOf(const std::string& path, const char* xmlExt);
static int readWholeFile(const std::string& path, std::string* text, std::string* why);
static int parseMap(const std::string& path, const std::string& text, MapRawMap* raw,
                    MapReport* report);
static void readMap(LoadState* s, MapRawMap* raw);
static bool parseColour(const std::string& text, Uint32* argb);
static Uint32 multiplyColours(Uint32 a, Uint32 b);
static const LoadedTileset* loadTilesetFile(LoadState* s, const std::string& namingFile,
                                            const std::string& place, const std::string& source,
                                            const std::string& resolved);
static bool checkTileset(LoadState* s, MapTileset* ts, const std::string& trans);
static void addTilesets(LoadState* s, MapRawMap* raw);
static void foldLayers(LoadState* s, const MapRawMap& raw);
static void readTileLayers(LoadState* s, MapRawMap* raw);
static int decodeData(const MapRawData& d, int width, int height, std::vector<Uint32>* out,
                      std::string* what);
static int decodeBase64(const std::string& text, std::vector<unsigned char>* out);
static int inflateInto(const std::vector<unsigned char>& in, const std::string& compression,
                       std::vector<unsigned char>* out, std::string* what);
static void checkGids(LoadState* s, const MapLayer& layer);
static void readObjects(LoadState* s, const MapRawLayer& rawLayer, MapLayer* layer);
static const LoadedTemplate* loadTemplate(LoadState* s, const std::string& place,
                                          const std::string& source);
static int tilesetForTemplate(LoadState* s, const std::string& templatePath,
                              const MapRawTileset& raw);
static bool tileSize(const MapDesc* map, Uint32 gid, int* w, int* h);

int LoadMapFile(const char* path, MapDesc* map, MapReport* report) {
    std::string text;
    std::string why;
    *map = MapDesc();
    map->file = path;
    if (formatOf(path, ".tmx") == FORMAT_UNKNOWN) {
        return LoadMapFromMemory(path, "", 0, map, report);
    }
    if (readWholeFile(path, &text, &why) != 0) {
        MapError(report, path, "map", "cannot read the map: " + why);
        return 1;
    }
    return LoadMapFromMemory(path, text.data(), text.size(), map, report);
}

int LoadMapFromMemory(const char* path, const char* text, size_t size, MapDesc* map,
                      MapReport* report) {
    const int errorsBefore = report->errors;
    *map = MapDesc();
    map->file = path;
    MapRawMap raw;
    if (parseMap(path, std::string(text, size), &raw, report) != 0) {
        return 1;
    }
    LoadState s = {map, report, {}, {}, 0};
    readMap(&s, &raw);
    return report->errors > errorsBefore ? 1 : 0;
}

void MapError(MapReport* report, const std::string& file, const std::string& place,
              const std::string& what) {
    report->lines.push_back(oneLine(file + ": " + placeOrMap(place) + ": " + what));
    report->errors++;
}

void MapWarning(MapReport* report, const std::string& file, const std::string& place,
                const std::string& what) {
    report->lines.push_back(oneLine(file + ": " + placeOrMap(place) + ": warning: " + what));
    report->warnings++;
}

void MapSyntaxError(MapReport* report, const std::string& path, int line, const std::string& what) {
    report->lines.push_back(oneLine(path + ": line " + std::to_string(line) + ": " + what));
    report->errors++;
}

std::string MapLayerPlace(const std::string& layerName) {
    return "layer \"" + layerName + "\"";
}

std::string MapTilesetPlace(const std::string& tilesetName) {
    return "tileset \"" + tilesetName + "\"";
}

std::string MapObjectPlace(int id, const std::string& objectName, const std::string& layerName) {
    return "object " + std::to_string(id) + " \"" + objectName + "\" in layer \"" + layerName +
           "\"";
}

const MapTileset* MapFindTileset(const MapDesc* map, Uint32 gid) {
    const Uint32 id = gid & MAP_GID_MASK;
    // The tilesets are in firstgid order: the last one starting at or before id holds it.
    const std::vector<MapTileset>::const_reverse_iterator it =
        std::find_if(map->tilesets.rbegin(), map->tilesets.rend(),
                     [id](const MapTileset& ts) { return (Uint32)ts.firstGid <= id; });
    if (it == map->tilesets.rend() || id == 0 ||
        id - (Uint32)it->firstGid >= (Uint32)it->tileCount) {
        return nullptr;
    }
    return &*it;
}

const MapTile* MapFindTile(const MapTileset* tileset, int localId) {
    const std::vector<MapTile>::const_iterator it =
        std::find_if(tileset->tiles.begin(), tileset->tiles.end(),
                     [localId](const MapTile& t) { return t.id == localId; });
    return it == tileset->tiles.end() ? nullptr : &*it;
}

const MapProperty* MapFindProperty(const std::vector<MapProperty>& props, const char* name) {
    const std::vector<MapProperty>::const_iterator it = std::find_if(
        props.begin(), props.end(), [name](const MapProperty& p) { return p.name == name; });
    return it == props.end() ? nullptr : &*it;
}

std::string MapDirOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return "";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string MapJoinPath(const std::string& dir, const std::string& rel) {
    const bool absolute =
        !rel.empty() && (rel[0] == '/' || rel[0] == '\\' || (rel.size() > 1 && rel[1] == ':'));
    const std::string whole = absolute || dir.empty() ? rel : dir + "/" + rel;
    // Steps are taken out lexically: the result names the same file on every platform.
    std::vector<std::string> parts;
    std::string prefix;
    size_t i = 0;
    if (!whole.empty() && (whole[0] == '/' || whole[0] == '\\')) {
        prefix = "/";
        i = 1;
    } else if (whole.size() > 1 && whole[1] == ':') {
        prefix = whole.substr(0, 2) + "/";
        i = 2;
    }
    while (i <= whole.size()) {
        size_t end = whole.find_first_of("/\\", i);
        if (end == std::string::npos) {
            end = whole.size();
        }
        const std::string part = whole.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (prefix.empty()) {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    std::string out = prefix;
    for (size_t k = 0; k < parts.size(); k++) {
        out += (k > 0 ? "/" : "") + parts[k];
    }
    return out;
}

int MapLineOf(const std::string& text, size_t offset) {
    const size_t end = std::min(offset, text.size());
    return 1 + (int)std::count(text.begin(), text.begin() + (long)end, '\n');
}

bool MapParseAlignment(const std::string& name, MapAlignment* out) {
    static const char* const names[] = {"unspecified", "topleft",    "top",   "topright",
                                        "left",        "center",     "right", "bottomleft",
                                        "bottom",      "bottomright"};
    for (int i = 0; i < (int)(sizeof(names) / sizeof(names[0])); i++) {
        if (name == names[i]) {
            *out = (MapAlignment)i;
            return true;
        }
    }
    return false;
}

size_t MapFirstBadUtf8(const std::string& text) {
    const unsigned char* p = (const unsigned char*)text.data();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        int more = 0;
        unsigned lowest = 0;
        if (c < 0x80) {
            i++;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            lowest = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            lowest = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            lowest = 0x10000;
        } else {
            return i;
        }
        if (i + (size_t)more >= n) {
            return i;
        }
        unsigned cp = c & (0x3Fu >> more);
        for (int k = 1; k <= more; k++) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return i;
            }
            cp = (cp << 6) | (p[i + k] & 0x3Fu);
        }
        if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return i;
        }
        i += (size_t)more + 1;
    }
    return n;
}

bool MapParseInt(const std::string& text, long long lo, long long hi, int* out) {
    if (text.empty() || isspace((unsigned char)text[0])) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long v = strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < lo || v > hi) {
        return false;
    }
    *out = (int)v;
    return true;
}

bool MapParseFloat(const std::string& text, float* out) {
    if (text.empty() || isspace((unsigned char)text[0])) {
        return false;
    }
    char* end = nullptr;
    const double v = strtod(text.c_str(), &end);
    if (*end != '\0' || !(v >= -3.0e38 && v <= 3.0e38)) {
        return false;
    }
    *out = (float)v;
    return true;
}

bool MapParseGid(const std::string& text, Uint32* out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v > 0xFFFFFFFFull) {
        return false;
    }
    *out = (Uint32)v;
    return true;
}

// A name may hold a line break or another control character; the line shows it escaped.
static std::string oneLine(const std::string& line) {
    std::string out;
    for (const char c : line) {
        const unsigned char u = (unsigned char)c;
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += std::string("\\x") + hex[u >> 4] + hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// A line never names an empty place: what belongs to no layer, tileset or object is the map's.
static const std::string& placeOrMap(const std::string& place) {
    static const std::string map = "map";
    return place.empty() ? map : place;
}

static std::string extensionOf(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    std::string ext = path.substr(dot);
    for (char& c : ext) {
        c = (char)tolower((unsigned char)c);
    }
    return ext;
}

// xmlExt is the XML extension of the kind of file (.tmx, .tsx, .tx); .json is JSON for all, and
// the JSON extension is the XML one with its x turned to j.
static FileFormat formatOf(const std::string& path, const char* xmlExt) {
    const std::string ext = extensionOf(path);
    std::string jsonExt = xmlExt;
    jsonExt.back() = 'j';
    if (ext == xmlExt) {
        return FORMAT_XML;
    }
    if (ext == jsonExt || ext == ".json") {
        return FORMAT_JSON;
    }
    return FORMAT_UNKNOWN;
}

// Only regular files: a path naming a device or a pipe would block or never end.
static int readWholeFile(const std::string& path, std::string* text, std::string* why) {
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0) {
        *why = strerror(errno);
        return 1;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = "not a regular file";
        return 1;
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) {
        *why = strerror(errno);
        return 1;
    }
    text->clear();
    char buffer[65536];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) {
        if ((long)(text->size() + got) > MAX_FILE_BYTES) {
            fclose(f);
            *why = "the file is larger than 64 MiB";
            return 1;
        }
        text->append(buffer, got);
    }
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        *why = "read error";
        return 1;
    }
    return 0;
}

static int parseMap(const std::string& path, const std::string& text, MapRawMap* raw,
                    MapReport* report) {
    switch (formatOf(path, ".tmx")) {
        case FORMAT_XML:
            return ParseTmxMap(path, text, raw, report);
        case FORMAT_JSON:
            return ParseJsonMap(path, text, raw, report);
        default:
            break;
    }
    const std::string ext = extensionOf(path);
    MapError(report, path, "map",
             (ext.empty() ? std::string("a map file needs an extension")
                          : "unknown map format \"" + ext + "\"") +
                 "; a map is .tmx (XML) or .tmj or .json (JSON)");
    return 1;
}

static void readMap(LoadState* s, MapRawMap* raw) {
    MapDesc* map = s->map;
    const std::string& path = map->file;
    if (raw->orientation != "orthogonal") {
        MapError(s->report, path, "map",
                 "orientation \"" + raw->orientation +
                     "\" is not supported; the map must be orthogonal");
    }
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
        map->hasBackground = parseColour(raw->background, &map->background);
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
    addTilesets(s, raw);
    foldLayers(s, *raw);
    if (cellsOk) {
        readTileLayers(s, raw);
    }
    size_t objects = 0;
    size_t index = 0;
    for (const MapRawLayer& rawLayer : raw->layers) {
        if (rawLayer.kind == MAP_RAW_GROUP) {
            continue;
        }
        MapLayer& layer = map->layers[index++];
        if (layer.kind == MAP_LAYER_OBJECTS) {
            readObjects(s, rawLayer, &layer);
            objects += layer.objects.size();
        }
    }
    if (objects > (size_t)MAP_MAX_OBJECTS) {
        MapError(s->report, path, "map",
                 std::to_string(objects) + " objects; at most " + std::to_string(MAP_MAX_OBJECTS) +
                     " are allowed (MAP_MAX_OBJECTS)");
    }
}

// Tiled's colours: #RRGGBB, or #AARRGGBB with the alpha first.
static bool parseColour(const std::string& text, Uint32* argb) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    Uint32 v = 0;
    for (size_t i = 1; i < text.size(); i++) {
        const char c = text[i];
        int d = 0;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return false;
        }
        v = (v << 4) | (Uint32)d;
    }
    *argb = text.size() == 7 ? (0xFF000000u | v) : v;
    return true;
}

static Uint32 multiplyColours(Uint32 a, Uint32 b) {
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const Uint32 x = (a >> shift) & 0xFFu;
        const Uint32 y = (b >> shift) & 0xFFu;
        out |= ((x * y + 127u) / 255u) << shift;
    }
    return out;
}

// An external tileset by its resolved path, parsed by its extension; the lines about a file that
// cannot be read name the file that names it.
static const LoadedTileset* loadTilesetFile(LoadState* s, const std::string& namingFile,
                                            const std::string& place, const std::string& source,
                                            const std::string& resolved) {
    const std::map<std::string, LoadedTileset>::iterator known = s->tilesetFiles.find(resolved);
    if (known != s->tilesetFiles.end()) {
        return known->second.ok ? &known->second : nullptr;
    }
    LoadedTileset& loaded = s->tilesetFiles[resolved];
    const FileFormat format = formatOf(resolved, ".tsx");
    if (format == FORMAT_UNKNOWN) {
        MapError(s->report, namingFile, place,
                 "unknown tileset format \"" + extensionOf(source) +
                     "\"; a tileset is .tsx (XML) or .tsj or .json (JSON)");
        return nullptr;
    }
    std::string text;
    std::string why;
    if (readWholeFile(resolved, &text, &why) != 0) {
        MapError(s->report, namingFile, place, "cannot read \"" + resolved + "\": " + why);
        return nullptr;
    }
    const int errors = s->report->errors;
    const int rc = format == FORMAT_XML ? ParseTmxTileset(resolved, text, &loaded.raw, s->report)
                                        : ParseJsonTileset(resolved, text, &loaded.raw, s->report);
    loaded.ok = rc == 0 && s->report->errors == errors;
    return loaded.ok ? &loaded : nullptr;
}

// Fills in what Tiled leaves to the picture (columns, tile count) and checks the rest.
static bool checkTileset(LoadState* s, MapTileset* ts, const std::string& trans) {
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
        MapError(s->report, ts->file, place,
                 "a transparent colour (" + trans +
                     ") is not supported; give the picture an alpha channel instead");
    }
    if (!ts->image.empty()) {
        if (ts->columns == 0 && ts->imageWidth > 0) {
            ts->columns = std::max(0, (ts->imageWidth - 2 * ts->margin + ts->spacing) /
                                          (ts->tileWidth + ts->spacing));
        }
        if (ts->tileCount == 0 && ts->imageHeight > 0) {
            const int rows = std::max(0, (ts->imageHeight - 2 * ts->margin + ts->spacing) /
                                             (ts->tileHeight + ts->spacing));
            ts->tileCount = (int)std::min<long long>((long long)rows * ts->columns,
                                                     MAP_MAX_TILESET_TILES + 1LL);
        }
        if (ts->columns < 1 && ts->tileCount > 0) {
            MapError(s->report, ts->file, place, "a tileset with a picture needs columns");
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

// The map's tilesets, embedded or from their files, in firstgid order without overlap.
static void addTilesets(LoadState* s, MapRawMap* raw) {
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
        if (!rt.source.empty()) {
            const LoadedTileset* loaded = loadTilesetFile(s, map->file, MapTilesetPlace(rt.source),
                                                          rt.source, rt.tileset.file);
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
        map->tilesets.push_back(std::move(ts));
    }
    s->ownTilesets = map->tilesets.size();
}

// Every layer that is not a group, with its groups' offsets, opacity, tint, visibility, "above"
// and parallax folded in; image layers are complete after this.
static void foldLayers(LoadState* s, const MapRawMap& raw) {
    MapDesc* map = s->map;
    for (const MapRawLayer& r : raw.layers) {
        const std::string place = MapLayerPlace(r.name);
        if (!r.tint.empty()) {
            Uint32 tint = 0;
            if (!parseColour(r.tint, &tint)) {
                MapError(s->report, map->file, place,
                         "tintcolor must be #RRGGBB or #AARRGGBB, not \"" + r.tint + "\"");
            }
        }
        if (!(r.opacity >= 0.0f && r.opacity <= 1.0f)) {
            MapError(s->report, map->file, place, "opacity must be from 0 to 1");
        }
        const MapProperty* above = MapFindProperty(r.properties, "above");
        if (above != nullptr && above->type != "bool") {
            MapWarning(s->report, map->file, place,
                       "property \"above\" is a " + above->type +
                           "; only a bool property \"above\" puts a layer over the player");
        }
        if (r.kind == MAP_RAW_GROUP) {
            continue;
        }
        MapLayer layer;
        layer.kind = r.kind == MAP_RAW_TILES   ? MAP_LAYER_TILES
                     : r.kind == MAP_RAW_IMAGE ? MAP_LAYER_IMAGE
                                               : MAP_LAYER_OBJECTS;
        layer.id = r.id;
        layer.name = r.name;
        layer.properties = r.properties;
        for (int i = (int)(&r - raw.layers.data()); i >= 0; i = raw.layers[(size_t)i].parent) {
            const MapRawLayer& g = raw.layers[(size_t)i];
            layer.offsetX += g.offsetX;
            layer.offsetY += g.offsetY;
            layer.opacity *= g.opacity;
            Uint32 tint = 0xFFFFFFFFu;
            if (!g.tint.empty() && parseColour(g.tint, &tint)) {
                layer.tint = multiplyColours(layer.tint, tint);
            }
            layer.visible = layer.visible && g.visible;
            const MapProperty* a = MapFindProperty(g.properties, "above");
            if (a != nullptr && a->type == "bool" && a->value == "true") {
                layer.above = true;
            }
            layer.parallaxX *= g.parallaxX;
            layer.parallaxY *= g.parallaxY;
        }
        if (r.kind == MAP_RAW_IMAGE) {
            layer.image = r.image;
            layer.imageWidth = r.imageWidth;
            layer.imageHeight = r.imageHeight;
            layer.repeatX = r.repeatX;
            layer.repeatY = r.repeatY;
            if (!r.trans.empty()) {
                MapError(s->report, map->file, place,
                         "a transparent colour (" + r.trans +
                             ") is not supported; give the picture an alpha channel instead");
            }
            if (r.image.empty()) {
                MapWarning(s->report, map->file, place, "the image layer has no picture");
            }
        } else if (r.kind == MAP_RAW_OBJECTS) {
            if (r.drawOrder == "index") {
                layer.drawOrder = MAP_DRAW_INDEX;
            } else if (r.drawOrder != "topdown") {
                MapError(s->report, map->file, place, "unknown draworder \"" + r.drawOrder + "\"");
            }
        }
        map->layers.push_back(std::move(layer));
    }
}

static std::string sizeText(long long w, long long h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// The map's size in cells and pixels against the limits; an infinite map's is the bounding box
// of its chunks, which every tile layer covers.
static bool checkSize(LoadState* s, long long w, long long h) {
    const MapDesc* map = s->map;
    if (w > MAP_MAX_CELLS || h > MAP_MAX_CELLS) {
        MapError(s->report, map->file, "map",
                 "the map is " + sizeText(w, h) + " cells; at most " +
                     sizeText(MAP_MAX_CELLS, MAP_MAX_CELLS) + " are allowed (MAP_MAX_CELLS)");
        return false;
    }
    if (w * map->tileWidth > MAP_MAX_PIXELS || h * map->tileHeight > MAP_MAX_PIXELS) {
        MapError(s->report, map->file, "map",
                 "the map is " + sizeText(w * map->tileWidth, h * map->tileHeight) +
                     " pixels; at most " + sizeText(MAP_MAX_PIXELS, MAP_MAX_PIXELS) +
                     " are allowed (MAP_MAX_PIXELS)");
        return false;
    }
    return true;
}

static void readTileLayers(LoadState* s, MapRawMap* raw) {
    MapDesc* map = s->map;
    if (raw->infinite) {
        long long x0 = 0;
        long long y0 = 0;
        long long x1 = 0;
        long long y1 = 0;
        bool any = false;
        for (const MapRawLayer& r : raw->layers) {
            for (const MapRawData& c : r.chunks) {
                if (c.width < 1 || c.height < 1) {
                    continue;
                }
                x0 = any ? std::min(x0, (long long)c.x) : c.x;
                y0 = any ? std::min(y0, (long long)c.y) : c.y;
                x1 = any ? std::max(x1, (long long)c.x + c.width) : c.x + c.width;
                y1 = any ? std::max(y1, (long long)c.y + c.height) : c.y + c.height;
                any = true;
            }
        }
        if (!checkSize(s, x1 - x0, y1 - y0)) {
            return;
        }
        map->originX = (int)x0;
        map->originY = (int)y0;
        map->width = (int)(x1 - x0);
        map->height = (int)(y1 - y0);
    } else if (!checkSize(s, map->width, map->height)) {
        return;
    }
    size_t index = 0;
    for (const MapRawLayer& r : raw->layers) {
        if (r.kind == MAP_RAW_GROUP) {
            continue;
        }
        MapLayer& layer = map->layers[index++];
        if (r.kind != MAP_RAW_TILES) {
            continue;
        }
        const std::string place = MapLayerPlace(r.name);
        layer.width = map->width;
        layer.height = map->height;
        std::string what;
        if (!raw->infinite) {
            if (r.width != map->width || r.height != map->height) {
                MapError(s->report, map->file, place,
                         "the layer is " + sizeText(r.width, r.height) + " cells; the map is " +
                             sizeText(map->width, map->height));
                continue;
            }
            if (!r.hasData) {
                MapError(s->report, map->file, place, "the tile layer has no data");
                continue;
            }
            if (decodeData(r.data, r.width, r.height, &layer.gids, &what) != 0) {
                MapError(s->report, map->file, place, what);
                continue;
            }
        } else {
            layer.gids.assign((size_t)map->width * (size_t)map->height, 0u);
            std::vector<Uint32> cells;
            bool failed = false;
            for (const MapRawData& c : r.chunks) {
                if (c.width < 1 || c.height < 1) {
                    continue;
                }
                if (decodeData(c, c.width, c.height, &cells, &what) != 0) {
                    MapError(s->report, map->file, place,
                             "chunk at (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                                 "): " + what);
                    failed = true;
                    break;
                }
                for (int y = 0; y < c.height; y++) {
                    for (int x = 0; x < c.width; x++) {
                        const size_t at = (size_t)(c.y - map->originY + y) * (size_t)map->width +
                                          (size_t)(c.x - map->originX + x);
                        layer.gids[at] = cells[(size_t)y * (size_t)c.width + (size_t)x];
                    }
                }
            }
            if (failed) {
                continue;
            }
        }
        checkGids(s, layer);
    }
}

static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Decodes one grid of width x height cells; what says why not.
static int decodeData(const MapRawData& d, int width, int height, std::vector<Uint32>* out,
                      std::string* what) {
    const long long want = (long long)width * height;
    if (width > MAP_MAX_CELLS || height > MAP_MAX_CELLS) {
        *what = "tile data of " + sizeText(width, height) + " cells is beyond " +
                sizeText(MAP_MAX_CELLS, MAP_MAX_CELLS) + " (MAP_MAX_CELLS)";
        return 1;
    }
    out->clear();
    out->reserve((size_t)want);
    if (d.encoding.empty()) {
        if (d.badCell) {
            *what = "a tile id is not a whole number from 0 to 4294967295";
            return 1;
        }
        *out = d.cells;
    } else if (d.encoding == "csv") {
        if (!d.compression.empty()) {
            *what = "CSV tile data cannot be compressed (compression \"" + d.compression + "\")";
            return 1;
        }
        size_t i = 0;
        const std::string& t = d.text;
        long long count = 0;
        while (true) {
            while (i < t.size() && isBlank(t[i])) {
                i++;
            }
            if (i >= t.size()) {
                break;
            }
            size_t end = i;
            while (end < t.size() && t[end] != ',' && !isBlank(t[end])) {
                end++;
            }
            Uint32 gid = 0;
            if (!MapParseGid(t.substr(i, end - i), &gid)) {
                *what = "CSV tile data holds \"" + t.substr(i, std::min<size_t>(end - i, 20)) +
                        "\", which is not a tile id";
                return 1;
            }
            if (++count <= want) {
                out->push_back(gid);
            }
            i = end;
            while (i < t.size() && isBlank(t[i])) {
                i++;
            }
            if (i < t.size() && t[i] == ',') {
                i++;
            }
        }
        if (count != want) {
            *what = "tile data holds " + std::to_string(count) + " cells; the layer has " +
                    sizeText(width, height) + " = " + std::to_string(want);
            return 1;
        }
        return 0;
    } else if (d.encoding == "base64") {
        std::vector<unsigned char> bytes;
        if (decodeBase64(d.text, &bytes) != 0) {
            *what = "base64 tile data holds characters that are not base64";
            return 1;
        }
        std::vector<unsigned char> plain;
        if (d.compression.empty()) {
            plain.swap(bytes);
        } else if (inflateInto(bytes, d.compression, &plain, what) != 0) {
            return 1;
        } else if (plain.size() != (size_t)want * 4) {
            *what = d.compression + " tile data inflates to " + std::to_string(plain.size()) +
                    " bytes; the layer's " + sizeText(width, height) + " cells take " +
                    std::to_string(want * 4);
            return 1;
        }
        if (plain.size() % 4 != 0) {
            *what = "base64 tile data is " + std::to_string(plain.size()) +
                    " bytes, not a whole number of 4-byte cells";
            return 1;
        }
        for (size_t i = 0; i + 3 < plain.size() && (long long)out->size() < want; i += 4) {
            out->push_back((Uint32)plain[i] | ((Uint32)plain[i + 1] << 8) |
                           ((Uint32)plain[i + 2] << 16) | ((Uint32)plain[i + 3] << 24));
        }
        if (plain.size() / 4 != (size_t)want) {
            *what = "tile data holds " + std::to_string(plain.size() / 4) +
                    " cells; the layer has " + sizeText(width, height) + " = " +
                    std::to_string(want);
            return 1;
        }
        return 0;
    } else {
        *what = "unknown tile data encoding \"" + d.encoding + "\"; " + ENCODING_ADVICE;
        return 1;
    }
    if ((long long)out->size() != want) {
        *what = "tile data holds " + std::to_string(out->size()) + " cells; the layer has " +
                sizeText(width, height) + " = " + std::to_string(want);
        return 1;
    }
    return 0;
}

static int decodeBase64(const std::string& text, std::vector<unsigned char>* out) {
    Uint32 acc = 0;
    int bits = 0;
    bool ended = false;
    for (const char c : text) {
        int v = 0;
        if (c >= 'A' && c <= 'Z') {
            v = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            v = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            v = c - '0' + 52;
        } else if (c == '+') {
            v = 62;
        } else if (c == '/') {
            v = 63;
        } else if (c == '=') {
            ended = true;
            continue;
        } else if (isBlank(c)) {
            continue;
        } else {
            return 1;
        }
        if (ended) {
            return 1;
        }
        acc = (acc << 6) | (Uint32)v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out->push_back((unsigned char)((acc >> bits) & 0xFFu));
        }
    }
    return 0;
}

static Uint32 adler32(const std::vector<unsigned char>& data) {
    Uint32 a = 1;
    Uint32 b = 0;
    for (const unsigned char c : data) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

static Uint32 crc32(const std::vector<unsigned char>& data) {
    Uint32 crc = 0xFFFFFFFFu;
    for (const unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; k++) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

static Uint32 bigEndian32(const unsigned char* p) {
    return ((Uint32)p[0] << 24) | ((Uint32)p[1] << 16) | ((Uint32)p[2] << 8) | (Uint32)p[3];
}

// Inflates into at most one byte more than the largest layer can hold, so a stream that would
// grow past it fails there and nothing larger is ever allocated; the caller checks the size.
static int inflateInto(const std::vector<unsigned char>& in, const std::string& compression,
                       std::vector<unsigned char>* out, std::string* what) {
    const int limit = MAP_MAX_CELLS * MAP_MAX_CELLS * 4 + 1;
    out->assign((size_t)limit, 0);
    if (compression == "zlib") {
        const int got = stbi_zlib_decode_buffer((char*)out->data(), limit, (const char*)in.data(),
                                                (int)in.size());
        if (got < 0 || got == limit) {
            *what = "zlib tile data is damaged, or inflates past the largest layer (" +
                    std::to_string(limit - 1) + " bytes)";
            return 1;
        }
        out->resize((size_t)got);
        if (in.size() < 6 || adler32(*out) != bigEndian32(in.data() + in.size() - 4)) {
            *what = "zlib tile data is damaged (its checksum does not match)";
            return 1;
        }
        return 0;
    }
    if (compression == "gzip") {
        // The member header (RFC 1952), then raw deflate, then CRC-32 and size, little-endian.
        size_t at = 10;
        const unsigned char flags = in.size() >= 10 ? in[3] : 0;
        bool ok = in.size() >= 18 && in[0] == 0x1F && in[1] == 0x8B && in[2] == 8;
        if (ok && (flags & 4) != 0) {
            ok = at + 2 <= in.size();
            at += ok ? 2 + (size_t)(in[at] | (in[at + 1] << 8)) : 0;
        }
        for (int bit = 8; bit <= 16 && ok; bit *= 2) {
            if ((flags & bit) != 0) {
                while (at < in.size() && in[at] != 0) {
                    at++;
                }
                at++;
            }
        }
        if ((flags & 2) != 0) {
            at += 2;
        }
        ok = ok && at + 8 <= in.size();
        if (!ok) {
            *what = "gzip tile data is damaged (its header)";
            return 1;
        }
        // The deflate stream ends itself; the trailer stays in the input because the inflater
        // reads a little ahead of the last code and fails when the input ends right after it.
        const int got = stbi_zlib_decode_noheader_buffer(
            (char*)out->data(), limit, (const char*)in.data() + at, (int)(in.size() - at));
        if (got < 0 || got == limit) {
            *what = "gzip tile data is damaged, or inflates past the largest layer (" +
                    std::to_string(limit - 1) + " bytes)";
            return 1;
        }
        out->resize((size_t)got);
        const unsigned char* tail = in.data() + in.size() - 8;
        const Uint32 crc = (Uint32)tail[0] | ((Uint32)tail[1] << 8) | ((Uint32)tail[2] << 16) |
                           ((Uint32)tail[3] << 24);
        const Uint32 size = (Uint32)tail[4] | ((Uint32)tail[5] << 8) | ((Uint32)tail[6] << 16) |
                            ((Uint32)tail[7] << 24);
        if (crc != crc32(*out) || size != (Uint32)got) {
            *what = "gzip tile data is damaged (its checksum does not match)";
            return 1;
        }
        return 0;
    }
    out->clear();
    if (compression == "zstd") {
        *what = std::string("zstd-compressed tile data is not supported; ") + ENCODING_ADVICE;
    } else {
        *what = "unknown tile data compression \"" + compression + "\"; " + ENCODING_ADVICE;
    }
    return 1;
}

// Every non-empty cell must name a tile of one of the map's own tilesets; the first one that
// does not is reported, with the count of such cells.
static void checkGids(LoadState* s, const MapLayer& layer) {
    const MapDesc* map = s->map;
    long long bad = 0;
    std::string first;
    for (size_t i = 0; i < layer.gids.size(); i++) {
        const Uint32 gid = layer.gids[i];
        if ((gid & MAP_GID_MASK) == 0) {
            continue;
        }
        int w = 0;
        int h = 0;
        if (tileSize(map, gid, &w, &h)) {
            continue;
        }
        if (bad++ == 0) {
            const int x = (int)(i % (size_t)layer.width) + map->originX;
            const int y = (int)(i / (size_t)layer.width) + map->originY;
            first = "tile " + std::to_string(gid & MAP_GID_MASK) + " at cell (" +
                    std::to_string(x) + ", " + std::to_string(y) + ") is in no tileset";
        }
    }
    if (bad > 0) {
        MapError(s->report, map->file, MapLayerPlace(layer.name),
                 first + (bad > 1 ? " (" + std::to_string(bad) + " such cells)" : ""));
    }
}

// The size of the tile that gid names (flags aside): the tileset's tile size, or an image
// collection tile's picture size (0 when not written). False when no tile has that gid.
static bool tileSize(const MapDesc* map, Uint32 gid, int* w, int* h) {
    const MapTileset* ts = MapFindTileset(map, gid);
    if (ts == nullptr) {
        return false;
    }
    if (ts->columns > 0) {
        *w = ts->tileWidth;
        *h = ts->tileHeight;
        return true;
    }
    const MapTile* tile = MapFindTile(ts, (int)((gid & MAP_GID_MASK) - (Uint32)ts->firstGid));
    if (tile == nullptr || tile->image.empty()) {
        return false;
    }
    *w = tile->imageWidth;
    *h = tile->imageHeight;
    return true;
}

static void readObjects(LoadState* s, const MapRawLayer& rawLayer, MapLayer* layer) {
    MapDesc* map = s->map;
    const float shiftX = layer->offsetX - (float)map->originX * (float)map->tileWidth;
    const float shiftY = layer->offsetY - (float)map->originY * (float)map->tileHeight;
    for (const MapRawObject& raw : rawLayer.objects) {
        MapObject o = raw.obj;
        const std::string place = MapObjectPlace(o.id, o.name, layer->name);
        const std::string& path = map->file;
        if (!raw.templ.empty()) {
            const LoadedTemplate* t = loadTemplate(s, place, raw.templ);
            if (t == nullptr) {
                continue;
            }
            const MapObject& base = t->object.obj;
            const unsigned has = raw.has;
            o.name = (has & MAP_HAS_NAME) != 0 ? raw.obj.name : base.name;
            o.cls = (has & MAP_HAS_CLASS) != 0 ? raw.obj.cls : base.cls;
            o.width = (has & MAP_HAS_SIZE_W) != 0 ? raw.obj.width : base.width;
            o.height = (has & MAP_HAS_SIZE_H) != 0 ? raw.obj.height : base.height;
            o.rotation = (has & MAP_HAS_ROTATION) != 0 ? raw.obj.rotation : base.rotation;
            o.gid = (has & MAP_HAS_GID) != 0 ? raw.obj.gid : base.gid;
            o.visible = (has & MAP_HAS_VISIBLE) != 0 ? raw.obj.visible : base.visible;
            if ((has & MAP_HAS_SHAPE) == 0) {
                o.shape = base.shape;
                o.points = base.points;
            }
            o.properties = base.properties;
            for (const MapProperty& p : raw.obj.properties) {
                bool replaced = false;
                for (MapProperty& q : o.properties) {
                    if (q.name == p.name) {
                        q = p;
                        replaced = true;
                    }
                }
                if (!replaced) {
                    o.properties.push_back(p);
                }
            }
        }
        const std::string merged = MapObjectPlace(o.id, o.name, layer->name);
        if ((o.gid & MAP_GID_MASK) != 0) {
            int w = 0;
            int h = 0;
            if (!tileSize(map, o.gid, &w, &h)) {
                MapError(s->report, path, merged,
                         "tile " + std::to_string(o.gid & MAP_GID_MASK) + " is in no tileset");
            } else {
                if (o.width == 0.0f && o.height == 0.0f) {
                    o.width = (float)w;
                    o.height = (float)h;
                }
                if (w > 0 && h > 0 && (o.width != (float)w || o.height != (float)h)) {
                    MapError(s->report, path, merged,
                             "a tile object must have its tile's size, " + sizeText(w, h) +
                                 "; scaled tile objects are not supported");
                }
                if (o.cls.empty()) {
                    const MapTileset* ts = MapFindTileset(map, o.gid);
                    const MapTile* tile =
                        MapFindTile(ts, (int)((o.gid & MAP_GID_MASK) - (Uint32)ts->firstGid));
                    if (tile != nullptr) {
                        o.cls = tile->cls;
                    }
                }
            }
        }
        // Objects without a class are the author's notes, turned as the author likes; anything
        // that acts or draws cannot turn.
        if (o.rotation != 0.0f && (!o.cls.empty() || o.gid != 0)) {
            char angle[32] = "";
            snprintf(angle, sizeof(angle), "%g", (double)o.rotation);
            MapError(s->report, path, merged,
                     std::string("rotated objects are not supported (rotation ") + angle + ")");
        }
        o.x += shiftX;
        o.y += shiftY;
        layer->objects.push_back(std::move(o));
    }
}

// A template by its path relative to the map, read once; a tile template's gid is moved into
// the map's gids, adding its tileset to the map when the map lacks it.
static const LoadedTemplate* loadTemplate(LoadState* s, const std::string& place,
                                          const std::string& source) {
    const std::string resolved = MapJoinPath(MapDirOf(s->map->file), source);
    const std::map<std::string, LoadedTemplate>::iterator known = s->templates.find(resolved);
    if (known != s->templates.end()) {
        return known->second.ok ? &known->second : nullptr;
    }
    LoadedTemplate& loaded = s->templates[resolved];
    const FileFormat format = formatOf(resolved, ".tx");
    if (format == FORMAT_UNKNOWN) {
        MapError(s->report, s->map->file, place,
                 "unknown template format \"" + extensionOf(source) +
                     "\"; a template is .tx (XML) or .tj or .json (JSON)");
        return nullptr;
    }
    std::string text;
    std::string why;
    if (readWholeFile(resolved, &text, &why) != 0) {
        MapError(s->report, s->map->file, place,
                 "cannot read template \"" + resolved + "\": " + why);
        return nullptr;
    }
    MapRawTemplate raw;
    const int errors = s->report->errors;
    const int rc = format == FORMAT_XML ? ParseTmxTemplate(resolved, text, &raw, s->report)
                                        : ParseJsonTemplate(resolved, text, &raw, s->report);
    if (rc != 0 || s->report->errors != errors) {
        return nullptr;
    }
    if (!raw.object.templ.empty()) {
        MapError(s->report, resolved, "template", "a template cannot use another template");
        return nullptr;
    }
    loaded.object = raw.object;
    Uint32& gid = loaded.object.obj.gid;
    if ((gid & MAP_GID_MASK) != 0) {
        if (!raw.hasTileset) {
            MapError(s->report, resolved, "template", "a tile template needs its tileset");
            return nullptr;
        }
        const int firstGid = tilesetForTemplate(s, resolved, raw.tileset);
        if (firstGid <= 0) {
            return nullptr;
        }
        const long long id = (long long)(gid & MAP_GID_MASK) - raw.tileset.firstGid;
        if (id < 0) {
            MapError(s->report, resolved, "template",
                     "tile " + std::to_string(gid & MAP_GID_MASK) + " is in no tileset");
            return nullptr;
        }
        gid = (gid & ~MAP_GID_MASK) | (Uint32)((firstGid + id) & MAP_GID_MASK);
    }
    loaded.ok = true;
    return &loaded;
}

// The firstgid in the map of a template's tileset: the map's own when it names the same file,
// else the tileset is added after the map's last; 0 when it cannot be loaded.
static int tilesetForTemplate(LoadState* s, const std::string& templatePath,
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
        const LoadedTileset* loaded = loadTilesetFile(s, templatePath, MapTilesetPlace(raw.source),
                                                      raw.source, raw.tileset.file);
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
