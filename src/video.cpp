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

// The window as the game set it up, and how the overlay fits into it.
typedef struct VideoState {
    ScreenScaling scaling;
    Uint32 flags; // the flags of the mode in force, asked for again when a later one is refused
    int desktopW; // the desktop's size before the first window, for a display that accepts any
    int desktopH; // full-screen size
} VideoState;

static VideoState video = {{{0.0f, 0.0f}, 0.0f, SDL_FALSE, SDL_TRUE}, 0, 0, 0};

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
            video.desktopW = info->current_w;
            video.desktopH = info->current_h;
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
        state->screen = SDL_SetVideoMode(prevW, prevH, SCREEN_BPP, video.flags);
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
    video.flags = flags;
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    SDL_ShowCursor(0);
    SetFlag(&state->statusFlags, STATUS_WINDOW_RESIZED);
    return 0;
}

int drawVScreenScaled(GameState* state) {
    ScreenScaling* sc = &video.scaling;
    if (CheckFlag(state->statusFlags, STATUS_WINDOW_RESIZED)) {
        ClearFlag(&state->statusFlags, STATUS_WINDOW_RESIZED);
        sc->resized = SDL_TRUE;
    }
    if (sc->resized) {
        int w = state->screen->w;
        int h = state->screen->h;
        sc->landscape = (float)w >= (float)h * 4.0f / 3.0f ? SDL_TRUE : SDL_FALSE;
        if (sc->landscape) {
            sc->scale = (float)h / (float)RES_HEIGHT;
            sc->pos.x = (float)(((double)w - (double)sc->scale * (double)RES_WIDTH) / 2.0);
            sc->pos.y = 0.0f;
        } else {
            sc->scale = (float)w / (float)RES_WIDTH;
            sc->pos.y = (float)(((double)h - (double)sc->scale * (double)RES_HEIGHT) / 2.0);
            sc->pos.x = 0.0f;
        }
        sc->resized = SDL_FALSE;
    }
    return BlitSurfaceScaled(state->vScreen480, NULL, state->screen, sc->pos,
                             Vec2{sc->scale, sc->scale});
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
            w = video.desktopW > 0 ? video.desktopW : RES_WIDTH;
            h = video.desktopH > 0 ? video.desktopH : RES_HEIGHT;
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
    *pos = video.scaling.pos;
    *scale = video.scaling.scale;
}

void RescaleOverlay(void) {
    video.scaling.resized = SDL_TRUE;
}
