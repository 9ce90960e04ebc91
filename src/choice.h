// A choice: a question typed in the dialogue box, then 2 to 4 options in a box of their own
// above it, one of which the player picks with a cursor.
#pragma once

#include <SDL.h>

#include <cstddef>

#include "boxframe.h"
#include "textdraw.h"
#include "textwrap.h"
#include "types.h"

enum {
    CHOICE_MIN_OPTIONS = 2,
    CHOICE_MAX_OPTIONS = 4,
    CHOICE_OPTION_MAX = 20,    // characters of an option
    CHOICE_QUESTION_PAGES = 4, // pages of the dialogue box that a question may take
    // The wrapped question: every page's lines and their line feeds.
    CHOICE_QUESTION_CAPACITY = CHOICE_QUESTION_PAGES * WRAP_BOX_LINES * (WRAP_BOX_COLUMNS + 1),
    CHOICE_PADDING_X = 24,      // from the options box's outer side edges to its cells
    CHOICE_PADDING_Y = 16,      // from the options box's outer top and bottom edges to its cells
    CHOICE_CURSOR_ADVANCE = 32, // from the cursor's cell to its option's first: cursor and space
    // The largest options box's inside, within the edges of its frame (BOX_FRAME_CORNER wide).
    CHOICE_INSIDE_MAX_W = 2 * CHOICE_PADDING_X + CHOICE_CURSOR_ADVANCE +
                          (CHOICE_OPTION_MAX - 1) * TEXT_CHAR_SPACING_DEFAULT + TEXT_CHAR_WIDTH -
                          2 * BOX_FRAME_CORNER,
    CHOICE_INSIDE_MAX_H = 2 * CHOICE_PADDING_Y +
                          (CHOICE_MAX_OPTIONS - 1) * TEXT_LINE_SPACING_DEFAULT + TEXT_CHAR_HEIGHT -
                          2 * BOX_FRAME_CORNER,
};

typedef enum ChoiceStage : Uint32 {
    CHOICE_CLOSED,   // nothing shows
    CHOICE_ASKING,   // the question types in the dialogue box, page by page
    CHOICE_OPTIONS,  // the question is whole, the options show with the cursor
    CHOICE_ANSWERED, // closed by a confirmation: answer says which option
} ChoiceStage;

// Why OpenChoice refused a choice.
typedef enum ChoiceError {
    CHOICE_OK = 0,
    CHOICE_OPTION_COUNT = 1,      // fewer than CHOICE_MIN_OPTIONS or more than CHOICE_MAX_OPTIONS
    CHOICE_OPTION_EMPTY = 2,      // an option without a character
    CHOICE_OPTION_TOO_LONG = 3,   // an option of more than CHOICE_OPTION_MAX characters
    CHOICE_OPTION_LINE_FEED = 4,  // an option of more than one line
    CHOICE_CANCEL_OUTSIDE = 5,    // the cancel option is none of the options
    CHOICE_QUESTION_TOO_LONG = 6, // the question takes more than CHOICE_QUESTION_PAGES pages
} ChoiceError;

typedef struct Choice {
    ChoiceStage stage;
    char question[CHOICE_QUESTION_CAPACITY]; // wrapped to the box, the pages one after another
    TextPage pages[CHOICE_QUESTION_PAGES];   // where each page lies in question
    int pagesLen;                            // at least 1 once opened
    int page;                                // the page showing
    unsigned int charsDrawn;                 // bytes of that page revealed
    char options[CHOICE_MAX_OPTIONS][CHOICE_OPTION_MAX + 1]; // NUL-terminated, Latin-1
    int optionsLen;
    int cancelOption; // the option that cancel confirms, or -1 when cancel does nothing
    int cursor;       // the option the cursor is on, from 0
    int answer;       // the option confirmed, from 0, or -1
    // The options box's inside with the options on it, opaque, in the overlay's format: while the
    // options show it is copied each frame rather than drawn again. NULL until first needed.
    SDL_Surface* inside;
    int insideWorld;            // what inside holds: -1 nothing, else the world mode (1: dark)
    SDL_Surface* insidePicture; // the box picture it was cut from
} Choice;

// Closed, without an answer: at start-up and on every reload. The record must have been
// zero-filled before its first InitChoice.
void InitChoice(Choice* c);
// Releases what the choice keeps for drawing (and closes it); InitChoice may follow.
void FreeChoice(Choice* c);
// Opens a choice: the question (Latin-1, wrapped to the box), the options (Latin-1, one line
// each) and the option that cancel confirms (from 0; -1 for none). The cursor starts on the
// first option and STATUS_IS_CUTSCENE holds the player. An open choice is replaced. 0, or a
// ChoiceError with what a maker reads about it in why (NUL-terminated, cut at whyCapacity; why
// may be NULL); nothing changes then.
int OpenChoice(Choice* c, String question, const String* options, int optionsLen, int cancelOption,
               Uint32* status, char* why, size_t whyCapacity);
// One frame, after the events: the question types a byte a frame (cancel shows the rest of the
// page, holding menu too, and accept or menu turns a whole page that is not the last). The
// options show in the frame the last page is whole, and take no key in that frame; from the
// next, up and down move the cursor a step per press and stop at the ends, accept confirms the
// option under the cursor and cancel the cancel option, when there is one. Holding menu never
// confirms. A frame that confirms does not move the cursor. Confirming closes the choice,
// keeps the answer and releases the player.
void UpdateChoice(Choice* c, Uint32 vPad, Uint32* status);
// The options box's rectangle on the overlay screen: as wide as the longest option needs, its
// right edge the dialogue box's and its bottom row the one above the dialogue box.
SDL_Rect ChoiceBoxRect(const Choice* c);
// Draws an open choice: the question's page in the dialogue box (boxPicture is the box's
// picture) and, once the options show, their box with the cursor, in the world mode's look.
// The options box's inside, options included, is composed once per choice, world mode and
// picture when the picture's inside is opaque, and copied in later frames; the pixels are those
// of drawing it whole. 0 when closed; else the first failing drawing step's result.
int DrawChoice(Choice* c, SDL_Surface* boxPicture, SDL_bool isDW, Fonts* fnt, SDL_Surface* screen);
// The confirmed option counted from 1, as a script receives it; 0 until one is confirmed.
int ChoiceAnswer(const Choice* c);
