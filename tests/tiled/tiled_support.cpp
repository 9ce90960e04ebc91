// Helpers of the checks against Tiled itself: Tiled's programs run as children with the
// offscreen Qt platform and a private runtime folder, the list of map files, pixel reads, and
// what a comparison with tmxrasterizer needs (its margins, the layers it cannot be held to, where
// translucency reaches the canvas).
#include "tiled_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "maprasterise.h"
#include "mapsurface.h"

ScratchFolder::ScratchFolder() {
    char pattern[] = "/tmp/quendravil-tiled-XXXXXX";
    if (mkdtemp(pattern) == NULL) {
        abort();
    }
    path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

ToolRun RunTiledTool(const std::vector<std::string>& argv, const std::filesystem::path& scratch,
                     const std::vector<std::pair<std::string, std::string>>& env) {
    ToolRun run;
    const std::filesystem::path runtime = scratch / "xdg-runtime";
    const std::filesystem::path log = scratch / "tool-output.txt";
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(NULL);
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        return run;
    }
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        for (const std::pair<std::string, std::string>& v : env) {
            setenv(v.first.c_str(), v.second.c_str(), 1);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

std::filesystem::path TestMapFolder(void) {
    return std::filesystem::path(QUENDRAVIL_TESTDATA_DIR) / "maps";
}

// A JSON file is a map when its top level says "type": "map"; tilesets and templates say
// otherwise. A plain text search is enough for the files Tiled writes.
static bool jsonIsMap(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    size_t at = s.find("\"type\"");
    while (at != std::string::npos) {
        size_t v = s.find_first_not_of(" \t\r\n:", at + 6);
        if (v != std::string::npos && s.compare(v, 5, "\"map\"") == 0) {
            return true;
        }
        at = s.find("\"type\"", at + 6);
    }
    return false;
}

std::vector<std::filesystem::path> ListMapFiles(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::filesystem::path> maps;
    for (const std::filesystem::path& folder : folders) {
        if (!std::filesystem::is_directory(folder)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file()) {
                continue;
            }
            if (ext == ".tmx" || ext == ".tmj" || (ext == ".json" && jsonIsMap(entry.path()))) {
                maps.push_back(entry.path());
            }
        }
    }
    std::sort(maps.begin(), maps.end());
    return maps;
}

void ReadRgba(SDL_Surface* s, int x, int y, Uint8 rgba[4]) {
    const int bpp = s->format->BytesPerPixel;
    const Uint8* p = (const Uint8*)s->pixels + y * s->pitch + x * bpp;
    Uint32 value = 0;
    if (bpp == 4) {
        std::memcpy(&value, p, 4);
    } else {
        value = (Uint32)p[0] | ((Uint32)p[1] << 8) | ((Uint32)p[2] << 16);
    }
    SDL_GetRGBA(value, s->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
}

bool HoldsOtherThanTileObjects(const MapLayer& layer) {
    if (layer.kind != MAP_LAYER_OBJECTS) {
        return false;
    }
    for (const MapObject& o : layer.objects) {
        if (o.gid == 0) {
            return true;
        }
    }
    return false;
}

// tmxrasterizer widens its canvas by every layer's total offset, hidden layers included, and
// draws the map's top-left (an infinite map's: its tiles' bounding box) that far in.
Margins RasterMargins(const MapDesc& map) {
    Margins m;
    for (const MapLayer& l : map.layers) {
        m.left = std::max(m.left, (int)std::ceil(-l.offsetX));
        m.top = std::max(m.top, (int)std::ceil(-l.offsetY));
        m.right = std::max(m.right, (int)std::ceil(l.offsetX));
        m.bottom = std::max(m.bottom, (int)std::ceil(l.offsetY));
    }
    return m;
}

// The pictures with each pixel made opaque white where it would mark the canvas: with
// everyAlpha, wherever its alpha is not 0; otherwise only where it is neither 0 nor 255.
static SDL_Surface* Marker(SDL_Surface* src, bool everyAlpha) {
    if (src == NULL) {
        return NULL;
    }
    SDL_Surface* out = CreateMapSurface(src->w, src->h, 0);
    for (int y = 0; y < src->h; y++) {
        for (int x = 0; x < src->w; x++) {
            Uint8 c[4] = {};
            ReadRgba(src, x, y, c);
            const bool marks = everyAlpha ? c[3] != 0 : (c[3] != 0 && c[3] != 255);
            const Uint32 v = marks ? SDL_MapRGBA(out->format, 255, 255, 255, 255) : 0;
            std::memcpy((Uint8*)out->pixels + y * out->pitch + x * 4, &v, 4);
        }
    }
    return out;
}

static MapPictures MarkerPictures(const MapPictures& pics, bool everyAlpha) {
    MapPictures m;
    for (SDL_Surface* s : pics.tilesets) {
        m.tilesets.push_back(Marker(s, everyAlpha));
    }
    for (const std::vector<SDL_Surface*>& set : pics.collection) {
        m.collection.emplace_back();
        for (SDL_Surface* s : set) {
            m.collection.back().push_back(Marker(s, everyAlpha));
        }
    }
    for (SDL_Surface* s : pics.imageLayers) {
        m.imageLayers.push_back(Marker(s, everyAlpha));
    }
    return m;
}

// Where translucency reaches the canvas: a source pixel of partial alpha, or any pixel of a
// layer with opacity below 1 or a tint. Found with the engine's own placement, one layer at a
// time, over marker pictures.
std::vector<bool> TranslucentMask(const MapDesc& map, const MapPictures& pics, int w, int h) {
    std::vector<bool> mask((size_t)w * (size_t)h, false);
    MapPictures partial = MarkerPictures(pics, false);
    MapPictures every = MarkerPictures(pics, true);
    for (size_t i = 0; i < map.layers.size(); i++) {
        if (!map.layers[i].visible) {
            continue;
        }
        MapDesc one = map;
        for (MapLayer& l : one.layers) {
            l.visible = false;
        }
        MapLayer& layer = one.layers[i];
        const bool translucent = layer.opacity < 1.0f || layer.tint != 0xFFFFFFFFu;
        layer.visible = true;
        layer.opacity = 1.0f;
        layer.tint = 0xFFFFFFFFu;
        Surface canvas(CreateMapSurface(w, h, 0));
        DrawMapLayers(&one, translucent ? &every : &partial, MAP_LAYERS_ALL, canvas.get());
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                Uint8 c[4] = {};
                ReadRgba(canvas.get(), x, y, c);
                if (c[3] != 0) {
                    mask[(size_t)y * (size_t)w + (size_t)x] = true;
                }
            }
        }
    }
    FreeMapPictures(&partial);
    FreeMapPictures(&every);
    return mask;
}
