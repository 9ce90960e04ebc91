// Frames of any size in the look of the dialogue box: the name tag and the choice box are cut
// from the box's own picture, nine-slice style, so that they follow it in both world modes and
// whatever the picture holds.
#include "boxframe.h"

#include "textbox.h"
#include "utils.h"

// A run of pixels along one side of the frame and the run of the picture it is cut from.
typedef struct FrameRun {
    int from; // offset in the picture's frame
    int at;   // offset in the frame drawn
    int len;  // pixels
} FrameRun;

static FrameRun nextRun(int at, int size, int pictureSize);

int DrawBoxFrame(SDL_Surface* boxPicture, SDL_bool isDW, SDL_Rect where, SDL_Surface* screen) {
    const int w = where.w < 2 * BOX_FRAME_CORNER ? 2 * BOX_FRAME_CORNER : where.w;
    const int h = where.h < 2 * BOX_FRAME_CORNER ? 2 * BOX_FRAME_CORNER : where.h;
    const int top = isDW ? 0 : TEXTBOX_HEIGHT;
    int err = 0;
    for (int y = 0; y < h;) {
        const FrameRun row = nextRun(y, h, TEXTBOX_HEIGHT);
        for (int x = 0; x < w;) {
            const FrameRun col = nextRun(x, w, TEXTBOX_WIDTH);
            SDL_Rect part = {(Sint16)col.from, (Sint16)(top + row.from), (Uint16)col.len,
                             (Uint16)row.len};
            const Vec2 pos = {(float)(where.x + col.at), (float)(where.y + row.at)};
            const int blit = BlitSurfaceCoords(boxPicture, &part, screen, pos);
            if (err == 0) {
                err = blit;
            }
            x += col.len;
        }
        y += row.len;
    }
    return err;
}

// The run that starts at offset at of a side size pixels long: a corner at either end, and in
// between the picture's edge repeated. The repeated run has an even length, so that the light
// world's frame, drawn in blocks of 2 x 2 pixels, keeps its blocks whole from one run to the next.
static FrameRun nextRun(int at, int size, int pictureSize) {
    if (at == 0) {
        return FrameRun{0, 0, BOX_FRAME_CORNER};
    }
    if (at >= size - BOX_FRAME_CORNER) {
        return FrameRun{pictureSize - BOX_FRAME_CORNER, size - BOX_FRAME_CORNER, BOX_FRAME_CORNER};
    }
    const int repeat = (pictureSize - 2 * BOX_FRAME_CORNER) / 2 * 2;
    const int left = size - BOX_FRAME_CORNER - at;
    FrameRun inside = {BOX_FRAME_CORNER, at, repeat};
    if (left < repeat) {
        inside.len = left;
    }
    return inside;
}
