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
static World* liveWorld(GameState* state);
static void takeNextWorld(GameState* state);
static void freeWorlds(GameState* state);
static int enterRoom(GameState* state, int index, Vec2 pos, Uint32 facing, bool leaving);
static void passDoor(GameState* state);
static void printReport(const MapReport* report);

extern "C" int InitGame(GameState* state) {
    int err = 0;

    // A map that no longer loads (saved halfway through an edit) leaves the game as it was.
    if (playsMap(state) && state->map.hasNext == 0 && LoadGameMap(state) != 0) {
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

    if (playsMap(state)) {
        takeNextWorld(state);
        const MapRoom* start = &liveWorld(state)->rooms[0].map;
        keepFirstError(&err, enterRoom(state, 0, start->playerPos, start->playerFacing, false));
        return err;
    }
    FreeRoomImages(&state->room);
    memset(&state->room, 0, sizeof(state->room));
    FillDemoRoom(&state->room);
    SDL_FreeSurface(slopegfx);
    slopegfx = LoadImage(PicturePath(PICTURE_SLOPE));
    keepFirstError(&err, InitRoom(&state->room, PicturePath(PICTURE_BACKGROUND), ROOM_SHEET_WHOLE));

    return err;
}

int SetGameMap(GameState* state, const char* path) {
    if (path == NULL) {
        path = "";
    }
    const size_t len = strlen(path);
    if (len >= sizeof(state->map.path)) {
        return 1;
    }
    memcpy(state->map.path, path, len + 1);
    return 0;
}

int LoadGameMap(GameState* state) {
    GameMap* map = &state->map;
    if (!playsMap(state)) {
        return 1;
    }
    // A world read before, and not yet taken, gives way to the files as they are now.
    World* spare = &map->worlds[1 - map->live];
    FreeWorld(spare);
    map->hasNext = 0;
    MapReport report;
    const int failed = LoadWorld(map->path, spare, 1, &report);
    printReport(&report);
    if (failed != 0 || report.errors != 0) {
        FreeWorld(spare);
        return 1;
    }
    map->hasNext = 1;
    return 0;
}

const MapRoom* GetLiveMapRoom(const GameState* state) {
    if (!playsMap(state)) {
        return NULL;
    }
    const World* world = &state->map.worlds[state->map.live];
    return &world->rooms[world->current].map;
}

const RoomPictures* GetLiveRoomPictures(const GameState* state) {
    if (!playsMap(state)) {
        return NULL;
    }
    const World* world = &state->map.worlds[state->map.live];
    return &world->rooms[world->current].pictures;
}

const World* GetLiveWorld(const GameState* state) {
    return playsMap(state) ? &state->map.worlds[state->map.live] : NULL;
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
    if (playsMap(state)) {
        freeWorlds(state);
    } else {
        FreeRoomImages(&state->room);
    }
    SDL_FreeSurface(slopegfx);
    slopegfx = NULL;
    // Whatever window and overlay the presentation sees next, it starts with a whole copy.
    PresentWhole();
}

int updateGame(GameState* state) {
    handleEvents(state);
    // A door's passage holds the world still: the player neither moves nor animates.
    if (!playsMap(state) || !PassageRunning(&state->map.passage)) {
        const bool wasCutscene = CheckFlag(state->statusFlags, STATUS_IS_CUTSCENE);
        PlayerStep step;
        StepPlayer(&state->player, &state->room, state->vPad, &state->statusFlags, &step);
        for (int k = 0; k < step.inspectedLen; k++) {
            OpenInteractableChain(&state->room, step.inspected[k], &state->textbox);
        }
        const Rect nextBox = step.nextBox;
        // A frame that opens a dialogue, or happens in one, walks through no door.
        if (playsMap(state) && !wasCutscene && !CheckFlag(state->statusFlags, STATUS_IS_CUTSCENE)) {
            const World* world = liveWorld(state);
            CheckDoors(&state->map.passage, &world->rooms[world->current], nextBox,
                       state->player.bbox, state->vPad);
        }
        UpdateTextbox(&state->textbox, state->room.msgs, state->vPad, &state->statusFlags);
    }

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

    if (playsMap(state)) {
        // A map room is seen through the camera; the classroom has no size and no camera.
        state->camera =
            PlaceCamera(state->room.size, state->player.bbox, WORLD_RES_WIDTH, WORLD_RES_HEIGHT);
        World* world = liveWorld(state);
        err = DrawMapWorld(&state->room, &world->rooms[world->current].pictures, &state->player,
                           state->statusFlags, state->camera, state->vScreen240);
    } else {
        err = DrawRoom(&state->room, state->vScreen240);
        err = DrawPlayer(&state->player, state->vScreen240, state->statusFlags);
        if (CheckFlag(state->statusFlags, STATUS_DRAW_GIZMOS)) {
            err = DrawRoomGizmos(&state->room, state->vScreen240);
            err = DrawPlayerGizmos(&state->player, state->vScreen240);
        }
        // What lies over the player covers the gizmos too.
        BlitSurfaceCoords(slopegfx, NULL, state->vScreen240, Vec2{266.0f, 198.0f});
    }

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

    // The door's fade covers the whole picture, world, text and boxes alike.
    if (playsMap(state)) {
        const int fade = PassageFadeLevel(&state->map.passage);
        if (fade < DOOR_FADE_FULL) {
            err = RenderDarken(state->vScreen480, fade);
        }
    }

    err = drawVScreenScaled(state);
    return err;
}

int DrawMapWorld(Room* room, RoomPictures* pictures, Player* player, Uint32 status, Camera camera,
                 SDL_Surface* screen) {
    int err = 0;
    keepFirstError(&err, OpenRoomView(room->size, camera, screen));
    keepFirstError(&err, DrawRoomPictures(pictures, 0, camera, screen));
    keepFirstError(&err, DrawPlayerInView(player, screen, status, camera.x, camera.y));
    if (CheckFlag(status, STATUS_DRAW_GIZMOS)) {
        keepFirstError(&err, DrawRoomGizmosInView(room, screen, camera.x, camera.y));
        keepFirstError(&err, DrawPlayerGizmosInView(player, screen, camera.x, camera.y));
    }
    // What lies over the player covers the gizmos too.
    keepFirstError(&err, DrawRoomPictures(pictures, 1, camera, screen));
    CloseRoomView(pictures, screen);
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
    // The room changes once the black frame has been drawn.
    if (playsMap(state) &&
        AdvancePassage(&state->map.passage, &state->vPad) == PASSAGE_CHANGE_ROOM) {
        passDoor(state);
    }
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
        if (playsMap(state) && PassageRunning(&state->map.passage)) {
            PassageKeyEvent(&state->map.passage, &state->vPad, &state->cfg.keys, &state->event);
        } else {
            MapKeyToVPad(&state->vPad, &state->cfg.keys, &state->event);
        }
    }
}

static bool playsMap(const GameState* state) {
    return state->map.path[0] != '\0';
}

static World* liveWorld(GameState* state) {
    return &state->map.worlds[state->map.live];
}

// The world LoadGameMap read becomes the live one, with no passage under way; the one it
// replaces is released.
static void takeNextWorld(GameState* state) {
    GameMap* map = &state->map;
    FreeWorld(&map->worlds[map->live]);
    map->live = 1 - map->live;
    map->hasNext = 0;
    map->passage = DoorPassage{};
}

static void freeWorlds(GameState* state) {
    GameMap* map = &state->map;
    FreeWorld(&map->worlds[0]);
    FreeWorld(&map->worlds[1]);
    map->hasNext = 0;
    map->passage = DoorPassage{};
    // By value, not memset: the room holds floats.
    state->room = Room{};
}

// Every room is entered here, at start-up, by F6 and through doors: it is built if it never was,
// the room being left (when leaving) keeps its check counts, and the frames drawn in the new one
// count from 0. 0, or 1 with the lines printed and nothing changed.
static int enterRoom(GameState* state, int index, Vec2 pos, Uint32 facing, bool leaving) {
    World* world = liveWorld(state);
    MapReport report;
    if (BuildWorldRoom(world, index, &report) != 0) {
        printReport(&report);
        return 1;
    }
    if (leaving) {
        world->rooms[world->current].room = state->room;
    }
    state->room = world->rooms[index].room;
    world->current = index;
    PlacePlayer(&state->player, pos, facing);
    ArriveThroughDoor(&state->map.passage, &world->rooms[index], state->player.bbox);
    // The room's animations count the frames drawn since it was entered, from 0.
    world->rooms[index].pictures.framesDrawn = 0;
    return 0;
}

// The door that fired leads on: the player arrives at its `to` object, facing as it says.
static void passDoor(GameState* state) {
    World* world = liveWorld(state);
    const Door door = world->rooms[world->current].doors[state->map.passage.door];
    const Uint32 facing =
        door.facing == (Uint32)DOOR_KEEP_FACING ? state->player.facing : door.facing;
    if (enterRoom(state, door.target, door.arrival, facing, true) != 0) {
        // The room could not be built: the picture comes back where the player stood, and the
        // doors wait until the player steps clear of them.
        state->map.passage.armed = 0;
        return;
    }
    printf("Door: entering %s at \"%s\"\n", world->rooms[door.target].path, door.to);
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
        default:
            break;
    }
}
