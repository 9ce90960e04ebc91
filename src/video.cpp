// The window: setting video modes (with the way back from a refused one) and the full-screen
// switch. The scaling of the overlay into whatever window is open, and the copy, belong to the
// presentation (present.cpp); ShowOverlay hands the frame to it.
#include "video.h"

#include <cstdio>

#include "bitflag.h"
#include "present.h"
#include "statusflag.h"

// The window as the game set it up.
typedef struct VideoState {
    Uint32 flags; // the flags of the mode in force, asked for again when a later one is refused
    int desktopW; // the desktop's size before the first window, for a display that accepts any
    int desktopH; // full-screen size
} VideoState;

static VideoState video = {0, 0, 0};

int SetWindowMode(SDL_Surface** screen, Uint32* statusFlags, int width, int height, Uint32 flags) {
    if (flags == 0) {
        fprintf(
            stderr,
            "WARNING: setVideoRes: No flags specified, using DEFAULT_VIDEO_FLAGS as fallback\n");
        flags = DEFAULT_VIDEO_FLAGS;
    }
    printf("setVideoRes: Changing screen resolution to %d x %d\n", width, height);

    if (*screen == NULL) {
        // The desktop's size, before a window of ours replaces it.
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        if (info != NULL) {
            video.desktopW = info->current_w;
            video.desktopH = info->current_h;
        }
    }
    int prevW = *screen != NULL ? (*screen)->w : 0;
    int prevH = *screen != NULL ? (*screen)->h : 0;
    *screen = SDL_SetVideoMode(width, height, SCREEN_BPP, flags);
    if (*screen == NULL) {
        if (prevW == 0) {
            return 1;
        }
        // SDL may have torn the old window down; the frame needs a window to draw into.
        fprintf(stderr, "WARNING: setVideoRes: %d x %d refused (%s), restoring %d x %d\n", width,
                height, SDL_GetError(), prevW, prevH);
        *screen = SDL_SetVideoMode(prevW, prevH, SCREEN_BPP, video.flags);
        if (*screen == NULL) {
            fprintf(stderr, "WARNING: setVideoRes: previous mode refused too, quitting\n");
            SetFlag(statusFlags, STATUS_QUIT);
            return 1;
        }
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        SDL_ShowCursor(0);
        SetFlag(statusFlags, STATUS_WINDOW_RESIZED);
        return 1;
    }
    video.flags = flags;
    SDL_WM_GrabInput(SDL_GRAB_OFF);
    SDL_ShowCursor(0);
    SetFlag(statusFlags, STATUS_WINDOW_RESIZED);
    return 0;
}

int ShowOverlay(SDL_Surface* screen, SDL_Surface* overlay, Uint32* statusFlags) {
    if (CheckFlag(*statusFlags, STATUS_WINDOW_RESIZED)) {
        ClearFlag(statusFlags, STATUS_WINDOW_RESIZED);
        PresentWhole();
    }
    return PresentOverlay(screen, overlay);
}

void ToggleFullScreen(SDL_Surface** screen, Uint32* statusFlags) {
    if (CheckFlag(*statusFlags, STATUS_FULLSCREEN)) {
        ClearFlag(statusFlags, STATUS_FULLSCREEN);
        SetWindowMode(screen, statusFlags, RES_WIDTH, RES_HEIGHT, WINDOW_RESIZABLE);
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
            SetFlag(statusFlags, STATUS_FULLSCREEN);
            if (SetWindowMode(screen, statusFlags, w, h, WINDOW_FULLSCREEN) != 0) {
                // The previous window was restored, so the next F4 must try full screen again.
                ClearFlag(statusFlags, STATUS_FULLSCREEN);
            }
        }
    }
    SetFlag(statusFlags, STATUS_WINDOW_RESIZED);
}
