// A map's layers drawn as the Tiled editor draws them (its tmxrasterizer without smoothing is
// the reference), composed into plain 32-bit pictures that the frame then blits like any other.
// Opaque runs of a picture are copied and empty ones skipped, and a drawing clipped to a part of
// the picture visits only the cells that can reach it, so a part costs what it holds.
#include "maprasterise.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mapsurface.h"

// How a layer's pixels are changed before they are laid down: tint multiplies each colour
// channel, alpha scales the pixel's own alpha (opacity times the tint's alpha). plain: neither.
typedef struct Paint {
    bool plain;
    bool tinted;    // any tint but opaque white, its own alpha included, as Tiled decides
    Uint32 tint[3]; // red, green, blue multipliers, 0 to 255
    float alpha;    // 0 to 1
} Paint;

// A decoded picture as the compositor reads it, with the counts of opaque and of clear pixels
// before each pixel of a row, so that a run of a row is known opaque or empty at once.
typedef struct Source {
    const Uint32* px;
    int w;
    int h;
    int pitch;                     // pixels
    bool counted;                  // the counts below are filled; only drawing needs them
    std::vector<int> opaqueBefore; // (w + 1) per row
    std::vector<int> clearBefore;
} Source;

// Where a picture's part lands: the part, its flips, and its footprint's top-left corner.
typedef struct Placement {
    int sx;
    int sy;
    int sw;
    int sh;
    bool flipH;
    bool flipV;
    bool flipD;
    int dx;
    int dy;
} Placement;

// A tileset's pictures looked up by local tile id.
typedef struct TilesetView {
    const MapTileset* tileset;
    Source* sheet;              // NULL for a collection
    std::vector<int> tileIndex; // collection: local id -> index into MapTile list, or -1
    std::vector<Source*> tiles; // collection: per MapTile
} TilesetView;

// How far from its cell a tile of the map may draw: the tilesets' offsets and the largest side of
// a tile's picture. A cell farther than that from a rectangle cannot touch it.
typedef struct TileReach {
    int minOffsetX;
    int maxOffsetX;
    int minOffsetY;
    int maxOffsetY;
    int side;
} TileReach;

struct MapPainter {
    const MapDesc* map;
    const MapPictures* pictures;
    std::vector<Source> sheets;             // per tileset
    std::vector<std::vector<Source>> tiles; // per tileset, per MapTile
    std::vector<TilesetView> views;         // per tileset, pointing into the two above
    std::vector<Source> images;             // per layer; no pixels but for image layers
    TileReach reach = {};
};

static void makeSource(SDL_Surface* s, Source* out);
static void countRuns(Source* src);
static void makeViews(const MapDesc* map, const MapPictures* pictures, std::vector<Source>* sheets,
                      std::vector<std::vector<Source>>* tiles, std::vector<TilesetView>* views);
static bool picturesMatch(const MapDesc* map, const MapPictures* pictures);
static bool validTarget(const MapDesc* map, const MapPictures* pictures, const SDL_Surface* dst);
static TileReach tileReach(const std::vector<TilesetView>* views);
static int floorDiv(long long a, int b);
static Paint layerPaint(const MapLayer* layer);
static int roundPixel(float v);
static Uint32 paintPixel(Uint32 s, Uint32 d, const Paint* paint);
static Uint32 composePixel(Uint32 s, Uint32 d);
static void drawPart(SDL_Surface* dst, const Source* src, const Placement* at, const Paint* paint);
static bool tilePart(const TilesetView* view, Uint32 localId, Source** src, Placement* at);
static bool placeItem(const MapDesc* map, const MapLayer* layer, int item, Uint32 gid,
                      const TilesetView* view, Source** src, Placement* at);
static void drawTileLayer(SDL_Surface* dst, const MapDesc* map, const MapLayer* layer,
                          std::vector<TilesetView>* views, const TileReach* reach,
                          const Paint* paint, int originX, int originY);
static void drawObjectLayer(SDL_Surface* dst, const MapDesc* map, const MapLayer* layer,
                            std::vector<TilesetView>* views, const Paint* paint, int originX,
                            int originY);
static std::vector<int> objectOrder(const MapLayer* layer);
static void drawImageLayer(SDL_Surface* dst, const MapLayer* layer, const Source* src,
                           const Paint* paint, int originX, int originY);
static const TilesetView* findView(const std::vector<TilesetView>* views, Uint32 id);

int DrawMapLayers(const MapDesc* map, const MapPictures* pictures, MapLayerSet set,
                  SDL_Surface* dst) {
    if (map == NULL) {
        return 1;
    }
    std::vector<int> layers;
    for (size_t i = 0; i < map->layers.size(); i++) {
        const MapLayer& layer = map->layers[i];
        if ((set == MAP_LAYERS_UNDER && layer.above) || (set == MAP_LAYERS_OVER && !layer.above)) {
            continue;
        }
        layers.push_back((int)i);
    }
    return DrawMapLayerList(map, pictures, layers, dst, 0, 0);
}

int DrawMapLayerList(const MapDesc* map, const MapPictures* pictures,
                     const std::vector<int>& layers, SDL_Surface* dst, int originX, int originY) {
    if (!validTarget(map, pictures, dst)) {
        return 1;
    }
    MapPainter* painter = OpenMapPainter(map, pictures);
    const int failed = PaintMapLayers(painter, layers, dst, originX, originY);
    CloseMapPainter(painter);
    return failed;
}

MapPainter* OpenMapPainter(const MapDesc* map, const MapPictures* pictures) {
    if (!picturesMatch(map, pictures)) {
        return NULL;
    }
    MapPainter* p = new MapPainter();
    p->map = map;
    p->pictures = pictures;
    makeViews(map, pictures, &p->sheets, &p->tiles, &p->views);
    p->images.assign(map->layers.size(), Source{});
    for (size_t i = 0; i < map->layers.size(); i++) {
        if (pictures->imageLayers[i] != NULL) {
            makeSource(pictures->imageLayers[i], &p->images[i]);
        }
    }
    p->reach = tileReach(&p->views);
    return p;
}

void CloseMapPainter(MapPainter* painter) {
    delete painter;
}

int PaintMapLayers(MapPainter* painter, const std::vector<int>& layers, SDL_Surface* dst,
                   int originX, int originY) {
    if (painter == NULL || !validTarget(painter->map, painter->pictures, dst)) {
        return 1;
    }
    const MapDesc* map = painter->map;
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) {
        return 1;
    }
    for (const int i : layers) {
        if (i < 0 || (size_t)i >= map->layers.size()) {
            continue;
        }
        const MapLayer& layer = map->layers[(size_t)i];
        if (!layer.visible) {
            continue;
        }
        const Paint paint = layerPaint(&layer);
        if (!paint.plain && paint.alpha <= 0.0f) {
            continue;
        }
        switch (layer.kind) {
            case MAP_LAYER_TILES:
                drawTileLayer(dst, map, &layer, &painter->views, &painter->reach, &paint, originX,
                              originY);
                break;
            case MAP_LAYER_OBJECTS:
                drawObjectLayer(dst, map, &layer, &painter->views, &paint, originX, originY);
                break;
            case MAP_LAYER_IMAGE: {
                Source* src = &painter->images[(size_t)i];
                if (src->px != NULL) {
                    countRuns(src);
                    drawImageLayer(dst, &layer, src, &paint, originX, originY);
                }
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(dst)) {
        SDL_UnlockSurface(dst);
    }
    return 0;
}

int ListMapLayerItems(const MapDesc* map, const MapPictures* pictures, int layer,
                      std::vector<MapLayerItem>* items) {
    items->clear();
    if (map == NULL || pictures == NULL || layer < 0 || (size_t)layer >= map->layers.size() ||
        pictures->tilesets.size() != map->tilesets.size() ||
        pictures->collection.size() != map->tilesets.size()) {
        return 1;
    }
    std::vector<Source> sheets;
    std::vector<std::vector<Source>> tiles;
    std::vector<TilesetView> views;
    makeViews(map, pictures, &sheets, &tiles, &views);
    const MapLayer& l = map->layers[(size_t)layer];
    std::vector<int> order;
    if (l.kind == MAP_LAYER_TILES) {
        const int cells = std::min((int)l.gids.size(), l.width * l.height);
        for (int c = 0; c < cells; c++) {
            order.push_back(c);
        }
    } else if (l.kind == MAP_LAYER_OBJECTS) {
        order = objectOrder(&l);
    }
    for (const int item : order) {
        const Uint32 gid =
            l.kind == MAP_LAYER_TILES ? l.gids[(size_t)item] : l.objects[(size_t)item].gid;
        const TilesetView* view = findView(&views, gid & MAP_GID_MASK);
        Source* src = NULL;
        Placement at = {};
        if ((gid & MAP_GID_MASK) == 0 || view == NULL ||
            !placeItem(map, &l, item, gid, view, &src, &at)) {
            continue;
        }
        MapLayerItem out = {};
        out.item = item;
        out.gid = gid;
        out.x = at.dx;
        out.y = at.dy;
        out.w = at.flipD ? at.sh : at.sw;
        out.h = at.flipD ? at.sw : at.sh;
        items->push_back(out);
    }
    return 0;
}

int PlaceMapLayerTile(const MapDesc* map, const MapPictures* pictures, int layer, int item,
                      Uint32 gid, MapLayerItem* out) {
    if (map == NULL || pictures == NULL || layer < 0 || (size_t)layer >= map->layers.size() ||
        pictures->tilesets.size() != map->tilesets.size() ||
        pictures->collection.size() != map->tilesets.size()) {
        return 1;
    }
    const MapLayer& l = map->layers[(size_t)layer];
    if ((l.kind == MAP_LAYER_TILES && (item < 0 || item >= l.width * l.height)) ||
        (l.kind == MAP_LAYER_OBJECTS && (item < 0 || (size_t)item >= l.objects.size())) ||
        l.kind == MAP_LAYER_IMAGE) {
        return 1;
    }
    std::vector<Source> sheets;
    std::vector<std::vector<Source>> tiles;
    std::vector<TilesetView> views;
    makeViews(map, pictures, &sheets, &tiles, &views);
    const TilesetView* view = findView(&views, gid & MAP_GID_MASK);
    Source* src = NULL;
    Placement at = {};
    if ((gid & MAP_GID_MASK) == 0 || view == NULL ||
        !placeItem(map, &l, item, gid, view, &src, &at)) {
        return 1;
    }
    out->item = item;
    out->gid = gid;
    out->x = at.dx;
    out->y = at.dy;
    out->w = at.flipD ? at.sh : at.sw;
    out->h = at.flipD ? at.sw : at.sh;
    return 0;
}

int DrawMapStamps(const MapDesc* map, const MapPictures* pictures,
                  const std::vector<MapStamp>& stamps, SDL_Surface* dst) {
    if (!validTarget(map, pictures, dst)) {
        return 1;
    }
    std::vector<Source> sheets;
    std::vector<std::vector<Source>> tiles;
    std::vector<TilesetView> views;
    makeViews(map, pictures, &sheets, &tiles, &views);
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) {
        return 1;
    }
    for (const MapStamp& stamp : stamps) {
        if (stamp.layer < 0 || (size_t)stamp.layer >= map->layers.size()) {
            continue;
        }
        const Uint32 id = stamp.gid & MAP_GID_MASK;
        const TilesetView* view = findView(&views, id);
        Source* src = NULL;
        Placement at = {};
        if (id == 0 || view == NULL ||
            !tilePart(view, id - (Uint32)view->tileset->firstGid, &src, &at)) {
            continue;
        }
        const Paint paint = layerPaint(&map->layers[(size_t)stamp.layer]);
        at.flipH = (stamp.gid & MAP_FLIP_HORIZONTAL) != 0;
        at.flipV = (stamp.gid & MAP_FLIP_VERTICAL) != 0;
        at.flipD = (stamp.gid & MAP_FLIP_DIAGONAL) != 0;
        at.dx = stamp.x;
        at.dy = stamp.y;
        countRuns(src);
        drawPart(dst, src, &at, &paint);
    }
    if (SDL_MUSTLOCK(dst)) {
        SDL_UnlockSurface(dst);
    }
    return 0;
}

static void makeSource(SDL_Surface* s, Source* out) {
    out->px = (const Uint32*)s->pixels;
    out->w = s->w;
    out->h = s->h;
    out->pitch = s->pitch / 4;
    out->counted = false;
}

// The runs of opaque and clear pixels, counted the first time the picture is drawn from.
static void countRuns(Source* src) {
    if (src->counted) {
        return;
    }
    src->counted = true;
    const size_t stride = (size_t)src->w + 1;
    src->opaqueBefore.assign(stride * (size_t)src->h, 0);
    src->clearBefore.assign(stride * (size_t)src->h, 0);
    for (int y = 0; y < src->h; y++) {
        const Uint32* row = src->px + (size_t)y * (size_t)src->pitch;
        int* opaque = &src->opaqueBefore[(size_t)y * stride];
        int* clear = &src->clearBefore[(size_t)y * stride];
        for (int x = 0; x < src->w; x++) {
            const Uint32 a = row[x] >> 24;
            opaque[x + 1] = opaque[x] + (a == 0xFFu ? 1 : 0);
            clear[x + 1] = clear[x] + (a == 0 ? 1 : 0);
        }
    }
}

// The tilesets' pictures as the compositor reads them; the lists are sized once, so the views'
// pointers into them stay valid.
static void makeViews(const MapDesc* map, const MapPictures* pictures, std::vector<Source>* sheets,
                      std::vector<std::vector<Source>>* tiles, std::vector<TilesetView>* views) {
    sheets->assign(map->tilesets.size(), Source{});
    tiles->assign(map->tilesets.size(), std::vector<Source>());
    views->assign(map->tilesets.size(), TilesetView{});
    for (size_t i = 0; i < map->tilesets.size(); i++) {
        const MapTileset& ts = map->tilesets[i];
        TilesetView& view = (*views)[i];
        view.tileset = &ts;
        view.sheet = NULL;
        if (pictures->tilesets[i] != NULL) {
            makeSource(pictures->tilesets[i], &(*sheets)[i]);
            view.sheet = &(*sheets)[i];
        }
        const std::vector<SDL_Surface*>& list = pictures->collection[i];
        (*tiles)[i].resize(list.size());
        view.tiles.assign(list.size(), NULL);
        int maxId = -1;
        for (const MapTile& t : ts.tiles) {
            maxId = std::max(maxId, t.id);
        }
        view.tileIndex.assign((size_t)(maxId + 1), -1);
        for (size_t k = 0; k < ts.tiles.size() && k < list.size(); k++) {
            if (list[k] != NULL && ts.tiles[k].id >= 0) {
                makeSource(list[k], &(*tiles)[i][k]);
                view.tiles[k] = &(*tiles)[i][k];
                view.tileIndex[(size_t)ts.tiles[k].id] = (int)k;
            }
        }
    }
}

static bool picturesMatch(const MapDesc* map, const MapPictures* pictures) {
    return map != NULL && pictures != NULL && pictures->tilesets.size() == map->tilesets.size() &&
           pictures->collection.size() == map->tilesets.size() &&
           pictures->imageLayers.size() == map->layers.size();
}

static bool validTarget(const MapDesc* map, const MapPictures* pictures, const SDL_Surface* dst) {
    return picturesMatch(map, pictures) && dst != NULL && dst->format->BytesPerPixel == 4 &&
           dst->format->Amask == MAP_ARGB_ALPHA && dst->format->Rmask == MAP_ARGB_RED &&
           dst->format->Gmask == MAP_ARGB_GREEN && dst->format->Bmask == MAP_ARGB_BLUE &&
           dst->pitch % 4 == 0;
}

static TileReach tileReach(const std::vector<TilesetView>* views) {
    TileReach r = {0, 0, 0, 0, 0};
    for (const TilesetView& v : *views) {
        const MapTileset* ts = v.tileset;
        r.minOffsetX = std::min(r.minOffsetX, ts->offsetX);
        r.maxOffsetX = std::max(r.maxOffsetX, ts->offsetX);
        r.minOffsetY = std::min(r.minOffsetY, ts->offsetY);
        r.maxOffsetY = std::max(r.maxOffsetY, ts->offsetY);
        if (v.sheet != NULL) {
            r.side = std::max({r.side, ts->tileWidth, ts->tileHeight});
        }
        for (const Source* t : v.tiles) {
            if (t != NULL) {
                r.side = std::max({r.side, t->w, t->h});
            }
        }
    }
    return r;
}

static int floorDiv(long long a, int b) {
    long long q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) {
        q--;
    }
    return (int)std::clamp(q, (long long)INT_MIN, (long long)INT_MAX);
}

static Paint layerPaint(const MapLayer* layer) {
    Paint p = {};
    p.tint[0] = (layer->tint >> 16) & 0xFFu;
    p.tint[1] = (layer->tint >> 8) & 0xFFu;
    p.tint[2] = layer->tint & 0xFFu;
    p.alpha = std::clamp(layer->opacity, 0.0f, 1.0f) * (float)(layer->tint >> 24) / 255.0f;
    p.tinted = layer->tint != 0xFFFFFFFFu;
    p.plain = p.alpha >= 1.0f && !p.tinted;
    return p;
}

// Tiled places a picture at a fractional position on the nearest pixel, halves going right and
// down.
static int roundPixel(float v) {
    return (int)std::floor(v + 0.5f);
}

static Uint32 paintPixel(Uint32 s, Uint32 d, const Paint* paint) {
    if (!paint->plain) {
        // Tiled multiplies the tint into the picture where it lies on white: a translucent
        // pixel's colour is first taken toward white as far as it is transparent.
        const Uint32 a = s >> 24;
        Uint32 c[3] = {(s >> 16) & 0xFFu, (s >> 8) & 0xFFu, s & 0xFFu};
        for (int k = 0; k < 3 && paint->tinted; k++) {
            c[k] = (paint->tint[k] * (c[k] * a + 255 * (255 - a)) + 32512) / 65025;
        }
        const Uint32 alpha = (Uint32)std::lround((float)a * paint->alpha);
        s = alpha << 24 | c[0] << 16 | c[1] << 8 | c[2];
    }
    const Uint32 a = s >> 24;
    if (a == 0) {
        return d;
    }
    if (a == 0xFFu) {
        return s;
    }
    return composePixel(s, d);
}

// A translucent pixel: onto an opaque one with the game's own blend (SDL 1.2's, truncating the
// scaled difference), so that a composed picture matches the same layers blitted in a frame;
// onto a clear one copied; onto a translucent one the usual "over".
static Uint32 composePixel(Uint32 s, Uint32 d) {
    const int a = (int)(s >> 24);
    const int da = (int)(d >> 24);
    if (da == 0) {
        return s;
    }
    Uint32 out = 0;
    if (da == 0xFF) {
        out = MAP_ARGB_ALPHA;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int sc = (int)((s >> shift) & 0xFFu);
            const int dc = (int)((d >> shift) & 0xFFu);
            out |= (Uint32)(dc + ((sc - dc) * a >> 8)) << shift;
        }
        return out;
    }
    // Weights over 255 * 255: the source's, and what of the destination shows through it.
    const int ws = a * 255;
    const int wd = da * (255 - a);
    const int total = ws + wd;
    out = (Uint32)((total + 127) / 255) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int sc = (int)((s >> shift) & 0xFFu);
        const int dc = (int)((d >> shift) & 0xFFu);
        out |= (Uint32)((sc * ws + dc * wd + total / 2) / total) << shift;
    }
    return out;
}

// Draws the placement's part of src onto dst, clipped to its clip rectangle: the part is first
// mirrored on its diagonal, then flipped left to right, then top to bottom, as Tiled reads a tile's
// flag bits.
static void drawPart(SDL_Surface* dst, const Source* src, const Placement* at, const Paint* paint) {
    // The part is cut to the picture, keeping each kept pixel's place in the footprint.
    int sx = at->sx;
    int sy = at->sy;
    int sw = at->sw;
    int sh = at->sh;
    const int fw = at->flipD ? sh : sw; // footprint
    const int fh = at->flipD ? sw : sh;
    if (sw <= 0 || sh <= 0 || sx >= src->w || sy >= src->h || sx + sw <= 0 || sy + sh <= 0) {
        return;
    }
    const SDL_Rect& clip = dst->clip_rect;
    const int u0 = std::max(0, clip.x - at->dx);
    const int v0 = std::max(0, clip.y - at->dy);
    const int u1 = std::min(fw, clip.x + clip.w - at->dx);
    const int v1 = std::min(fh, clip.y + clip.h - at->dy);
    if (u0 >= u1 || v0 >= v1) {
        return;
    }
    const int dstPitch = dst->pitch / 4;
    const size_t stride = (size_t)src->w + 1;
    for (int v = v0; v < v1; v++) {
        Uint32* out = (Uint32*)dst->pixels + (size_t)(at->dy + v) * (size_t)dstPitch + at->dx;
        // Footprint (u, v) reads part pixel (px, py): undo the vertical flip, the horizontal
        // flip, then the diagonal one.
        const int vv = at->flipV ? fh - 1 - v : v;
        if (!at->flipD) {
            const int py = sy + vv;
            if (py < 0 || py >= src->h) {
                continue;
            }
            const Uint32* row = src->px + (size_t)py * (size_t)src->pitch;
            // Part columns px for u in [u0, u1): ascending, or descending when flipped.
            int first = at->flipH ? sx + fw - 1 - (u1 - 1) : sx + u0;
            int last = at->flipH ? sx + fw - 1 - u0 : sx + u1 - 1;
            int ua = u0; // footprint column of the lowest kept part column when not flipped
            if (first < 0) {
                if (!at->flipH) {
                    ua += -first;
                }
                first = 0;
            }
            if (last >= src->w) {
                if (at->flipH) {
                    ua += last - (src->w - 1);
                }
                last = src->w - 1;
            }
            if (first > last) {
                continue;
            }
            const int n = last - first + 1;
            const int opaque = src->opaqueBefore[(size_t)py * stride + (size_t)last + 1] -
                               src->opaqueBefore[(size_t)py * stride + (size_t)first];
            const int clear = src->clearBefore[(size_t)py * stride + (size_t)last + 1] -
                              src->clearBefore[(size_t)py * stride + (size_t)first];
            if (clear == n) {
                continue;
            }
            if (!at->flipH) {
                Uint32* d = out + ua;
                const Uint32* s = row + first;
                if (paint->plain && opaque == n) {
                    std::memcpy(d, s, (size_t)n * sizeof(Uint32));
                    continue;
                }
                if (paint->plain && opaque + clear == n) {
                    // No translucent pixel: each one is either copied or left out.
                    for (int k = 0; k < n; k++) {
                        d[k] = (s[k] >> 24) != 0 ? s[k] : d[k];
                    }
                    continue;
                }
                for (int k = 0; k < n; k++) {
                    d[k] = paintPixel(s[k], d[k], paint);
                }
            } else {
                Uint32* d = out + ua;
                for (int k = 0; k < n; k++) {
                    d[k] = paintPixel(row[last - k], d[k], paint);
                }
            }
            continue;
        }
        // Mirrored on the diagonal: a footprint row walks down a part column.
        const int px = sx + vv;
        if (px < 0 || px >= src->w) {
            continue;
        }
        for (int u = u0; u < u1; u++) {
            const int uu = at->flipH ? fw - 1 - u : u;
            const int py = sy + uu;
            if (py < 0 || py >= src->h) {
                continue;
            }
            out[u] =
                paintPixel(src->px[(size_t)py * (size_t)src->pitch + (size_t)px], out[u], paint);
        }
    }
}

// The part of its picture a tile takes, and its size; false for a tile without a picture.
static bool tilePart(const TilesetView* view, Uint32 localId, Source** src, Placement* at) {
    const MapTileset* ts = view->tileset;
    if (view->sheet != NULL) {
        if (ts->columns <= 0 || ts->tileWidth <= 0 || ts->tileHeight <= 0 ||
            (ts->tileCount > 0 && localId >= (Uint32)ts->tileCount)) {
            return false;
        }
        const int col = (int)(localId % (Uint32)ts->columns);
        const int row = (int)(localId / (Uint32)ts->columns);
        *src = view->sheet;
        at->sx = ts->margin + col * (ts->tileWidth + ts->spacing);
        at->sy = ts->margin + row * (ts->tileHeight + ts->spacing);
        at->sw = ts->tileWidth;
        at->sh = ts->tileHeight;
        return true;
    }
    if (localId >= view->tileIndex.size() || view->tileIndex[localId] < 0) {
        return false;
    }
    Source* s = view->tiles[(size_t)view->tileIndex[localId]];
    if (s == NULL) {
        return false;
    }
    *src = s;
    at->sx = 0;
    at->sy = 0;
    at->sw = s->w;
    at->sh = s->h;
    return true;
}

// The tileset with the highest first gid at or below id; the description lists them ascending.
static const TilesetView* findView(const std::vector<TilesetView>* views, Uint32 id) {
    const auto found = std::find_if(views->rbegin(), views->rend(), [id](const TilesetView& v) {
        return v.tileset->firstGid > 0 && id >= (Uint32)v.tileset->firstGid;
    });
    return found == views->rend() ? NULL : &*found;
}

// Where item (a cell, row by row; or an object's index) of the layer shows tile gid, flag bits
// included: the part of its picture, the flips and the footprint's corner in map pixels. A tile
// larger than its cell stands on the cell's bottom-left corner. A tile object's rectangle is
// found from its alignment point; the picture then stands on the rectangle's bottom-left corner,
// its sides swapped when mirrored on the diagonal. An object's position already carries its
// layer's offsets.
static bool placeItem(const MapDesc* map, const MapLayer* layer, int item, Uint32 gid,
                      const TilesetView* view, Source** src, Placement* at) {
    const Uint32 id = gid & MAP_GID_MASK;
    if (!tilePart(view, id - (Uint32)view->tileset->firstGid, src, at)) {
        return false;
    }
    at->flipH = (gid & MAP_FLIP_HORIZONTAL) != 0;
    at->flipV = (gid & MAP_FLIP_VERTICAL) != 0;
    at->flipD = (gid & MAP_FLIP_DIAGONAL) != 0;
    if (layer->kind == MAP_LAYER_TILES) {
        const int cx = item % layer->width;
        const int cy = item / layer->width;
        const int fh = at->flipD ? at->sw : at->sh;
        at->dx = cx * map->tileWidth + view->tileset->offsetX + roundPixel(layer->offsetX);
        at->dy =
            (cy + 1) * map->tileHeight - fh + view->tileset->offsetY + roundPixel(layer->offsetY);
        return true;
    }
    const MapObject* o = &layer->objects[(size_t)item];
    const float w = (float)at->sw;
    const float h = (float)at->sh;
    float left = o->x;
    float top = o->y - h;
    switch (view->tileset->alignment) {
        case MAP_ALIGN_TOP_LEFT:
            top = o->y;
            break;
        case MAP_ALIGN_TOP:
            left = o->x - w / 2;
            top = o->y;
            break;
        case MAP_ALIGN_TOP_RIGHT:
            left = o->x - w;
            top = o->y;
            break;
        case MAP_ALIGN_LEFT:
            top = o->y - h / 2;
            break;
        case MAP_ALIGN_CENTER:
            left = o->x - w / 2;
            top = o->y - h / 2;
            break;
        case MAP_ALIGN_RIGHT:
            left = o->x - w;
            top = o->y - h / 2;
            break;
        case MAP_ALIGN_BOTTOM:
            left = o->x - w / 2;
            break;
        case MAP_ALIGN_BOTTOM_RIGHT:
            left = o->x - w;
            break;
        case MAP_ALIGN_UNSPECIFIED:
        case MAP_ALIGN_BOTTOM_LEFT:
            break;
    }
    const float fh = at->flipD ? w : h;
    at->dx = roundPixel(left + (float)view->tileset->offsetX);
    at->dy = roundPixel(top + h - fh + (float)view->tileset->offsetY);
    return true;
}

// Cells row by row in the map's render order (right-down: rows from the top, cells from the
// left); a tile larger than its cell stands on the cell's bottom-left corner and covers the cells
// drawn before it. Only the cells whose tiles can reach dst's clip rectangle are visited, in the
// same order.
static void drawTileLayer(SDL_Surface* dst, const MapDesc* map, const MapLayer* layer,
                          std::vector<TilesetView>* views, const TileReach* reach,
                          const Paint* paint, int originX, int originY) {
    const TilesetView* last = NULL;
    const bool up =
        map->renderOrder == MAP_RENDER_RIGHT_UP || map->renderOrder == MAP_RENDER_LEFT_UP;
    const bool left =
        map->renderOrder == MAP_RENDER_LEFT_DOWN || map->renderOrder == MAP_RENDER_LEFT_UP;
    int colLo = 0;
    int colHi = layer->width;
    int rowLo = 0;
    int rowHi = layer->height;
    if (map->tileWidth > 0 && map->tileHeight > 0) {
        // A cell's tile spans [cx * tw + offset, + side) across and ends at (cy + 1) * th + offset
        // down, side pixels tall at most; one cell more on each side costs nothing.
        const SDL_Rect& clip = dst->clip_rect;
        const long long lx = (long long)roundPixel(layer->offsetX) - originX;
        const long long ly = (long long)roundPixel(layer->offsetY) - originY;
        colLo = floorDiv(clip.x - lx - reach->maxOffsetX - reach->side, map->tileWidth);
        colHi = floorDiv(clip.x + clip.w - lx - reach->minOffsetX, map->tileWidth) + 2;
        rowLo = floorDiv(clip.y - ly - reach->maxOffsetY, map->tileHeight) - 2;
        rowHi =
            floorDiv(clip.y + clip.h - ly - reach->minOffsetY + reach->side, map->tileHeight) + 2;
        colLo = std::clamp(colLo, 0, std::max(layer->width, 0));
        colHi = std::clamp(colHi, colLo, std::max(layer->width, 0));
        rowLo = std::clamp(rowLo, 0, std::max(layer->height, 0));
        rowHi = std::clamp(rowHi, rowLo, std::max(layer->height, 0));
    }
    for (int row = rowLo; row < rowHi; row++) {
        const int cy = up ? rowHi - 1 - (row - rowLo) : row;
        for (int col = colLo; col < colHi; col++) {
            const int cx = left ? colHi - 1 - (col - colLo) : col;
            const size_t cell = (size_t)cy * (size_t)layer->width + (size_t)cx;
            if (cell >= layer->gids.size()) {
                continue;
            }
            const Uint32 gid = layer->gids[cell];
            const Uint32 id = gid & MAP_GID_MASK;
            if (id == 0) {
                continue;
            }
            // Neighbouring cells mostly share a tileset.
            if (last == NULL || id < (Uint32)last->tileset->firstGid ||
                (last->tileset->tileCount > 0 &&
                 id >= (Uint32)(last->tileset->firstGid + last->tileset->tileCount))) {
                last = findView(views, id);
            }
            if (last == NULL) {
                continue;
            }
            Placement at = {};
            Source* src = NULL;
            if (!placeItem(map, layer, (int)cell, gid, last, &src, &at)) {
                continue;
            }
            at.dx -= originX;
            at.dy -= originY;
            countRuns(src);
            drawPart(dst, src, &at, paint);
        }
    }
}

// Tile objects, in the layer's draw order: sorted by y (ties keep the file order) or as written.
static void drawObjectLayer(SDL_Surface* dst, const MapDesc* map, const MapLayer* layer,
                            std::vector<TilesetView>* views, const Paint* paint, int originX,
                            int originY) {
    for (const int item : objectOrder(layer)) {
        const Uint32 gid = layer->objects[(size_t)item].gid;
        const TilesetView* view = findView(views, gid & MAP_GID_MASK);
        if (view == NULL) {
            continue;
        }
        Placement at = {};
        Source* src = NULL;
        if (!placeItem(map, layer, item, gid, view, &src, &at)) {
            continue;
        }
        at.dx -= originX;
        at.dy -= originY;
        countRuns(src);
        drawPart(dst, src, &at, paint);
    }
}

// The visible tile objects' indices in the layer's draw order.
static std::vector<int> objectOrder(const MapLayer* layer) {
    std::vector<int> order;
    for (size_t i = 0; i < layer->objects.size(); i++) {
        if (layer->objects[i].gid != 0 && layer->objects[i].visible) {
            order.push_back((int)i);
        }
    }
    if (layer->drawOrder == MAP_DRAW_TOPDOWN) {
        std::stable_sort(order.begin(), order.end(), [layer](int a, int b) {
            return layer->objects[(size_t)a].y < layer->objects[(size_t)b].y;
        });
    }
    return order;
}

// An image layer at its offset; a repeated axis is covered from edge to edge, in step with the
// offset.
static void drawImageLayer(SDL_Surface* dst, const MapLayer* layer, const Source* src,
                           const Paint* paint, int originX, int originY) {
    if (src->w <= 0 || src->h <= 0) {
        return;
    }
    const int offX = roundPixel(layer->offsetX) - originX;
    const int offY = roundPixel(layer->offsetY) - originY;
    int x0 = offX;
    int y0 = offY;
    int x1 = offX + 1;
    int y1 = offY + 1;
    // A repeated axis starts at the last step of the offset at or before the edge.
    if (layer->repeatX) {
        const int phase = (offX % src->w + src->w) % src->w;
        x0 = phase > 0 ? phase - src->w : 0;
        x1 = dst->w;
    }
    if (layer->repeatY) {
        const int phase = (offY % src->h + src->h) % src->h;
        y0 = phase > 0 ? phase - src->h : 0;
        y1 = dst->h;
    }
    // Steps wholly before the clip rectangle are skipped, and none is drawn after it.
    const SDL_Rect& clip = dst->clip_rect;
    if (layer->repeatX) {
        x0 += std::max(0, (clip.x - x0) / src->w) * src->w;
        x1 = std::min(x1, clip.x + clip.w);
    }
    if (layer->repeatY) {
        y0 += std::max(0, (clip.y - y0) / src->h) * src->h;
        y1 = std::min(y1, clip.y + clip.h);
    }
    Placement at = {};
    at.sw = src->w;
    at.sh = src->h;
    for (int y = y0; y < y1; y += src->h) {
        for (int x = x0; x < x1; x += src->w) {
            at.dx = x;
            at.dy = y;
            drawPart(dst, src, &at, paint);
        }
    }
}
