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

// The normal of each corner's diagonal, by SlopeType, pointing out of the solid triangle. A
// little shorter than a unit vector, so a slide keeps a ten-thousandth of the step it removes;
// positions on a slope drift off whole pixels. Only the diagonal's direction matters to a slide,
// so the bottom-right tile's (-0.7071, -0.7071) is the one slide the top-left tile mirrors.
static constexpr Vec2 SLOPE_NORMALS[4] = {
    {0.7071f, 0.7071f},   // SLOPE_TOP_LEFT
    {-0.7071f, 0.7071f},  // SLOPE_TOP_RIGHT
    {0.7071f, -0.7071f},  // SLOPE_BOTTOM_LEFT
    {-0.7071f, -0.7071f}, // SLOPE_BOTTOM_RIGHT
};
static constexpr float SLIDE_SCALE = 2.0f;

// How a step first met a slope's triangle, in the order that wins a tie.
typedef enum SlopeContact {
    CONTACT_NONE = 0,
    CONTACT_Y = 1,        // a leg or an acute corner across the box's top or bottom face
    CONTACT_X = 2,        // a leg or an acute corner across the box's left or right face
    CONTACT_DIAGONAL = 3, // the diagonal, against the box's corner
} SlopeContact;

// A box against one slope tile, in the tile's own pixels: 0 to 20 across the square.
typedef struct TileBox {
    float x0;
    float y0;
    float x1;
    float y1;
} TileBox;

static Rect calcCheckBbox(Player* p);
static Vec2 heldDirection(Uint32 vPad);
static Rect bboxAt(Vec2 pos);
static int chooseMoveSpeed(const Player* p, SDL_bool isDarkWorld);
static Vec2 wallStep(const Player* p, const Room* room, Vec2 dir, Vec2 newPos);
static Vec2 slopeStep(const Player* p, const Room* room, Vec2 dp, Rect newBbox, Vec2 newPos);
static SDL_bool slopeSlides(const Slope* s, Uint32 facing, Rect newBbox);
static TileBox tileBox(const Slope* s, Rect box);
static float diagonalGap(Uint32 corner, TileBox b);
static SDL_bool overlapsTriangle(Uint32 corner, TileBox b);
static SlopeContact firstContact(Uint32 corner, TileBox before, Vec2 dp);
static float shorten(float to, float limit, float move);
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
    const SDL_bool isCutscene = CheckFlag(*status, STATUS_IS_CUTSCENE);
    const SDL_bool isDarkWorld = CheckFlag(*status, STATUS_IS_DARK_WORLD);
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

Rect PlayerNextBox(const Player* p, Uint32 vPad, Uint32 status) {
    Player next = *p;
    next.isRunning = CheckVInput(vPad, VKEY_CANCEL_HELD);
    const int moveSpeed = chooseMoveSpeed(&next, CheckFlag(status, STATUS_IS_DARK_WORLD));
    return bboxAt(Vec2Add(p->pos, Vec2Scale(heldDirection(vPad), (float)moveSpeed)));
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

// A slope tile is a solid right triangle in one corner of its 20 x 20 square; its diagonal faces
// the open corner. Each frame, every tile whose square the uncorrected next box overlaps
// (strictly) is tested in index order, and prints the detection line:
//
// 1. Slide. The box's two edges that lead towards the solid corner (right and bottom for a
//    bottom-right tile, left and top for a top-left one, right and top for top-right, left and
//    bottom for bottom-left) both cross the diagonal, ends included, and the player faced one of
//    the two directions towards that corner last frame (right or down for bottom-right, left or
//    up for top-left, right or up for top-right, left or down for bottom-left). Then the step dp
//    loses its part along the corner's normal, twice the rest is the step, and the slide's lines
//    are printed. That is, with a and b how far the leading corner of the box lies inside the
//    square along each axis, measured from the open side: 0 <= a, b <= 20 and 20 <= a + b <= 34,
//    the corner on the diagonal or at most 14 pixels (the box's height) past it. The bottom-right
//    tile's test and arithmetic are the classroom's, unchanged; the others are its mirror images.
// 2. Stop. Otherwise, a next box that overlaps the triangle (strictly) when the box before the
//    step did not is stopped as at a wall. Of the lines that kept the box apart before the step
//    (the square's four sides and the diagonal), the contact is the one the step crossed last,
//    ties going to the square's horizontal sides, then its vertical sides, then the diagonal.
//    A side of the square is a leg of the triangle or passes through one of its acute corners:
//    the box is put flush against it on that axis. The diagonal, met without a slide (the
//    player faced away), takes the whole step back: the facing has turned by the next frame.
//    A stop only shortens the step the walls left, axis by axis.
// 3. A box that already overlapped the triangle before the step is left as it is, as the walls
//    leave a box they already hold. Positions slid along a diagonal drift a ten-thousandth per
//    frame into the triangle, so a sliding box stays where the slide test alone decides.
//
// Any slide replaces the whole step, wall corrections and stops included; the next frame's wall
// step sees where it went. Every tile tests the same uncorrected box, so two sliding tiles give
// one slide.
static Vec2 slopeStep(const Player* p, const Room* room, Vec2 dp, Rect newBbox, Vec2 newPos) {
    const Rect box = bboxAt(p->pos);
    SDL_bool slid = SDL_FALSE;
    Vec2 slide = newPos;
    Vec2 stopped = newPos;
    for (int i = 0; i < room->slopesLen; i++) {
        const Slope s = room->slopes[i];
        const Rect sloperect = {s.pos.x, s.pos.y, (float)TILE_SIZE, (float)TILE_SIZE};
        if (!RectCheckCollisions(newBbox, sloperect)) {
            continue;
        }
        printf("UpdatePlayer: detected bbox is in slope tile at <%.2f, %.2f>, with slope %i "
               "(type %i)\n",
               (double)s.pos.x, (double)s.pos.y, i, (int)s.corner);

        const Uint32 corner = (Uint32)s.corner & 3u;
        if (slopeSlides(&s, p->facing, newBbox)) {
            const Vec2 n = SLOPE_NORMALS[corner];
            const Vec2 newdp = Vec2Subtract(dp, Vec2Scale(n, Vec2DotProduct(dp, n)));
            puts("bbox inside aforementioned triangle");
            printf("dp = <%.2f, %.2f>\nnewdp = <%.2f, %.2f>\n", (double)dp.x, (double)dp.y,
                   (double)newdp.x, (double)newdp.y);
            const Vec2 newdpScaled = Vec2Scale(newdp, SLIDE_SCALE);
            slide = Vec2Add(p->pos, newdpScaled);
            slid = SDL_TRUE;
            continue;
        }

        const TileBox before = tileBox(&s, box);
        if (overlapsTriangle(corner, before) || !overlapsTriangle(corner, tileBox(&s, newBbox))) {
            continue;
        }
        const float tile = (float)TILE_SIZE;
        switch (firstContact(corner, before, dp)) {
            case CONTACT_Y: {
                const float flushY =
                    dp.y < 0.0f ? s.pos.y + tile - (float)PLAYER_BBOX_Y_OFFSET
                                : s.pos.y - (float)PLAYER_BBOX_HEIGHT - (float)PLAYER_BBOX_Y_OFFSET;
                stopped.y = shorten(stopped.y, flushY, dp.y);
                break;
            }
            case CONTACT_X: {
                const float flushX =
                    dp.x < 0.0f ? s.pos.x + tile : s.pos.x - (float)PLAYER_BBOX_WIDTH;
                stopped.x = shorten(stopped.x, flushX, dp.x);
                break;
            }
            case CONTACT_DIAGONAL:
                stopped.x = shorten(stopped.x, p->pos.x, dp.x);
                stopped.y = shorten(stopped.y, p->pos.y, dp.y);
                break;
            case CONTACT_NONE:
            default:
                break;
        }
    }
    return slid ? slide : stopped;
}

// The slide test of step 1 above. For the bottom-right tile these are the very segments, in the
// very order, that the classroom has always tested.
static SDL_bool slopeSlides(const Slope* s, Uint32 facing, Rect newBbox) {
    const Uint32 corner = (Uint32)s->corner & 3u;
    const bool right = (corner & 1u) != 0u;
    const bool bottom = (corner & 2u) != 0u;
    const float tile = (float)TILE_SIZE;
    // Top-left and bottom-right tiles share the diagonal from bottom-left to top-right.
    Vec2 hypA = {s->pos.x, s->pos.y + tile};
    Vec2 hypB = {s->pos.x + tile, s->pos.y};
    if (corner == SLOPE_TOP_RIGHT || corner == SLOPE_BOTTOM_LEFT) {
        hypA = Vec2{s->pos.x, s->pos.y};
        hypB = Vec2{s->pos.x + tile, s->pos.y + tile};
    }
    const float sideX = right ? newBbox.x + newBbox.w : newBbox.x;
    const float sideY = bottom ? newBbox.y + newBbox.h : newBbox.y;
    const Vec2 sideA = {sideX, newBbox.y};
    const Vec2 sideB = {sideX, newBbox.y + newBbox.h};
    const Vec2 edgeA = {newBbox.x, sideY};
    const Vec2 edgeB = {newBbox.x + newBbox.w, sideY};
    const SDL_bool sideCollided = LineCheckCollisions(hypA, hypB, sideA, sideB);
    const SDL_bool edgeCollided = LineCheckCollisions(hypA, hypB, edgeA, edgeB);

    // Facing is still last frame's here: a player that turns into a slope slides a frame late.
    const Uint32 faceX = right ? (Uint32)PLAYER_FACE_RIGHT : (Uint32)PLAYER_FACE_LEFT;
    const Uint32 faceY = bottom ? (Uint32)PLAYER_FACE_DOWN : (Uint32)PLAYER_FACE_UP;
    const bool facesSlope = facing == faceX || facing == faceY;
    return (sideCollided && edgeCollided && facesSlope) ? SDL_TRUE : SDL_FALSE;
}

static TileBox tileBox(const Slope* s, Rect box) {
    return TileBox{box.x - s->pos.x, box.y - s->pos.y, box.x + box.w - s->pos.x,
                   box.y + box.h - s->pos.y};
}

// How far the box's corner nearest the solid corner stands off the diagonal, on the open side,
// measured along x + y (or x - y): 0 or less once it touches or crosses it.
static float diagonalGap(Uint32 corner, TileBox b) {
    const float tile = (float)TILE_SIZE;
    switch (corner) {
        case SLOPE_TOP_LEFT:
            return (b.x0 + b.y0) - tile;
        case SLOPE_TOP_RIGHT:
            return b.y0 - b.x1;
        case SLOPE_BOTTOM_LEFT:
            return b.x0 - b.y1;
        case SLOPE_BOTTOM_RIGHT:
        default:
            return tile - (b.x1 + b.y1);
    }
}

// Strict, as walls are: a box that only touches a leg or the diagonal is outside.
static SDL_bool overlapsTriangle(Uint32 corner, TileBox b) {
    const float tile = (float)TILE_SIZE;
    const bool apart = b.x0 >= tile || b.x1 <= 0.0f || b.y0 >= tile || b.y1 <= 0.0f ||
                       diagonalGap(corner, b) >= 0.0f;
    return apart ? SDL_FALSE : SDL_TRUE;
}

// Of the lines that keep the box before the step apart from the triangle, the one the step
// crosses last: its gap over the speed at which the step closes it is the largest.
static SlopeContact firstContact(Uint32 corner, TileBox before, Vec2 dp) {
    const float tile = (float)TILE_SIZE;
    // Along x + y for the top-left and bottom-right tiles, x - y for the others, towards the
    // solid corner.
    const float towardsX = (corner & 1u) != 0u ? dp.x : -dp.x;
    const float towardsY = (corner & 2u) != 0u ? dp.y : -dp.y;
    struct Line {
        SlopeContact contact;
        float gap;
        float closing;
    };
    const Line lines[] = {
        {CONTACT_Y, before.y0 - tile, -dp.y},
        {CONTACT_Y, -before.y1, dp.y},
        {CONTACT_X, before.x0 - tile, -dp.x},
        {CONTACT_X, -before.x1, dp.x},
        {CONTACT_DIAGONAL, diagonalGap(corner, before), towardsX + towardsY},
    };
    SlopeContact found = CONTACT_NONE;
    float latest = -1.0f;
    for (const Line& l : lines) {
        if (l.gap < 0.0f || l.closing <= 0.0f) {
            continue;
        }
        const float at = l.gap / l.closing;
        if (at > latest) {
            latest = at;
            found = l.contact;
        }
    }
    return found;
}

// A position moved by move, cut back to limit if that is nearer the start.
static float shorten(float to, float limit, float move) {
    if (move > 0.0f && limit < to) {
        return limit;
    }
    if (move < 0.0f && limit > to) {
        return limit;
    }
    return to;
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
