// The game shell: start-up and the F6 reload (InitGame), the fixed 33 ms frame, the event
// handler with its developer keys, the video mode and the letterboxed scaling of the overlay
// screen into the window (only its changed rows after the first frame), and the content of the
// demo classroom.
#include "game.h"

#include <cstdio>
#include <cstring>

#include "bitflag.h"
#include "statusflag.h"
#include "utils.h"

enum {
    FRAME_TEXT_SIZE = 64, // buffer of the frame-rate text; also the String's length
    PRESET_COUNT = 9,     // window presets on keys 1 to 9: the world size times 1 to 9
};

// Overlay-to-window scaling, kept between frames and recomputed only after a mode change.
typedef struct ScreenScaling {
    Vec2 pos;           // top-left corner of the scaled overlay in the window, window pixels
    float scale;        // factor applied to both dimensions of the overlay
    SDL_bool landscape; // the window was at least as wide as 4:3 at the last computation
    SDL_bool resized;   // recompute before the next copy
} ScreenScaling;

// What the window shows of the overlay since the last whole copy, so that a frame rewrites and
// sends to the display only the rows that changed. Anything that may have moved the picture or
// replaced the window or the overlay makes the next copy a whole one.
typedef struct ShownOverlay {
    Uint32 pixels[RES_WIDTH * RES_HEIGHT]; // the overlay as the window shows it, row after row
    const SDL_Surface* window;             // the window surface and its pixels at that copy
    const void* windowPixels;
    int windowW;
    int windowH;
    // SDL keeps the window's surface, and even its pixels, through a new mode of the same size,
    // but never its format version.
    unsigned int windowFormatVersion;
    const SDL_Surface* overlay; // the overlay surface that copy came from
    SDL_bool valid;             // SDL_FALSE: the next copy is a whole one
} ShownOverlay;

// A key binding and the pressed bit it drives; the held bit is the pressed bit shifted by 13.
typedef struct PadBinding {
    Uint16 KeyBinds::*key;
    InputButton pressed;
} PadBinding;

static RenderInfo rinfo = {};
static int quitTimer = 0;
static SDL_Surface* slopegfx = NULL;
static ScreenScaling scaling = {{0.0f, 0.0f}, 0.0f, SDL_FALSE, SDL_TRUE};
// The flags of the mode in force, asked for again when a later mode is refused.
static Uint32 currentVideoFlags = 0;
// The desktop's size before the first window, for a display that accepts any full-screen size.
static int desktopW = 0;
static int desktopH = 0;
// Kept from frame to frame, like the window it describes.
static ShownOverlay shown = {};

// The order in which a key is compared with the bindings.
static const PadBinding padBindings[] = {
    {&KeyBinds::down, VKEY_DOWN},        {&KeyBinds::up, VKEY_UP},
    {&KeyBinds::left, VKEY_LEFT},        {&KeyBinds::right, VKEY_RIGHT},
    {&KeyBinds::accept, VKEY_ACCEPT},    {&KeyBinds::cancel, VKEY_CANCEL},
    {&KeyBinds::menu, VKEY_MENU},        {&KeyBinds::acceptA, VKEY_ACCEPT_A},
    {&KeyBinds::cancelA, VKEY_CANCEL_A}, {&KeyBinds::menuA, VKEY_MENU_A},
    {&KeyBinds::acceptB, VKEY_ACCEPT_B}, {&KeyBinds::cancelB, VKEY_CANCEL_B},
    {&KeyBinds::menuB, VKEY_MENU_B},
};

static void keepFirstError(int* err, int result);
static void handleKeyDown(GameState* state, SDLKey key);
static void toggleFullscreen(GameState* state);
static void mapKeyToPad(GameState* state);
static void fillOutsideOverlay(GameState* state, int copyResult);
static int drawWindow(GameState* state);
static bool showChangedRows(GameState* state);
static bool overlayFitsShown(const SDL_Surface* overlay);
static void rememberShown(GameState* state, int copyResult);

extern "C" int InitGame(GameState* state) {
    int err = 0;

    state->cfg.keys = GetDefaultKeyBinds();
    quitTimer = 0;

    if (state->screen == NULL) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        if (info != NULL) {
            desktopW = info->current_w;
            desktopH = info->current_h;
        }
    }
    err = setVideoRes(state, RES_WIDTH, RES_HEIGHT, WINDOW_RESIZABLE);
    if (err != 0) {
        return err;
    }
    SDL_WM_SetCaption("QUENDRAVIL", NULL);
    SDL_EnableKeyRepeat(0, 0);

    SDL_PixelFormat pf = *state->screen->format;
    SDL_Surface* new240 =
        SDL_CreateRGBSurface(0, WORLD_RES_WIDTH, WORLD_RES_HEIGHT, pf.BitsPerPixel, pf.Rmask,
                             pf.Gmask, pf.Bmask, pf.Amask);
    SDL_Surface* new480 = SDL_CreateRGBSurface(0, RES_WIDTH, RES_HEIGHT, pf.BitsPerPixel, pf.Rmask,
                                               pf.Gmask, pf.Bmask, pf.Amask);
    if (new240 != NULL && new480 != NULL) {
        SDL_FreeSurface(state->vScreen240);
        SDL_FreeSurface(state->vScreen480);
        state->vScreen240 = new240;
        state->vScreen480 = new480;
    } else {
        // A reload keeps drawing into the screens it had; at start-up there are none, and the
        // entry function ends the program.
        SDL_FreeSurface(new240);
        SDL_FreeSurface(new480);
        keepFirstError(&err, 1);
    }

    state->statusFlags = 0;
    state->vPad = 0;
    // The reload's own mode change raised the resize flag that the line above cleared.
    scaling.resized = SDL_TRUE;

    keepFirstError(&err, InitFonts(&state->fonts));
    keepFirstError(&err, InitPlayer(&state->player));
    keepFirstError(&err, InitTextbox(&state->textbox));

    FreeRoomImages(&state->room);
    memset(&state->room, 0, sizeof(state->room));
    FillDemoRoom(&state->room);
    SDL_FreeSurface(slopegfx);
    slopegfx = LoadImage("res-temp/slope.png");
    keepFirstError(&err, InitRoom(&state->room, "res/rip/bg/tovrelclass.png", ROOM_SHEET_WHOLE));

    return err;
}

extern "C" int UpdateDrawFrame(GameState* state) {
    int err = stepFrame(state);
    SDL_Delay(rinfo.delay);
    return err;
}

int stepFrame(GameState* state) {
    int err = 0;
    Uint32 start = SDL_GetTicks();

    err = updateGame(state);
    err = drawGame(state);
    endFrame(state);

    MeasureFrame(&rinfo, start, SDL_GetTicks());
    return err;
}

void FreeGame(GameState* state) {
    SDL_FreeSurface(state->vScreen240);
    SDL_FreeSurface(state->vScreen480);
    state->vScreen240 = NULL;
    state->vScreen480 = NULL;
    SDL_FreeSurface(state->fonts.lwMain);
    SDL_FreeSurface(state->fonts.dwMain);
    state->fonts.lwMain = NULL;
    state->fonts.dwMain = NULL;
    SDL_FreeSurface(state->player.lwSprite);
    SDL_FreeSurface(state->player.dwSprite);
    state->player.lwSprite = NULL;
    state->player.dwSprite = NULL;
    SDL_FreeSurface(state->textbox.graphic);
    state->textbox.graphic = NULL;
    FreeRoomImages(&state->room);
    SDL_FreeSurface(slopegfx);
    slopegfx = NULL;
    shown.valid = SDL_FALSE;
}

int updateGame(GameState* state) {
    handleEvents(state);
    UpdatePlayer(&state->player, &state->room, &state->textbox, state->vPad, &state->statusFlags);
    UpdateTextbox(&state->textbox, state->room.msgs, state->vPad, &state->statusFlags);

    if (CheckFlag(state->statusFlags, STATUS_QUIT_KEY_HELD)) {
        if (quitTimer < QUIT_TIMER_DURATION) {
            quitTimer++;
        } else {
            SetFlag(&state->statusFlags, STATUS_QUIT);
        }
    }
    return 0;
}

int drawGame(GameState* state) {
    int err = 0;
    // Surfaces that a refused mode or a failed allocation left missing are never drawn into.
    if (state->vScreen240 == NULL || state->vScreen480 == NULL || state->screen == NULL) {
        SDL_SetError("drawGame: no surface to draw into");
        return 1;
    }

    err = DrawRoom(&state->room, state->vScreen240);
    err = DrawPlayer(&state->player, state->vScreen240, state->statusFlags);
    if (CheckFlag(state->statusFlags, STATUS_DRAW_GIZMOS)) {
        err = DrawRoomGizmos(&state->room, state->vScreen240);
        err = DrawPlayerGizmos(&state->player, state->vScreen240);
    }
    BlitSurfaceCoords(slopegfx, NULL, state->vScreen240, Vec2{266.0f, 198.0f});

    err = BlitSurfaceScaled(state->vScreen240, NULL, state->vScreen480, Vec2{0.0f, 0.0f},
                            Vec2{2.0f, 2.0f});
    char ftstrData[FRAME_TEXT_SIZE] = {};
    FormatFrameTimeText(ftstrData, sizeof(ftstrData), &rinfo);
    String frameTimeStr = {ftstrData, FRAME_TEXT_SIZE};
    if (CheckFlag(state->statusFlags, STATUS_DRAW_FPS)) {
        err = DrawText(frameTimeStr, &state->fonts, state->vScreen480, FONT_MAIN_DW,
                       Vec2{0.0f, 0.0f});
    }
    err = DrawTextbox(&state->textbox, state->room.msgs,
                      CheckFlag(state->statusFlags, STATUS_IS_DARK_WORLD), &state->fonts,
                      state->vScreen480);
    if (CheckFlag(state->statusFlags, STATUS_QUIT_KEY_HELD)) {
        String quitText = {"QUITTING...", 12};
        DrawText(quitText, &state->fonts, state->vScreen480, FONT_MAIN_DW, Vec2{0.0f, 0.0f});
    }

    err = drawWindow(state);
    return err;
}

void endFrame(GameState* state) {
    ClearFlag(&state->statusFlags, STATUS_WINDOW_RESIZED);
    ClearFlag(&state->vPad, VKEY_PRESSED_MASK);
}

void MeasureFrame(RenderInfo* ri, Uint32 start, Uint32 end) {
    ri->start = start;
    ri->end = end;
    ri->renderTime = end - start;
    ri->delay = ri->renderTime < (Uint32)TICK_RATE ? (Uint32)TICK_RATE - ri->renderTime : 0;
    ri->fps = 1000.0f / (float)(ri->renderTime + ri->delay);
}

int FormatFrameTimeText(char* buf, size_t size, const RenderInfo* ri) {
    return snprintf(buf, size, "FPS: %.3f\nRender time: %u ms\n(target < %u)", (double)ri->fps,
                    ri->renderTime, (unsigned)TICK_RATE);
}

const RenderInfo* GetRenderInfo(void) {
    return &rinfo;
}

int GetQuitTimer(void) {
    return quitTimer;
}

void handleEvents(GameState* state) {
    while (SDL_PollEvent(&state->event) != 0) {
        switch (state->event.type) {
            case SDL_QUIT:
                SetFlag(&state->statusFlags, STATUS_QUIT);
                break;
            case SDL_VIDEORESIZE: {
                SDL_ResizeEvent re = state->event.resize;
                // Either dimension is enough: dragging one edge changes only one.
                if (state->screen == NULL || re.w != state->screen->w || re.h != state->screen->h) {
                    setVideoRes(state, re.w, re.h, WINDOW_RESIZABLE);
                }
                break;
            }
            case SDL_KEYDOWN:
                handleKeyDown(state, state->event.key.keysym.sym);
                break;
            case SDL_KEYUP:
                if (state->event.key.keysym.sym == SDLK_ESCAPE) {
                    ClearFlag(&state->statusFlags, STATUS_QUIT_KEY_HELD);
                    quitTimer = 0;
                }
                break;
            default:
                break;
        }
        mapKeyToPad(state);
    }
}

int setVideoRes(GameState* state, int width, int height, Uint32 flags) {
    if (flags == 0) {
        fprintf(
            stderr,
            "WARNING: setVideoRes: No flags specified, using DEFAULT_VIDEO_FLAGS as fallback\n");
        flags = DEFAULT_VIDEO_FLAGS;
    }
    printf("setVideoRes: Changing screen resolution to %d x %d\n", width, height);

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

void FillDemoRoom(Room* r) {
    static const Rect walls[] = {
        {69.0f, 123.0f, 38.0f, 16.0f},  {69.0f, 154.0f, 38.0f, 16.0f},
        {69.0f, 188.0f, 38.0f, 16.0f},  {139.0f, 188.0f, 38.0f, 16.0f},
        {139.0f, 154.0f, 38.0f, 16.0f}, {139.0f, 123.0f, 38.0f, 16.0f},
        {206.0f, 123.0f, 38.0f, 16.0f}, {206.0f, 154.0f, 38.0f, 16.0f},
        {206.0f, 188.0f, 38.0f, 16.0f}, {101.0f, 89.0f, 92.6f, 15.8f},
        {18.0f, 23.0f, 20.0f, 212.6f},  {38.0f, 218.0f, 246.0f, 17.0f},
        {286.0f, 23.0f, 17.0f, 212.6f}, {22.0f, 3.0f, 279.2f, 19.0f},
        {269.0f, 52.0f, 20.0f, 20.0f},  {38.0f, 52.0f, 197.8f, 20.0f},
    };
    static const RoomMessage msgs[] = {
        {{"* (You checked the time.)", 25}, 1},
        {{"* (... It seems to not be time\n  for class.)", 44}, -1},
        {{"* (There would normally be a\n  bunch of roses here, but it\n  seems the dev is lazy.)",
          84},
         -1},
        {{"* (The computer is turned off.)", 31}, 4},
        {{"* (You felt like no matter what\n  you tried, you would never be\n  see what's on the "
          "monitor.)",
          93},
         -1},
        {{"* (Looks like motivational quotes\n  from various literature.)", 61}, 6},
        {{"* \"Try your best, Quillanorth!\"\n* \"Even in your darkest hour...\"", 64}, 7},
        {{"* (...that one seems to be from\n  a video game.)", 48}, -1},
        {{"* (What an asshole.)", 20}, -1},
        {{"* (You wonder if they even hold\n  classes here.)", 48}, -1},
        {{"* (You wonder where the heck the\n  door went.)", 46}, -1},
    };

    r->wallsLen = (int)(sizeof(walls) / sizeof(walls[0]));
    for (int i = 0; i < r->wallsLen; i++) {
        r->walls[i] = walls[i];
    }

    // Only the first slope is placed; the other three stay zero: top-left tiles at (0, 0).
    r->slopesLen = 4;
    r->slopes[0].pos = Vec2{266.0f, 198.0f};
    r->slopes[0].corner = SLOPE_BOTTOM_RIGHT;

    r->interactablesLen = 5;
    r->interactables[0].bbox = Rect{211.0f, 52.0f, 18.947369f, 18.0f};
    r->interactables[0].msgs[0] = 0;
    r->interactables[0].msgs[1] = 9;
    r->interactables[0].msgsLen = 2;
    r->interactables[1].bbox = Rect{101.0f, 76.0f, 11.0f, 7.36842f};
    r->interactables[1].msgs[0] = 2;
    r->interactables[1].msgs[1] = 8;
    r->interactables[1].msgsLen = 2;
    r->interactables[2].bbox = Rect{165.0f, 79.0f, 18.0f, 9.0f};
    r->interactables[2].msgs[0] = 3;
    r->interactables[2].msgsLen = 1;
    r->interactables[3].bbox = Rect{45.0f, 47.0f, 20.0f, 20.0f};
    r->interactables[3].msgs[0] = 5;
    r->interactables[3].msgsLen = 1;
    r->interactables[4].bbox = Rect{235.0f, 52.0f, 34.0f, 20.0f};
    r->interactables[4].msgs[0] = 10;
    r->interactables[4].msgsLen = 1;

    for (size_t i = 0; i < sizeof(msgs) / sizeof(msgs[0]); i++) {
        r->msgs[i] = msgs[i];
    }
}

// Start-up reports its first failure; later failures have already printed their own lines.
static void keepFirstError(int* err, int result) {
    if (*err == 0) {
        *err = result;
    }
}

static void handleKeyDown(GameState* state, SDLKey key) {
    if (key >= SDLK_1 && key <= SDLK_9) {
        int n = (int)key - (int)SDLK_1 + 1;
        setVideoRes(state, WORLD_RES_WIDTH * n, WORLD_RES_HEIGHT * n, WINDOW_RESIZABLE);
        return;
    }
    switch (key) {
        case SDLK_ESCAPE:
            SetFlag(&state->statusFlags, STATUS_QUIT_KEY_HELD);
            break;
        case SDLK_LEFTBRACKET:
            state->player.noclip = state->player.noclip ? SDL_FALSE : SDL_TRUE;
            puts("Player noclip enabled");
            break;
        case SDLK_f:
            ToggleFlag(&state->statusFlags, STATUS_DRAW_FPS);
            break;
        case SDLK_g:
            ToggleFlag(&state->statusFlags, STATUS_IS_DARK_WORLD);
            break;
        case SDLK_p:
            printf("Player position: %.2f, %.2f\n", (double)state->player.pos.x,
                   (double)state->player.pos.y);
            break;
        case SDLK_v:
            ToggleFlag(&state->statusFlags, STATUS_DRAW_GIZMOS);
            break;
        case SDLK_F4:
            toggleFullscreen(state);
            break;
        case SDLK_F6:
            puts("Reload game requested, re-running InitGame()");
            InitGame(state);
            break;
        default:
            break;
    }
}

static void toggleFullscreen(GameState* state) {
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

static void mapKeyToPad(GameState* state) {
    Uint8 type = state->event.type;
    if (type != SDL_KEYDOWN && type != SDL_KEYUP) {
        return;
    }
    Uint16 sym = (Uint16)state->event.key.keysym.sym;
    for (const PadBinding& b : padBindings) {
        if (state->cfg.keys.*b.key != sym) {
            continue;
        }
        InputButton held = (InputButton)((Uint32)b.pressed << VKEY_HELD_SHIFT);
        if (type == SDL_KEYDOWN) {
            PressVInput(&state->vPad, b.pressed);
            PressVInput(&state->vPad, held);
        } else {
            UnpressVInput(&state->vPad, held);
        }
    }
}

// Black wherever the overlay's copy did not land: the bands beside or above and below it, or the
// whole window when the copy failed or drew nothing. The copy covers everything else, so this is
// the picture that a full clear before the copy gives, without a second pass over the window.
static void fillOutsideOverlay(GameState* state, int copyResult) {
    SDL_Surface* s = state->screen;
    SDL_Rect p =
        GetScaledRect(state->vScreen480, NULL, s, scaling.pos, Vec2{scaling.scale, scaling.scale});
    if (copyResult != 0 || p.w == 0 || p.h == 0 || p.x < 0 || p.y < 0) {
        SDL_FillRect(s, NULL, 0);
        return;
    }
    const int right = p.x + p.w;
    const int bottom = p.y + p.h;
    const int bands[4][4] = {
        {0, 0, s->w, p.y},                // above
        {0, bottom, s->w, s->h - bottom}, // below
        {0, p.y, p.x, p.h},               // left
        {right, p.y, s->w - right, p.h},  // right
    };
    for (const int* b : bands) {
        if (b[2] > 0 && b[3] > 0) {
            SDL_Rect r = {(Sint16)b[0], (Sint16)b[1], (Uint16)b[2], (Uint16)b[3]};
            SDL_FillRect(s, &r, 0);
        }
    }
}

// The overlay into the window. A frame like the last one rewrites only the rows that changed, or
// nothing; any other frame copies the whole overlay, clears the bands and flips.
static int drawWindow(GameState* state) {
    const bool changed = CheckFlag(state->statusFlags, STATUS_WINDOW_RESIZED) || scaling.resized;
    if (!changed && showChangedRows(state)) {
        return 0;
    }
    int err = drawVScreenScaled(state);
    fillOutsideOverlay(state, err);
    SDL_Flip(state->screen);
    rememberShown(state, err);
    return err;
}

// True when the window already shows this frame's overlay once the changed rows are copied and
// sent; false, with nothing drawn, when the frame must be copied whole.
static bool showChangedRows(GameState* state) {
    SDL_Surface* window = state->screen;
    SDL_Surface* overlay = state->vScreen480;
    if (!shown.valid || shown.window != window || shown.windowPixels != window->pixels ||
        shown.windowW != window->w || shown.windowH != window->h ||
        shown.windowFormatVersion != window->format_version || shown.overlay != overlay ||
        !overlayFitsShown(overlay)) {
        return false;
    }
    const size_t rowBytes = sizeof(shown.pixels[0]) * RES_WIDTH;
    const Uint8* rows = (const Uint8*)overlay->pixels;
    int first = 0;
    while (first < RES_HEIGHT && memcmp(rows + (size_t)first * overlay->pitch,
                                        &shown.pixels[first * RES_WIDTH], rowBytes) == 0) {
        first++;
    }
    if (first == RES_HEIGHT) {
        return true;
    }
    int last = RES_HEIGHT - 1;
    while (memcmp(rows + (size_t)last * overlay->pitch, &shown.pixels[last * RES_WIDTH],
                  rowBytes) == 0) {
        last--;
    }
    SDL_Rect written = {0, 0, 0, 0};
    if (BlitSurfaceScaledRows(overlay, window, scaling.pos, Vec2{scaling.scale, scaling.scale},
                              first, last, &written) != 0) {
        return false;
    }
    for (int y = first; y <= last; y++) {
        memcpy(&shown.pixels[y * RES_WIDTH], rows + (size_t)y * overlay->pitch, rowBytes);
    }
    if (written.h > 0) {
        SDL_UpdateRect(window, written.x, written.y, written.w, written.h);
    }
    return true;
}

// The copy holds one 32-bit overlay of the size the game draws.
static bool overlayFitsShown(const SDL_Surface* overlay) {
    return overlay->w == RES_WIDTH && overlay->h == RES_HEIGHT &&
           overlay->format->BytesPerPixel == sizeof(shown.pixels[0]) && overlay->pixels != NULL;
}

// After a whole copy: the overlay as the window now shows it, when later frames can build on it.
// Only a software window, single-buffered, keeps its pixels from one frame to the next, and
// only the game's own stretch can be limited to some rows. An empty row range asks the limited
// stretch whether it applies to this window at all.
static void rememberShown(GameState* state, int copyResult) {
    SDL_Surface* window = state->screen;
    SDL_Surface* overlay = state->vScreen480;
    SDL_Rect none = {0, 0, 0, 0};
    const bool keepable =
        copyResult == 0 && overlayFitsShown(overlay) &&
        (window->flags & (SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_OPENGL)) == 0 &&
        BlitSurfaceScaledRows(overlay, window, scaling.pos, Vec2{scaling.scale, scaling.scale}, 1,
                              0, &none) == 0;
    shown.valid = keepable ? SDL_TRUE : SDL_FALSE;
    if (!shown.valid) {
        return;
    }
    shown.window = window;
    shown.windowPixels = window->pixels;
    shown.windowW = window->w;
    shown.windowH = window->h;
    shown.windowFormatVersion = window->format_version;
    shown.overlay = overlay;
    for (int y = 0; y < RES_HEIGHT; y++) {
        memcpy(&shown.pixels[y * RES_WIDTH],
               (const Uint8*)overlay->pixels + (size_t)y * overlay->pitch,
               sizeof(shown.pixels[0]) * RES_WIDTH);
    }
}
