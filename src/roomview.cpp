// The pictures of a map room, drawn through the camera every frame: each static picture blitted
// at the camera's and its parallax's offset, its part in view composed first if it never showed,
// its wholly transparent squares left out; the animated tiles drawn one by one from the atlas
// right after the picture of their layer, all clipped to the room's place on the screen.
#include "roomview.h"

#include <algorithm>

#include "bitflag.h"
#include "utils.h"

static int drawPictures(RoomPictures* r, int above, Camera camera, const int* shown,
                        SDL_Surface* screen);
static int drawPicture(const RoomPictures* r, const MapPicture* p, int x, int y,
                       SDL_Surface* screen);
static bool blockShows(const RoomPictures* r, const MapPicture* p, int col, int row);
static int drawLiveTiles(const RoomPictures* r, const MapPicture* p, int dx, int dy,
                         const int* shown, SDL_Surface* screen);
static void keepFirst(int* err, int result);

int OpenRoomView(Vec2 roomSize, Camera camera, SDL_Surface* screen) {
    int err = 0;
    const int roomW = (int)roomSize.x;
    const int roomH = (int)roomSize.y;
    if (roomW <= 0 || roomH <= 0) {
        return 0;
    }
    // The room's place on the screen; a centred room leaves black around it.
    SDL_Rect inRoom = {(Sint16)-camera.x, (Sint16)-camera.y, (Uint16)roomW, (Uint16)roomH};
    if (camera.x < 0 || camera.y < 0 || roomW < screen->w || roomH < screen->h) {
        err = FillSurfaceRect(screen, NULL, MapSurfaceRGB(screen, 0, 0, 0));
    }
    SDL_SetClipRect(screen, &inRoom);
    return err;
}

int DrawRoomPictures(RoomPictures* rp, int above, Camera camera, Uint32 framesDrawn,
                     SDL_Surface* screen) {
    // Each animation's frame, worked out once for all its tiles.
    int shown[MAP_MAX_ANIMATIONS] = {};
    for (int a = 0; a < rp->animationsLen; a++) {
        shown[a] = MapAnimationFrameAt(&rp->animations[a], rp->frames, framesDrawn);
    }
    return drawPictures(rp, above, camera, shown, screen);
}

void CloseRoomView(SDL_Surface* screen) {
    SDL_SetClipRect(screen, NULL);
}

static int drawPictures(RoomPictures* r, int above, Camera camera, const int* shown,
                        SDL_Surface* screen) {
    int err = 0;
    const int centreX = camera.x + CAMERA_VIEW_WIDTH / 2;
    const int centreY = camera.y + CAMERA_VIEW_HEIGHT / 2;
    for (int i = 0; i < r->picturesLen; i++) {
        const MapPicture* p = &r->pictures[i];
        if (p->above != above) {
            continue;
        }
        const int dx = ParallaxShift(p->parallaxX, centreX, r->parallaxOriginX) - camera.x;
        const int dy = ParallaxShift(p->parallaxY, centreY, r->parallaxOriginY) - camera.y;
        if (p->surface != NULL) {
            // The screen's clip rectangle, in the picture's pixels.
            const SDL_Rect& clip = screen->clip_rect;
            keepFirst(&err, ComposeMapPicture(r, i, clip.x - (p->x + dx), clip.y - (p->y + dy),
                                              clip.w, clip.h));
            keepFirst(&err, drawPicture(r, p, p->x + dx, p->y + dy, screen));
        }
        keepFirst(&err, drawLiveTiles(r, p, dx, dy, shown, screen));
    }
    return err;
}

// The picture with its top-left corner at (x, y) on the screen. A wholly transparent pixel leaves
// the screen as it is, so only the squares that show are blitted, a run of them along a row of
// squares at a time, each to where the whole picture puts it; squares off the clip rectangle are
// not visited.
static int drawPicture(const RoomPictures* r, const MapPicture* p, int x, int y,
                       SDL_Surface* screen) {
    if (p->blockCols == 0) {
        return BlitSurfaceCoords(p->surface, NULL, screen, Vec2{(float)x, (float)y});
    }
    const SDL_Rect& clip = screen->clip_rect;
    const int size = MAP_BLOCK_SIZE;
    // Squares from the one holding the clip's first pixel to the one holding its last.
    const int left = clip.x > x ? (clip.x - x) / size : 0;
    const int top = clip.y > y ? (clip.y - y) / size : 0;
    const int right = std::min(p->blockCols, (clip.x + clip.w - x + size - 1) / size);
    const int bottom = std::min(p->blockRows, (clip.y + clip.h - y + size - 1) / size);
    int err = 0;
    for (int row = top; row < bottom; row++) {
        int col = left;
        while (col < right) {
            if (!blockShows(r, p, col, row)) {
                col++;
                continue;
            }
            const int first = col;
            while (col < right && blockShows(r, p, col, row)) {
                col++;
            }
            SDL_Rect part = {(Sint16)(first * size), (Sint16)(row * size),
                             (Uint16)((col - first) * size), (Uint16)size};
            keepFirst(&err,
                      BlitSurfaceCoords(p->surface, &part, screen,
                                        Vec2{(float)(x + first * size), (float)(y + row * size)}));
        }
    }
    return err;
}

static bool blockShows(const RoomPictures* r, const MapPicture* p, int col, int row) {
    const int bit = p->firstBlock + row * p->blockCols + col;
    return CheckFlag(r->blocks[bit / 32], 1u << (bit % 32)) == SDL_TRUE;
}

// The picture's live tiles, each showing its animation's frame, moved as the picture is.
static int drawLiveTiles(const RoomPictures* r, const MapPicture* p, int dx, int dy,
                         const int* shown, SDL_Surface* screen) {
    int err = 0;
    for (int i = p->firstLive; i < p->firstLive + p->liveLen; i++) {
        const MapLiveTile* t = &r->live[i];
        const MapAnimation* a = &r->animations[t->animation];
        const MapAnimationFrame* f = &r->frames[a->firstFrame + shown[t->animation]];
        const int x = t->x + f->dx + dx;
        const int y = t->y + f->dy + dy;
        if (f->w <= 0 || f->h <= 0 || x >= screen->w || y >= screen->h || x + f->w <= 0 ||
            y + f->h <= 0) {
            continue;
        }
        SDL_Rect part = {(Sint16)f->sx, (Sint16)f->sy, (Uint16)f->w, (Uint16)f->h};
        keepFirst(&err, BlitSurfaceCoords(r->atlas, &part, screen, Vec2{(float)x, (float)y}));
    }
    return err;
}

static void keepFirst(int* err, int result) {
    if (*err == 0) {
        *err = result;
    }
}
