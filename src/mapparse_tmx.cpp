// The TMX side of the map reader: Tiled's XML maps (.tmx), tilesets (.tsx) and templates (.tx)
// read with pugixml into the records of mapparse.h. Nothing here decodes tile data or looks
// at other files; a wrong attribute is reported with the place that holds it.
#include <pugixml.hpp>

#include <cstring>

#include "mapparse.h"
#include "mappath.h"
#include "utf8.h"

// What every reader here needs to know about the file in hand: the name to put in reports, the
// folder to join paths to, and where errors go. It owns neither path nor report; both point at the
// entry function's arguments, so a TmxFile must not outlive that call.
typedef struct TmxFile {
    const std::string* path;
    std::string dir; // folder the file's own paths are relative to
    MapReport* report;
} TmxFile;

static int loadDocument(const std::string& path, const std::string& text, pugi::xml_document* doc,
                        MapReport* report);
static bool attrText(pugi::xml_node node, const char* name, std::string* out);
static bool attrInt(const TmxFile& f, const std::string& place, pugi::xml_node node,
                    const char* name, long long lo, long long hi, int* out);
static bool attrFloat(const TmxFile& f, const std::string& place, pugi::xml_node node,
                      const char* name, float* out);
static bool attrBool(const TmxFile& f, const std::string& place, pugi::xml_node node,
                     const char* name, bool* out);
static void readProperties(const TmxFile& f, pugi::xml_node owner, std::vector<MapProperty>* out);
static void readObject(const TmxFile& f, pugi::xml_node node, const std::string& layerName,
                       MapRawObject* out);
static bool readPoints(const char* text, std::vector<float>* out);
static void readTileset(const TmxFile& f, pugi::xml_node node, MapRawTileset* out);
static void readLayers(const TmxFile& f, pugi::xml_node parentNode, int parent, int depth,
                       MapRawMap* out);
static void readLayerCommon(const TmxFile& f, pugi::xml_node node, MapRawLayer* layer);
static void readData(pugi::xml_node node, MapRawData* out);

// Returns 1 only when the text does not load or the root element is not <map>. A bad attribute
// further down is added to the report and reading goes on, so a return of 0 does not mean that the
// report is empty.
int ParseTmxMap(const std::string& path, const std::string& text, MapRawMap* out,
                MapReport* report) {
    pugi::xml_document doc;
    if (loadDocument(path, text, &doc, report) != 0) {
        return 1;
    }
    // The nodes are light handles into doc, so doc has to stay alive until the last read below.
    // Everything kept in out is copied into the record's own strings and numbers.
    const pugi::xml_node map = doc.document_element();
    if (strcmp(map.name(), "map") != 0) {
        // The 1 is a line number: a wrong root element is always reported at the top of the text.
        MapSyntaxError(report, path, 1,
                       "a TMX map starts with <map>, not <" + std::string(map.name()) + ">");
        return 1;
    }
    const TmxFile f = {&path, MapDirOf(path), report};
    const std::string place = "map";
    attrText(map, "orientation", &out->orientation);
    // A missing renderorder becomes "right-down" here. The other map attributes, when missing,
    // keep whatever the record held before the call, since the attr helpers do not write to it
    // then.
    if (!attrText(map, "renderorder", &out->renderOrder)) {
        out->renderOrder = "right-down";
    }
    attrInt(f, place, map, "width", 0, 1000000000, &out->width);
    attrInt(f, place, map, "height", 0, 1000000000, &out->height);
    attrInt(f, place, map, "tilewidth", 0, 1000000000, &out->tileWidth);
    attrInt(f, place, map, "tileheight", 0, 1000000000, &out->tileHeight);
    attrBool(f, place, map, "infinite", &out->infinite);
    attrText(map, "backgroundcolor", &out->background);
    attrFloat(f, place, map, "parallaxoriginx", &out->parallaxOriginX);
    attrFloat(f, place, map, "parallaxoriginy", &out->parallaxOriginY);
    readProperties(f, map, &out->properties);
    // Tilesets are kept in document order, each with its own firstgid. No check is made here that
    // the ranges of two tilesets stay apart.
    for (pugi::xml_node ts = map.child("tileset"); ts; ts = ts.next_sibling("tileset")) {
        MapRawTileset raw;
        // The source attribute decides between the two forms. With it, only firstgid and the
        // joined path are recorded and the tileset's contents stay unread; without it, the tileset
        // is embedded and read in full from this element.
        if (attrText(ts, "source", &raw.source)) {
            attrInt(f, MapTilesetPlace(raw.source), ts, "firstgid", 1, MAP_GID_MASK, &raw.firstGid);
            raw.tileset.file = MapJoinPath(f.dir, raw.source);
        } else {
            // Must come before firstgid is read, because the place named in that error is built
            // from the tileset's name, which readTileset fills in.
            readTileset(f, ts, &raw);
            attrInt(f, MapTilesetPlace(raw.tileset.name), ts, "firstgid", 1, MAP_GID_MASK,
                    &raw.firstGid);
            // An embedded tileset has no file of its own, so it carries the path of the map that
            // holds it.
            raw.tileset.file = path;
        }
        out->tilesets.push_back(std::move(raw));
    }
    // The top level has no enclosing group, hence parent -1 and depth 0.
    readLayers(f, map, -1, 0, out);
    return 0;
}

// Reads the contents of a tileset that stands in its own file. Neither firstgid nor source is read
// here: those belong to the element in the map or template that refers to the tileset.
int ParseTmxTileset(const std::string& path, const std::string& text, MapRawTileset* out,
                    MapReport* report) {
    pugi::xml_document doc;
    if (loadDocument(path, text, &doc, report) != 0) {
        return 1;
    }
    const pugi::xml_node ts = doc.document_element();
    if (strcmp(ts.name(), "tileset") != 0) {
        MapSyntaxError(report, path, 1,
                       "a TSX tileset starts with <tileset>, not <" + std::string(ts.name()) + ">");
        return 1;
    }
    const TmxFile f = {&path, MapDirOf(path), report};
    readTileset(f, ts, out);
    // readTileset leaves the file field alone, since it cannot tell an embedded tileset from a
    // separate one; each caller sets it.
    out->tileset.file = path;
    return 0;
}

// Reads one object and, if there is one, the tileset its gid counts from. Unlike a map's layers,
// the object is required: without it the result is 1, even though the tileset part of out may
// already be filled.
int ParseTmxTemplate(const std::string& path, const std::string& text, MapRawTemplate* out,
                     MapReport* report) {
    pugi::xml_document doc;
    if (loadDocument(path, text, &doc, report) != 0) {
        return 1;
    }
    const pugi::xml_node root = doc.document_element();
    if (strcmp(root.name(), "template") != 0) {
        MapSyntaxError(report, path, 1,
                       "a TX template starts with <template>, not <" + std::string(root.name()) +
                           ">");
        return 1;
    }
    const TmxFile f = {&path, MapDirOf(path), report};
    const pugi::xml_node ts = root.child("tileset");
    // The tileset is optional, and hasTileset is the mark that the tileset record was filled.
    if (ts) {
        out->hasTileset = true;
        MapRawTileset& raw = out->tileset;
        if (attrText(ts, "source", &raw.source)) {
            raw.tileset.file = MapJoinPath(f.dir, raw.source);
        } else {
            readTileset(f, ts, &raw);
            raw.tileset.file = path;
        }
        // Read after both branches so that one call serves them: the error names the source path
        // for an external tileset and the tileset's name for an embedded one.
        attrInt(f, MapTilesetPlace(raw.source.empty() ? raw.tileset.name : raw.source), ts,
                "firstgid", 1, MAP_GID_MASK, &raw.firstGid);
    }
    const pugi::xml_node object = root.child("object");
    if (!object) {
        MapError(report, path, "template", "the template holds no <object>");
        return 1;
    }
    // A template's object lies in no layer, so the layer name used in error places is empty.
    readObject(f, object, "", &out->object);
    return 0;
}

// The text must be UTF-8 (what Tiled writes): it is checked here, since the parser would take
// other bytes as they are.
static int loadDocument(const std::string& path, const std::string& text, pugi::xml_document* doc,
                        MapReport* report) {
    // A result equal to the size means that no bad byte was found; a smaller one is the offset of
    // the first, which is turned into a line number for the report.
    const size_t bad = Utf8FirstBadByte(text);
    if (bad < text.size()) {
        MapSyntaxError(report, path, MapLineOf(text, bad), "the text is not UTF-8");
        return 1;
    }
    // load_buffer parses a copy of the text, so the tree does not depend on the caller's string.
    // Naming the encoding keeps pugixml from guessing it from the first bytes.
    const pugi::xml_parse_result result =
        doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        // The offset is a signed type in pugixml, so a negative one is taken as 0 before the cast;
        // cast as it is, it would become a huge position.
        const size_t offset = result.offset < 0 ? 0 : (size_t)result.offset;
        MapSyntaxError(report, path, MapLineOf(text, offset), result.description());
        return 1;
    }
    return 0;
}

// Copies the attribute if it exists and otherwise leaves *out as it was, which is how defaults
// survive. An attribute that is present but empty counts as found and sets *out to an empty
// string.
static bool attrText(pugi::xml_node node, const char* name, std::string* out) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        return false;
    }
    *out = a.value();
    return true;
}

// Returns true only for a number that is present and within lo to hi, both included. Missing and
// malformed both give false, but only the malformed one is reported, so a caller that needs the
// difference must look at the attribute itself. The bounds are long long, yet the result is an
// int, so hi must not exceed what an int holds.
static bool attrInt(const TmxFile& f, const std::string& place, pugi::xml_node node,
                    const char* name, long long lo, long long hi, int* out) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        return false;
    }
    if (!MapParseInt(a.value(), lo, hi, out)) {
        MapError(f.report, *f.path, place,
                 std::string(name) + " must be a whole number from " + std::to_string(lo) + " to " +
                     std::to_string(hi) + ", not \"" + a.value() + "\"");
        return false;
    }
    return true;
}

// Same contract as attrInt without a range: a missing attribute is false and silent, a malformed
// one is false and reported.
static bool attrFloat(const TmxFile& f, const std::string& place, pugi::xml_node node,
                      const char* name, float* out) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        return false;
    }
    if (!MapParseFloat(a.value(), out)) {
        MapError(f.report, *f.path, place,
                 std::string(name) + " must be a number, not \"" + a.value() + "\"");
        return false;
    }
    return true;
}

// Takes 1, 0, true and false, spelled exactly so; "True" or "yes" is reported and *out keeps its
// value.
static bool attrBool(const TmxFile& f, const std::string& place, pugi::xml_node node,
                     const char* name, bool* out) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        return false;
    }
    const std::string v = a.value();
    if (v == "1" || v == "true") {
        *out = true;
    } else if (v == "0" || v == "false") {
        *out = false;
    } else {
        MapError(f.report, *f.path, place,
                 std::string(name) + " must be 0 or 1, not \"" + v + "\"");
        return false;
    }
    return true;
}

// A property's value is its value attribute or, for a multi-line string, the element's text.
static void readProperties(const TmxFile& f, pugi::xml_node owner, std::vector<MapProperty>* out) {
    // Without a <properties> child this is an empty handle, on which pugixml finds no children, so
    // the loop ends at once. Several readers in this file rely on that instead of testing for
    // null.
    const pugi::xml_node props = owner.child("properties");
    for (pugi::xml_node p = props.child("property"); p; p = p.next_sibling("property")) {
        MapProperty prop;
        prop.name = p.attribute("name").value();
        // TMX leaves the type out for strings, so a missing type is written down as "string" and
        // later code always finds one for such a property.
        prop.type = p.attribute("type") ? p.attribute("type").value() : "string";
        const pugi::xml_attribute value = p.attribute("value");
        // The test is on the attribute being there, not on its text: value="" gives an empty value
        // and does not fall back to the element's text.
        prop.value = value ? value.value() : p.child_value();
        // The folder travels with the property because a relative path in its value counts from
        // the file that holds it, and the TmxFile is gone once parsing ends.
        prop.baseDir = f.dir;
        out->push_back(std::move(prop));
    }
}

// Fills the object and sets a bit in out->has for most attributes that were really given, so that
// a value from the file can be told from a default. A malformed value sets no bit. x and y have no
// bit.
static void readObject(const TmxFile& f, pugi::xml_node node, const std::string& layerName,
                       MapRawObject* out) {
    MapObject& o = out->obj;
    // The place of an object normally shows its id, which is not known yet, so an error in the id
    // itself is reported with 0. The place used for all later errors is built once the id is read.
    attrInt(f, MapObjectPlace(0, node.attribute("name").value(), layerName), node, "id", 0,
            2147483647, &o.id);
    const std::string place = MapObjectPlace(o.id, node.attribute("name").value(), layerName);
    if (attrText(node, "name", &o.name)) {
        out->has |= MAP_HAS_NAME;
    }
    // Both spellings of the class are accepted, and type wins: if it is present, even empty, the
    // || stops and class is not looked at.
    if (attrText(node, "type", &o.cls) || attrText(node, "class", &o.cls)) {
        out->has |= MAP_HAS_CLASS;
    }
    attrFloat(f, place, node, "x", &o.x);
    attrFloat(f, place, node, "y", &o.y);
    if (attrFloat(f, place, node, "width", &o.width)) {
        out->has |= MAP_HAS_SIZE_W;
    }
    if (attrFloat(f, place, node, "height", &o.height)) {
        out->has |= MAP_HAS_SIZE_H;
    }
    if (attrFloat(f, place, node, "rotation", &o.rotation)) {
        out->has |= MAP_HAS_ROTATION;
    }
    const pugi::xml_attribute gid = node.attribute("gid");
    // A gid may use all 32 bits, up to 4294967295, which does not fit the int that attrInt writes
    // (at most 2147483647), so it has its own parser and its own error.
    if (gid) {
        if (MapParseGid(gid.value(), &o.gid)) {
            out->has |= MAP_HAS_GID;
        } else {
            MapError(f.report, *f.path, place,
                     std::string("gid must be a whole number from 0 to 4294967295, not \"") +
                         gid.value() + "\"");
        }
    }
    if (attrBool(f, place, node, "visible", &o.visible)) {
        out->has |= MAP_HAS_VISIBLE;
    }
    // Kept as written in the file; it is not joined to the folder here, unlike the image and
    // tileset paths.
    attrText(node, "template", &out->templ);
    readProperties(f, node, &o.properties);
    // The shape is given by a child element, and the first match in this order wins. With none of
    // them the shape keeps its default and MAP_HAS_SHAPE stays unset.
    if (node.child("ellipse")) {
        o.shape = MAP_SHAPE_ELLIPSE;
        out->has |= MAP_HAS_SHAPE;
    } else if (node.child("point")) {
        o.shape = MAP_SHAPE_POINT;
        out->has |= MAP_HAS_SHAPE;
    } else if (node.child("text")) {
        o.shape = MAP_SHAPE_TEXT;
        out->has |= MAP_HAS_SHAPE;
    } else if (node.child("polygon") || node.child("polyline")) {
        const bool polygon = (bool)node.child("polygon");
        o.shape = polygon ? MAP_SHAPE_POLYGON : MAP_SHAPE_POLYLINE;
        out->has |= MAP_HAS_SHAPE;
        const char* points =
            node.child(polygon ? "polygon" : "polyline").attribute("points").value();
        if (!readPoints(points, &o.points)) {
            MapError(f.report, *f.path, place,
                     std::string("the points must be pairs \"x,y\" apart by spaces, not \"") +
                         points + "\"");
        }
    }
}

// Turns "0,0 16,-8" into the flat list 0, 0, 16, -8, so point n sits at 2n and 2n+1 and the length
// is always even. Returns false for the first pair that does not parse, and also for text with no
// pairs at all; pairs read before a bad one stay in out.
static bool readPoints(const char* text, std::vector<float>* out) {
    out->clear();
    std::string s = text;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) {
            i++;
        }
        // Reached when the text ends in blanks: without it the empty remainder would be taken for
        // a pair with no comma.
        if (i >= s.size()) {
            break;
        }
        size_t end = s.find_first_of(" \t\r\n", i);
        if (end == std::string::npos) {
            end = s.size();
        }
        // For "16,-8" the comma is at 2, which gives "16" and "-8". A second comma ends up in the
        // y part and is left to MapParseFloat to judge.
        const std::string pair = s.substr(i, end - i);
        const size_t comma = pair.find(',');
        float x = 0.0f;
        float y = 0.0f;
        if (comma == std::string::npos || !MapParseFloat(pair.substr(0, comma), &x) ||
            !MapParseFloat(pair.substr(comma + 1), &y)) {
            return false;
        }
        out->push_back(x);
        out->push_back(y);
        i = end;
    }
    return !out->empty();
}

// Reads a <tileset> element whether it is embedded or the root of its own file. Paths are joined
// to f.dir, the folder of the file that holds the element. The file, source and firstgid fields
// are left to the caller.
static void readTileset(const TmxFile& f, pugi::xml_node node, MapRawTileset* out) {
    MapTileset& ts = out->tileset;
    ts.name = node.attribute("name").value();
    const std::string place = MapTilesetPlace(ts.name);
    attrInt(f, place, node, "tilewidth", 0, 1000000000, &ts.tileWidth);
    attrInt(f, place, node, "tileheight", 0, 1000000000, &ts.tileHeight);
    attrInt(f, place, node, "spacing", 0, 1000000000, &ts.spacing);
    attrInt(f, place, node, "margin", 0, 1000000000, &ts.margin);
    attrInt(f, place, node, "tilecount", 0, 1000000000, &ts.tileCount);
    attrInt(f, place, node, "columns", 0, 1000000000, &ts.columns);
    std::string alignment;
    if (attrText(node, "objectalignment", &alignment) &&
        !MapParseAlignment(alignment, &ts.alignment)) {
        MapError(f.report, *f.path, place, "unknown objectalignment \"" + alignment + "\"");
    }
    const pugi::xml_node offset = node.child("tileoffset");
    // When <tileoffset> is missing, offset is an empty handle, both reads find nothing and the
    // offsets keep their defaults. Negative offsets are allowed.
    attrInt(f, place, offset, "x", -1000000000, 1000000000, &ts.offsetX);
    attrInt(f, place, offset, "y", -1000000000, 1000000000, &ts.offsetY);
    const pugi::xml_node grid = node.child("grid");
    std::string gridOrientation;
    // A missing grid or orientation passes silently; any orientation other than "orthogonal" is
    // reported, and the tileset is still read.
    if (attrText(grid, "orientation", &gridOrientation) && gridOrientation != "orthogonal") {
        MapError(f.report, *f.path, place,
                 "a tileset grid must be orthogonal, not " + gridOrientation);
    }
    const pugi::xml_node image = node.child("image");
    if (image) {
        ts.image = MapJoinPath(f.dir, image.attribute("source").value());
        attrInt(f, place, image, "width", 0, 1000000000, &ts.imageWidth);
        attrInt(f, place, image, "height", 0, 1000000000, &ts.imageHeight);
        attrText(image, "trans", &out->trans);
    }
    for (pugi::xml_node t = node.child("tile"); t; t = t.next_sibling("tile")) {
        MapTile tile;
        // Ids are local to the tileset and start at 0, so the highest allowed is one below
        // MAP_MAX_TILESET_TILES. Only tiles that have a <tile> element are listed, so the position
        // in ts.tiles is not the id.
        attrInt(f, place, t, "id", 0, MAP_MAX_TILESET_TILES - 1, &tile.id);
        if (!attrText(t, "type", &tile.cls)) {
            attrText(t, "class", &tile.cls);
        }
        readProperties(f, t, &tile.properties);
        const pugi::xml_node timage = t.child("image");
        if (timage) {
            tile.image = MapJoinPath(f.dir, timage.attribute("source").value());
            attrInt(f, place, timage, "width", 0, 1000000000, &tile.imageWidth);
            attrInt(f, place, timage, "height", 0, 1000000000, &tile.imageHeight);
            // A tile's own picture keeps every pixel: Tiled applies no "trans" to it (nor
            // writes one into JSON).
        }
        const pugi::xml_node anim = t.child("animation");
        for (pugi::xml_node fr = anim.child("frame"); fr; fr = fr.next_sibling("frame")) {
            // Starts from zeros because attrInt does not write when an attribute is missing.
            MapFrame frame = {0, 0};
            attrInt(f, place, fr, "tileid", 0, MAP_MAX_TILESET_TILES - 1, &frame.tileId);
            attrInt(f, place, fr, "duration", 0, 2147483647, &frame.durationMs);
            tile.animation.push_back(frame);
        }
        const pugi::xml_node group = t.child("objectgroup");
        for (pugi::xml_node o = group.child("object"); o; o = o.next_sibling("object")) {
            MapRawObject raw;
            readObject(f, o, "", &raw);
            // Only the object itself is kept for a collision shape; the has bits and the template
            // name in raw are dropped.
            tile.collision.push_back(std::move(raw.obj));
        }
        ts.tiles.push_back(std::move(tile));
    }
}

// Flattens the layer tree into out->layers in document order, each group ahead of its contents,
// with parent as an index into that same list. A group A holding B, followed by C, gives A at 0
// with parent -1, B at 1 with parent 0, and C at 2 with parent -1. All children are walked rather
// than one name at a time, because the order between different kinds of layer matters.
static void readLayers(const TmxFile& f, pugi::xml_node parentNode, int parent, int depth,
                       MapRawMap* out) {
    for (pugi::xml_node node = parentNode.first_child(); node; node = node.next_sibling()) {
        const std::string kind = node.name();
        MapRawLayer layer;
        if (kind == "layer") {
            layer.kind = MAP_RAW_TILES;
        } else if (kind == "imagelayer") {
            layer.kind = MAP_RAW_IMAGE;
        } else if (kind == "objectgroup") {
            layer.kind = MAP_RAW_OBJECTS;
        } else if (kind == "group") {
            layer.kind = MAP_RAW_GROUP;
        } else {
            continue; // properties, tilesets, editor settings: read elsewhere or not for the game
        }
        // Tested before the layer is added, so exactly MAP_MAX_LAYERS can be stored. Groups count
        // as layers too.
        if (out->layers.size() >= (size_t)MAP_MAX_LAYERS) {
            MapError(f.report, *f.path, "map",
                     "more than " + std::to_string(MAP_MAX_LAYERS) +
                         " layers (MAP_MAX_LAYERS); the rest are not read");
            return;
        }
        layer.parent = parent;
        readLayerCommon(f, node, &layer);
        const std::string place = MapLayerPlace(layer.name);
        if (layer.kind == MAP_RAW_TILES) {
            attrInt(f, place, node, "width", 0, 1000000000, &layer.width);
            attrInt(f, place, node, "height", 0, 1000000000, &layer.height);
            const pugi::xml_node data = node.child("data");
            if (data) {
                // Separates a tile layer that has a <data> element, even an empty one, from a
                // layer without it.
                layer.hasData = true;
                // The presence of a <chunk> decides how the data is read, not the map's infinite
                // attribute.
                if (data.child("chunk")) {
                    MapRawData header;
                    readData(data, &header);
                    for (pugi::xml_node c = data.child("chunk"); c; c = c.next_sibling("chunk")) {
                        MapRawData chunk;
                        // The encoding stands on <data>, not on each <chunk>, so it is copied down
                        // before readData runs. readData keeps these values when the chunk has no
                        // such attributes; without the copy, csv or base64 text would be searched
                        // for <tile> elements.
                        chunk.encoding = header.encoding;
                        chunk.compression = header.compression;
                        attrInt(f, place, c, "x", -1000000000, 1000000000, &chunk.x);
                        attrInt(f, place, c, "y", -1000000000, 1000000000, &chunk.y);
                        attrInt(f, place, c, "width", 0, 1000000000, &chunk.width);
                        attrInt(f, place, c, "height", 0, 1000000000, &chunk.height);
                        readData(c, &chunk);
                        layer.chunks.push_back(std::move(chunk));
                    }
                } else {
                    readData(data, &layer.data);
                }
            }
        } else if (layer.kind == MAP_RAW_IMAGE) {
            attrBool(f, place, node, "repeatx", &layer.repeatX);
            attrBool(f, place, node, "repeaty", &layer.repeatY);
            const pugi::xml_node image = node.child("image");
            // value() gives an empty string for a missing attribute, so this covers both a missing
            // and an empty source. The image path then stays empty instead of becoming the bare
            // folder.
            if (image && image.attribute("source").value()[0] != '\0') {
                layer.image = MapJoinPath(f.dir, image.attribute("source").value());
                attrInt(f, place, image, "width", 0, 1000000000, &layer.imageWidth);
                attrInt(f, place, image, "height", 0, 1000000000, &layer.imageHeight);
                attrText(image, "trans", &layer.trans);
            }
        } else if (layer.kind == MAP_RAW_OBJECTS) {
            layer.drawOrder =
                node.attribute("draworder") ? node.attribute("draworder").value() : "topdown";
            for (pugi::xml_node o = node.child("object"); o; o = o.next_sibling("object")) {
                MapRawObject raw;
                readObject(f, o, layer.name, &raw);
                layer.objects.push_back(std::move(raw));
            }
        }
        out->layers.push_back(std::move(layer));
        // layer was moved from on the line above, so its kind is read from the stored copy. place
        // is a separate string and is still good for the error below.
        if (out->layers.back().kind == MAP_RAW_GROUP) {
            // A group met at depth 0 is 1 deep, so groups may nest exactly MAP_MAX_GROUP_DEPTH
            // levels. This also bounds the recursion. The group that breaks the limit is already
            // in the list, but its children are not read.
            if (depth + 1 > MAP_MAX_GROUP_DEPTH) {
                MapError(f.report, *f.path, place,
                         "groups are nested " + std::to_string(depth + 1) + " deep; at most " +
                             std::to_string(MAP_MAX_GROUP_DEPTH) +
                             " are allowed (MAP_MAX_GROUP_DEPTH)");
                return;
            }
            // The group is the last entry only until its children are added, so its index is taken
            // now. An index is passed rather than a pointer because adding layers may move the
            // vector's storage.
            readLayers(f, node, (int)out->layers.size() - 1, depth + 1, out);
        }
    }
}

// Reads what all four kinds of layer share. The name comes first because the place in every later
// error is built from it.
static void readLayerCommon(const TmxFile& f, pugi::xml_node node, MapRawLayer* layer) {
    layer->name = node.attribute("name").value();
    const std::string place = MapLayerPlace(layer->name);
    attrInt(f, place, node, "id", 0, 2147483647, &layer->id);
    attrFloat(f, place, node, "offsetx", &layer->offsetX);
    attrFloat(f, place, node, "offsety", &layer->offsetY);
    attrFloat(f, place, node, "opacity", &layer->opacity);
    attrText(node, "tintcolor", &layer->tint);
    attrBool(f, place, node, "visible", &layer->visible);
    attrFloat(f, place, node, "parallaxx", &layer->parallaxX);
    attrFloat(f, place, node, "parallaxy", &layer->parallaxY);
    readProperties(f, node, &layer->properties);
}

// A <data> or <chunk>: its text for csv and base64, else its <tile gid="..."> elements.
static void readData(pugi::xml_node node, MapRawData* out) {
    // A missing attribute leaves the field alone, which lets a chunk keep the encoding and
    // compression its caller has set.
    attrText(node, "encoding", &out->encoding);
    attrText(node, "compression", &out->compression);
    if (!out->encoding.empty()) {
        // The text is stored undecoded, with any line breaks and blanks around it.
        out->text = node.child_value();
        return;
    }
    for (pugi::xml_node t = node.child("tile"); t; t = t.next_sibling("tile")) {
        Uint32 gid = 0;
        // A <tile> without a gid is an empty cell, 0, and no error. A malformed gid only sets
        // badCell, as there is no report at hand here. Either way one cell is added per element,
        // so the later cells keep their positions in the grid.
        if (t.attribute("gid") && !MapParseGid(t.attribute("gid").value(), &gid)) {
            out->badCell = true;
        }
        out->cells.push_back(gid);
    }
}
