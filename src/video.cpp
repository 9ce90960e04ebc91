// The window: setting video modes (with the way back from a refused one), the full-screen
// switch, and the letterboxed scaling of the overlay screen into whatever window is open.
#include <cstdio>

#include "bitflag.h"
#include "game.h"
#include "statusflag.h"
#include "utils.h"

// Overlay-to-window scaling, kept between frames and recomputed only after a mode change.
typedef struct ScreenScaling {
    Vec2 pos;           // top-left corner of the scaled overlay in the window, window pixels
    float scale;        // factor applied to both dimensions of the overlay
    SDL_bool landscape; // the window was at least as wide as 4:3 at the last computation
    SDL_bool resized;   // recompute before the next copy
} ScreenScaling;

static ScreenScaling scaling = {{0.0f, 0.0f}, 0.0f, SDL_FALSE, SDL_TRUE};
// The flags of the mode in force, asked for again when a later mode is refused.
static Uint32 currentVideoFlags = 0;
// The desktop's size before the first window, for a display that accepts any full-screen size.
static int desktopW = 0;
static int desktopH = 0;

int setVideoRes(GameState* state, int width, int height, Uint32 flags) {
    if (flags == 0) {
        fprintf(
            stderr,
            "WARNING: setVideoRes: No flags specified, using DEFAULT_VIDEO_FLAGS as fallback\n");
        flags = DEFAULT_VIDEO_FLAGS;
    }
    printf("setVideoRes: Changing screen resolution to %d x %d\n", width, height);

    if (state->screen == NULL) {
        // The desktop's size, before a window of ours replaces it.
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        if (info != NULL) {
            desktopW = info->current_w;
            desktopH = info->current_h;
        }
    }
    int prevW = state->screen != NULL ? state->screen->w : 0;
    int prevH = state->screen != NULL ? state->screen->h : 0;
    state->screen = SDL_SetVideoMode(width, height, SCREEN_BPP, flags);
    if (state->screen == NULL) {
        if (prevW == 0) {
            return 1;
        }
        // SDL may have torn the old window down; the frame needs a window to draw into.
        fprintf(stderr, "WARNING: setVideoRes: %d x %d refused (%s), restoring %d x %d\n", width,
                height, SDL_GetError(), prevW, prevH);
        state->screen = SDL_SetVideoMode(prevW, prevH, SCREEN_BPP, currentVideoFlags);
        if (state->screen == NULL) {
            fprintf(stderr, "WARNING: setVideoRes: previous mode refused too, quitting\n");
            SetFlag(&state->statusFlags, STATUS_QUIT);
            return 1;
        }
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        SDL_ShowCursor(0);
        SetFlag(&state->statusFlags, STATUS_WINDOW_RESIZED);
        return 1;
    }
    currentVideoFlags = flags;
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    SDL_ShowCursor(0);
    SetFlag(&state->statusFlags, STATUS_WINDOW_RESIZED);
    return 0;
}

int drawVScreenScaled(GameState* state) {
    if (CheckFlag(state->statusFlags, STATUS_WINDOW_RESIZED)) {
        ClearFlag(&state->statusFlags, STATUS_WINDOW_RESIZED);
        scaling.resized = SDL_TRUE;
    }
    if (scaling.resized) {
        int w = state->screen->w;
        int h = state->screen->h;
        scaling.landscape = (float)w >= (float)h * 4.0f / 3.0f ? SDL_TRUE : SDL_FALSE;
        if (scaling.landscape) {
            scaling.scale = (float)h / (float)RES_HEIGHT;
            scaling.pos.x = (float)(((double)w - (double)scaling.scale * (double)RES_WIDTH) / 2.0);
            scaling.pos.y = 0.0f;
        } else {
            scaling.scale = (float)w / (float)RES_WIDTH;
            scaling.pos.y = (float)(((double)h - (double)scaling.scale * (double)RES_HEIGHT) / 2.0);
            scaling.pos.x = 0.0f;
        }
        scaling.resized = SDL_FALSE;
    }
    return BlitSurfaceScaled(state->vScreen480, NULL, state->screen, scaling.pos,
                             Vec2{scaling.scale, scaling.scale});
}

void toggleFullscreen(GameState* state) {
    if (CheckFlag(state->statusFlags, STATUS_FULLSCREEN)) {
        ClearFlag(&state->statusFlags, STATUS_FULLSCREEN);
        setVideoRes(state, RES_WIDTH, RES_HEIGHT, WINDOW_RESIZABLE);
    } else {
        SDL_Rect** modes = SDL_ListModes(NULL, SDL_FULLSCREEN);
        int w = 0;
        int h = 0;
        if (modes == (SDL_Rect**)-1) {
            // Any size will do: the desktop's own is what a user expects full screen to be.
            w = desktopW > 0 ? desktopW : RES_WIDTH;
            h = desktopH > 0 ? desktopH : RES_HEIGHT;
        } else if (modes != NULL && modes[0] != NULL) {
            w = modes[0]->w;
            h = modes[0]->h;
        }
        if (w == 0) {
            fprintf(stderr,
                    "WARNING: handleEvents: No full-screen mode available, staying windowed\n");
        } else {
            SetFlag(&state->statusFlags, STATUS_FULLSCREEN);
            if (setVideoRes(state, w, h, WINDOW_FULLSCREEN) != 0) {
                // The previous window was restored, so the next F4 must try full screen again.
                ClearFlag(&state->statusFlags, STATUS_FULLSCREEN);
            }
        }
    }
    SetFlag(&state->statusFlags, STATUS_WINDOW_RESIZED);
}

void GetOverlayPlacement(Vec2* pos, float* scale) {
    *pos = scaling.pos;
    *scale = scaling.scale;
}

void RescaleOverlay(void) {
    scaling.resized = SDL_TRUE;
}
