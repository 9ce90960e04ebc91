// The room builder: each object's class picks its builder from one table, which makes it the
// room's wall, slope tile, inspectable object with its message chains, the player's start or a
// door, and an entity with its object id; the collision shapes of tiles follow (tilecollision.h).
// Counts go on past the room's capacities, so that the one error line gives the total.
#include "roombuild.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mappath.h"
#include "player.h"
#include "tilecollision.h"
#include "utf8.h"

enum {
    MAP_MESSAGE_COLUMNS = 33, // characters of a dialogue line that the box shows
    MAP_MESSAGE_LINES = 3,    // lines of a message that the box shows
};

// Pixels a slope's square measures.
constexpr float SLOPE_SIDE = (float)TILE_SIZE;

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
    WorldRoom* out;
    Room* room;
    std::vector<DoorLead>* doors;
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

static void fail(Where* w, const std::string& what);
static void warn(Where* w, const std::string& what);
static Rect objectRect(const MapDesc* map, const MapObject* o);
static void addWall(Builder* b, const MapDesc* map, const MapLayer* layer, const MapObject* o,
                    Where* w);
static void addSlope(Builder* b, const MapDesc* map, const MapLayer* layer, const MapObject* o,
                     Where* w);
static void addInteractable(Builder* b, const MapDesc* map, const MapLayer* layer,
                            const MapObject* o, Where* w);
static void addChain(Builder* b, const std::string& name, const std::string& text, Where* w,
                     Interactable* it);
static bool blankLine(const std::string& line);
static void addPlayer(Builder* b, const MapDesc* map, const MapLayer* layer, const MapObject* o,
                      Where* w);
static void addDoor(Builder* b, const MapDesc* map, const MapLayer* layer, const MapObject* o,
                    Where* w);
static int addEntity(Builder* b, EntityKind kind, const MapObject* o, int slot, Rect box);
static const MapProperty* written(const MapObject* o, const char* name);
static std::string classList(void);
static void addTileCollision(Builder* b, const MapDesc* map, MapReport* report, bool* failed);
static void overflow(Overflow* o, int count, const Where* w);
static void reportOverflow(const Overflow* o, const std::string& file, const char* what,
                           int capacity, MapReport* report);

// What a Tiled class builds. Objects without a class are the author's notes.
typedef void (*ClassBuilder)(Builder* b, const MapDesc* map, const MapLayer* layer,
                             const MapObject* o, Where* w);
typedef struct ObjectClass {
    const char* name;
    const char* article; // "a" or "an", for the lines that name the class
    ClassBuilder build;
    const char* const* properties; // the property names it reads, NULL-terminated
} ObjectClass;

static const char* const NO_PROPERTIES[] = {NULL};
static const char* const SLOPE_PROPERTIES[] = {"corner", NULL};
static const char* const INTERACTABLE_PROPERTIES[] = {
    "chain1", "chain2", "chain3", "chain4", "chain5", "chain6", "chain7", "chain8", NULL};
static const char* const PLAYER_PROPERTIES[] = {"facing", NULL};
static const char* const DOOR_PROPERTIES[] = {"room", "to", "facing", NULL};
// Names a maker reaches for when meaning an interactable's first chain.
static const char* const FIRST_CHAIN_WORDS[] = {"text", "message", "dialog"};

static const ObjectClass* findClass(const std::string& name);
static void checkProperties(const ObjectClass* c, const MapObject* o, Where* w);
static std::string suggestProperty(const ObjectClass* c, const std::string& name);
static size_t editDistance(const std::string& a, const std::string& b);

static const ObjectClass OBJECT_CLASSES[] = {
    {"wall", "a", addWall, NO_PROPERTIES},
    {"slope", "a", addSlope, SLOPE_PROPERTIES},
    {"interactable", "an", addInteractable, INTERACTABLE_PROPERTIES},
    {"player", "a", addPlayer, PLAYER_PROPERTIES},
    {"door", "a", addDoor, DOOR_PROPERTIES},
};

int BuildMapRoom(const MapDesc* map, WorldRoom* out, int requirePlayer,
                 std::vector<DoorLead>* doors, MapReport* report) {
    Builder b = {};
    b.out = out;
    b.room = &out->room;
    b.doors = doors;
    Room* room = &out->room;
    bool failed = false;
    for (const MapLayer& layer : map->layers) {
        if (layer.kind != MAP_LAYER_OBJECTS) {
            continue;
        }
        for (const MapObject& o : layer.objects) {
            Where w = {&map->file, MapObjectPlace(o.id, o.name, layer.name), report, false};
            const ObjectClass* found = findClass(o.cls);
            // A tile object without a class is still drawn, and drawing cannot turn it.
            if (o.rotation != 0.0f && (!o.cls.empty() || o.gid != 0)) {
                char angle[32] = "";
                snprintf(angle, sizeof(angle), "%g", (double)o.rotation);
                fail(&w, std::string("rotated objects are not supported (rotation ") + angle + ")");
            } else if (found != NULL) {
                found->build(&b, map, &layer, &o, &w);
                checkProperties(found, &o, &w);
            } else if (!o.cls.empty()) {
                warn(&w, "unknown class \"" + o.cls + "\" is ignored (the room knows " +
                             classList() + ")");
            }
            failed = failed || w.failed;
        }
    }
    addTileCollision(&b, map, report, &failed);
    reportOverflow(&b.wallsOver, map->file, "walls", MAX_WALLS, report);
    reportOverflow(&b.slopesOver, map->file, "slopes", MAX_SLOPES, report);
    reportOverflow(&b.interactablesOver, map->file, "interactables", MAX_INTERACTABLES, report);
    reportOverflow(&b.messagesOver, map->file, "messages", MAX_ROOM_MESSAGES, report);
    reportOverflow(&b.textOver, map->file, "bytes of message text", MAP_TEXT_CAPACITY, report);
    failed = failed || b.wallsOver.count > 0 || b.slopesOver.count > 0 ||
             b.interactablesOver.count > 0 || b.messagesOver.count > 0 || b.textOver.count > 0;
    if (requirePlayer != 0 && b.players == 0) {
        MapError(report, map->file, "map", "no object of class player: the room needs one point");
        failed = true;
    }

    room->size = Vec2{(float)(map->width * map->tileWidth), (float)(map->height * map->tileHeight)};
    room->sheet.type = ROOM_SHEET_TILEMAP;
    room->tilesLen = 0;
    room->wallsLen = b.walls < MAX_WALLS ? b.walls : MAX_WALLS;
    room->slopesLen = b.slopes < MAX_SLOPES ? b.slopes : MAX_SLOPES;
    room->interactablesLen =
        b.interactables < MAX_INTERACTABLES ? b.interactables : MAX_INTERACTABLES;
    return failed ? 1 : 0;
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

static void addWall(Builder* b, const MapDesc* map, const MapLayer* layer, const MapObject* o,
                    Where* w) {
    (void)layer;
    if (o->shape != MAP_SHAPE_RECTANGLE) {
        fail(w, std::string("a wall must be a rectangle, not a ") + MapShapeName(o->shape));
        return;
    }
    if (b->walls < MAX_WALLS) {
        b->room->walls[b->walls] = objectRect(map, o);
    }
    b->walls++;
    overflow(&b->wallsOver, b->walls - MAX_WALLS, w);
}

static void addSlope(Builder* b, const MapDesc* map, const MapLayer* layer, const MapObject* o,
                     Where* w) {
    (void)layer;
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
        const MapProperty* corner = written(o, "corner");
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
        if (!TriangleSlopeCorner(o, &s.pos, &s.corner)) {
            fail(w, "a slope polygon must be a right triangle with legs of 20 pixels along the "
                    "axes");
            return;
        }
    } else {
        fail(w, std::string("a slope must be a 20 x 20 rectangle or a right triangle, not a") +
                    (o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") + MapShapeName(o->shape));
        return;
    }
    if (b->slopes < MAX_SLOPES) {
        b->room->slopes[b->slopes] = s;
    }
    b->slopes++;
    overflow(&b->slopesOver, b->slopes - MAX_SLOPES, w);
}

static void addInteractable(Builder* b, const MapDesc* map, const MapLayer* layer,
                            const MapObject* o, Where* w) {
    (void)layer;
    if (o->shape != MAP_SHAPE_RECTANGLE) {
        fail(w, std::string("an interactable must be a rectangle, not a") +
                    (o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") + MapShapeName(o->shape));
        return;
    }
    Interactable it = {};
    it.bbox = objectRect(map, o);
    // chain1 ... chainN, each N once; the numbers must run without a gap from 1.
    const MapProperty* chains[MAX_INTERACTABLE_CHECKS + 1] = {};
    int highest = 0;
    for (const MapProperty& p : o->properties) {
        // An empty chain is not written: Tiled's object types give every chain an empty default.
        if (p.value.empty() || p.name.rfind("chain", 0) != 0 || p.name.size() < 6 ||
            p.name[5] < '1' || p.name[5] > '9' ||
            p.name.find_first_not_of("0123456789", 5) != std::string::npos) {
            continue;
        }
        if (p.type != "string" && !p.type.empty()) {
            fail(w, p.name + " must be a string property, not " + p.type);
            continue;
        }
        const int n = p.name.size() > 7 ? 1000 : std::stoi(p.name.substr(5));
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
    if (w->failed) {
        return;
    }
    if (highest == 0) {
        fail(w, "an interactable needs chain1: the text its first inspection shows");
        return;
    }
    for (int n = 1; n <= highest; n++) {
        addChain(b, chains[n]->name, chains[n]->value, w, &it);
        if (w->failed) {
            return;
        }
    }
    if (b->interactables < MAX_INTERACTABLES) {
        b->room->interactables[b->interactables] = it;
        addEntity(b, ENTITY_INTERACTABLE, o, b->interactables, it.bbox);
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
    if (!Utf8ToLatin1(text, &latin1, &why)) {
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
            char* dst = b->out->text + at;
            std::memcpy(dst, joined.data(), joined.size());
            b->out->textLen = b->textBytes;
            b->room->msgs[index].msg = String{dst, (Uint32)joined.size()};
            b->room->msgs[index].next = m + 1 < messages.size() ? index + 1 : -1;
        }
    }
}

static bool blankLine(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

static void addPlayer(Builder* b, const MapDesc* map, const MapLayer* layer, const MapObject* o,
                      Where* w) {
    (void)map;
    (void)layer;
    if (o->shape != MAP_SHAPE_POINT) {
        fail(w, std::string("a player must be a point, not a") +
                    (o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") + MapShapeName(o->shape));
        return;
    }
    Uint32 facing = PLAYER_FACE_DOWN;
    const MapProperty* p = written(o, "facing");
    if (p != NULL && ParsePlayerFacing(p->value, &facing) != 0) {
        fail(w, "facing must be down, right, up or left, not \"" + p->value + "\"");
        return;
    }
    b->players++;
    if (b->players > 1) {
        fail(w,
             "a second player point; object " + std::to_string(b->firstPlayerId) + " is the first");
        return;
    }
    b->firstPlayerId = o->id;
    const int e = addEntity(b, ENTITY_PLAYER, o, -1, Rect{o->x, o->y, 0.0f, 0.0f});
    if (e >= 0) {
        b->out->entities[e].facing = facing;
    }
}

// A door leads out of the room: its shape and properties are checked here, and the world finds
// the room it leads to and the object there.
static void addDoor(Builder* b, const MapDesc* map, const MapLayer* layer, const MapObject* o,
                    Where* w) {
    DoorLead lead = {o, layer->name, map->file, DOOR_KEEP_FACING, -1, false};
    const MapProperty* room = written(o, "room");
    const MapProperty* to = written(o, "to");
    const MapProperty* facing = written(o, "facing");
    if (o->shape != MAP_SHAPE_RECTANGLE || o->gid != 0) {
        fail(w, std::string("a door must be a rectangle, not a") +
                    (o->gid != 0 ? " tile object"
                                 : std::string(o->shape == MAP_SHAPE_ELLIPSE ? "n " : " ") +
                                       MapShapeName(o->shape)));
    } else if (room != NULL && room->type != "file" && room->type != "string") {
        fail(w, "room must be a file property, not " + room->type);
    } else if (to == NULL || to->value.empty()) {
        fail(w, "a door needs the string property to: the name of an object in the room it "
                "leads to");
    } else if (to->value.size() >= (size_t)DOOR_NAME_CAPACITY) {
        fail(w, "to is longer than " + std::to_string(DOOR_NAME_CAPACITY - 1) + " bytes");
    } else if (facing != NULL && ParsePlayerFacing(facing->value, &lead.facing) != 0) {
        fail(w, "facing must be down, right, up or left, not \"" + facing->value + "\"");
    } else {
        lead.usable = true;
        // A file property is relative to the file that holds it (a template's own).
        if (room != NULL && !room->value.empty()) {
            lead.target = MapJoinPath(room->baseDir, room->value);
        } else {
            lead.target = MapJoinPath("", map->file);
        }
        lead.entity = addEntity(b, ENTITY_DOOR, o, (int)b->doors->size(),
                                Rect{o->x, o->y, o->width, o->height});
    }
    b->doors->push_back(lead);
}

// An entity for the object, in file order; -1 past the room's capacity, which the records of
// its kind report.
static int addEntity(Builder* b, EntityKind kind, const MapObject* o, int slot, Rect box) {
    WorldRoom* out = b->out;
    if (out->entitiesLen >= MAX_ROOM_ENTITIES) {
        return -1;
    }
    Entity* e = &out->entities[out->entitiesLen];
    *e = Entity{};
    e->kind = kind;
    e->id = o->id;
    e->slot = slot;
    e->box = box;
    e->facing = PLAYER_FACE_DOWN;
    SetEntityName(e, o->name.c_str());
    out->entitiesLen++;
    return out->entitiesLen - 1;
}

// A property that the object's class reads, with its value; an empty value counts as not written,
// since Tiled's object types give a property an empty default and a resolved export writes it.
static const MapProperty* written(const MapObject* o, const char* name) {
    const MapProperty* p = MapFindProperty(o->properties, name);
    return p != NULL && !p->value.empty() ? p : NULL;
}

// A property that the class does not read is most likely a misspelt or misplaced one: it is
// named, with the known name it most resembles. Chains past the eighth are the chains' own error.
static void checkProperties(const ObjectClass* c, const MapObject* o, Where* w) {
    for (const MapProperty& p : o->properties) {
        bool known = p.value.empty();
        for (const char* const* k = c->properties; *k != NULL && !known; k++) {
            known = p.name == *k;
        }
        const bool laterChain = c->properties == INTERACTABLE_PROPERTIES && p.name.size() > 5 &&
                                p.name.rfind("chain", 0) == 0 &&
                                p.name.find_first_not_of("0123456789", 5) == std::string::npos;
        if (known || laterChain) {
            continue;
        }
        const std::string like = suggestProperty(c, p.name);
        if (!like.empty()) {
            warn(w, "unknown property \"" + p.name + "\" is ignored: did you mean " + like + "?");
            continue;
        }
        std::string uses;
        for (const char* const* k = c->properties; *k != NULL; k++) {
            uses += std::string(k == c->properties ? "" : k[1] == NULL ? " and " : ", ") + *k;
        }
        warn(w, "unknown property \"" + p.name + "\" is ignored (" + c->article + " " + c->name +
                    (uses.empty() ? " reads no property" : " reads " + uses) + ")");
    }
}

// The known name of the class nearest to name, within two edits; "" for none.
static std::string suggestProperty(const ObjectClass* c, const std::string& name) {
    if (c->properties == INTERACTABLE_PROPERTIES &&
        std::any_of(std::begin(FIRST_CHAIN_WORDS), std::end(FIRST_CHAIN_WORDS),
                    [&name](const char* word) { return name == word; })) {
        return INTERACTABLE_PROPERTIES[0];
    }
    std::string best;
    size_t bestDistance = 3;
    for (const char* const* k = c->properties; *k != NULL; k++) {
        const size_t d = editDistance(name, *k);
        if (d < bestDistance) {
            bestDistance = d;
            best = *k;
        }
    }
    return best;
}

// Levenshtein's distance: the fewest single-character insertions, deletions and substitutions
// that make a into b. Property names are short; a longer one is never within two of a known name.
static size_t editDistance(const std::string& a, const std::string& b) {
    if (a.size() > 64 || b.size() > 64) {
        return a.size() > b.size() ? a.size() - b.size() + 3 : b.size() - a.size() + 3;
    }
    size_t row[65] = {};
    for (size_t j = 0; j <= b.size(); j++) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); j++) {
            const size_t above = row[j];
            const size_t change = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min(std::min(above + 1, row[j - 1] + 1), change);
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The table's entry for a class, or NULL.
static const ObjectClass* findClass(const std::string& name) {
    const ObjectClass* end = OBJECT_CLASSES + sizeof(OBJECT_CLASSES) / sizeof(OBJECT_CLASSES[0]);
    const ObjectClass* found =
        std::find_if(OBJECT_CLASSES, end, [&name](const ObjectClass& c) { return name == c.name; });
    return found != end ? found : NULL;
}

// The classes the table knows, for the line about one it does not: "a, b and c".
static std::string classList(void) {
    std::string list;
    const size_t n = sizeof(OBJECT_CLASSES) / sizeof(OBJECT_CLASSES[0]);
    for (size_t i = 0; i < n; i++) {
        list += (i == 0 ? "" : i + 1 == n ? " and " : ", ") + std::string(OBJECT_CLASSES[i].name);
    }
    return list;
}

// The walls and slopes that tiles' collision shapes place follow the hand-drawn ones; the
// capacities count after merging.
static void addTileCollision(Builder* b, const MapDesc* map, MapReport* report, bool* failed) {
    std::vector<TileWall> walls;
    std::vector<TileSlope> slopes;
    if (PlaceTileCollision(map, &walls, &slopes, report) != 0) {
        *failed = true;
    }
    for (const TileWall& tw : walls) {
        Where w = {&map->file, MapLayerPlace(map->layers[(size_t)tw.layer].name), report, false};
        if (b->walls < MAX_WALLS) {
            b->room->walls[b->walls] = tw.r;
        }
        b->walls++;
        overflow(&b->wallsOver, b->walls - MAX_WALLS, &w);
    }
    for (const TileSlope& ts : slopes) {
        Where w = {&map->file, MapLayerPlace(map->layers[(size_t)ts.layer].name), report, false};
        if (b->slopes < MAX_SLOPES) {
            b->room->slopes[b->slopes] = ts.s;
        }
        b->slopes++;
        overflow(&b->slopesOver, b->slopes - MAX_SLOPES, &w);
    }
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
