// A speaker's name tag: the name in a small frame sitting on the dialogue box's top-left corner.
#pragma once

#include <SDL.h>

#include "room.h"
#include "textbox.h"
#include "textdraw.h"
#include "types.h"

enum {
    SPEAKER_NAME_MAX = 24,   // characters of a speaker's name
    NAME_TAG_PADDING_X = 24, // from the tag's outer side edges to its text's cells
    NAME_TAG_PADDING_Y = 16, // from the tag's outer top and bottom edges to its text's cells
    NAME_TAG_HEIGHT = 65,    // one line of text and the padding above and below it
    NAME_TAG_Y = TEXTBOX_Y - NAME_TAG_HEIGHT, // the top row: the bottom row touches the box
};

// The speaker of each message of a room's dialogue table, NUL-terminated; "" for no tag.
typedef struct SpeakerTags {
    char names[MAX_ROOM_MESSAGES][SPEAKER_NAME_MAX + 1];
} SpeakerTags;

// Names the speaker of message msgIndex (an empty name takes the tag away). 0, or 1 when the
// index is outside the table or the name has more than SPEAKER_NAME_MAX characters or a line
// feed; nothing changes then.
int SetMessageSpeaker(SpeakerTags* tags, int msgIndex, String name);
// The tag's rectangle on the overlay screen for a name of len characters (at most
// SPEAKER_NAME_MAX count): left edge the box's, bottom row the one above the box; w and h are 0
// for an empty name.
SDL_Rect NameTagRect(Uint32 len);
// Draws the tag of name (up to its length, a NUL, a line feed or SPEAKER_NAME_MAX characters):
// the frame cut from the world mode's box picture, and the name whole in the world mode's font.
// An empty name draws nothing. 0, or the first failing drawing step's result.
int DrawNameTag(String name, SDL_Surface* boxPicture, SDL_bool isDW, Fonts* fnt,
                SDL_Surface* screen);
// The tag of the message the open box shows, when it has a speaker: from the box's first frame
// on, whole, for as long as the message shows. Nothing for a closed box or the fallback text.
int DrawSpeakerTag(const SpeakerTags* tags, const Textbox* tb, SDL_bool isDW, Fonts* fnt,
                   SDL_Surface* screen);
