// The game shell's spine: start-up and the F6 reload (InitGame), the fixed 33 ms frame with its
// update and composition, and the event handler with its developer keys. The window's modes
// live in video.cpp (the game's calls here hand it the game state's parts), the scaling and the
// copy into the window in present.cpp, the demo room's content in demoroom.cpp.
#include "game.h"

#include <cstdio>
#include <cstring>

#include "bitflag.h"
#include "pictures.h"
#include "present.h"
#include "render.h"
#include "roomview.h"
#include "statusflag.h"
#include "utils.h"

enum {
    FRAME_TEXT_SIZE = 64, // buffer of the frame-rate text; also the String's length
};

// The camera's view and a map room's animations share the world screen's size and the pace.
static_assert((int)CAMERA_VIEW_WIDTH == (int)WORLD_RES_WIDTH &&
              (int)CAMERA_VIEW_HEIGHT == (int)WORLD_RES_HEIGHT);
static_assert((int)MAP_ANIMATION_TICK_MS == (int)TICK_RATE);

static RenderInfo rinfo = {};
static int quitTimer = 0;
static SDL_Surface* slopegfx = NULL;

static void keepFirstError(int* err, int result);
static void handleKeyDown(GameState* state, SDLKey key);
static bool playsMap(const GameState* state);
static int buildDemoWorld(GameState* state);
static int readWorld(Scene* scene, int composeStart);
static void reloadRoom(GameState* state);
static void printReport(const MapReport* report);

extern "C" int InitGame(GameState* state) {
    int err = 0;

    // A map that no longer loads (saved halfway through an edit) leaves the game as it was.
    if (playsMap(state) && state->scene.hasNext == 0 && LoadGameMap(state) != 0) {
        return 1;
    }

    state->cfg.keys = GetDefaultKeyBinds();
    quitTimer = 0;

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

    keepFirstError(&err, InitFonts(&state->fonts));
    keepFirstError(&err, InitPlayer(&state->player));
    keepFirstError(&err, InitTextbox(&state->textbox));

    // The classroom's world is made here, with its pictures, once the window can convert them; a
    // map's was read before anything changed. Either is then played alike.
    if (!playsMap(state)) {
        keepFirstError(&err, buildDemoWorld(state));
    }
    state->scene.drawsSlopePicture = playsMap(state) ? 0 : 1;
    // The classroom starts where InitPlayer put the player, its own start, so that a player whose
    // sprites failed to load stays where it was.
    keepFirstError(&err, StartScene(&state->scene, &state->player, &state->room, state->statusFlags,
                                    playsMap(state) ? 0 : 1));
    return err;
}

int SetGameMap(GameState* state, const char* path) {
    if (path == NULL) {
        path = "";
    }
    const size_t len = strlen(path);
    if (len >= sizeof(state->scene.path)) {
        return 1;
    }
    memcpy(state->scene.path, path, len + 1);
    return 0;
}

int LoadGameMap(GameState* state) {
    return playsMap(state) ? readWorld(&state->scene, 1) : 1;
}

const WorldRoom* GetLiveWorldRoom(const GameState* state) {
    const World* world = &state->scene.worlds[state->scene.live];
    return &world->rooms[world->current];
}

const World* GetLiveWorld(const GameState* state) {
    return &state->scene.worlds[state->scene.live];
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
    FreeScene(&state->scene, &state->room);
    SDL_FreeSurface(slopegfx);
    slopegfx = NULL;
    // Whatever window and overlay the presentation sees next, it starts with a whole copy.
    PresentWhole();
}

// The frame's update, in the scene's order: events; the player with its inspection, the doors,
// the event queue and the dialogue box; the quit timer; the camera for where the player now is.
int updateGame(GameState* state) {
    handleEvents(state);
    UpdateScene(&state->scene, &state->player, &state->room, &state->textbox, state->vPad,
                &state->statusFlags);

    if (CheckFlag(state->statusFlags, STATUS_QUIT_KEY_HELD)) {
        if (quitTimer < QUIT_TIMER_DURATION) {
            quitTimer++;
        } else {
            SetFlag(&state->statusFlags, STATUS_QUIT);
        }
    }
    PlaceSceneCamera(&state->scene, &state->player, &state->room);
    return 0;
}

int drawGame(GameState* state) {
    int err = 0;
    // Surfaces that a refused mode or a failed allocation left missing are never drawn into.
    if (state->vScreen240 == NULL || state->vScreen480 == NULL || state->screen == NULL) {
        SDL_SetError("drawGame: no surface to draw into");
        return 1;
    }

    err = DrawScene(&state->scene, &state->player, &state->room, state->statusFlags, slopegfx,
                    state->vScreen240);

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

    // A door's fade covers the whole picture, world, text and boxes alike.
    const int fade = PassageFadeLevel(&state->scene.passage);
    if (fade < DOOR_FADE_FULL) {
        err = RenderDarken(state->vScreen480, fade);
    }

    err = drawVScreenScaled(state);
    return err;
}

int setVideoRes(GameState* state, int width, int height, Uint32 flags) {
    return SetWindowMode(&state->screen, &state->statusFlags, width, height, flags);
}

int drawVScreenScaled(GameState* state) {
    return ShowOverlay(state->screen, state->vScreen480, &state->statusFlags);
}

void toggleFullscreen(GameState* state) {
    ToggleFullScreen(&state->screen, &state->statusFlags);
}

void endFrame(GameState* state) {
    ClearFlag(&state->statusFlags, STATUS_WINDOW_RESIZED);
    ClearFlag(&state->vPad, VKEY_PRESSED_MASK);
    EndSceneFrame(&state->scene, &state->player, &state->room, &state->vPad, state->statusFlags);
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
        // Escape, the close button and the developer keys act above; the game keys' presses
        // wait for the passage's end.
        SceneKeyEvent(&state->scene, &state->vPad, &state->cfg.keys, &state->event);
    }
}

static bool playsMap(const GameState* state) {
    return state->scene.path[0] != '\0';
}

// The game's map and every room its doors reach, read into the spare slot (with the start room's
// pictures composed, when composeStart). A world read before and not yet taken gives way to the
// files as they are now. 0, or 1 with the lines printed and the slot left empty.
static int readWorld(Scene* scene, int composeStart) {
    World* spare = &scene->worlds[1 - scene->live];
    FreeWorld(spare);
    scene->hasNext = 0;
    MapReport report;
    const int failed = LoadWorld(scene->path, spare,
                                 composeStart != 0 ? (Uint32)WORLD_COMPOSE_START : 0u, &report);
    printReport(&report);
    if (failed != 0 || report.errors != 0) {
        FreeWorld(spare);
        return 1;
    }
    scene->hasNext = 1;
    return 0;
}

// F7: every file read again and the room in play rebuilt, the game's progress and the player's
// place kept. The classroom has no files: there F7 does nothing at all.
static void reloadRoom(GameState* state) {
    if (!playsMap(state)) {
        return;
    }
    puts("Reload room requested, keeping progress");
    if (readWorld(&state->scene, 0) != 0) {
        return;
    }
    ReloadSceneRoom(&state->scene, &state->player, &state->room, &state->textbox, &state->vPad,
                    &state->statusFlags);
}

// The classroom as a world of one room, in the spare slot for StartScene to take: its content,
// then its slope picture and background, loaded as start-up always loaded them.
static int buildDemoWorld(GameState* state) {
    Scene* scene = &state->scene;
    World* spare = &scene->worlds[1 - scene->live];
    FreeWorld(spare);
    WorldRoom* room = &spare->rooms[0];
    BuildDemoRoom(room);
    SDL_FreeSurface(slopegfx);
    slopegfx = LoadImage(PicturePath(PICTURE_SLOPE));
    const int err = InitRoom(&room->room, PicturePath(PICTURE_BACKGROUND), ROOM_SHEET_WHOLE);
    UseRoomBackground(&room->pictures, room->room.surface);
    room->built = 1;
    spare->roomsLen = 1;
    spare->current = 0;
    scene->hasNext = 1;
    return err;
}

static void printReport(const MapReport* report) {
    for (const std::string& line : report->lines) {
        fprintf(stderr, "%s\n", line.c_str());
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
        case SDLK_F7:
            reloadRoom(state);
            break;
        default:
            break;
    }
}
