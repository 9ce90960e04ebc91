// Frames of any size in the look of the dialogue box: the name tag and the choice box are cut
// from the box's own picture, nine-slice style, so that they follow it in both world modes and
// whatever the picture holds.
#include "boxframe.h"

#include "bitflag.h"
#include "textbox.h"
#include "utils.h"

// A run of pixels along one side of the frame and the run of the picture it is cut from.
typedef struct FrameRun {
    int from; // offset in the picture's frame
    int at;   // offset in the frame drawn
    int len;  // pixels
} FrameRun;

static int sideLength(int size);
static FrameRun nextRun(int at, int size, int pictureSize);
static int insideRepeat(int pictureSize);

int DrawBoxFrame(SDL_Surface* boxPicture, SDL_bool isDW, SDL_Rect where, Uint32 parts,
                 SDL_Surface* screen) {
    const int w = sideLength(where.w);
    const int h = sideLength(where.h);
    const int top = isDW ? 0 : TEXTBOX_HEIGHT;
    int err = 0;
    for (int y = 0; y < h;) {
        const FrameRun row = nextRun(y, h, TEXTBOX_HEIGHT);
        for (int x = 0; x < w;) {
            const FrameRun col = nextRun(x, w, TEXTBOX_WIDTH);
            const bool inside = row.from == BOX_FRAME_CORNER && col.from == BOX_FRAME_CORNER;
            if (CheckFlag(parts, inside ? BOX_FRAME_INSIDE : BOX_FRAME_EDGES)) {
                SDL_Rect part = {(Sint16)col.from, (Sint16)(top + row.from), (Uint16)col.len,
                                 (Uint16)row.len};
                const Vec2 pos = {(float)(where.x + col.at), (float)(where.y + row.at)};
                const int blit = BlitSurfaceCoords(boxPicture, &part, screen, pos);
                if (err == 0) {
                    err = blit;
                }
            }
            x += col.len;
        }
        y += row.len;
    }
    return err;
}

SDL_bool BoxFrameInsideOpaque(SDL_Surface* boxPicture, SDL_bool isDW, int w, int h) {
    if (boxPicture == NULL || (boxPicture->flags & SDL_SRCCOLORKEY) != 0) {
        return SDL_FALSE;
    }
    const SDL_PixelFormat* f = boxPicture->format;
    if ((boxPicture->flags & SDL_SRCALPHA) == 0) {
        return SDL_TRUE;
    }
    // The inside's pixels of the picture: the first run of its inside across and down.
    const int insideW = sideLength(w) - 2 * BOX_FRAME_CORNER;
    const int insideH = sideLength(h) - 2 * BOX_FRAME_CORNER;
    const int cols = insideW < insideRepeat(TEXTBOX_WIDTH) ? insideW : insideRepeat(TEXTBOX_WIDTH);
    const int rows =
        insideH < insideRepeat(TEXTBOX_HEIGHT) ? insideH : insideRepeat(TEXTBOX_HEIGHT);
    const int left = BOX_FRAME_CORNER;
    const int top = (isDW ? 0 : TEXTBOX_HEIGHT) + BOX_FRAME_CORNER;
    // A picture of one alpha for all its pixels is not looked into.
    if (f->Amask == 0 || f->BytesPerPixel != 4 || left + cols > boxPicture->w ||
        top + rows > boxPicture->h) {
        return SDL_FALSE;
    }
    if (SDL_MUSTLOCK(boxPicture) && SDL_LockSurface(boxPicture) != 0) {
        return SDL_FALSE;
    }
    SDL_bool opaque = SDL_TRUE;
    for (int y = top; y < top + rows && opaque; y++) {
        const Uint32* row =
            (const Uint32*)((const Uint8*)boxPicture->pixels + y * boxPicture->pitch);
        for (int x = left; x < left + cols; x++) {
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = SDL_FALSE;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(boxPicture)) {
        SDL_UnlockSurface(boxPicture);
    }
    return opaque;
}

// Every side is at least two corners long.
static int sideLength(int size) {
    return size < 2 * BOX_FRAME_CORNER ? 2 * BOX_FRAME_CORNER : size;
}

// The run that starts at offset at of a side size pixels long: a corner at either end, and in
// between the picture's inside repeated.
static FrameRun nextRun(int at, int size, int pictureSize) {
    if (at == 0) {
        return FrameRun{0, 0, BOX_FRAME_CORNER};
    }
    if (at >= size - BOX_FRAME_CORNER) {
        return FrameRun{pictureSize - BOX_FRAME_CORNER, size - BOX_FRAME_CORNER, BOX_FRAME_CORNER};
    }
    const int repeat = insideRepeat(pictureSize);
    const int left = size - BOX_FRAME_CORNER - at;
    FrameRun inside = {BOX_FRAME_CORNER, at, repeat};
    if (left < repeat) {
        inside.len = left;
    }
    return inside;
}

// The inside is repeated in runs of an even length, so that the light world's frame, drawn in
// blocks of 2 x 2 pixels, keeps its blocks whole from one run to the next.
static int insideRepeat(int pictureSize) {
    return (pictureSize - 2 * BOX_FRAME_CORNER) / 2 * 2;
}
