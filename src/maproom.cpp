// A room built from a map's description: objects of the classes wall, slope, interactable and
// player become the room's walls, slope tiles, inspectable objects with their message chains, and
// the player's start; the layers are composed once into the pictures under and over the player.
#include "maproom.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mapdraw.h"
#include "player.h"

enum {
    MAP_MESSAGE_COLUMNS = 33, // characters of a dialogue line that the box shows
    MAP_MESSAGE_LINES = 3,    // lines of a message that the box shows
};

// The corner-tile sheet of the gizmos, as InitRoom loads it.
static const char* const CORNER_TILES = "res-temp/corner-tiles.png";

// Pixels a slope's square measures, and how far a point written in a file may lie from it.
constexpr float SLOPE_SIDE = (float)TILE_SIZE;
constexpr float SLOPE_TOLERANCE = 0.001f;

// Where a problem is reported.
typedef struct Where {
    const std::string* file;
    std::string place;
    MapReport* report;
    bool failed;
} Where;

// Counts beyond a capacity, remembered to be reported once, at the first object past it.
typedef struct Overflow {
    int count;
    std::string place; // of the first object past the capacity
} Overflow;

// A room under construction: counts go on past the capacities so the error gives the total.
typedef struct Builder {
    Room* room;
    MapRoom* mapRoom;
    int walls;
    int slopes;
    int interactables;
    int messages;
    int textBytes;
    int players;
    int firstPlayerId;
    Overflow wallsOver;
    Overflow slopesOver;
    Overflow interactablesOver;
    Overflow messagesOver;
    Overflow textOver;
} Builder;

static const char* shapeName(MapShape shape);
static void fail(Where* w, const std::string& what);
static void warn(Where* w, const std::string& what);
static Rect objectRect(const MapDesc* map, const MapObject* o);
static void addWall(Builder* b, const MapDesc* map, const MapObject* o, Where* w);
static void addSlope(Builder* b, const MapDesc* map, const MapObject* o, Where* w);
static bool triangleCorner(const MapObject* o, Vec2* pos, SlopeType* corner);
static void addInteractable(Builder* b, const MapDesc* map, const MapObject* o, Where* w);
static void addChain(Builder* b, const std::string& name, const std::string& text, Where* w,
                     Interactable* it);
static bool toLatin1(const std::string& utf8, std::string* out, std::string* why);
static bool blankLine(const std::string& line);
static void addPlayer(Builder* b, const MapObject* o, Where* w);
static void overflow(Overflow* o, int count, const Where* w);
static void reportOverflow(const Overflow* o, const std::string& file, const char* what,
                           int capacity, MapReport* report);
static void rebaseMessages(Room* room, const MapRoom* from, MapRoom* to);

int BuildMapRoom(const MapDesc* map, Room* room, MapRoom* mapRoom, int requirePlayer,
                 MapReport* report) {
    Builder b = {};
    b.room = room;
    b.mapRoom = mapRoom;
    bool failed = false;
    for (const MapLayer& layer : map->layers) {
        if (layer.kind != MAP_LAYER_OBJECTS) {
            continue;
        }
        for (const MapObject& o : layer.objects) {
            Where w = {&map->file, MapObjectPlace(o.id, o.name, layer.name), report, false};
            // Objects without a class are the author's notes; a tile object without one is
            // still drawn, and drawing cannot turn it.
            if (o.rotation != 0.0f && (!o.cls.empty() || o.gid != 0)) {
                char angle[32] = "";
                snprintf(angle, sizeof(angle), "%g", (double)o.rotation);
                fail(&w, std::string("rotated objects are not supported (rotation ") + angle + ")");
            } else if (o.cls == "wall") {
                addWall(&b, map, &o, &w);
            } else if (o.cls == "slope") {
                addSlope(&b, map, &o, &w);
            } else if (o.cls == "interactable") {
                addInteractable(&b, map, &o, &w);
            } else if (o.cls == "player") {
                addPlayer(&b, &o, &w);
            } else if (!o.cls.empty()) {
                warn(&w, "unknown class \"" + o.cls +
                             "\" is ignored (the room knows wall, slope, interactable and player)");
            }
            failed = failed || w.failed;
        }
    }
    reportOverflow(&b.wallsOver, map->file, "walls", MAX_WALLS, report);
    reportOverflow(&b.slopesOver, map->file, "slopes", MAX_SLOPES, report);
    reportOverflow(&b.interactablesOver, map->file, "interactables", MAX_INTERACTABLES, report);
    reportOverflow(&b.messagesOver, map->file, "messages", MAX_ROOM_MESSAGES, report);
    reportOverflow(&b.textOver, map->file, "bytes of message text", MAP_TEXT_CAPACITY, report);
    failed = failed || b.wallsOver.count > 0 || b.slopesOver.count > 0 ||
             b.interactablesOver.count > 0 || b.messagesOver.count > 0 || b.textOver.count > 0;
    if (requirePlayer != 0 && b.players == 0) {
        MapError(report, map->file, "", "no object of class player: the room needs one point");
        failed = true;
    }

    room->size = Vec2{(float)(map->width * map->tileWidth), (float)(map->height * map->tileHeight)};
    room->sheet.type = ROOM_SHEET_TILEMAP;
    room->tilesLen = 0;
    room->wallsLen = b.walls < MAX_WALLS ? b.walls : MAX_WALLS;
    room->slopesLen = b.slopes < MAX_SLOPES ? b.slopes : MAX_SLOPES;
    room->interactablesLen =
        b.interactables < MAX_INTERACTABLES ? b.interactables : MAX_INTERACTABLES;
    mapRoom->hasPlayer = b.players == 1 ? 1 : 0;
    return failed ? 1 : 0;
}

int LoadMapRoom(const char* path, Room* room, MapRoom* mapRoom, MapReport* report) {
    MapDesc map;
    if (LoadMapFile(path, &map, report) != 0) {
        return 1;
    }
    // Built aside, so that a failure leaves the caller's room as it was.
    std::unique_ptr<Room> fresh(new Room());
    std::unique_ptr<MapRoom> freshMap(new MapRoom());
    int failed = BuildMapRoom(&map, fresh.get(), freshMap.get(), 1, report);

    MapPictures pictures;
    if (LoadMapPictures(&map, &pictures, report) != 0) {
        failed = 1;
    }
    SDL_Surface* corners = DecodeMapPicture(CORNER_TILES);
    if (corners == NULL) {
        MapError(report, map.file, "",
                 std::string("cannot read the corner tiles of the gizmos: ") + SDL_GetError());
        failed = 1;
    }
    const int w = map.width * map.tileWidth;
    const int h = map.height * map.tileHeight;
    SDL_Surface* under = NULL;
    SDL_Surface* over = NULL;
    if (failed == 0) {
        bool hasOver = false;
        for (const MapLayer& layer : map.layers) {
            hasOver = hasOver ||
                      (layer.visible && layer.above && layer.kind != MAP_LAYER_OBJECTS) ||
                      (layer.visible && layer.above && layer.kind == MAP_LAYER_OBJECTS &&
                       !layer.objects.empty());
        }
        under =
            CreateMapSurface(w, h, map.hasBackground ? map.background | 0xFF000000u : 0xFF000000u);
        over = hasOver ? CreateMapSurface(w, h, 0) : NULL;
        if (under == NULL || (hasOver && over == NULL) ||
            DrawMapLayers(&map, &pictures, MAP_LAYERS_UNDER, under) != 0 ||
            (over != NULL && DrawMapLayers(&map, &pictures, MAP_LAYERS_OVER, over) != 0)) {
            MapError(report, map.file, "",
                     "cannot compose the layers into a " + std::to_string(w) + " x " +
                         std::to_string(h) + " picture");
            failed = 1;
        }
    }
    FreeMapPictures(&pictures);
    if (failed != 0) {
        SDL_FreeSurface(corners);
        SDL_FreeSurface(under);
        SDL_FreeSurface(over);
        return 1;
    }

    FreeMapRoom(room, mapRoom);
    *room = *fresh;
    *mapRoom = *freshMap;
    rebaseMessages(room, freshMap.get(), mapRoom);
    room->surface = under;
    room->sheet.img = under;
    room->slopespr = corners;
    mapRoom->over = over;
    return 0;
}

void FreeMapRoom(Room* room, MapRoom* mapRoom) {
    // surface is the sheet picture itself.
    SDL_FreeSurface(room->sheet.img);
    SDL_FreeSurface(room->slopespr);
    SDL_FreeSurface(mapRoom->over);
    room->surface = NULL;
    room->sheet.img = NULL;
    room->slopespr = NULL;
    mapRoom->over = NULL;
}

static const char* shapeName(MapShape shape) {
    switch (shape) {
        case MAP_SHAPE_RECTANGLE:
            return "rectangle";
        case MAP_SHAPE_POINT:
            return "point";
        case MAP_SHAPE_ELLIPSE:
            return "ellipse";
        case MAP_SHAPE_POLYGON:
            return "polygon";
        case MAP_SHAPE_POLYLINE:
            return "polyline";
        case MAP_SHAPE_TEXT:
            return "text";
    }
    return "shape";
}

static void fail(Where* w, const std::string& what) {
    MapError(w->report, *w->file, w->place, what);
    w->failed = true;
}

static void warn(Where* w, const std::string& what) {
    MapWarning(w->report, *w->file, w->place, what);
}

// A rectangle as written; a tile object's stands where its tileset's alignment puts it.
static Rect objectRect(const MapDesc* map, const MapObject* o) {
    Rect r = {o->x, o->y, o->width, o->height};
    if (o->gid == 0) {
        return r;
    }
    const MapTileset* ts = MapFindTileset(map, o->gid);
    const MapAlignment a = ts != NULL ? ts->alignment : MAP_ALIGN_UNSPECIFIED;
    if (a == MAP_ALIGN_TOP || a == MAP_ALIGN_CENTER || a == MAP_ALIGN_BOTTOM) {
        r.x -= o->width / 2;
    } else if (a == MAP_ALIGN_TOP_RIGHT || a == MAP_ALIGN_RIGHT || a == MAP_ALIGN_BOTTOM_RIGHT) {
        r.x -= o->width;
    }
    if (a == MAP_ALIGN_LEFT || a == MAP_ALIGN_CENTER || a == MAP_ALIGN_RIGHT) {
        r.y -= o->height / 2;
    } else if (a == MAP_ALIGN_UNSPECIFIED || a == MAP_ALIGN_BOTTOM_LEFT || a == MAP_ALIGN_BOTTOM ||
               a == MAP_ALIGN_BOTTOM_RIGHT) {
        r.y -= o->height;
    }
    return r;
}

static void addWall(Builder* b, const MapDesc* map, const MapObject* o, Where* w) {
    if (o->shape != MAP_SHAPE_RECTANGLE) {
        fail(w, std::string("a wall must be a rectangle, not a ") + shapeName(o->shape));
        return;
    }
    if (b->walls < MAX_WALLS) {
        b->room->walls[b->walls] = objectRect(map, o);
    }
    b->walls++;
    overflow(&b->wallsOver, b->walls - MAX_WALLS, w);
}

static void addSlope(Builder* b, const MapDesc* map, const MapObject* o, Where* w) {
    static const char* const CORNERS[] = {"top-left", "top-right", "bottom-left", "bottom-right"};
    Slope s = {};
    if (o->shape == MAP_SHAPE_RECTANGLE) {
        const Rect r = objectRect(map, o);
        if (r.w != SLOPE_SIDE || r.h != SLOPE_SIDE) {
            char size[64] = "";
            snprintf(size, sizeof(size), "%g x %g", (double)r.w, (double)r.h);
            fail(w, std::string("a slope rectangle must be 20 x 20 pixels, not ") + size);
            return;
        }
        const MapProperty* corner = MapFindProperty(o->properties, "corner");
        int found = -1;
        for (int k = 0; corner != NULL && k < 4; k++) {
            if (corner->value == CORNERS[k]) {
                found = k;
            }
        }
        if (corner == NULL) {
            fail(w, "a slope rectangle needs the string property corner (top-left, top-right, "
                    "bottom-left or bottom-right)");
            return;
        }
        if (found < 0) {
            fail(w, "corner must be top-left, top-right, bottom-left or bottom-right, not \"" +
                        corner->value + "\"");
            return;
        }
        s.pos = Vec2{r.x, r.y};
        s.corner = (SlopeType)found;
    } else if (o->shape == MAP_SHAPE_POLYGON) {
        if (!triangleCorner(o, &s.pos, &s.corner)) {
            fail(w, "a slope polygon must be a right triangle with legs of 20 pixels along the "
                    "axes");
            return;
        }
    } else {
        fail(w, std::string("a slope must be a 20 x 20 rectangle or a right triangle, not a") +
                    (o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") + shapeName(o->shape));
        return;
    }
    if (b->slopes < MAX_SLOPES) {
        b->room->slopes[b->slopes] = s;
    }
    b->slopes++;
    overflow(&b->slopesOver, b->slopes - MAX_SLOPES, w);
}

// Three points spanning a 20 x 20 square, one of them at a corner with the other two on the
// square's sides through it: that corner is the slope's.
static bool triangleCorner(const MapObject* o, Vec2* pos, SlopeType* corner) {
    if (o->points.size() != 6) {
        return false;
    }
    float minX = o->points[0];
    float minY = o->points[1];
    float maxX = minX;
    float maxY = minY;
    for (int k = 1; k < 3; k++) {
        minX = std::fmin(minX, o->points[(size_t)k * 2]);
        maxX = std::fmax(maxX, o->points[(size_t)k * 2]);
        minY = std::fmin(minY, o->points[(size_t)k * 2 + 1]);
        maxY = std::fmax(maxY, o->points[(size_t)k * 2 + 1]);
    }
    if (std::fabs(maxX - minX - SLOPE_SIDE) > SLOPE_TOLERANCE ||
        std::fabs(maxY - minY - SLOPE_SIDE) > SLOPE_TOLERANCE) {
        return false;
    }
    // Each point sits on a corner of the square; the missing corner is opposite the right angle.
    bool seen[4] = {false, false, false, false}; // by SlopeType
    for (int k = 0; k < 3; k++) {
        const float x = o->points[(size_t)k * 2];
        const float y = o->points[(size_t)k * 2 + 1];
        const bool left = std::fabs(x - minX) <= SLOPE_TOLERANCE;
        const bool right = std::fabs(x - maxX) <= SLOPE_TOLERANCE;
        const bool top = std::fabs(y - minY) <= SLOPE_TOLERANCE;
        const bool bottom = std::fabs(y - maxY) <= SLOPE_TOLERANCE;
        if (!(left || right) || !(top || bottom)) {
            return false;
        }
        const int at = (bottom ? 2 : 0) + (right ? 1 : 0);
        if (seen[at]) {
            return false;
        }
        seen[at] = true;
    }
    int missing = 0;
    while (seen[missing]) {
        missing++;
    }
    *corner = (SlopeType)(3 - missing); // the diagonal opposite: 0 <-> 3, 1 <-> 2
    *pos = Vec2{o->x + minX, o->y + minY};
    return true;
}

static void addInteractable(Builder* b, const MapDesc* map, const MapObject* o, Where* w) {
    if (o->shape != MAP_SHAPE_RECTANGLE) {
        fail(w, std::string("an interactable must be a rectangle, not a") +
                    (o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") + shapeName(o->shape));
        return;
    }
    Interactable it = {};
    it.bbox = objectRect(map, o);
    // chain1 ... chainN, each N once; the numbers must run without a gap from 1.
    const MapProperty* chains[MAX_INTERACTABLE_CHECKS + 1] = {};
    int highest = 0;
    int given = 0;
    for (const MapProperty& p : o->properties) {
        if (p.name.rfind("chain", 0) != 0 || p.name.size() < 6 || p.name[5] < '1' ||
            p.name[5] > '9' || p.name.find_first_not_of("0123456789", 5) != std::string::npos) {
            continue;
        }
        if (p.type != "string" && !p.type.empty()) {
            fail(w, p.name + " must be a string property, not " + p.type);
            continue;
        }
        const int n = p.name.size() > 7 ? 1000 : std::stoi(p.name.substr(5));
        given++;
        highest = n > highest ? n : highest;
        if (n <= MAX_INTERACTABLE_CHECKS) {
            chains[n] = &p;
        }
    }
    if (highest > MAX_INTERACTABLE_CHECKS) {
        fail(w, "too many chains: chain" + std::to_string(highest) + ", the room holds " +
                    std::to_string(MAX_INTERACTABLE_CHECKS));
        return;
    }
    for (int n = 1; n <= highest; n++) {
        if (chains[n] == NULL) {
            fail(w, "chain" + std::to_string(highest) + " without chain" + std::to_string(n));
            return;
        }
    }
    (void)given;
    if (w->failed) {
        return;
    }
    if (highest == 0) {
        warn(w, "no chain1: inspecting it shows the dialogue box's fallback message");
    }
    for (int n = 1; n <= highest; n++) {
        addChain(b, chains[n]->name, chains[n]->value, w, &it);
        if (w->failed) {
            return;
        }
    }
    if (b->interactables < MAX_INTERACTABLES) {
        b->room->interactables[b->interactables] = it;
    }
    b->interactables++;
    overflow(&b->interactablesOver, b->interactables - MAX_INTERACTABLES, w);
}

// One chain's text into consecutive messages linked by next: Latin-1, CRLF as LF, split at
// blank lines.
static void addChain(Builder* b, const std::string& name, const std::string& text, Where* w,
                     Interactable* it) {
    std::string latin1;
    std::string why;
    if (!toLatin1(text, &latin1, &why)) {
        fail(w, name + ": " + why);
        return;
    }
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i <= latin1.size(); i++) {
        if (i == latin1.size() || latin1[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (!(latin1[i] == '\r' && i + 1 < latin1.size() && latin1[i + 1] == '\n')) {
            line += latin1[i];
        }
    }
    std::vector<std::vector<std::string>> messages;
    bool inMessage = false;
    for (const std::string& l : lines) {
        if (blankLine(l)) {
            inMessage = false;
        } else {
            if (!inMessage) {
                messages.emplace_back();
                inMessage = true;
            }
            messages.back().push_back(l);
        }
    }
    if (messages.empty()) {
        fail(w, name + " has no message");
        return;
    }
    it->msgs[it->msgsLen] = b->messages;
    it->msgsLen++;
    for (size_t m = 0; m < messages.size(); m++) {
        const std::vector<std::string>& msgLines = messages[m];
        const std::string which = name + " message " + std::to_string(m + 1);
        if (msgLines.size() > MAP_MESSAGE_LINES) {
            warn(w, which + " has " + std::to_string(msgLines.size()) + " lines; the box shows " +
                        std::to_string(MAP_MESSAGE_LINES));
        }
        std::string joined;
        for (size_t k = 0; k < msgLines.size(); k++) {
            if (msgLines[k].size() > MAP_MESSAGE_COLUMNS) {
                warn(w, which + ": line " + std::to_string(k + 1) + " has " +
                            std::to_string(msgLines[k].size()) + " characters; the box shows " +
                            std::to_string(MAP_MESSAGE_COLUMNS));
            }
            joined += (k > 0 ? "\n" : "") + msgLines[k];
        }
        const int index = b->messages;
        const int at = b->textBytes;
        b->messages++;
        b->textBytes += (int)joined.size();
        overflow(&b->messagesOver, b->messages - MAX_ROOM_MESSAGES, w);
        overflow(&b->textOver, b->textBytes - MAP_TEXT_CAPACITY, w);
        if (index < MAX_ROOM_MESSAGES && b->textBytes <= MAP_TEXT_CAPACITY) {
            char* dst = b->mapRoom->text + at;
            std::memcpy(dst, joined.data(), joined.size());
            b->mapRoom->textLen = b->textBytes;
            b->room->msgs[index].msg = String{dst, (Uint32)joined.size()};
            b->room->msgs[index].next = m + 1 < messages.size() ? index + 1 : -1;
        }
    }
}

// UTF-8 to the font's Latin-1: every character must be a well-formed sequence of U+0000 to
// U+00FF.
static bool toLatin1(const std::string& utf8, std::string* out, std::string* why) {
    out->clear();
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = (unsigned char)utf8[i];
        Uint32 code = 0;
        size_t n = 0;
        if (c < 0x80) {
            code = c;
            n = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            code = c & 0x1Fu;
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            code = c & 0x0Fu;
            n = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            code = c & 0x07u;
            n = 4;
        } else {
            *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        if (i + n > utf8.size()) {
            *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        for (size_t k = 1; k < n; k++) {
            const unsigned char t = (unsigned char)utf8[i + k];
            if ((t & 0xC0u) != 0x80u) {
                *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
                return false;
            }
            code = code << 6 | (t & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (n == 4 && (code < 0x10000 || code > 0x10FFFF))) {
            *why = "not valid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        if (code > 0xFF) {
            char name[16] = "";
            snprintf(name, sizeof(name), "U+%04X", (unsigned)code);
            *why = std::string("character ") + name +
                   " is not in Latin-1, the only characters the font has";
            return false;
        }
        *out += (char)(unsigned char)code;
        i += n;
    }
    return true;
}

static bool blankLine(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

static void addPlayer(Builder* b, const MapObject* o, Where* w) {
    static const char* const FACINGS[] = {"down", "right", "up", "left"}; // PLAYER_FACE_*
    if (o->shape != MAP_SHAPE_POINT) {
        fail(w, std::string("a player must be a point, not a") +
                    (o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") + shapeName(o->shape));
        return;
    }
    Uint32 facing = PLAYER_FACE_DOWN;
    const MapProperty* p = MapFindProperty(o->properties, "facing");
    if (p != NULL) {
        int found = -1;
        for (int k = 0; k < 4; k++) {
            if (p->value == FACINGS[k]) {
                found = k;
            }
        }
        if (found < 0) {
            fail(w, "facing must be down, right, up or left, not \"" + p->value + "\"");
            return;
        }
        facing = (Uint32)found;
    }
    b->players++;
    if (b->players > 1) {
        fail(w,
             "a second player point; object " + std::to_string(b->firstPlayerId) + " is the first");
        return;
    }
    b->firstPlayerId = o->id;
    b->mapRoom->playerPos = Vec2{o->x, o->y};
    b->mapRoom->playerFacing = facing;
}

static void overflow(Overflow* o, int count, const Where* w) {
    if (count > 0 && o->count == 0) {
        o->place = w->place;
    }
    o->count = count > 0 ? count : o->count;
}

static void reportOverflow(const Overflow* o, const std::string& file, const char* what,
                           int capacity, MapReport* report) {
    if (o->count > 0) {
        MapError(report, file, o->place,
                 std::string("too many ") + what + ": " + std::to_string(capacity + o->count) +
                     ", the room holds " + std::to_string(capacity));
    }
}

// The messages' texts live in the map room's own buffer; a copied map room moves them.
static void rebaseMessages(Room* room, const MapRoom* from, MapRoom* to) {
    for (RoomMessage& m : room->msgs) {
        const uintptr_t at = (uintptr_t)m.msg.data;
        const uintptr_t start = (uintptr_t)from->text;
        if (at >= start && at < start + MAP_TEXT_CAPACITY) {
            m.msg.data = to->text + (at - start);
        }
    }
}
