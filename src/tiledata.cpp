// A tile layer's cells as the file encodes them (a list of numbers, CSV, or base64 of raw, zlib or
// gzip bytes) decoded into the layer's grid: an infinite map's chunks laid into one grid over
// their bounding box, every size checked against the engine's limits and every gid against the
// map's tilesets.
#include <algorithm>
#include <string>
#include <vector>

#include "inflate.h"
#include "mapreader.h"

// Ends the messages for an unknown encoding, for zstd and for any other unknown compression; each
// caller puts its own "; " before it.
static const char* const ENCODING_ADVICE =
    "in Tiled, set the map's Tile Layer Format to CSV, Base64 (uncompressed), Base64 (zlib "
    "compressed) or Base64 (gzip compressed)";

// Two result conventions meet in these helpers: checkSize answers true when the size is allowed,
// while the int functions answer 0 for success and 1 for failure. Those that take what fill it in
// on failure, for the caller to report.
static bool checkSize(MapLoadState* s, long long w, long long h);
static int decodeData(const MapRawData& d, int width, int height, std::vector<Uint32>* out,
                      std::string* what);
static int decodeBase64(const std::string& text, std::vector<unsigned char>* out);
static int inflateInto(const std::vector<unsigned char>& in, const std::string& compression,
                       std::vector<unsigned char>* out, std::string* what);
static void checkGids(MapLoadState* s, const MapLayer& layer);

// Settles the map's size first, since the grids are allocated and indexed from it, then decodes
// each tile layer and checks its gids. A size beyond the limits ends the whole call; a fault in
// one layer is reported and the loop goes on, so one load can list the problems of several layers.
// map->layers must already hold one entry for each raw layer that is not a group, in the same
// order.
void MapReadTileLayers(MapLoadState* s, MapRawMap* raw) {
    MapDesc* map = s->map;
    if (raw->infinite) {
        long long x0 = 0;
        long long y0 = 0;
        long long x1 = 0;
        long long y1 = 0;
        // Tells the first usable chunk apart from the rest: it sets the box outright, because
        // taking the minimum with the starting zeros would stretch a map that lies wholly right of
        // or below the origin back to cell 0. Chunks at x -16 and x 16, each 16 wide, give x0 =
        // -16, x1 = 32 and a width of 48.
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
        // With no usable chunk the box stays 0 x 0, which passes, and the layers end up with empty
        // grids.
        if (!checkSize(s, x1 - x0, y1 - y0)) {
            return;
        }
        // The origin is kept because the grid starts at index 0 while chunk positions can be
        // negative; the chunk copy subtracts it and checkGids adds it back.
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
        // The index moves for every layer that is not a group, before the kind is tested;
        // advancing it for tile layers alone would pair later layers with the wrong entries.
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
                         "the layer is " + MapSizeText(r.width, r.height) + " cells; the map is " +
                             MapSizeText(map->width, map->height));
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
            // Cells that no chunk covers stay 0, which checkGids takes as empty.
            layer.gids.assign((size_t)map->width * (size_t)map->height, 0u);
            // Reused from chunk to chunk; decodeData clears it first.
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
                        // Neither difference is negative, as the box covers each chunk copied
                        // here. With originX -16 and a width of 48, the cell x = 2, y = 1 of a
                        // chunk at x 16 on the box's top row lands at 1 * 48 + 34 = 82. Where
                        // chunks overlap, the later one wins.
                        const size_t at = (size_t)(c.y - map->originY + y) * (size_t)map->width +
                                          (size_t)(c.x - map->originX + x);
                        layer.gids[at] = cells[(size_t)y * (size_t)c.width + (size_t)x];
                    }
                }
            }
            // The break above leaves just the chunk loop. This skips checkGids, so a half-filled
            // layer gets no second report.
            if (failed) {
                continue;
            }
        }
        checkGids(s, layer);
    }
}

// The map's size in cells and pixels against the limits; an infinite map's is the bounding box
// of its chunks, which every tile layer covers.
static bool checkSize(MapLoadState* s, long long w, long long h) {
    // Sizes come in as long long so that the box's differences and the pixel products below are
    // formed without int overflow. The cell test goes first, which also bounds w and h before they
    // are multiplied.
    const MapDesc* map = s->map;
    if (w > MAP_MAX_CELLS || h > MAP_MAX_CELLS) {
        MapError(s->report, map->file, "map",
                 "the map is " + MapSizeText(w, h) + " cells; at most " +
                     MapSizeText(MAP_MAX_CELLS, MAP_MAX_CELLS) + " are allowed (MAP_MAX_CELLS)");
        return false;
    }
    if (w * map->tileWidth > MAP_MAX_PIXELS || h * map->tileHeight > MAP_MAX_PIXELS) {
        MapError(s->report, map->file, "map",
                 "the map is " + MapSizeText(w * map->tileWidth, h * map->tileHeight) +
                     " pixels; at most " + MapSizeText(MAP_MAX_PIXELS, MAP_MAX_PIXELS) +
                     " are allowed (MAP_MAX_PIXELS)");
        return false;
    }
    return true;
}

// Shared by the CSV and base64 readers, so line breaks and indentation around the data in the file
// do no harm.
static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Decodes one grid of width x height cells; what says why not.
static int decodeData(const MapRawData& d, int width, int height, std::vector<Uint32>* out,
                      std::string* what) {
    // On failure *out may already hold some of the cells, so it counts only when 0 is returned.
    const long long want = (long long)width * height;
    // Comes before the reserve, so the allocation is bounded here whatever the caller has checked.
    if (width > MAP_MAX_CELLS || height > MAP_MAX_CELLS) {
        *what = "tile data of " + MapSizeText(width, height) + " cells is beyond " +
                MapSizeText(MAP_MAX_CELLS, MAP_MAX_CELLS) + " (MAP_MAX_CELLS)";
        return 1;
    }
    out->clear();
    out->reserve((size_t)want);
    // No encoding means that the cells arrive already parsed as numbers. This is the one branch
    // that goes on to the count check at the end; CSV and base64 check their own counts and
    // return.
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
        // Each round takes one token, then the blanks and at most one comma after it. Blanks alone
        // also separate, so "1, 2\n3" is three cells, and a comma after the last cell adds none.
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
            // Counting goes on past want while storing stops, so the message gives the true number
            // and the list never outgrows the layer.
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
                    MapSizeText(width, height) + " = " + std::to_string(want);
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
            // Inflated data must fit exactly: a 16 x 16 chunk takes 1024 bytes.
            return 1;
        } else if (plain.size() != (size_t)want * 4) {
            *what = d.compression + " tile data inflates to " + std::to_string(plain.size()) +
                    " bytes; the layer's " + MapSizeText(width, height) + " cells take " +
                    std::to_string(want * 4);
            return 1;
        }
        if (plain.size() % 4 != 0) {
            *what = "base64 tile data is " + std::to_string(plain.size()) +
                    " bytes, not a whole number of 4-byte cells";
            return 1;
        }
        // Cells are little-endian whatever the platform: the bytes 01 00 00 80 become 0x80000001.
        // The high bits stay in the stored gid, so readers must apply MAP_GID_MASK to get the
        // tile's number.
        for (size_t i = 0; i + 3 < plain.size() && (long long)out->size() < want; i += 4) {
            out->push_back((Uint32)plain[i] | ((Uint32)plain[i + 1] << 8) |
                           ((Uint32)plain[i + 2] << 16) | ((Uint32)plain[i + 3] << 24));
        }
        // Catches too many cells as well as too few, since the loop above stops at want without
        // complaint.
        if (plain.size() / 4 != (size_t)want) {
            *what = "tile data holds " + std::to_string(plain.size() / 4) +
                    " cells; the layer has " + MapSizeText(width, height) + " = " +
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
                MapSizeText(width, height) + " = " + std::to_string(want);
        return 1;
    }
    return 0;
}

// Collects six bits a character in acc and emits a byte whenever eight are waiting: "AQAA" gives
// 01 00 00. Fewer than eight bits left at the end are dropped and the padding is not counted, so a
// short text shows up in the caller's size checks. Bytes are appended, so *out must come in empty.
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
        // Once a "=" has been seen, just more "=" and blanks may follow.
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

// Inflates into at most one byte more than the largest layer can hold, so a stream that would
// grow past it fails there and nothing larger is ever allocated; the caller checks the size.
static int inflateInto(const std::vector<unsigned char>& in, const std::string& compression,
                       std::vector<unsigned char>* out, std::string* what) {
    const int limit = MAP_MAX_CELLS * MAP_MAX_CELLS * 4 + 1;
    InflateResult result = INFLATE_OK;
    if (compression == "zlib") {
        result = InflateZlib(in, limit, out);
    } else if (compression == "gzip") {
        result = InflateGzip(in, limit, out);
    } else {
        out->clear();
        if (compression == "zstd") {
            *what = std::string("zstd-compressed tile data is not supported; ") + ENCODING_ADVICE;
        } else {
            *what = "unknown tile data compression \"" + compression + "\"; " + ENCODING_ADVICE;
        }
        return 1;
    }
    switch (result) {
        case INFLATE_OK:
            return 0;
        // One result covers both causes, so the message has to name both; limit - 1 is the size of
        // the largest layer itself, without the extra byte.
        case INFLATE_BAD_STREAM:
            *what = compression + " tile data is damaged, or inflates past the largest layer (" +
                    std::to_string(limit - 1) + " bytes)";
            break;
        case INFLATE_BAD_CHECKSUM:
            *what = compression + " tile data is damaged (its checksum does not match)";
            break;
        case INFLATE_BAD_HEADER:
            *what = compression + " tile data is damaged (its header)";
            break;
    }
    return 1;
}

// Every non-empty cell must name a tile of one of the map's own tilesets; the first one that
// does not is reported, with the count of such cells. Cells of a tileset that failed are left
// alone: its own line says why.
static void checkGids(MapLoadState* s, const MapLayer& layer) {
    const MapDesc* map = s->map;
    long long bad = 0;
    std::string first;
    for (size_t i = 0; i < layer.gids.size(); i++) {
        const Uint32 gid = layer.gids[i];
        // Masked before the test, so a cell with nothing but high bits set still counts as empty.
        if ((gid & MAP_GID_MASK) == 0) {
            continue;
        }
        int w = 0;
        int h = 0;
        // w and h are needed for the call alone; what matters is whether the tile is found.
        if (MapTileSize(map, gid, &w, &h) || MapGidOfFailedTileset(s, gid)) {
            continue;
        }
        if (bad++ == 0) {
            // Turns the index back into the map's own coordinates: index 82 in a grid 48 wide with
            // origin (-16, 0) is column 34, row 1, reported as cell (18, 1).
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
