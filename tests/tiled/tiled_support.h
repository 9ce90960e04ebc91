// Helpers of the checks against Tiled itself: running `tiled` and `tmxrasterizer` headless into
// a scratch folder, the test maps, and surfaces read pixel by pixel.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mapdesc.h"
#include "mappictures.h"

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A folder of its own under /tmp, removed with everything in it when the value goes.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::filesystem::path path;
};

// What a finished program left behind.
struct ToolRun {
    int status = -1;    // exit status; 127 when the program could not be started
    std::string output; // its standard output and error together
};

// Runs one of Tiled's programs (argv[0] looked up in PATH) without a display, with its runtime
// folder inside scratch and the extra environment variables given (name, value); waits for it.
ToolRun RunTiledTool(const std::vector<std::string>& argv, const std::filesystem::path& scratch,
                     const std::vector<std::pair<std::string, std::string>>& env = {});
// The folder of the test maps, tests/data/maps.
std::filesystem::path TestMapFolder(void);
// Every map file under the given folders: .tmx, .tmj, and .json whose top level is a map.
std::vector<std::filesystem::path> ListMapFiles(const std::vector<std::filesystem::path>& folders);
// Straight-alpha components of a pixel of any 24- or 32-bit surface (alpha 255 without one).
void ReadRgba(SDL_Surface* s, int x, int y, Uint8 rgba[4]);

// An object layer that holds anything but tile objects: tmxrasterizer draws its shapes, the
// engine does not, so the comparisons hide it from both.
bool HoldsOtherThanTileObjects(const MapLayer& layer);

struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
// The margins tmxrasterizer adds around the map for its layers' offsets.
Margins RasterMargins(const MapDesc& map);
// Where translucency reaches a w x h canvas of the map's drawing (a pixel of partial alpha, or
// any pixel of a layer with opacity below 1 or a tint), row by row.
std::vector<bool> TranslucentMask(const MapDesc& map, const MapPictures& pics, int w, int h);
