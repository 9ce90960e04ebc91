// Picture generator: rewrites the game's eight PNG files under res/ and res-temp/, the
// example adventure's pictures under res/adventure/ (and the template game's copies of its
// tilesets, res/template/) from the pixel maps and drawing code in tools/, the desktop icon
// dist/quendravil.png and the README's picture of the player point (docs/player-point.png). Run
// from the repository root (or give the root as the first
// argument); the font sheets read the console fonts of Debian's console-setup-linux.
#include "mkassets.h"

#include <cstdio>
#include <filesystem>

#include <stb/stb_image_write.h>

constexpr const char* DEFAULT_FONT_DIR = "/usr/share/consolefonts";

int main(int argc, char** argv) {
    std::string root = argc > 1 ? argv[1] : ".";
    std::string fontDir = argc > 2 ? argv[2] : DEFAULT_FONT_DIR;
    // Fixed settings, so that the same source always gives the same bytes.
    stbi_write_png_compression_level = 8;
    stbi_write_force_png_filter = -1;

    int err = 0;
    err |= MakePlayerSheets(root);
    err |= MakeRoomPictures(root);
    err |= MakeFontSheets(root, fontDir);
    err |= MakeTextbox(root);
    err |= MakeAdventurePictures(root);
    err |= MakeIcon(root);
    err |= MakePlayerGuide(root);
    return err == 0 ? 0 : 1;
}

Canvas MakeCanvas(int w, int h, Rgba fill) {
    Canvas c = {w, h, std::vector<Rgba>((size_t)w * (size_t)h, fill)};
    return c;
}

void Plot(Canvas* c, int x, int y, Rgba colour) {
    if (x < 0 || y < 0 || x >= c->w || y >= c->h) {
        return;
    }
    c->px[(size_t)y * (size_t)c->w + (size_t)x] = colour;
}

Rgba PixelAt(const Canvas& c, int x, int y) {
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) {
        return CLEAR;
    }
    return c.px[(size_t)y * (size_t)c.w + (size_t)x];
}

void FillRect(Canvas* c, int x, int y, int w, int h, Rgba colour) {
    for (int j = y; j < y + h; j++) {
        for (int i = x; i < x + w; i++) {
            Plot(c, i, j, colour);
        }
    }
}

void FrameRect(Canvas* c, int x, int y, int w, int h, Rgba colour) {
    FillRect(c, x, y, w, 1, colour);
    FillRect(c, x, y + h - 1, w, 1, colour);
    FillRect(c, x, y, 1, h, colour);
    FillRect(c, x + w - 1, y, 1, h, colour);
}

void DrawMap(Canvas* c, int x, int y, PixelMap map, const std::vector<MapKey>& keys,
             bool mirrored) {
    for (int j = 0; j < map.rowCount; j++) {
        const std::string row = map.rows[j];
        const int w = (int)row.size();
        for (int i = 0; i < w; i++) {
            const char letter = row[(size_t)(mirrored ? w - 1 - i : i)];
            if (letter == '.') {
                continue;
            }
            bool known = false;
            for (const MapKey& k : keys) {
                if (k.key == letter) {
                    // A key may stand for nothing in one world (a cape the other world lacks).
                    if (k.colour.a != 0) {
                        Plot(c, x + i, y + j, k.colour);
                    }
                    known = true;
                    break;
                }
            }
            if (!known) {
                std::fprintf(stderr, "mkassets: pixel map letter '%c' has no colour\n", letter);
            }
        }
    }
}

void OutlineArea(Canvas* c, int x, int y, int w, int h, Rgba colour) {
    const Canvas before = *c;
    auto solid = [&](int i, int j) {
        return i >= x && j >= y && i < x + w && j < y + h && PixelAt(before, i, j).a != 0;
    };
    for (int j = y; j < y + h; j++) {
        for (int i = x; i < x + w; i++) {
            if (solid(i, j)) {
                continue;
            }
            if (solid(i - 1, j) || solid(i + 1, j) || solid(i, j - 1) || solid(i, j + 1)) {
                Plot(c, i, j, colour);
            }
        }
    }
}

int SavePng(const Canvas& c, const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (stbi_write_png(path.c_str(), c.w, c.h, 4, c.px.data(), c.w * 4) == 0) {
        std::fprintf(stderr, "mkassets: could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("mkassets: wrote %s (%d x %d)\n", path.c_str(), c.w, c.h);
    return 0;
}

void StampMap(Canvas* c, int x, int y, PixelMap map, const std::vector<MapKey>& keys,
              Rgba outline) {
    const int w = map.rowCount > 0 ? (int)std::string(map.rows[0]).size() : 0;
    Canvas scratch = MakeCanvas(w + 2, map.rowCount + 2, CLEAR);
    DrawMap(&scratch, 1, 1, map, keys, false);
    if (outline.a != 0) {
        OutlineArea(&scratch, 0, 0, scratch.w, scratch.h, outline);
    }
    Composite(c, scratch, x - 1, y - 1);
}

void Composite(Canvas* dst, const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h; j++) {
        for (int i = 0; i < src.w; i++) {
            const Rgba s = PixelAt(src, i, j);
            if (s.a == 255) {
                Plot(dst, x + i, y + j, s);
            } else if (s.a != 0) {
                const Rgba d = PixelAt(*dst, x + i, y + j);
                auto mix = [&](std::uint8_t a, std::uint8_t b) {
                    return (std::uint8_t)((a * s.a + b * (255 - s.a) + 127) / 255);
                };
                const Rgba out = {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b),
                                  (std::uint8_t)(s.a + (d.a * (255 - s.a) + 127) / 255)};
                Plot(dst, x + i, y + j, out);
            }
        }
    }
}
