// The PNGs a map names, decoded with the game's own decoder into 32-bit ARGB surfaces that need
// no video mode, so that a map is checked (--check) and its pictures composed before any window
// exists. A tileset's or image layer's transparent colour is cleared as Tiled clears it. A
// picture whose size differs from what the file declares is warned about.
#include "mappictures.h"

#include <string>

#include "SDL_stbimage.h"
#include "mapsurface.h"

static SDL_Surface* decodePicture(const std::string& path, std::string* why);
static void clearTrans(SDL_Surface* s, bool hasTrans, Uint32 trans);
static void checkSize(const SDL_Surface* s, int w, int h, const std::string& path,
                      const std::string& file, const std::string& place, MapReport* report);

int LoadMapPictures(const MapDesc* map, MapPictures* pictures, MapReport* report) {
    FreeMapPictures(pictures);
    int failed = 0;
    pictures->tilesets.assign(map->tilesets.size(), NULL);
    pictures->collection.assign(map->tilesets.size(), std::vector<SDL_Surface*>());
    pictures->imageLayers.assign(map->layers.size(), NULL);
    std::string why;
    for (size_t i = 0; i < map->tilesets.size(); i++) {
        const MapTileset& ts = map->tilesets[i];
        const std::string place = MapTilesetPlace(ts.name);
        if (!ts.image.empty()) {
            pictures->tilesets[i] = decodePicture(ts.image, &why);
            if (pictures->tilesets[i] == NULL) {
                MapError(report, ts.file, place, why);
                failed = 1;
            } else {
                checkSize(pictures->tilesets[i], ts.imageWidth, ts.imageHeight, ts.image, ts.file,
                          place, report);
                clearTrans(pictures->tilesets[i], ts.hasTrans, ts.trans);
            }
            continue;
        }
        pictures->collection[i].assign(ts.tiles.size(), NULL);
        for (size_t k = 0; k < ts.tiles.size(); k++) {
            const MapTile& tile = ts.tiles[k];
            if (tile.image.empty()) {
                continue;
            }
            pictures->collection[i][k] = decodePicture(tile.image, &why);
            if (pictures->collection[i][k] == NULL) {
                MapError(report, ts.file, place, "tile " + std::to_string(tile.id) + ": " + why);
                failed = 1;
            } else {
                checkSize(pictures->collection[i][k], tile.imageWidth, tile.imageHeight, tile.image,
                          ts.file, place, report);
            }
        }
    }
    for (size_t i = 0; i < map->layers.size(); i++) {
        const MapLayer& layer = map->layers[i];
        if (layer.kind != MAP_LAYER_IMAGE || layer.image.empty()) {
            continue;
        }
        pictures->imageLayers[i] = decodePicture(layer.image, &why);
        if (pictures->imageLayers[i] == NULL) {
            MapError(report, map->file, MapLayerPlace(layer.name), why);
            failed = 1;
        } else {
            checkSize(pictures->imageLayers[i], layer.imageWidth, layer.imageHeight, layer.image,
                      map->file, MapLayerPlace(layer.name), report);
            clearTrans(pictures->imageLayers[i], layer.hasTrans, layer.trans);
        }
    }
    if (failed != 0) {
        FreeMapPictures(pictures);
        return 1;
    }
    return 0;
}

void FreeMapPictures(MapPictures* pictures) {
    for (SDL_Surface* s : pictures->tilesets) {
        SDL_FreeSurface(s);
    }
    for (const std::vector<SDL_Surface*>& list : pictures->collection) {
        for (SDL_Surface* s : list) {
            SDL_FreeSurface(s);
        }
    }
    for (SDL_Surface* s : pictures->imageLayers) {
        SDL_FreeSurface(s);
    }
    pictures->tilesets.clear();
    pictures->collection.clear();
    pictures->imageLayers.clear();
}

// stb_image gives bytes red, green, blue (and alpha) in file order; the game's pictures hold
// each pixel as one ARGB word.
SDL_Surface* DecodeMapPicture(const char* path) {
    SDL_Surface* raw = STBIMG_Load(path);
    if (raw == NULL) {
        return NULL;
    }
    SDL_Surface* s = CreateMapSurface(raw->w, raw->h, 0);
    if (s == NULL) {
        SDL_FreeSurface(raw);
        return NULL;
    }
    const int bytes = raw->format->BytesPerPixel;
    for (int y = 0; y < raw->h; y++) {
        const Uint8* in = (const Uint8*)raw->pixels + (size_t)y * (size_t)raw->pitch;
        Uint32* out = (Uint32*)((Uint8*)s->pixels + (size_t)y * (size_t)s->pitch);
        for (int x = 0; x < raw->w; x++, in += bytes) {
            const Uint32 a = bytes == 4 ? in[3] : 0xFFu;
            out[x] = a << 24 | (Uint32)in[0] << 16 | (Uint32)in[1] << 8 | in[2];
        }
    }
    SDL_FreeSurface(raw);
    return s;
}

static SDL_Surface* decodePicture(const std::string& path, std::string* why) {
    SDL_ClearError();
    SDL_Surface* s = DecodeMapPicture(path.c_str());
    if (s == NULL) {
        // The decoder's texts end in "!\n"; the report's lines end where they end.
        std::string reason = SDL_GetError();
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) {
            reason.pop_back();
        }
        *why = "cannot read picture \"" + path + "\": " + reason;
    }
    return s;
}

// Tiled masks out the pixels of exactly the transparent colour that are wholly opaque; a
// translucent pixel of that colour keeps its alpha, as does every other pixel.
static void clearTrans(SDL_Surface* s, bool hasTrans, Uint32 trans) {
    if (!hasTrans) {
        return;
    }
    const Uint32 key = 0xFF000000u | trans;
    for (int y = 0; y < s->h; y++) {
        Uint32* row = (Uint32*)((Uint8*)s->pixels + (size_t)y * (size_t)s->pitch);
        for (int x = 0; x < s->w; x++) {
            row[x] = row[x] == key ? 0u : row[x];
        }
    }
}

// Tiled lays tiles out by the picture it finds, whatever the file declares; a difference
// usually means the picture was edited after the tileset was made.
static void checkSize(const SDL_Surface* s, int w, int h, const std::string& path,
                      const std::string& file, const std::string& place, MapReport* report) {
    if ((w > 0 && w != s->w) || (h > 0 && h != s->h)) {
        MapWarning(report, file, place,
                   "picture \"" + path + "\" is " + std::to_string(s->w) + " x " +
                       std::to_string(s->h) + " pixels, the file says " + std::to_string(w) +
                       " x " + std::to_string(h));
    }
}
