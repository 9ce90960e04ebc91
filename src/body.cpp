// Collision of a body, the box a mover stands on, against the room: walls stop it flush, axis by
// axis; the player slides along slope tiles' diagonals and prints what it meets, while any other
// body treats a slope tile's square as a wall and prints nothing.
#include "body.h"

#include <cstdio>

#include "utils.h"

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

static Vec2 stepAgainst(const Body* body, const Rect* walls, int wallsLen, Vec2 dir, Vec2 newPos);
static SDL_bool slopeSlides(const Slope* s, Vec2 facing, Rect newBbox);
static TileBox tileBox(const Slope* s, Rect box);
static float diagonalGap(Uint32 corner, TileBox b);
static SDL_bool overlapsTriangle(Uint32 corner, TileBox b);
static SlopeContact firstContact(Uint32 corner, TileBox before, Vec2 dp);
static float shorten(float to, float limit, float move);

// The box's offset is added to the position first and nothing else: a box at offset 0 sits
// exactly at the position, whatever rounding the position carries.
Rect BodyBoxAt(const Body* body, Vec2 pos) {
    return Rect{pos.x + body->shape.x, pos.y + body->shape.y, body->shape.w, body->shape.h};
}

Vec2 BodyWallStep(const Body* body, const Room* room, Vec2 dir, Vec2 newPos) {
    return stepAgainst(body, room->walls, room->wallsLen, dir, newPos);
}

Vec2 MoveBody(const Body* body, const Room* room, Vec2 dir, Vec2 dp) {
    Rect solid[MAX_WALLS + MAX_SLOPES];
    int len = 0;
    for (int i = 0; i < room->wallsLen && len < MAX_WALLS; i++) {
        solid[len++] = room->walls[i];
    }
    for (int i = 0; i < room->slopesLen && i < MAX_SLOPES; i++) {
        const Slope s = room->slopes[i];
        solid[len++] = Rect{s.pos.x, s.pos.y, (float)TILE_SIZE, (float)TILE_SIZE};
    }
    return stepAgainst(body, solid, len, dir, Vec2Add(body->pos, dp));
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
static Vec2 stepAgainst(const Body* body, const Rect* walls, int wallsLen, Vec2 dir, Vec2 newPos) {
    const Vec2 pos = body->pos;
    const Rect shape = body->shape;
    const Rect newBboxX = BodyBoxAt(body, Vec2{newPos.x, pos.y});
    const Rect newBboxY = BodyBoxAt(body, Vec2{pos.x, newPos.y});
    Vec2 corrected = newPos;

    for (int i = 0; i < wallsLen; i++) {
        const Rect wall = walls[i];
        const SDL_bool hitX = RectCheckCollisions(newBboxX, wall);
        const SDL_bool hitY = RectCheckCollisions(newBboxY, wall);
        if (hitX) {
            if (dir.x < 0.0f) {
                corrected.x = wall.x + wall.w - shape.x;
            } else if (dir.x > 0.0f) {
                corrected.x = wall.x - shape.w - shape.x;
            }
        }
        if (hitY) {
            if (dir.y < 0.0f) {
                corrected.y = wall.y + wall.h - shape.y;
            } else if (dir.y > 0.0f) {
                corrected.y = wall.y - shape.h - shape.y;
            }
        }
    }

    const Rect before = BodyBoxAt(body, pos);
    const Rect after = BodyBoxAt(body, corrected);
    for (int i = 0; i < wallsLen; i++) {
        const Rect wall = walls[i];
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
Vec2 BodySlopeStep(const Body* body, Vec2 facing, const Room* room, Vec2 dp, Rect newBbox,
                   Vec2 newPos) {
    const Rect box = BodyBoxAt(body, body->pos);
    const Rect shape = body->shape;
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
        if (slopeSlides(&s, facing, newBbox)) {
            const Vec2 n = SLOPE_NORMALS[corner];
            const Vec2 newdp = Vec2Subtract(dp, Vec2Scale(n, Vec2DotProduct(dp, n)));
            puts("bbox inside aforementioned triangle");
            printf("dp = <%.2f, %.2f>\nnewdp = <%.2f, %.2f>\n", (double)dp.x, (double)dp.y,
                   (double)newdp.x, (double)newdp.y);
            const Vec2 newdpScaled = Vec2Scale(newdp, SLIDE_SCALE);
            slide = Vec2Add(body->pos, newdpScaled);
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
                    dp.y < 0.0f ? s.pos.y + tile - shape.y : s.pos.y - shape.h - shape.y;
                stopped.y = shorten(stopped.y, flushY, dp.y);
                break;
            }
            case CONTACT_X: {
                const float flushX =
                    dp.x < 0.0f ? s.pos.x + tile - shape.x : s.pos.x - shape.w - shape.x;
                stopped.x = shorten(stopped.x, flushX, dp.x);
                break;
            }
            case CONTACT_DIAGONAL:
                stopped.x = shorten(stopped.x, body->pos.x, dp.x);
                stopped.y = shorten(stopped.y, body->pos.y, dp.y);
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
static SDL_bool slopeSlides(const Slope* s, Vec2 facing, Rect newBbox) {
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
    const bool facesSlope = (facing.y == 0.0f && facing.x == (right ? 1.0f : -1.0f)) ||
                            (facing.x == 0.0f && facing.y == (bottom ? 1.0f : -1.0f));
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
