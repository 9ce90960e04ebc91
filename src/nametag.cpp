// The speaker's name tag: who speaks, in a small frame on the dialogue box's top-left corner,
// drawn from the box's picture and in the box's font. It is not typed: it shows whole with
// the message. A room's messages each carry their speaker, so the tag follows the box.
#include "nametag.h"

#include <cstring>

#include "boxframe.h"

static Uint32 nameLength(String name);

int SetMessageSpeaker(SpeakerTags* tags, int msgIndex, String name) {
    if (msgIndex < 0 || msgIndex >= MAX_ROOM_MESSAGES) {
        return 1;
    }
    Uint32 len = 0;
    while (len < name.len && name.data[len] != '\0') {
        if (name.data[len] == '\n' || len >= (Uint32)SPEAKER_NAME_MAX) {
            return 1;
        }
        len++;
    }
    memcpy(tags->names[msgIndex], name.data, len);
    tags->names[msgIndex][len] = '\0';
    return 0;
}

SDL_Rect NameTagRect(Uint32 len) {
    if (len == 0) {
        return SDL_Rect{(Sint16)TEXTBOX_X, (Sint16)NAME_TAG_Y, 0, 0};
    }
    if (len > (Uint32)SPEAKER_NAME_MAX) {
        len = SPEAKER_NAME_MAX;
    }
    // The last cell is a pixel wider than the advance.
    const int textW = (int)(len - 1) * TEXT_CHAR_SPACING_DEFAULT + TEXT_CHAR_WIDTH;
    return SDL_Rect{(Sint16)TEXTBOX_X, (Sint16)NAME_TAG_Y, (Uint16)(textW + 2 * NAME_TAG_PADDING_X),
                    (Uint16)NAME_TAG_HEIGHT};
}

int DrawNameTag(String name, SDL_Surface* boxPicture, SDL_bool isDW, Fonts* fnt,
                SDL_Surface* screen) {
    name.len = nameLength(name);
    if (name.len == 0) {
        return 0;
    }
    const SDL_Rect tag = NameTagRect(name.len);
    int err = DrawBoxFrame(boxPicture, isDW, tag, BOX_FRAME_WHOLE, screen);
    const Vec2 textAt = {(float)(tag.x + NAME_TAG_PADDING_X), (float)(tag.y + NAME_TAG_PADDING_Y)};
    const int text = DrawText(name, fnt, screen, isDW ? FONT_MAIN_DW : FONT_MAIN_LW, textAt);
    if (err == 0) {
        err = text;
    }
    return err;
}

int DrawSpeakerTag(const SpeakerTags* tags, const Textbox* tb, SDL_bool isDW, Fonts* fnt,
                   SDL_Surface* screen) {
    if (!tb->shouldDraw || tb->msgToDraw < 0 || tb->msgToDraw >= MAX_ROOM_MESSAGES) {
        return 0;
    }
    const char* name = tags->names[tb->msgToDraw];
    return DrawNameTag(String{name, (Uint32)SPEAKER_NAME_MAX}, tb->graphic, isDW, fnt, screen);
}

// A name ends at its length, a NUL or a line feed, and holds at most SPEAKER_NAME_MAX characters.
static Uint32 nameLength(String name) {
    Uint32 len = 0;
    while (len < name.len && len < (Uint32)SPEAKER_NAME_MAX && name.data[len] != '\0' &&
           name.data[len] != '\n') {
        len++;
    }
    return len;
}
