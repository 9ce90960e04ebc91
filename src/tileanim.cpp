// Tile animations: the tilesets' animations checked before a room plays them, and the frame an
// animation shows at a frame drawn, worked out from the frame count alone, so that every
// platform shows the same frame at the same frame drawn whatever the clock says.
#include "tileanim.h"

#include <string>

int CheckMapAnimations(const MapDesc* map, MapReport* report) {
    int failed = 0;
    for (const MapTileset& ts : map->tilesets) {
        for (const MapTile& tile : ts.tiles) {
            for (size_t k = 0; k < tile.animation.size(); k++) {
                const MapFrame& f = tile.animation[k];
                const std::string which = "tile " + std::to_string(tile.id) + ": animation frame " +
                                          std::to_string(k + 1);
                if (f.durationMs <= 0) {
                    MapError(report, ts.file, MapTilesetPlace(ts.name),
                             which + " lasts 0 ms; give every frame a duration");
                    failed = 1;
                } else if (f.tileId < 0 || (ts.tileCount > 0 && f.tileId >= ts.tileCount)) {
                    MapError(report, ts.file, MapTilesetPlace(ts.name),
                             which + " shows tile " + std::to_string(f.tileId) +
                                 ", which the tileset does not have");
                    failed = 1;
                }
            }
        }
    }
    return failed;
}

int MapAnimationFrameAt(const MapAnimation* animation, const MapAnimationFrame* frames, Uint32 n) {
    if (animation->framesLen <= 1 || animation->totalMs <= 0) {
        return 0;
    }
    Uint64 t = (Uint64)n * (Uint64)MAP_ANIMATION_TICK_MS % (Uint64)animation->totalMs;
    for (int k = 0; k < animation->framesLen; k++) {
        const Uint64 d = (Uint64)frames[animation->firstFrame + k].durationMs;
        if (t < d) {
            return k;
        }
        t -= d;
    }
    return animation->framesLen - 1;
}
