// The JSON side of the map reader: Tiled's JSON maps (.tmj, .json), tilesets (.tsj) and templates
// (.tj) read with nlohmann-json into the records of mapparse.h. The library's non-throwing
// calls only: the browser build has no exceptions, so a value's type is checked before it is read.
#include <nlohmann/json.hpp>

#include "mapparse.h"
#include "mappath.h"

using Json = nlohmann::json;

// What the readers below need besides the node itself: where to report, and how to resolve a path.
// path is borrowed from the caller's string, which must outlive this record.
typedef struct JsonFile {
    const std::string* path;
    std::string dir; // folder the file's own paths are relative to
    MapReport* report;
} JsonFile;

// Where the first syntax error is, and what it is; the parser stops there.
class SyntaxFinder : public nlohmann::json_sax<Json> {
  public:
    // Counts the bytes read when the error was met, so the offending byte is at position - 1.
    size_t position = 0;
    std::string what;
    // Returning true lets the parse go on; these callbacks store nothing, since only the error is
    // wanted.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t pos, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        position = pos;
        what = ex.what();
        return false;
    }
};

static int loadDocument(const std::string& path, const std::string& text, Json* doc,
                        MapReport* report);
static const Json* member(const Json& o, const char* key);
static bool getText(const JsonFile& f, const std::string& place, const Json& o, const char* key,
                    std::string* out);
static bool getInt(const JsonFile& f, const std::string& place, const Json& o, const char* key,
                   long long lo, long long hi, int* out);
static bool getFloat(const JsonFile& f, const std::string& place, const Json& o, const char* key,
                     float* out);
static bool getBool(const JsonFile& f, const std::string& place, const Json& o, const char* key,
                    bool* out);
static const Json* getArray(const JsonFile& f, const std::string& place, const Json& o,
                            const char* key);
static void readProperties(const JsonFile& f, const std::string& place, const Json& owner,
                           std::vector<MapProperty>* out);
static void readObject(const JsonFile& f, const Json& o, const std::string& layerName,
                       MapRawObject* out);
static void readTileset(const JsonFile& f, const Json& node, MapRawTileset* out);
static void readLayers(const JsonFile& f, const Json& list, int parent, int depth, MapRawMap* out);
static void readData(const JsonFile& f, const std::string& place, const Json& node,
                     MapRawData* out);

// Copies the map's members into out and returns 0 even when some were bad: a wrong value is
// reported and leaves the field's default, and reading goes on. Only broken syntax or a file that
// is not one object gives 1.
int ParseJsonMap(const std::string& path, const std::string& text, MapRawMap* out,
                 MapReport* report) {
    Json doc;
    if (loadDocument(path, text, &doc, report) != 0) {
        return 1;
    }
    const JsonFile f = {&path, MapDirOf(path), report};
    const std::string place = "map";
    getText(f, place, doc, "orientation", &out->orientation);
    // A renderorder of the wrong type also ends up here, after its error, so readMap does not
    // complain about an empty name as well.
    if (!getText(f, place, doc, "renderorder", &out->renderOrder)) {
        out->renderOrder = "right-down";
    }
    getInt(f, place, doc, "width", 0, 1000000000, &out->width);
    getInt(f, place, doc, "height", 0, 1000000000, &out->height);
    // This wide range only keeps the number sane for an int; readMap applies the real limit,
    // MAP_MAX_PIXELS.
    getInt(f, place, doc, "tilewidth", 0, 1000000000, &out->tileWidth);
    getInt(f, place, doc, "tileheight", 0, 1000000000, &out->tileHeight);
    getBool(f, place, doc, "infinite", &out->infinite);
    getText(f, place, doc, "backgroundcolor", &out->background);
    getFloat(f, place, doc, "parallaxoriginx", &out->parallaxOriginX);
    getFloat(f, place, doc, "parallaxoriginy", &out->parallaxOriginY);
    readProperties(f, place, doc, &out->properties);
    const Json* tilesets = getArray(f, place, doc, "tilesets");
    if (tilesets != nullptr) {
        for (const Json& ts : *tilesets) {
            MapRawTileset raw;
            // A "source" marks an external tileset: its path is resolved against the map's folder,
            // but the file is not opened here. Without one, the node itself is the tileset.
            if (getText(f, place, ts, "source", &raw.source)) {
                getInt(f, MapTilesetPlace(raw.source), ts, "firstgid", 1, MAP_GID_MASK,
                       &raw.firstGid);
                raw.tileset.file = MapJoinPath(f.dir, raw.source);
            } else {
                readTileset(f, ts, &raw);
                // Read after readTileset, so that an error can name the tileset.
                getInt(f, MapTilesetPlace(raw.tileset.name), ts, "firstgid", 1, MAP_GID_MASK,
                       &raw.firstGid);
                raw.tileset.file = path;
            }
            out->tilesets.push_back(std::move(raw));
        }
    }
    const Json* layers = getArray(f, place, doc, "layers");
    if (layers != nullptr) {
        readLayers(f, *layers, -1, 0, out);
    }
    return 0;
}

// No firstgid is read here: the number belongs to the map or template that refers to the tileset,
// not to the tileset's own file.
int ParseJsonTileset(const std::string& path, const std::string& text, MapRawTileset* out,
                     MapReport* report) {
    Json doc;
    if (loadDocument(path, text, &doc, report) != 0) {
        return 1;
    }
    const JsonFile f = {&path, MapDirOf(path), report};
    readTileset(f, doc, out);
    out->tileset.file = path;
    return 0;
}

int ParseJsonTemplate(const std::string& path, const std::string& text, MapRawTemplate* out,
                      MapReport* report) {
    Json doc;
    if (loadDocument(path, text, &doc, report) != 0) {
        return 1;
    }
    const JsonFile f = {&path, MapDirOf(path), report};
    // The tileset is optional, as a template needs one just for a tile object; the object below is
    // required.
    const Json* ts = member(doc, "tileset");
    if (ts != nullptr) {
        out->hasTileset = true;
        MapRawTileset& raw = out->tileset;
        if (getText(f, "template", *ts, "source", &raw.source)) {
            raw.tileset.file = MapJoinPath(f.dir, raw.source);
        } else {
            readTileset(f, *ts, &raw);
            raw.tileset.file = path;
        }
        // An external tileset is named in errors by its path, an embedded one by its name.
        getInt(f, MapTilesetPlace(raw.source.empty() ? raw.tileset.name : raw.source), *ts,
               "firstgid", 1, MAP_GID_MASK, &raw.firstGid);
    }
    const Json* object = member(doc, "object");
    if (object == nullptr || !object->is_object()) {
        MapError(report, path, "template", "the template holds no \"object\"");
        return 1;
    }
    // A template's object lies in no layer, hence the empty layer name.
    readObject(f, *object, "", &out->object);
    return 0;
}

// Parses quietly first; only a broken file is read again to find where it breaks.
static int loadDocument(const std::string& path, const std::string& text, Json* doc,
                        MapReport* report) {
    *doc = Json::parse(text, nullptr, false);
    // With exceptions off, the library hands back a discarded value for broken text and says
    // nothing of the cause, so SyntaxFinder reads it again.
    if (doc->is_discarded()) {
        SyntaxFinder finder;
        Json::sax_parse(text, &finder);
        std::string what = finder.what;
        // The library's message repeats a place of its own: keep what follows it.
        const size_t column = what.find("column ");
        const size_t colon = column == std::string::npos ? column : what.find(": ", column);
        if (colon != std::string::npos) {
            what = what.substr(colon + 2);
        } else if (what.empty()) {
            what = "syntax error";
        }
        // The last bytes read may be what broke the file: they are shown, not passed on.
        std::string shown;
        for (const char c : what) {
            // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
            // index outside hex. A newline, 0x0A, is shown as \x0A.
            const unsigned char u = (unsigned char)c;
            if (u < 0x20 || u >= 0x7F) {
                static const char hex[] = "0123456789ABCDEF";
                shown += std::string("\\x") + hex[u >> 4] + hex[u & 15];
            } else {
                shown += c;
            }
        }
        what = shown;
        // The test for 0 stops the unsigned subtraction from wrapping. An error at the end of the
        // text can point past it, so the offset is also capped at the text's size.
        const size_t at = finder.position > 0 ? finder.position - 1 : 0;
        MapSyntaxError(report, path, MapLineOf(text, at < text.size() ? at : text.size()), what);
        return 1;
    }
    // From here on a parser can count on an object at the top; a list or a bare number is valid
    // JSON but not a Tiled file.
    if (!doc->is_object()) {
        MapSyntaxError(report, path, 1, "the file must hold one JSON object");
        return 1;
    }
    return 0;
}

// Gives null for a missing key and also for a node that is not an object, so the readers can be
// handed any node without checking it first. The pointer leads into the document and lasts as long
// as that stays unchanged.
static const Json* member(const Json& o, const char* key) {
    if (!o.is_object()) {
        return nullptr;
    }
    const Json::const_iterator it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

static void wrongType(const JsonFile& f, const std::string& place, const char* key,
                      const char* what) {
    MapError(f.report, *f.path, place, std::string(key) + " must be " + what);
}

// False means that out was not touched: the key is missing, null or of the wrong type, and only
// the last is reported. Callers use the result to choose a default or to set a MAP_HAS_* flag.
// Null counts as missing here, but the number, bool and list readers report it.
static bool getText(const JsonFile& f, const std::string& place, const Json& o, const char* key,
                    std::string* out) {
    const Json* v = member(o, key);
    if (v == nullptr || v->is_null()) {
        return false;
    }
    if (!v->is_string()) {
        wrongType(f, place, key, "a string");
        return false;
    }
    *out = v->get_ref<const std::string&>();
    return true;
}

// A whole number; Tiled writes whole numbers as integers, a hand may write 16.0.
static bool getInt(const JsonFile& f, const std::string& place, const Json& o, const char* key,
                   long long lo, long long hi, int* out) {
    const Json* v = member(o, key);
    if (v == nullptr) {
        return false;
    }
    bool ok = false;
    long long n = 0;
    // Tested first because the library counts unsigned numbers as integers too, and one above the
    // range of long long would come out negative. Comparing with hi as unsigned needs hi to be 0
    // or more, as it is in the calls here.
    if (v->is_number_unsigned()) {
        const unsigned long long u = v->get<unsigned long long>();
        ok = u <= (unsigned long long)hi;
        n = ok ? (long long)u : 0;
    } else if (v->is_number_integer()) {
        n = v->get<long long>();
        ok = true;
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        // The range is checked before the cast, since converting a double that does not fit long
        // long is undefined. 16.0 passes; 16.5 fails because it casts to 16.
        ok = d >= (double)lo && d <= (double)hi && d == (double)(long long)d;
        n = ok ? (long long)d : 0;
    }
    // Also catches a value that is no number at all, as ok is still false then.
    if (!ok || n < lo || n > hi) {
        MapError(f.report, *f.path, place,
                 std::string(key) + " must be a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not " + v->dump());
        return false;
    }
    *out = (int)n;
    return true;
}

static bool getFloat(const JsonFile& f, const std::string& place, const Json& o, const char* key,
                     float* out) {
    const Json* v = member(o, key);
    if (v == nullptr) {
        return false;
    }
    // The type is checked before get, which would fail on anything but a number. The limit lies
    // just below the largest float, so the cast cannot give infinity.
    const double d = v->is_number() ? v->get<double>() : 0.0;
    if (!v->is_number() || !(d >= -3.0e38 && d <= 3.0e38)) {
        wrongType(f, place, key, "a number");
        return false;
    }
    *out = (float)d;
    return true;
}

static bool getBool(const JsonFile& f, const std::string& place, const Json& o, const char* key,
                    bool* out) {
    const Json* v = member(o, key);
    if (v == nullptr) {
        return false;
    }
    // The numbers 0 and 1 are refused too.
    if (!v->is_boolean()) {
        wrongType(f, place, key, "true or false");
        return false;
    }
    *out = v->get<bool>();
    return true;
}

// A missing key gives null in silence, a value that is not a list gives null with an error; either
// way the caller just skips the list.
static const Json* getArray(const JsonFile& f, const std::string& place, const Json& o,
                            const char* key) {
    const Json* v = member(o, key);
    if (v == nullptr) {
        return nullptr;
    }
    if (!v->is_array()) {
        wrongType(f, place, key, "a list");
        return nullptr;
    }
    return v;
}

// A value becomes its text as TMX writes it: a bool "true"/"false", a number as written.
static void readProperties(const JsonFile& f, const std::string& place, const Json& owner,
                           std::vector<MapProperty>* out) {
    const Json* props = getArray(f, place, owner, "properties");
    if (props == nullptr) {
        return;
    }
    for (const Json& p : *props) {
        MapProperty prop;
        getText(f, place, p, "name", &prop.name);
        // A property without a type is a string.
        if (!getText(f, place, p, "type", &prop.type)) {
            prop.type = "string";
        }
        const Json* v = member(p, "value");
        // A property whose value is an object keeps its name and type, but its members are not
        // read.
        if (v == nullptr || v->is_null() || v->is_object()) {
            prop.value = "";
        } else if (v->is_string()) {
            prop.value = v->get_ref<const std::string&>();
        } else if (v->is_boolean()) {
            // MapFoldLayers compares this text with "true" to find layers drawn above, so the
            // spelling must stay the same.
            prop.value = v->get<bool>() ? "true" : "false";
        } else if (v->is_number()) {
            prop.value = v->dump();
        } else {
            // Of what a JSON text can hold, only a list gets here. The property is still added, so
            // its name can be found.
            MapError(f.report, *f.path, place,
                     "property \"" + prop.name + "\" has a value of no known kind");
        }
        // Properties can move to an object in another file when MapReadObjects merges a template,
        // so each carries the folder of the file that wrote it.
        prop.baseDir = f.dir;
        out->push_back(std::move(prop));
    }
}

// Appends the points as a flat run of pairs: (1, 2) and (3, 4) become 1, 2, 3, 4. An empty list is
// refused. When a later point is bad, the earlier ones stay in out and the caller reports the
// error.
static bool readPoints(const Json& list, std::vector<float>* out) {
    if (!list.is_array() || list.empty()) {
        return false;
    }
    for (const Json& p : list) {
        const Json* x = member(p, "x");
        const Json* y = member(p, "y");
        if (x == nullptr || y == nullptr || !x->is_number() || !y->is_number()) {
            return false;
        }
        const double dx = x->get<double>();
        const double dy = y->get<double>();
        if (!(dx >= -3.0e38 && dx <= 3.0e38 && dy >= -3.0e38 && dy <= 3.0e38)) {
            return false;
        }
        out->push_back((float)dx);
        out->push_back((float)dy);
    }
    return true;
}

// Fills the object and notes in has which values were really read. A value that is missing or
// malformed leaves its flag clear, so MapReadObjects takes the template's value instead.
static void readObject(const JsonFile& f, const Json& o, const std::string& layerName,
                       MapRawObject* out) {
    MapObject& obj = out->obj;
    std::string name;
    // The name is fetched quietly here because the error lines need it; getText below reads it
    // again and reports a wrong type once.
    const Json* nameValue = member(o, "name");
    if (nameValue != nullptr && nameValue->is_string()) {
        name = nameValue->get_ref<const std::string&>();
    }
    // The id is part of the object's place in the report, so an error in the id itself is reported
    // with id 0 and the final place is built after it.
    getInt(f, MapObjectPlace(0, name, layerName), o, "id", 0, 2147483647, &obj.id);
    const std::string place = MapObjectPlace(obj.id, name, layerName);
    if (!o.is_object()) {
        MapError(f.report, *f.path, place, "an object must be a JSON object");
        return;
    }
    if (getText(f, place, o, "name", &obj.name)) {
        out->has |= MAP_HAS_NAME;
    }
    // "class" is tried only when "type" gives no text. An empty "type" counts as given: it sets
    // the flag and overrides the template's class.
    if (getText(f, place, o, "type", &obj.cls) || getText(f, place, o, "class", &obj.cls)) {
        out->has |= MAP_HAS_CLASS;
    }
    // No flags for x and y: the position is the instance's own, and the merge does not take it
    // from the template.
    getFloat(f, place, o, "x", &obj.x);
    getFloat(f, place, o, "y", &obj.y);
    if (getFloat(f, place, o, "width", &obj.width)) {
        out->has |= MAP_HAS_SIZE_W;
    }
    if (getFloat(f, place, o, "height", &obj.height)) {
        out->has |= MAP_HAS_SIZE_H;
    }
    if (getFloat(f, place, o, "rotation", &obj.rotation)) {
        out->has |= MAP_HAS_ROTATION;
    }
    const Json* gid = member(o, "gid");
    if (gid != nullptr) {
        // getInt cannot be used, since it stores an int: a gid with its top flag bit set, such as
        // 2147483649, does not fit one. Negative numbers and fractions are refused.
        if (gid->is_number_unsigned() && gid->get<unsigned long long>() <= 0xFFFFFFFFull) {
            obj.gid = (Uint32)gid->get<unsigned long long>();
            out->has |= MAP_HAS_GID;
        } else {
            MapError(f.report, *f.path, place,
                     "gid must be a whole number from 0 to 4294967295, not " + gid->dump());
        }
    }
    if (getBool(f, place, o, "visible", &obj.visible)) {
        out->has |= MAP_HAS_VISIBLE;
    }
    getText(f, place, o, "template", &out->templ);
    readProperties(f, place, o, &obj.properties);
    // The first match decides, in the order ellipse, point, text, polygon, polyline. An "ellipse"
    // of false falls through to the next test. With no match the flag stays clear, so an instance
    // takes its template's shape and points.
    bool flag = false;
    if (getBool(f, place, o, "ellipse", &flag) && flag) {
        obj.shape = MAP_SHAPE_ELLIPSE;
        out->has |= MAP_HAS_SHAPE;
    } else if (getBool(f, place, o, "point", &flag) && flag) {
        obj.shape = MAP_SHAPE_POINT;
        out->has |= MAP_HAS_SHAPE;
    } else if (member(o, "text") != nullptr) {
        obj.shape = MAP_SHAPE_TEXT;
        out->has |= MAP_HAS_SHAPE;
    } else if (member(o, "polygon") != nullptr || member(o, "polyline") != nullptr) {
        // Should both keys be present, polygon wins.
        const bool polygon = member(o, "polygon") != nullptr;
        obj.shape = polygon ? MAP_SHAPE_POLYGON : MAP_SHAPE_POLYLINE;
        out->has |= MAP_HAS_SHAPE;
        if (!readPoints(*member(o, polygon ? "polygon" : "polyline"), &obj.points)) {
            MapError(f.report, *f.path, place,
                     std::string(polygon ? "polygon" : "polyline") +
                         " must be a list of points {\"x\": ..., \"y\": ...}");
        }
    }
}

// Reads a tileset from its own file or from inside a map or template. It sets neither firstGid nor
// tileset.file, which the callers fill in because they depend on where the node was found.
static void readTileset(const JsonFile& f, const Json& node, MapRawTileset* out) {
    MapTileset& ts = out->tileset;
    // The name comes first because every later error line names the tileset by it. A node that is
    // no object gets through this call with an empty name and is refused just below.
    getText(f, "tileset", node, "name", &ts.name);
    const std::string place = MapTilesetPlace(ts.name);
    if (!node.is_object()) {
        MapError(f.report, *f.path, place, "a tileset must be a JSON object");
        return;
    }
    getInt(f, place, node, "tilewidth", 0, 1000000000, &ts.tileWidth);
    getInt(f, place, node, "tileheight", 0, 1000000000, &ts.tileHeight);
    getInt(f, place, node, "spacing", 0, 1000000000, &ts.spacing);
    getInt(f, place, node, "margin", 0, 1000000000, &ts.margin);
    getInt(f, place, node, "tilecount", 0, 1000000000, &ts.tileCount);
    getInt(f, place, node, "columns", 0, 1000000000, &ts.columns);
    std::string alignment;
    if (getText(f, place, node, "objectalignment", &alignment) &&
        !MapParseAlignment(alignment, &ts.alignment)) {
        MapError(f.report, *f.path, place, "unknown objectalignment \"" + alignment + "\"");
    }
    const Json* offset = member(node, "tileoffset");
    if (offset != nullptr) {
        // Unlike the sizes above, a drawing offset may be negative.
        getInt(f, place, *offset, "x", -1000000000, 1000000000, &ts.offsetX);
        getInt(f, place, *offset, "y", -1000000000, 1000000000, &ts.offsetY);
    }
    const Json* grid = member(node, "grid");
    std::string gridOrientation;
    // A grid that names no orientation is accepted.
    if (grid != nullptr && getText(f, place, *grid, "orientation", &gridOrientation) &&
        gridOrientation != "orthogonal") {
        MapError(f.report, *f.path, place,
                 "a tileset grid must be orthogonal, not " + gridOrientation);
    }
    std::string image;
    // An empty path counts as no picture; joined to the folder, it would look like one. The
    // picture's size is read only along with a path.
    if (getText(f, place, node, "image", &image) && !image.empty()) {
        ts.image = MapJoinPath(f.dir, image);
        getInt(f, place, node, "imagewidth", 0, 1000000000, &ts.imageWidth);
        getInt(f, place, node, "imageheight", 0, 1000000000, &ts.imageHeight);
    }
    // Kept as written, beside the tileset rather than in it; nothing here checks its form.
    getText(f, place, node, "transparentcolor", &out->trans);
    const Json* tiles = getArray(f, place, node, "tiles");
    if (tiles == nullptr) {
        return;
    }
    for (const Json& t : *tiles) {
        MapTile tile;
        // Ids count from 0, so the highest allowed is one below the limit on a tileset's tiles.
        getInt(f, place, t, "id", 0, MAP_MAX_TILESET_TILES - 1, &tile.id);
        if (!getText(f, place, t, "type", &tile.cls)) {
            getText(f, place, t, "class", &tile.cls);
        }
        readProperties(f, place, t, &tile.properties);
        std::string timage;
        if (getText(f, place, t, "image", &timage) && !timage.empty()) {
            tile.image = MapJoinPath(f.dir, timage);
            getInt(f, place, t, "imagewidth", 0, 1000000000, &tile.imageWidth);
            getInt(f, place, t, "imageheight", 0, 1000000000, &tile.imageHeight);
        }
        const Json* anim = getArray(f, place, t, "animation");
        if (anim != nullptr) {
            for (const Json& fr : *anim) {
                MapFrame frame = {0, 0};
                getInt(f, place, fr, "tileid", 0, MAP_MAX_TILESET_TILES - 1, &frame.tileId);
                // A duration of 0 passes here; CheckMapAnimations is what refuses such a frame.
                getInt(f, place, fr, "duration", 0, 2147483647, &frame.durationMs);
                tile.animation.push_back(frame);
            }
        }
        const Json* group = member(t, "objectgroup");
        const Json* objects = group != nullptr ? getArray(f, place, *group, "objects") : nullptr;
        if (objects != nullptr) {
            for (const Json& o : *objects) {
                MapRawObject raw;
                readObject(f, o, "", &raw);
                // Only the object is kept; the has flags serve template merging, which is for a
                // layer's objects.
                tile.collision.push_back(std::move(raw.obj));
            }
        }
        ts.tiles.push_back(std::move(tile));
    }
}

// A missing type gives "", which readLayers reports as an unknown layer type.
static std::string layerType(const JsonFile& f, const std::string& place, const Json& node) {
    std::string kind;
    getText(f, place, node, "type", &kind);
    return kind;
}

// Writes the tree of layers as one flat list, each group before its children. A, then group G
// holding B, then C become entries 0 to 3; B has parent 1 and the others -1. A parent is an index
// rather than a pointer because the list can move in memory as it grows.
static void readLayers(const JsonFile& f, const Json& list, int parent, int depth, MapRawMap* out) {
    for (const Json& node : list) {
        MapRawLayer layer;
        layer.parent = parent;
        getText(f, "map", node, "name", &layer.name);
        const std::string place = MapLayerPlace(layer.name);
        const std::string kind = layerType(f, place, node);
        if (kind == "tilelayer") {
            layer.kind = MAP_RAW_TILES;
        } else if (kind == "imagelayer") {
            layer.kind = MAP_RAW_IMAGE;
        } else if (kind == "objectgroup") {
            layer.kind = MAP_RAW_OBJECTS;
        } else if (kind == "group") {
            layer.kind = MAP_RAW_GROUP;
        } else {
            MapError(f.report, *f.path, place, "unknown layer type \"" + kind + "\"");
            // The entry is left out together with whatever it holds.
            continue;
        }
        // All levels of the recursion append to the same list, so the limit covers the whole map
        // and counts groups as well.
        if (out->layers.size() >= (size_t)MAP_MAX_LAYERS) {
            MapError(f.report, *f.path, "map",
                     "more than " + std::to_string(MAP_MAX_LAYERS) +
                         " layers (MAP_MAX_LAYERS); the rest are not read");
            return;
        }
        getInt(f, place, node, "id", 0, 2147483647, &layer.id);
        getFloat(f, place, node, "offsetx", &layer.offsetX);
        getFloat(f, place, node, "offsety", &layer.offsetY);
        getFloat(f, place, node, "opacity", &layer.opacity);
        getText(f, place, node, "tintcolor", &layer.tint);
        getBool(f, place, node, "visible", &layer.visible);
        getFloat(f, place, node, "parallaxx", &layer.parallaxX);
        getFloat(f, place, node, "parallaxy", &layer.parallaxY);
        readProperties(f, place, node, &layer.properties);
        if (layer.kind == MAP_RAW_TILES) {
            getInt(f, place, node, "width", 0, 1000000000, &layer.width);
            getInt(f, place, node, "height", 0, 1000000000, &layer.height);
            const Json* chunks = getArray(f, place, node, "chunks");
            // "chunks" is looked at before "data", so a layer that has both is read by its chunks.
            if (chunks != nullptr) {
                layer.hasData = true;
                for (const Json& c : *chunks) {
                    MapRawData chunk;
                    // Encoding and compression are written on the layer, not on the chunk, hence
                    // node and not c. Each chunk gets its own copy, so it can be decoded by
                    // itself. They must be set before readData, which looks at the encoding.
                    getText(f, place, node, "encoding", &chunk.encoding);
                    getText(f, place, node, "compression", &chunk.compression);
                    // An infinite map grows in every direction, so a chunk may lie at negative
                    // cells.
                    getInt(f, place, c, "x", -1000000000, 1000000000, &chunk.x);
                    getInt(f, place, c, "y", -1000000000, 1000000000, &chunk.y);
                    getInt(f, place, c, "width", 0, 1000000000, &chunk.width);
                    getInt(f, place, c, "height", 0, 1000000000, &chunk.height);
                    readData(f, place, c, &chunk);
                    layer.chunks.push_back(std::move(chunk));
                }
            } else if (member(node, "data") != nullptr) {
                layer.hasData = true;
                getText(f, place, node, "encoding", &layer.data.encoding);
                getText(f, place, node, "compression", &layer.data.compression);
                readData(f, place, node, &layer.data);
            }
        } else if (layer.kind == MAP_RAW_IMAGE) {
            getBool(f, place, node, "repeatx", &layer.repeatX);
            getBool(f, place, node, "repeaty", &layer.repeatY);
            std::string image;
            if (getText(f, place, node, "image", &image) && !image.empty()) {
                layer.image = MapJoinPath(f.dir, image);
                getInt(f, place, node, "imagewidth", 0, 1000000000, &layer.imageWidth);
                getInt(f, place, node, "imageheight", 0, 1000000000, &layer.imageHeight);
            }
            getText(f, place, node, "transparentcolor", &layer.trans);
        } else if (layer.kind == MAP_RAW_OBJECTS) {
            // Given a name here because MapFoldLayers reports any draw order other than "index"
            // and "topdown", an empty one included.
            if (!getText(f, place, node, "draworder", &layer.drawOrder)) {
                layer.drawOrder = "topdown";
            }
            const Json* objects = getArray(f, place, node, "objects");
            if (objects != nullptr) {
                for (const Json& o : *objects) {
                    MapRawObject raw;
                    readObject(f, o, layer.name, &raw);
                    layer.objects.push_back(std::move(raw));
                }
            }
        }
        out->layers.push_back(std::move(layer));
        // layer was moved into the list above, so the test uses the text in kind and not
        // layer.kind.
        if (kind == "group") {
            // A group at the top has depth 0 and counts as 1 deep. Stopping here also bounds the
            // recursion, however deeply a file nests its groups.
            if (depth + 1 > MAP_MAX_GROUP_DEPTH) {
                MapError(f.report, *f.path, place,
                         "groups are nested " + std::to_string(depth + 1) + " deep; at most " +
                             std::to_string(MAP_MAX_GROUP_DEPTH) +
                             " are allowed (MAP_MAX_GROUP_DEPTH)");
                return;
            }
            const Json* children = getArray(f, place, node, "layers");
            if (children != nullptr) {
                // The group was pushed last, so its index is the list's size less one; this must
                // be taken before the children are added.
                readLayers(f, *children, (int)out->layers.size() - 1, depth + 1, out);
            }
        }
    }
}

// "data" is a list of gids, or base64 text when the layer's encoding says so.
static void readData(const JsonFile& f, const std::string& place, const Json& node,
                     MapRawData* out) {
    const Json* data = member(node, "data");
    if (data == nullptr) {
        MapError(f.report, *f.path, place, "tile data has no \"data\"");
        return;
    }
    if (data->is_string()) {
        // Text without a stated encoding is taken as base64. It is stored undecoded.
        if (out->encoding.empty()) {
            out->encoding = "base64";
        }
        out->text = data->get_ref<const std::string&>();
        return;
    }
    if (!data->is_array()) {
        wrongType(f, place, "data", "a list of tile ids or base64 text");
        return;
    }
    // A list of numbers overrules whatever encoding the layer named; the empty encoding tells the
    // reader to use cells and not text.
    out->encoding = "";
    out->cells.reserve(data->size());
    for (const Json& v : *data) {
        if (v.is_number_unsigned() && v.get<unsigned long long>() <= 0xFFFFFFFFull) {
            out->cells.push_back((Uint32)v.get<unsigned long long>());
        } else {
            // A bad entry still takes up a cell, as 0, so those after it keep their places.
            // Nothing is reported here; badCell carries the news to the reader.
            out->badCell = true;
            out->cells.push_back(0);
        }
    }
}
