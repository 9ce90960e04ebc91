// The report's lines: an error or a warning naming its file and place, a syntax error naming its
// line, and the places' own wording. Whatever a file holds, a line stays one line.
#include "mapreport.h"

static std::string oneLine(const std::string& line);
static const std::string& placeOrMap(const std::string& place);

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

std::string MapSizeText(long long w, long long h) {
    return std::to_string(w) + " x " + std::to_string(h);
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
