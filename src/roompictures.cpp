// A room's render cache: its layers composed into pictures that end where the parallax factor
// changes and after each layer with animated tiles, which are drawn every frame from an atlas.
// Each picture is composed part by part, once, the first time a part shows: loading a room
// touches none of its pictures' memory, and a large room pays only for what the player sees.
#include "roompictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bitflag.h"
#include "camera.h"
#include "maprasterise.h"
#include "mapsurface.h"

// The animated cells lie over their own layer and under the layers above it, exactly as the
// editor stacks them, and a frame redraws only them. A tile that its layer draws after an
// animated one and that overlaps it (tiles larger than their cells) is drawn every frame too, so
// it still covers the animation.
enum {
    ATLAS_WIDTH = 1024, // the atlas's shelves are this wide, or as wide as the widest frame
    // A picture is composed in parts as wide as a page of memory holds pixels, and a few rows
    // tall: a part first shown costs about the pages it covers, a page or two a row.
    CHUNK_WIDTH = MAP_PAGE_BYTES / 4,
    CHUNK_HEIGHT = 16,
    CHUNKS_ACROSS = (MAP_MAX_PICTURE_PIXELS + CHUNK_WIDTH - 1) / CHUNK_WIDTH,
    CHUNKS_DOWN = (MAP_MAX_PICTURE_PIXELS + CHUNK_HEIGHT - 1) / CHUNK_HEIGHT,
};

static_assert(CHUNKS_ACROSS <= 32, "a row of parts is one flag word");
static_assert((int)CHUNK_WIDTH % (int)MAP_BLOCK_SIZE == 0 &&
                  (int)MAP_BLOCK_SIZE % (int)CHUNK_HEIGHT == 0,
              "a square lies in one column of parts, over whole parts");

// What composes the pictures' parts when they first show, kept until the room is freed: the map
// without its live tiles, its decoded pictures, and which parts are done.
struct MapComposition {
    MapDesc statics;
    MapPictures pictures;
    MapPainter* painter = NULL;                // reads statics and pictures
    std::vector<int> layers[MAP_MAX_PICTURES]; // each picture's layers, in drawing order
    void* pixels[MAP_MAX_PICTURES] = {};       // each picture's memory (CreateMapSurfaceLazy)
    Uint32 composed[MAP_MAX_PICTURES][CHUNKS_DOWN] = {}; // per row of parts, a bit per part done
    Uint32 ground = 0; // the first picture's colour under its layers
};

// The frames of a live tile against its anchor: per frame dx, dy, w, h.
typedef std::vector<int> FrameShape;

// A tile layer's frame shape for one gid, and where its anchor lies from the cell's footprint.
// cppcheck does not see the members read through the map's iterators.
typedef struct CellFrames {
    // cppcheck-suppress unusedStructMember
    FrameShape shape;
    // cppcheck-suppress unusedStructMember
    int anchorX;
    // cppcheck-suppress unusedStructMember
    int anchorY;
} CellFrames;

// A group of layers that becomes one picture.
typedef struct Group {
    std::vector<int> layers;
    float parallaxX;
    float parallaxY;
    int above;
    bool closed; // a layer with live tiles ended it
    std::vector<MapLiveTile> live;
} Group;

// What the composition has made so far, as it goes layer by layer.
typedef struct Composer {
    const MapDesc* map;
    const MapPictures* pictures;
    MapDesc* statics; // the map with its live tiles taken out
    RoomPictures* rp;
    MapReport* report;
    std::map<std::tuple<int, Uint32, FrameShape>, int> animationOf;
    std::map<std::pair<int, Uint32>, CellFrames> cellFrames;
    std::vector<MapStamp> stamps; // one per frame, into the atlas
    bool failed;
} Composer;

static Uint32 backgroundPixel(const MapDesc* map);
static bool layerDraws(const MapDesc* map, const MapPictures* pictures, size_t i);
static int frameSequence(const MapDesc* map, Uint32 gid, std::vector<Uint32>* gids,
                         std::vector<int>* durations);
static void collectLive(Composer* c, int layer, std::vector<MapLiveTile>* live);
static bool frameShape(Composer* c, int layer, const MapLayerItem* item,
                       const std::vector<Uint32>& gids, FrameShape* shape, int* anchorX,
                       int* anchorY);
static int addAnimation(Composer* c, int layer, Uint32 gid, const FrameShape& shape,
                        const std::vector<Uint32>& gids, const std::vector<int>& durations);
static bool overlaps(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh);
static void takeOut(MapDesc* statics, int layer, int item);
static std::vector<Group> groupLayers(Composer* c);
static void composeGroup(Composer* c, const Group* g, bool base);
static bool groupDraws(const Composer* c, const Group* g);
static void keepSquares(RoomPictures* r, MapPicture* p);
static int composeChunk(RoomPictures* r, int index, int cx, int cy);
static void markSquares(RoomPictures* r, int index, int cx, int cy);
static bool squareShows(const SDL_Surface* s, int col, int row);
static void packAtlas(Composer* c);
static int axisExtent(float factor, float origin, int room, int view, int* first);

int ComposeMapLayers(const MapDesc* map, MapPictures* pictures, RoomPictures* rp,
                     MapReport* report) {
    MapComposition* k = new MapComposition();
    k->statics = *map;
    rp->composition = k;
    Composer c;
    c.map = map;
    c.pictures = pictures;
    c.statics = &k->statics;
    c.rp = rp;
    c.report = report;
    c.failed = false;
    // An infinite map's room starts at its chunks' corner; the origin moves with everything else.
    rp->parallaxOriginX = map->parallaxOriginX - (float)(map->originX * map->tileWidth);
    rp->parallaxOriginY = map->parallaxOriginY - (float)(map->originY * map->tileHeight);
    k->ground = backgroundPixel(map);

    const std::vector<Group> groups = groupLayers(&c);
    for (size_t i = 0; i < groups.size() && !c.failed; i++) {
        composeGroup(&c, &groups[i], i == 0);
    }
    if (!c.failed) {
        packAtlas(&c);
    }
    if (!c.failed) {
        // The parts are composed from the room's own pictures, long after the caller's go.
        std::swap(k->pictures, *pictures);
        k->painter = OpenMapPainter(&k->statics, &k->pictures);
        if (k->painter == NULL) {
            MapError(report, map->file, "", "cannot compose the layers: their pictures are lost");
            c.failed = true;
        }
    }
    return c.failed ? 1 : 0;
}

void UseRoomBackground(RoomPictures* rp, SDL_Surface* background) {
    MapPicture* p = &rp->pictures[0];
    *p = MapPicture{};
    p->surface = background;
    p->parallaxX = 1.0f;
    p->parallaxY = 1.0f;
    rp->picturesLen = 1;
}

void FreeRoomPictures(RoomPictures* rp) {
    MapComposition* k = rp->composition;
    for (int i = 0; i < rp->picturesLen; i++) {
        SDL_FreeSurface(rp->pictures[i].surface);
        rp->pictures[i].surface = NULL;
    }
    if (k != NULL) {
        for (void* pixels : k->pixels) {
            std::free(pixels);
        }
        CloseMapPainter(k->painter);
        FreeMapPictures(&k->pictures);
        delete k;
        rp->composition = NULL;
    }
    SDL_FreeSurface(rp->atlas);
    rp->atlas = NULL;
    rp->picturesLen = 0;
    rp->blockBits = 0;
    rp->liveLen = 0;
    rp->animationsLen = 0;
    rp->framesLen = 0;
}

int ComposeMapPicture(RoomPictures* rp, int index, int x, int y, int w, int h) {
    if (index < 0 || index >= rp->picturesLen) {
        return 1;
    }
    const SDL_Surface* s = rp->pictures[index].surface;
    if (s == NULL || rp->composition == NULL) {
        return 0;
    }
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min((long long)x + w, (long long)s->w);
    const int y1 = std::min((long long)y + h, (long long)s->h);
    if (x0 >= x1 || y0 >= y1) {
        return 0;
    }
    int err = 0;
    for (int cy = y0 / CHUNK_HEIGHT; cy * CHUNK_HEIGHT < y1 && err == 0; cy++) {
        for (int cx = x0 / CHUNK_WIDTH; cx * CHUNK_WIDTH < x1 && err == 0; cx++) {
            err = composeChunk(rp, index, cx, cy);
        }
    }
    return err;
}

int ComposeMapPictures(RoomPictures* rp) {
    int err = 0;
    for (int i = 0; i < rp->picturesLen && err == 0; i++) {
        err = ComposeMapPicture(rp, i, 0, 0, MAP_MAX_PICTURE_PIXELS, MAP_MAX_PICTURE_PIXELS);
    }
    return err;
}

void MapParallaxExtent(float factorX, float factorY, float originX, float originY, int roomW,
                       int roomH, int* x, int* y, int* w, int* h) {
    *w = axisExtent(factorX, originX, roomW, CAMERA_VIEW_WIDTH, x);
    *h = axisExtent(factorY, originY, roomH, CAMERA_VIEW_HEIGHT, y);
}

// Room pixels of one axis that a picture of this factor must hold: for every view the camera can
// take, the part of the room it shows (never beyond the room), moved back by the layer's slide.
static int axisExtent(float factor, float origin, int room, int view, int* first) {
    int lo = 0;
    int hi = room;
    if (factor != 1.0f) {
        const int lastView = room >= view ? room - view : -((view - room) / 2);
        const int firstView = room >= view ? 0 : lastView;
        lo = room;
        hi = 0;
        for (int v = firstView; v <= lastView; v++) {
            const int shift = ParallaxShift(factor, v + view / 2, origin);
            lo = std::min(lo, std::max(v, 0) - shift);
            hi = std::max(hi, std::min(v + view, room) - shift);
        }
    }
    *first = lo;
    return hi - lo;
}

// A layer that puts something on the screen: visible, not wholly transparent, and with a tile,
// a tile object or a picture.
static bool layerDraws(const MapDesc* map, const MapPictures* pictures, size_t i) {
    const MapLayer& l = map->layers[i];
    if (!l.visible || l.opacity <= 0.0f || (l.tint >> 24) == 0) {
        return false;
    }
    switch (l.kind) {
        case MAP_LAYER_TILES:
            return std::any_of(l.gids.begin(), l.gids.end(),
                               [](Uint32 g) { return (g & MAP_GID_MASK) != 0; });
        case MAP_LAYER_IMAGE:
            return i < pictures->imageLayers.size() && pictures->imageLayers[i] != NULL;
        case MAP_LAYER_OBJECTS:
            return std::any_of(l.objects.begin(), l.objects.end(),
                               [](const MapObject& o) { return o.gid != 0 && o.visible; });
    }
    return false;
}

// The gids (flag bits kept) and durations that a tile shows: its animation, or itself for ever.
// 1 for an animated tile, 0 for a still one.
static int frameSequence(const MapDesc* map, Uint32 gid, std::vector<Uint32>* gids,
                         std::vector<int>* durations) {
    gids->assign(1, gid);
    durations->assign(1, 1);
    const MapTileset* ts = MapFindTileset(map, gid);
    const MapTile* tile =
        ts != NULL ? MapFindTile(ts, (int)((gid & MAP_GID_MASK) - (Uint32)ts->firstGid)) : NULL;
    if (tile == NULL || tile->animation.empty()) {
        return 0;
    }
    gids->clear();
    durations->clear();
    for (const MapFrame& f : tile->animation) {
        gids->push_back((gid & ~MAP_GID_MASK) | (Uint32)(ts->firstGid + f.tileId));
        durations->push_back(f.durationMs);
    }
    return 1;
}

// The layer's live tiles, in its drawing order, taken out of the static copy of the map.
static void collectLive(Composer* c, int layer, std::vector<MapLiveTile>* live) {
    std::vector<MapLayerItem> items;
    if (ListMapLayerItems(c->map, c->pictures, layer, &items) != 0) {
        return;
    }
    const MapLayer& l = c->map->layers[(size_t)layer];
    // Boxes of the live tiles so far, every frame's footprint together.
    std::vector<int> boxes;
    bool cellSized = true; // every live box so far is exactly its cell: cells never overlap
    const int offX = (int)std::floor(l.offsetX + 0.5f);
    const int offY = (int)std::floor(l.offsetY + 0.5f);
    std::vector<Uint32> gids;
    std::vector<int> durations;
    for (const MapLayerItem& item : items) {
        const int animated = frameSequence(c->map, item.gid, &gids, &durations);
        bool isCell = false;
        if (l.kind == MAP_LAYER_TILES) {
            const int cx = (item.item % l.width) * c->map->tileWidth + offX;
            const int cy = (item.item / l.width) * c->map->tileHeight + offY;
            isCell = item.x == cx && item.y == cy && item.w == c->map->tileWidth &&
                     item.h == c->map->tileHeight;
        }
        bool covers = false;
        if (animated == 0 && !boxes.empty() && !(cellSized && isCell)) {
            for (size_t b = 0; b < boxes.size() && !covers; b += 4) {
                covers = overlaps(item.x, item.y, item.w, item.h, boxes[b], boxes[b + 1],
                                  boxes[b + 2], boxes[b + 3]);
            }
        }
        if (animated == 0 && !covers) {
            continue;
        }
        FrameShape shape;
        int ax = item.x;
        int ay = item.y;
        if (!frameShape(c, layer, &item, gids, &shape, &ax, &ay)) {
            continue;
        }
        const int animation = addAnimation(c, layer, item.gid, shape, gids, durations);
        if (animation < 0) {
            return;
        }
        int x0 = ax;
        int y0 = ay;
        int x1 = ax;
        int y1 = ay;
        for (size_t k = 0; k < shape.size(); k += 4) {
            x0 = std::min(x0, ax + shape[k]);
            y0 = std::min(y0, ay + shape[k + 1]);
            x1 = std::max(x1, ax + shape[k] + shape[k + 2]);
            y1 = std::max(y1, ay + shape[k + 1] + shape[k + 3]);
        }
        boxes.insert(boxes.end(), {x0, y0, x1 - x0, y1 - y0});
        cellSized = cellSized && isCell && x0 == item.x && y0 == item.y && x1 - x0 == item.w &&
                    y1 - y0 == item.h;
        live->push_back(MapLiveTile{animation, ax, ay});
        takeOut(c->statics, layer, item.item);
    }
}

// Each frame's footprint against the first frame's corner, the anchor. A tile layer's cells
// place a tile alike wherever they are, so its cells of one gid share what the first one found.
static bool frameShape(Composer* c, int layer, const MapLayerItem* item,
                       const std::vector<Uint32>& gids, FrameShape* shape, int* anchorX,
                       int* anchorY) {
    const bool tiles = c->map->layers[(size_t)layer].kind == MAP_LAYER_TILES;
    const std::pair<int, Uint32> key(layer, item->gid);
    if (tiles) {
        const auto it = c->cellFrames.find(key);
        if (it != c->cellFrames.end()) {
            *shape = it->second.shape;
            *anchorX = item->x + it->second.anchorX;
            *anchorY = item->y + it->second.anchorY;
            return true;
        }
    }
    shape->clear();
    int ax = item->x;
    int ay = item->y;
    for (size_t k = 0; k < gids.size(); k++) {
        MapLayerItem at = {};
        if (PlaceMapLayerTile(c->map, c->pictures, layer, item->item, gids[k], &at) != 0) {
            // A frame without a picture shows nothing.
            at = MapLayerItem{item->item, gids[k], ax, ay, 0, 0};
        }
        if (k == 0) {
            ax = at.x;
            ay = at.y;
        }
        shape->insert(shape->end(), {at.x - ax, at.y - ay, at.w, at.h});
    }
    *anchorX = ax;
    *anchorY = ay;
    if (tiles) {
        c->cellFrames[key] = CellFrames{*shape, ax - item->x, ay - item->y};
    }
    return true;
}

// The index of the animation of this layer's paint, tile and frame shape; a new one the first
// time. -1 past the capacities, with the error.
static int addAnimation(Composer* c, int layer, Uint32 gid, const FrameShape& shape,
                        const std::vector<Uint32>& gids, const std::vector<int>& durations) {
    const auto key = std::make_tuple(layer, gid, shape);
    const auto it = c->animationOf.find(key);
    if (it != c->animationOf.end()) {
        return it->second;
    }
    RoomPictures* r = c->rp;
    const std::string& name = c->map->layers[(size_t)layer].name;
    if (r->animationsLen >= MAP_MAX_ANIMATIONS ||
        r->framesLen + (int)gids.size() > MAP_MAX_ANIMATION_FRAMES) {
        MapError(c->report, c->map->file, MapLayerPlace(name),
                 "more animated tiles than a room holds (" + std::to_string(MAP_MAX_ANIMATIONS) +
                     " animations of " + std::to_string(MAP_MAX_ANIMATION_FRAMES) +
                     " frames in all)");
        c->failed = true;
        return -1;
    }
    MapAnimation* a = &r->animations[r->animationsLen];
    a->firstFrame = r->framesLen;
    a->framesLen = (int)gids.size();
    a->totalMs = 0;
    for (size_t k = 0; k < gids.size(); k++) {
        MapAnimationFrame* f = &r->frames[r->framesLen++];
        *f = MapAnimationFrame{
            0, 0, shape[4 * k + 2], shape[4 * k + 3], shape[4 * k], shape[4 * k + 1], durations[k]};
        a->totalMs += durations[k];
        c->stamps.push_back(MapStamp{layer, gids[k], 0, 0});
    }
    a->totalMs = std::max(a->totalMs, 1);
    c->animationOf[key] = r->animationsLen;
    return r->animationsLen++;
}

// Rectangles that share some area; touching edges do not count.
static bool overlaps(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

static void takeOut(MapDesc* statics, int layer, int item) {
    MapLayer& l = statics->layers[(size_t)layer];
    if (l.kind == MAP_LAYER_TILES) {
        l.gids[(size_t)item] = 0;
    } else if (l.kind == MAP_LAYER_OBJECTS) {
        l.objects[(size_t)item].gid = 0;
    }
}

// The visible layers under the player, then over it, in file order, cut into pictures. The first
// picture always lies under everything, holding the background colour.
static std::vector<Group> groupLayers(Composer* c) {
    std::vector<Group> groups;
    for (int above = 0; above <= 1; above++) {
        Group g = {};
        for (size_t i = 0; i < c->map->layers.size() && !c->failed; i++) {
            const MapLayer& l = c->map->layers[i];
            if ((l.above ? 1 : 0) != above || !layerDraws(c->map, c->pictures, i)) {
                continue;
            }
            if (!g.layers.empty() &&
                (g.closed || g.parallaxX != l.parallaxX || g.parallaxY != l.parallaxY)) {
                groups.push_back(g);
                g = Group{};
            }
            if (g.layers.empty() && above == 0 && groups.empty() &&
                (l.parallaxX != 1.0f || l.parallaxY != 1.0f)) {
                groups.push_back(Group{{}, 1.0f, 1.0f, 0, true, {}});
            }
            g.layers.push_back((int)i);
            g.parallaxX = l.parallaxX;
            g.parallaxY = l.parallaxY;
            g.above = above;
            const size_t before = g.live.size();
            collectLive(c, (int)i, &g.live);
            g.closed = g.live.size() > before;
        }
        if (!g.layers.empty()) {
            groups.push_back(g);
        }
        if (above == 0 && groups.empty()) {
            groups.push_back(Group{{}, 1.0f, 1.0f, 0, true, {}});
        }
    }
    return groups;
}

static void composeGroup(Composer* c, const Group* g, bool base) {
    RoomPictures* r = c->rp;
    const std::string place = g->layers.empty()
                                  ? std::string()
                                  : MapLayerPlace(c->map->layers[(size_t)g->layers[0]].name);
    if (r->picturesLen >= MAP_MAX_PICTURES ||
        r->liveLen + (int)g->live.size() > MAP_MAX_LIVE_TILES) {
        MapError(c->report, c->map->file, place,
                 "the layers need more than " + std::to_string(MAP_MAX_PICTURES) + " pictures or " +
                     std::to_string(MAP_MAX_LIVE_TILES) +
                     " animated tiles; merge layers of one parallax factor or animate fewer");
        c->failed = true;
        return;
    }
    const int roomW = c->map->width * c->map->tileWidth;
    const int roomH = c->map->height * c->map->tileHeight;
    MapPicture* p = &r->pictures[r->picturesLen];
    *p = MapPicture{
        NULL, 0, 0, g->parallaxX, g->parallaxY, g->above, r->liveLen, (int)g->live.size(), 0, 0, 0};
    int w = 0;
    int h = 0;
    MapParallaxExtent(g->parallaxX, g->parallaxY, r->parallaxOriginX, r->parallaxOriginY, roomW,
                      roomH, &p->x, &p->y, &w, &h);
    if (w > MAP_MAX_PICTURE_PIXELS || h > MAP_MAX_PICTURE_PIXELS) {
        MapError(c->report, c->map->file, place,
                 "the parallax factor slides the layer over " + std::to_string(w) + " x " +
                     std::to_string(h) + " pixels; a picture holds at most " +
                     std::to_string(MAP_MAX_PICTURE_PIXELS) + " a side (choose a factor nearer 1)");
        c->failed = true;
        return;
    }
    // The pictures are only made here; their parts are composed when they first show.
    const bool wanted = w > 0 && h > 0 && (base || groupDraws(c, g));
    p->surface =
        wanted ? CreateMapSurfaceLazy(w, h, &r->composition->pixels[r->picturesLen]) : NULL;
    if (wanted && p->surface == NULL) {
        MapError(c->report, c->map->file, place,
                 "cannot compose the layers into a " + std::to_string(w) + " x " +
                     std::to_string(h) + " picture");
        c->failed = true;
    }
    r->composition->layers[r->picturesLen] = g->layers;
    if (!c->failed && p->surface != NULL) {
        keepSquares(r, p);
    }
    std::copy(g->live.begin(), g->live.end(), r->live + r->liveLen);
    r->liveLen += (int)g->live.size();
    r->picturesLen++;
}

// A picture that would be left empty (every tile of it animated) is not made at all. A tile
// whose pixels are all clear still counts: such a picture shows nothing either way.
static bool groupDraws(const Composer* c, const Group* g) {
    std::vector<MapLayerItem> items;
    for (const int i : g->layers) {
        const MapLayer& l = c->statics->layers[(size_t)i];
        if (l.kind == MAP_LAYER_IMAGE ||
            (ListMapLayerItems(c->statics, c->pictures, i, &items) == 0 && !items.empty())) {
            return true;
        }
    }
    return false;
}

// One part of a picture: the first picture's colour under everything, then the layers, drawn
// clipped to the part. The other pictures' parts start clear, as their memory is.
static int composeChunk(RoomPictures* r, int index, int cx, int cy) {
    MapComposition* k = r->composition;
    const Uint32 bit = 1u << cx;
    if (CheckFlag(k->composed[index][cy], bit)) {
        return 0;
    }
    SDL_Surface* s = r->pictures[index].surface;
    const int x0 = cx * CHUNK_WIDTH;
    const int y0 = cy * CHUNK_HEIGHT;
    const int w = std::min((int)CHUNK_WIDTH, s->w - x0);
    const int h = std::min((int)CHUNK_HEIGHT, s->h - y0);
    if (index == 0) {
        for (int y = y0; y < y0 + h; y++) {
            Uint32* row = (Uint32*)((Uint8*)s->pixels + (size_t)y * (size_t)s->pitch);
            std::fill(row + x0, row + x0 + w, k->ground);
        }
    }
    SDL_Rect part = {(Sint16)x0, (Sint16)y0, (Uint16)w, (Uint16)h};
    SDL_SetClipRect(s, &part);
    const int err =
        PaintMapLayers(k->painter, k->layers[index], s, r->pictures[index].x, r->pictures[index].y);
    SDL_SetClipRect(s, NULL);
    if (err == 0) {
        SetFlag(&k->composed[index][cy], bit);
        markSquares(r, index, cx, cy);
    }
    return err;
}

// Which squares of a picture show anything: a wholly transparent square leaves the screen as it
// is, so a frame blits only the others. Every square counts as showing until the parts under it
// are composed and it is found clear. A picture whose bits no longer fit in the room's is drawn
// whole.
static void keepSquares(RoomPictures* r, MapPicture* p) {
    const SDL_Surface* s = p->surface;
    const int cols = (s->w + MAP_BLOCK_SIZE - 1) / MAP_BLOCK_SIZE;
    const int rows = (s->h + MAP_BLOCK_SIZE - 1) / MAP_BLOCK_SIZE;
    if (r->blockBits + cols * rows > MAP_BLOCK_WORDS * 32) {
        return;
    }
    for (int bit = r->blockBits; bit < r->blockBits + cols * rows; bit++) {
        SetFlag(&r->blocks[bit / 32], 1u << (bit % 32));
    }
    p->blockCols = cols;
    p->blockRows = rows;
    p->firstBlock = r->blockBits;
    r->blockBits += cols * rows;
}

// After part (cx, cy) is composed: the squares of its row of squares whose parts are all composed
// now are looked at once.
static void markSquares(RoomPictures* r, int index, int cx, int cy) {
    const MapPicture* p = &r->pictures[index];
    const SDL_Surface* s = p->surface;
    if (p->blockCols == 0) {
        return;
    }
    const int row = cy * CHUNK_HEIGHT / MAP_BLOCK_SIZE;
    const int firstPart = row * MAP_BLOCK_SIZE / CHUNK_HEIGHT;
    const int endPart = std::min((row + 1) * MAP_BLOCK_SIZE, s->h);
    for (int part = firstPart; part * CHUNK_HEIGHT < endPart; part++) {
        if (!CheckFlag(r->composition->composed[index][part], 1u << cx)) {
            return;
        }
    }
    const int firstCol = cx * CHUNK_WIDTH / MAP_BLOCK_SIZE;
    const int endCol = std::min(p->blockCols, (cx + 1) * CHUNK_WIDTH / MAP_BLOCK_SIZE);
    for (int col = firstCol; col < endCol; col++) {
        if (!squareShows(s, col, row)) {
            const int bit = p->firstBlock + row * p->blockCols + col;
            ClearFlag(&r->blocks[bit / 32], 1u << (bit % 32));
        }
    }
}

static bool squareShows(const SDL_Surface* s, int col, int row) {
    const int x0 = col * MAP_BLOCK_SIZE;
    const int x1 = std::min(x0 + (int)MAP_BLOCK_SIZE, s->w);
    const int y1 = std::min((row + 1) * (int)MAP_BLOCK_SIZE, s->h);
    for (int y = row * MAP_BLOCK_SIZE; y < y1; y++) {
        const Uint32* line =
            (const Uint32*)((const Uint8*)s->pixels + (size_t)y * (size_t)s->pitch);
        if (std::any_of(line + x0, line + x1, [](Uint32 px) { return (px >> 24) != 0; })) {
            return true;
        }
    }
    return false;
}

// Every frame's picture, painted as its layer paints it, on shelves of one atlas.
static void packAtlas(Composer* c) {
    RoomPictures* r = c->rp;
    if (r->framesLen == 0) {
        return;
    }
    int width = ATLAS_WIDTH;
    for (int k = 0; k < r->framesLen; k++) {
        width = std::max(width, r->frames[k].w);
    }
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (int k = 0; k < r->framesLen; k++) {
        MapAnimationFrame* f = &r->frames[k];
        if (x + f->w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        f->sx = x;
        f->sy = y;
        c->stamps[(size_t)k].x = x;
        c->stamps[(size_t)k].y = y;
        x += f->w;
        shelf = std::max(shelf, f->h);
    }
    const int height = std::max(y + shelf, 1);
    r->atlas = height <= MAP_MAX_PICTURE_PIXELS ? CreateMapSurface(width, height, 0) : NULL;
    if (r->atlas == NULL || DrawMapStamps(c->map, c->pictures, c->stamps, r->atlas) != 0) {
        MapError(c->report, c->map->file, "",
                 "cannot paint the animated tiles' frames into a " + std::to_string(width) + " x " +
                     std::to_string(height) + " picture");
        c->failed = true;
    }
}

// The room is shown on black: a translucent background colour is blended onto it as the game
// blends, and the picture under the player stays opaque.
static Uint32 backgroundPixel(const MapDesc* map) {
    if (!map->hasBackground) {
        return 0xFF000000u;
    }
    const Uint32 a = map->background >> 24;
    Uint32 out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const Uint32 c = (map->background >> shift) & 0xFFu;
        out |= (a == 0xFFu ? c : c * a >> 8) << shift;
    }
    return out;
}
