// The player character: its two sprite sheets, the per-frame walk or run through the room
// against walls and slope tiles, the facing, the inspection of objects in front of it, the
// walking animation, and its drawing with the developer overlay of its boxes.
#include "player.h"

#include <cstdio>

#include "bitflag.h"
#include "input.h"
#include "pictures.h"
#include "statusflag.h"
#include "ticks.h"
#include "utils.h"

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

// Normal of every slope's diagonal. A little shorter than a unit vector, so a slide keeps a
// ten-thousandth of the step it removes; positions on a slope drift off whole pixels.
static constexpr Vec2 SLOPE_NORMAL = {-0.7071f, -0.7071f};
static constexpr float SLIDE_SCALE = 2.0f;

static Rect calcCheckBbox(Player* p);
static Rect bboxAt(Vec2 pos);
static int chooseMoveSpeed(const Player* p, SDL_bool isDarkWorld);
static Vec2 wallStep(const Player* p, const Room* room, Vec2 dir, Vec2 newPos);
static Vec2 slopeStep(const Player* p, const Room* room, Vec2 dp, Rect newBbox, Vec2 newPos);
static Uint32 turnFacing(Uint32 facing, Vec2 dir);
static SDL_bool inspectObjects(Player* p, Room* room, Textbox* tb, Uint32 vPad, Uint32* status);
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

void PlacePlayer(Player* p, Vec2 pos, Uint32 facing) {
    p->pos = pos;
    p->facing = facing;
    p->bbox = bboxAt(p->pos);
    p->checkBbox = calcCheckBbox(p);
}

void UpdatePlayer(Player* p, Room* room, Textbox* tb, Uint32 vPad, Uint32* status) {
    const SDL_bool isCutscene = CheckFlag(*status, STATUS_IS_CUTSCENE);
    const SDL_bool isDarkWorld = CheckFlag(*status, STATUS_IS_DARK_WORLD);
    // The dialogue box owns the frame: the player stays exactly as it is, counters included.
    if (isCutscene) {
        return;
    }

    p->isRunning = CheckVInput(vPad, VKEY_CANCEL_HELD);
    const int moveSpeed = chooseMoveSpeed(p, isDarkWorld);

    // Later tests win, so opposite keys held together resolve to up and to left.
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

    SDL_bool isMoving = SDL_FALSE;
    const Vec2 dp = Vec2Scale(dir, (float)moveSpeed);
    Vec2 newPos = Vec2Add(p->pos, dp);

    if (!p->noclip) {
        // The slopes test the uncorrected step, whatever the walls make of it.
        const Rect newBbox = bboxAt(newPos);
        newPos = wallStep(p, room, dir, newPos);
        newPos = slopeStep(p, room, dp, newBbox, newPos);
    }

    if (!Vec2Equals(p->pos, newPos)) {
        p->pos = newPos;
        isMoving = SDL_TRUE;
    }

    p->facing = turnFacing(p->facing, dir);
    p->bbox = bboxAt(p->pos);
    p->checkBbox = calcCheckBbox(p);

    if (inspectObjects(p, room, tb, vPad, status)) {
        isMoving = SDL_FALSE;
    }

    updateCounters(p, isMoving);
}

int DrawPlayer(Player* p, SDL_Surface* screen, Uint32 status) {
    SDL_Surface* sheet = CheckFlag(status, STATUS_IS_DARK_WORLD) ? p->dwSprite : p->lwSprite;
    SDL_Rect src = {(Sint16)(p->animFrame * PLAYER_SPRITE_WIDTH),
                    (Sint16)(p->facing * PLAYER_SPRITE_HEIGHT), (Uint16)PLAYER_SPRITE_WIDTH,
                    (Uint16)PLAYER_SPRITE_HEIGHT};
    return BlitSurfaceCoords(sheet, &src, screen, p->pos);
}

int DrawPlayerGizmos(Player* p, SDL_Surface* screen) {
    SDL_Rect box = {(Sint16)(int)p->bbox.x, (Sint16)(int)p->bbox.y, (Uint16)(int)p->bbox.w,
                    (Uint16)(int)p->bbox.h};
    SDL_Rect check = {(Sint16)(int)p->checkBbox.x, (Sint16)(int)p->checkBbox.y,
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

// The collision box of a player whose sprite's top-left corner is at pos.
static Rect bboxAt(Vec2 pos) {
    return Rect{pos.x, pos.y + (float)PLAYER_BBOX_Y_OFFSET, (float)PLAYER_BBOX_WIDTH,
                (float)PLAYER_BBOX_HEIGHT};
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

// Each wall is tested with the box moved along one axis at a time, so a box running along a wall
// keeps its speed on the free axis and ends flush on the blocked one. All walls see the same
// uncorrected step, and the last wall hit decides each axis.
//
// A wall that neither one-axis box reaches but the whole step does (a diagonal step into the
// wall's corner) gets no correction from that test and would be entered for a frame, then pushed
// back on both axes the next: the player jittered in place while counting as moving. So once the
// corrections are made, the corrected box is checked against every wall that the box did not
// overlap before the step and that neither one-axis box hit; if it overlaps one, the vertical
// part of the step is dropped. The box then moves along the wall's edge, flush, and the next
// frame's one-axis test keeps it there. A wall the box already overlapped before the step is left
// to the one-axis corrections, which push a box out only along a held direction.
static Vec2 wallStep(const Player* p, const Room* room, Vec2 dir, Vec2 newPos) {
    const Vec2 pos = p->pos;
    const Rect newBboxX = bboxAt(Vec2{newPos.x, pos.y});
    const Rect newBboxY = bboxAt(Vec2{pos.x, newPos.y});
    Vec2 corrected = newPos;

    for (int i = 0; i < room->wallsLen; i++) {
        const Rect wall = room->walls[i];
        const SDL_bool hitX = RectCheckCollisions(newBboxX, wall);
        const SDL_bool hitY = RectCheckCollisions(newBboxY, wall);
        if (hitX) {
            if (dir.x < 0.0f) {
                corrected.x = wall.x + wall.w;
            } else if (dir.x > 0.0f) {
                corrected.x = wall.x - p->bbox.w;
            }
        }
        if (hitY) {
            if (dir.y < 0.0f) {
                corrected.y = wall.y + wall.h - (float)PLAYER_BBOX_Y_OFFSET;
            } else if (dir.y > 0.0f) {
                corrected.y = wall.y - p->bbox.h - (float)PLAYER_BBOX_Y_OFFSET;
            }
        }
    }

    const Rect before = bboxAt(pos);
    const Rect after = bboxAt(corrected);
    for (int i = 0; i < room->wallsLen; i++) {
        const Rect wall = room->walls[i];
        if (RectCheckCollisions(after, wall) && !RectCheckCollisions(before, wall) &&
            !RectCheckCollisions(newBboxX, wall) && !RectCheckCollisions(newBboxY, wall)) {
            corrected.y = pos.y;
            break;
        }
    }
    return corrected;
}

// A slide replaces the whole step, wall corrections included; the next frame's wall step sees
// where it went. Every tile tests the same uncorrected box, so two sliding tiles give one slide.
static Vec2 slopeStep(const Player* p, const Room* room, Vec2 dp, Rect newBbox, Vec2 newPos) {
    for (int i = 0; i < room->slopesLen; i++) {
        const Slope s = room->slopes[i];
        const Rect sloperect = {s.pos.x, s.pos.y, (float)TILE_SIZE, (float)TILE_SIZE};
        if (!RectCheckCollisions(newBbox, sloperect)) {
            continue;
        }
        printf("UpdatePlayer: detected bbox is in slope tile at <%.2f, %.2f>, with slope %i "
               "(type %i)\n",
               (double)s.pos.x, (double)s.pos.y, i, (int)s.corner);

        const float tile = (float)TILE_SIZE;
        Vec2 hypA = {s.pos.x, s.pos.y + tile};
        Vec2 hypB = {s.pos.x + tile, s.pos.y};
        if (s.corner == SLOPE_TOP_RIGHT || s.corner == SLOPE_BOTTOM_LEFT) {
            hypA = Vec2{s.pos.x, s.pos.y};
            hypB = Vec2{s.pos.x + tile, s.pos.y + tile};
        }

        const Vec2 rightA = {newBbox.x + newBbox.w, newBbox.y};
        const Vec2 rightB = {newBbox.x + newBbox.w, newBbox.y + newBbox.h};
        const Vec2 bottomA = {newBbox.x, newBbox.y + newBbox.h};
        const Vec2 bottomB = {newBbox.x + newBbox.w, newBbox.y + newBbox.h};
        const SDL_bool rightCollided = LineCheckCollisions(hypA, hypB, rightA, rightB);
        const SDL_bool bottomCollided = LineCheckCollisions(hypA, hypB, bottomA, bottomB);

        // Facing is still last frame's here: a player that turns into a slope slides a frame late.
        const SDL_bool facesSlope =
            (p->facing == PLAYER_FACE_RIGHT || p->facing == PLAYER_FACE_DOWN) ? SDL_TRUE
                                                                              : SDL_FALSE;
        if (rightCollided && bottomCollided && facesSlope) {
            const Vec2 newdp =
                Vec2Subtract(dp, Vec2Scale(SLOPE_NORMAL, Vec2DotProduct(dp, SLOPE_NORMAL)));
            puts("bbox inside aforementioned triangle");
            printf("dp = <%.2f, %.2f>\nnewdp = <%.2f, %.2f>\n", (double)dp.x, (double)dp.y,
                   (double)newdp.x, (double)newdp.y);
            const Vec2 newdpScaled = Vec2Scale(newdp, SLIDE_SCALE);
            newPos = Vec2Add(p->pos, newdpScaled);
        }
    }
    return newPos;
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

// Every object under the check box is inspected, in index order; the dialogue box opens the
// chain of the last one. True when at least one was inspected.
static SDL_bool inspectObjects(Player* p, Room* room, Textbox* tb, Uint32 vPad, Uint32* status) {
    SDL_bool inspected = SDL_FALSE;
    for (int i = 0; i < room->interactablesLen; i++) {
        Interactable* obj = &room->interactables[i];
        if (!RectCheckCollisions(p->checkBbox, obj->bbox) || !CheckVInput(vPad, VKEY_ACCEPT)) {
            continue;
        }
        SetFlag(status, STATUS_IS_CUTSCENE);
        p->animFrame = 0;
        tb->shouldDraw = SDL_TRUE;

        if (obj->msgsLen == 0) {
            printf("WARNING: UpdatePlayer: Interactable %i has no messages, falling back to "
                   "default\n",
                   i);
            tb->msgToDraw = -1;
        } else {
            tb->msgToDraw = obj->msgs[obj->checkCount];
            // The last chain is repeated for ever once it has been reached.
            const SDL_bool maxChecks = obj->checkCount >= obj->msgsLen - 1 ? SDL_TRUE : SDL_FALSE;
            if (maxChecks) {
                printf("DEBUG: UpdatePlayer: max checks (%i) on interactable %i\n", obj->msgsLen,
                       i);
            } else {
                obj->checkCount++;
            }
        }
        inspected = SDL_TRUE;
    }
    return inspected;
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
