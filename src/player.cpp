// The player character: its two sprite sheets, the per-frame walk or run through the room
// against walls and slope tiles, the facing, the inspection of objects in front of it, the
// walking animation, and its drawing with the developer overlay of its boxes.
#include "player.h"

#include <cstdio>

#include "bitflag.h"
#include "body.h"
#include "input.h"
#include "pictures.h"
#include "statusflag.h"
#include "ticks.h"
#include "utils.h"

// By PLAYER_FACE_*: the facings as maps name them.
static const char* const FACING_NAMES[] = {"down", "right", "up", "left"};

enum {
    RUN_SPEED_FROM_COUNT = 10, // runCount at which the run-start speed gives way to the run speed
    RUN_LONG_FROM_COUNT = 61,  // runCount at which the run speed gives way to the run-long speed
    STILL_FRAMES_BEFORE_REST = 3, // still frames beyond this count show the rest frame 0
    LAST_ANIM_FRAME = 3,          // animation frames 0 to 3, the sheet's columns
};

// Step lengths of one world mode, pixels per frame.
typedef struct SpeedSet {
    int walk;
    int runStart;
    int run;
    int runLong;
} SpeedSet;

static constexpr SpeedSet LIGHT_WORLD_SPEEDS = {PLAYER_WALK_SPEED_LW, PLAYER_RUN_START_SPEED_LW,
                                                PLAYER_RUN_SPEED_LW, PLAYER_RUN_LONG_SPEED_LW};
static constexpr SpeedSet DARK_WORLD_SPEEDS = {PLAYER_WALK_SPEED_DW, PLAYER_RUN_START_SPEED_DW,
                                               PLAYER_RUN_SPEED_DW, PLAYER_RUN_LONG_SPEED_DW};

static Rect calcCheckBbox(Player* p);
static Vec2 heldDirection(Uint32 vPad);
static Rect bboxAt(Vec2 pos);
static int chooseMoveSpeed(const Player* p, SDL_bool isDarkWorld);
static Uint32 turnFacing(Uint32 facing, Vec2 dir);
static SDL_bool inspectObjects(Player* p, const Room* room, Uint32 vPad, Uint32* status,
                               PlayerStep* out);
static Vec2 facingStep(Uint32 facing);
static void updateCounters(Player* p, SDL_bool isMoving);

int InitPlayer(Player* p) {
    SDL_Surface* oldLw = p->lwSprite;
    SDL_Surface* oldDw = p->dwSprite;
    p->lwSprite = LoadImage(PicturePath(PICTURE_SPRITES_LW));
    p->dwSprite = LoadImage(PicturePath(PICTURE_SPRITES_DW));
    // A reload loads the sheets anew; the ones they replace would otherwise be lost. Both are
    // NULL at the first start, where the game state is zero-filled.
    SDL_FreeSurface(oldLw);
    SDL_FreeSurface(oldDw);

    if (p->lwSprite == NULL || p->dwSprite == NULL) {
        fprintf(stderr, "InitPlayer: Could not load sprites\n");
        return 1;
    }

    p->animFrame = 0;
    p->facing = PLAYER_FACE_DOWN;
    p->pos = Vec2{260.0f, 110.0f};
    p->bbox = bboxAt(p->pos);
    p->checkBbox = calcCheckBbox(p);
    p->runCount = 0;
    return 0;
}

const char* PlayerFacingName(Uint32 facing) {
    return facing < 4 ? FACING_NAMES[facing] : NULL;
}

int ParsePlayerFacing(const std::string& name, Uint32* out) {
    for (Uint32 k = 0; k < 4; k++) {
        if (name == FACING_NAMES[k]) {
            *out = k;
            return 0;
        }
    }
    return 1;
}

void PlacePlayer(Player* p, Vec2 pos, Uint32 facing) {
    p->pos = pos;
    p->facing = facing;
    p->bbox = bboxAt(p->pos);
    p->checkBbox = calcCheckBbox(p);
}

void UpdatePlayer(Player* p, Room* room, Textbox* tb, Uint32 vPad, Uint32* status) {
    PlayerStep step;
    StepPlayer(p, room, vPad, status, &step);
    for (int k = 0; k < step.inspectedLen; k++) {
        OpenInteractableChain(room, step.inspected[k], tb);
    }
}

void StepPlayer(Player* p, const Room* room, Uint32 vPad, Uint32* status, PlayerStep* out) {
    const SDL_bool isCutscene = CheckFlag(*status, STATUS_IS_CUTSCENE);
    const SDL_bool isDarkWorld = CheckFlag(*status, STATUS_IS_DARK_WORLD);
    out->inspectedLen = 0;
    out->nextBox = p->bbox;
    // The dialogue box owns the frame: the player stays exactly as it is, counters included.
    if (isCutscene) {
        return;
    }

    p->isRunning = CheckVInput(vPad, VKEY_CANCEL_HELD);
    const int moveSpeed = chooseMoveSpeed(p, isDarkWorld);

    const Vec2 dir = heldDirection(vPad);

    SDL_bool isMoving = SDL_FALSE;
    const Vec2 dp = Vec2Scale(dir, (float)moveSpeed);
    Vec2 newPos = Vec2Add(p->pos, dp);
    // The box of the step before walls and slopes correct it: where a door sees the player walk.
    const Rect newBbox = bboxAt(newPos);
    out->nextBox = newBbox;

    if (!p->noclip) {
        // The slopes test the uncorrected step, whatever the walls make of it.
        const Body body = PlayerBody(p);
        newPos = BodyWallStep(&body, room, dir, newPos);
        newPos = BodySlopeStep(&body, facingStep(p->facing), room, dp, newBbox, newPos);
    }

    if (!Vec2Equals(p->pos, newPos)) {
        p->pos = newPos;
        isMoving = SDL_TRUE;
    }

    p->facing = turnFacing(p->facing, dir);
    p->bbox = bboxAt(p->pos);
    p->checkBbox = calcCheckBbox(p);

    if (inspectObjects(p, room, vPad, status, out)) {
        isMoving = SDL_FALSE;
    }

    updateCounters(p, isMoving);
}

Body PlayerBody(const Player* p) {
    return Body{p->pos, Rect{0.0f, (float)PLAYER_BBOX_Y_OFFSET, (float)PLAYER_BBOX_WIDTH,
                             (float)PLAYER_BBOX_HEIGHT}};
}

void OpenInteractableChain(Room* room, int index, Textbox* tb) {
    Interactable* obj = &room->interactables[index];
    tb->shouldDraw = SDL_TRUE;
    if (obj->msgsLen == 0) {
        printf("WARNING: UpdatePlayer: Interactable %i has no messages, falling back to "
               "default\n",
               index);
        tb->msgToDraw = -1;
        return;
    }
    tb->msgToDraw = obj->msgs[obj->checkCount];
    // The last chain is repeated for ever once it has been reached.
    const SDL_bool maxChecks = obj->checkCount >= obj->msgsLen - 1 ? SDL_TRUE : SDL_FALSE;
    if (maxChecks) {
        printf("DEBUG: UpdatePlayer: max checks (%i) on interactable %i\n", obj->msgsLen, index);
    } else {
        obj->checkCount++;
    }
}

int DrawPlayer(Player* p, SDL_Surface* screen, Uint32 status) {
    return DrawPlayerInView(p, screen, status, 0, 0);
}

int DrawPlayerInView(Player* p, SDL_Surface* screen, Uint32 status, int viewX, int viewY) {
    SDL_Surface* sheet = CheckFlag(status, STATUS_IS_DARK_WORLD) ? p->dwSprite : p->lwSprite;
    SDL_Rect src = {(Sint16)(p->animFrame * PLAYER_SPRITE_WIDTH),
                    (Sint16)(p->facing * PLAYER_SPRITE_HEIGHT), (Uint16)PLAYER_SPRITE_WIDTH,
                    (Uint16)PLAYER_SPRITE_HEIGHT};
    // The sprite's room pixel is its position truncated, as the view's own origin draws it.
    const Vec2 at = {(float)((int)p->pos.x - viewX), (float)((int)p->pos.y - viewY)};
    return BlitSurfaceCoords(sheet, &src, screen, at);
}

int DrawPlayerGizmos(Player* p, SDL_Surface* screen) {
    return DrawPlayerGizmosInView(p, screen, 0, 0);
}

int DrawPlayerGizmosInView(Player* p, SDL_Surface* screen, int viewX, int viewY) {
    SDL_Rect box = {(Sint16)((int)p->bbox.x - viewX), (Sint16)((int)p->bbox.y - viewY),
                    (Uint16)(int)p->bbox.w, (Uint16)(int)p->bbox.h};
    SDL_Rect check = {(Sint16)((int)p->checkBbox.x - viewX), (Sint16)((int)p->checkBbox.y - viewY),
                      (Uint16)(int)p->checkBbox.w, (Uint16)(int)p->checkBbox.h};

    const Uint32 boxColour =
        p->noclip ? MapSurfaceRGB(screen, 220, 220, 220) : MapSurfaceRGB(screen, 0, 255, 0);
    FillSurfaceRect(screen, &box, boxColour);
    return FillSurfaceRect(screen, &check, MapSurfaceRGB(screen, 0, 255, 255));
}

static Rect calcCheckBbox(Player* p) {
    const Vec2 pos = p->pos;
    switch (p->facing) {
        case PLAYER_FACE_RIGHT:
            return Rect{pos.x + (float)PLAYER_CHK_BBOX_X_OFFSET_RIGHT,
                        pos.y + (float)PLAYER_CHK_BBOX_Y_OFFSET_HOR,
                        (float)PLAYER_CHK_BBOX_WIDTH_HOR, (float)PLAYER_CHK_BBOX_HEIGHT_HOR};
        case PLAYER_FACE_UP:
            return Rect{pos.x + (float)PLAYER_CHK_BBOX_X_OFFSET_VER,
                        pos.y + (float)PLAYER_CHK_BBOX_Y_OFFSET_UP,
                        (float)PLAYER_CHK_BBOX_WIDTH_VER, (float)PLAYER_CHK_BBOX_HEIGHT_VER};
        case PLAYER_FACE_LEFT:
            return Rect{pos.x + (float)PLAYER_CHK_BBOX_X_OFFSET_LEFT,
                        pos.y + (float)PLAYER_CHK_BBOX_Y_OFFSET_HOR,
                        (float)PLAYER_CHK_BBOX_WIDTH_HOR, (float)PLAYER_CHK_BBOX_HEIGHT_HOR};
        case PLAYER_FACE_DOWN:
        default:
            return Rect{pos.x + (float)PLAYER_CHK_BBOX_X_OFFSET_VER,
                        pos.y + (float)PLAYER_CHK_BBOX_Y_OFFSET_DOWN,
                        (float)PLAYER_CHK_BBOX_WIDTH_VER, (float)PLAYER_CHK_BBOX_HEIGHT_VER};
    }
}

// Later tests win, so opposite keys held together resolve to up and to left.
static Vec2 heldDirection(Uint32 vPad) {
    Vec2 dir = {0.0f, 0.0f};
    if (CheckVInput(vPad, VKEY_DOWN_HELD)) {
        dir.y = 1.0f;
    }
    if (CheckVInput(vPad, VKEY_UP_HELD)) {
        dir.y = -1.0f;
    }
    if (CheckVInput(vPad, VKEY_RIGHT_HELD)) {
        dir.x = 1.0f;
    }
    if (CheckVInput(vPad, VKEY_LEFT_HELD)) {
        dir.x = -1.0f;
    }
    return dir;
}

// The collision box of a player whose sprite's top-left corner is at pos.
static Rect bboxAt(Vec2 pos) {
    return Rect{pos.x, pos.y + (float)PLAYER_BBOX_Y_OFFSET, (float)PLAYER_BBOX_WIDTH,
                (float)PLAYER_BBOX_HEIGHT};
}

// The facing as a unit step along its axis, as the slope step reads it.
static Vec2 facingStep(Uint32 facing) {
    switch (facing) {
        case PLAYER_FACE_RIGHT:
            return Vec2{1.0f, 0.0f};
        case PLAYER_FACE_UP:
            return Vec2{0.0f, -1.0f};
        case PLAYER_FACE_LEFT:
            return Vec2{-1.0f, 0.0f};
        case PLAYER_FACE_DOWN:
        default:
            return Vec2{0.0f, 1.0f};
    }
}

// runCount holds the unbroken running frames before this one, so it picks the stage of the run.
static int chooseMoveSpeed(const Player* p, SDL_bool isDarkWorld) {
    const SpeedSet& speeds = isDarkWorld ? DARK_WORLD_SPEEDS : LIGHT_WORLD_SPEEDS;
    if (!p->isRunning) {
        return speeds.walk;
    }
    if (p->runCount < (Uint32)RUN_SPEED_FROM_COUNT) {
        return speeds.runStart;
    }
    if (p->runCount < (Uint32)RUN_LONG_FROM_COUNT) {
        return speeds.run;
    }
    return speeds.runLong;
}

// The facing follows the keys, not the movement: it keeps its axis while that axis is held,
// reverses at once, and turns to the other axis only when its own is released.
static Uint32 turnFacing(Uint32 facing, Vec2 dir) {
    switch (facing) {
        case PLAYER_FACE_DOWN:
        case PLAYER_FACE_UP:
            if (facing == PLAYER_FACE_DOWN && dir.y < 0.0f) {
                return PLAYER_FACE_UP;
            }
            if (facing == PLAYER_FACE_UP && dir.y > 0.0f) {
                return PLAYER_FACE_DOWN;
            }
            if (dir.y == 0.0f) {
                if (dir.x < 0.0f) {
                    return PLAYER_FACE_LEFT;
                }
                if (dir.x > 0.0f) {
                    return PLAYER_FACE_RIGHT;
                }
            }
            return facing;
        case PLAYER_FACE_RIGHT:
        case PLAYER_FACE_LEFT:
            if (facing == PLAYER_FACE_RIGHT && dir.x < 0.0f) {
                return PLAYER_FACE_LEFT;
            }
            if (facing == PLAYER_FACE_LEFT && dir.x > 0.0f) {
                return PLAYER_FACE_RIGHT;
            }
            if (dir.x == 0.0f) {
                if (dir.y < 0.0f) {
                    return PLAYER_FACE_UP;
                }
                if (dir.y > 0.0f) {
                    return PLAYER_FACE_DOWN;
                }
            }
            return facing;
        default:
            return facing;
    }
}

// Every object under the check box is inspected, in index order; whoever opens the dialogue box
// takes them in that order, so the chain of the last one shows. True when at least one was.
static SDL_bool inspectObjects(Player* p, const Room* room, Uint32 vPad, Uint32* status,
                               PlayerStep* out) {
    for (int i = 0; i < room->interactablesLen; i++) {
        if (!RectCheckCollisions(p->checkBbox, room->interactables[i].bbox) ||
            !CheckVInput(vPad, VKEY_ACCEPT)) {
            continue;
        }
        SetFlag(status, STATUS_IS_CUTSCENE);
        p->animFrame = 0;
        out->inspected[out->inspectedLen] = i;
        out->inspectedLen++;
    }
    return out->inspectedLen > 0 ? SDL_TRUE : SDL_FALSE;
}

// Advances the walk cycle on moving frames and returns to the rest frame after a short stop.
static void updateCounters(Player* p, SDL_bool isMoving) {
    if (isMoving) {
        const Uint32 rate = p->isRunning ? (Uint32)PLAYER_RUN_FPS : (Uint32)PLAYER_WALK_FPS;
        p->frameCount++;
        if (p->frameCount >= (Uint32)TICKS_PER_SECOND / rate) {
            p->frameCount = 0;
            p->animFrame++;
            if (p->animFrame > (Uint32)LAST_ANIM_FRAME) {
                p->animFrame = 0;
            }
        }
        p->stillCount = 0;
        if (p->isRunning) {
            p->runCount++;
        } else {
            p->runCount = 0;
        }
        return;
    }

    if (p->stillCount > (Uint32)STILL_FRAMES_BEFORE_REST) {
        p->animFrame = 0;
        p->frameCount = 0;
        p->stillCount = 0;
    } else {
        p->stillCount++;
        p->runCount = 0;
    }
}
