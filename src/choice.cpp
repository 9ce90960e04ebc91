// Choices: the engine asks a question in the dialogue box and the player answers with one of a
// few options, picked with a cursor in a box above it. The question types like a message; the
// options take keys only from the frame after they first show, so that no press answers an
// option the player has not seen.
#include "choice.h"

#include <cstdio>
#include <cstring>

#include "bitflag.h"
#include "boxframe.h"
#include "input.h"
#include "statusflag.h"
#include "textbox.h"
#include "utils.h"

static constexpr String cursorGlyph = {">", 1};

static Uint32 textLength(String text);
static SDL_bool composeInside(Choice* c, SDL_Surface* boxPicture, SDL_bool isDW, Fonts* fnt,
                              SDL_Surface* screen);
static int drawOptions(const Choice* c, Fonts* fnt, SDL_Surface* screen, FontType font,
                       Vec2 boxCorner);
static void holdPlayer(Uint32* status);
static void releasePlayer(Uint32* status);
static void answer(Choice* c, int option, Uint32* status);

void InitChoice(Choice* c) {
    FreeChoice(c);
    c->stage = CHOICE_CLOSED;
    c->pagesLen = 0;
    c->page = 0;
    c->charsDrawn = 0;
    c->optionsLen = 0;
    c->cancelOption = -1;
    c->cursor = 0;
    c->answer = -1;
}

void FreeChoice(Choice* c) {
    SDL_FreeSurface(c->inside);
    c->inside = NULL;
    c->insideWorld = -1;
    c->insidePicture = NULL;
    c->stage = CHOICE_CLOSED;
}

int OpenChoice(Choice* c, String question, const String* options, int optionsLen, int cancelOption,
               Uint32* status, char* why, size_t whyCapacity) {
    // Room for what a refusal says, when the caller wants it.
    char none[1] = "";
    if (why == NULL || whyCapacity == 0) {
        why = none;
        whyCapacity = sizeof(none);
    }
    why[0] = '\0';
    if (optionsLen < CHOICE_MIN_OPTIONS || optionsLen > CHOICE_MAX_OPTIONS) {
        snprintf(why, whyCapacity, "a choice has %d to %d options, not %d", (int)CHOICE_MIN_OPTIONS,
                 (int)CHOICE_MAX_OPTIONS, optionsLen);
        return CHOICE_OPTION_COUNT;
    }
    for (int i = 0; i < optionsLen; i++) {
        const Uint32 len = textLength(options[i]);
        if (len == 0) {
            snprintf(why, whyCapacity, "option %d is empty", i + 1);
            return CHOICE_OPTION_EMPTY;
        }
        if (memchr(options[i].data, '\n', len) != NULL) {
            snprintf(why, whyCapacity, "option %d has a line break; an option is one line", i + 1);
            return CHOICE_OPTION_LINE_FEED;
        }
        if (len > (Uint32)CHOICE_OPTION_MAX) {
            snprintf(why, whyCapacity, "option %d has %u characters; an option holds %d", i + 1,
                     (unsigned)len, (int)CHOICE_OPTION_MAX);
            return CHOICE_OPTION_TOO_LONG;
        }
    }
    if (cancelOption < -1 || cancelOption >= optionsLen) {
        snprintf(why, whyCapacity, "the cancel option %d is not one of the %d options",
                 cancelOption + 1, optionsLen);
        return CHOICE_CANCEL_OUTSIDE;
    }
    // Wrapped aside first, so that a refused question leaves an open choice as it was.
    char text[CHOICE_QUESTION_CAPACITY] = {};
    TextPage pages[CHOICE_QUESTION_PAGES] = {};
    WrapOutput wrapped = {text, (Uint32)sizeof(text), 0, pages, CHOICE_QUESTION_PAGES, 0};
    if (WrapText(question, WRAP_BOX_COLUMNS, WRAP_BOX_LINES, &wrapped) != 0) {
        snprintf(why, whyCapacity, "the question takes more than %d pages of the box",
                 (int)CHOICE_QUESTION_PAGES);
        return CHOICE_QUESTION_TOO_LONG;
    }
    memcpy(c->question, text, wrapped.textLen);
    memcpy(c->pages, pages, sizeof(pages));
    c->pagesLen = wrapped.pagesLen;
    for (int i = 0; i < optionsLen; i++) {
        const Uint32 len = textLength(options[i]);
        memcpy(c->options[i], options[i].data, len);
        c->options[i][len] = '\0';
    }
    c->optionsLen = optionsLen;
    c->cancelOption = cancelOption;
    c->page = 0;
    c->charsDrawn = 0;
    c->cursor = 0;
    c->answer = -1;
    c->insideWorld = -1;
    c->stage = CHOICE_ASKING;
    holdPlayer(status);
    return CHOICE_OK;
}

void UpdateChoice(Choice* c, Uint32 vPad, Uint32* status) {
    if (c->stage == CHOICE_OPTIONS) {
        if (CheckVInput(vPad, VKEY_ACCEPT)) {
            answer(c, c->cursor, status);
        } else if (CheckVInput(vPad, VKEY_CANCEL) && c->cancelOption >= 0) {
            answer(c, c->cancelOption, status);
        } else {
            const bool up = CheckVInput(vPad, VKEY_UP);
            const bool down = CheckVInput(vPad, VKEY_DOWN);
            if (up && !down && c->cursor > 0) {
                c->cursor--;
            } else if (down && !up && c->cursor < c->optionsLen - 1) {
                c->cursor++;
            }
        }
        return;
    }
    if (c->stage != CHOICE_ASKING) {
        return;
    }
    const Uint32 len = c->pages[c->page].len;
    const bool lastPage = c->page >= c->pagesLen - 1;
    if (c->charsDrawn < len) {
        if (CheckVInput(vPad, VKEY_CANCEL) || CheckVInput(vPad, VKEY_MENU_HELD)) {
            c->charsDrawn = len;
        } else {
            c->charsDrawn++;
        }
    } else if (!lastPage) {
        if (CheckVInput(vPad, VKEY_ACCEPT) || CheckVInput(vPad, VKEY_MENU_HELD)) {
            c->page++;
            c->charsDrawn = 0;
        }
        return;
    }
    // The options show from this frame, and this frame's keys have been spent on the question.
    if (lastPage && c->charsDrawn >= len) {
        c->stage = CHOICE_OPTIONS;
    }
}

SDL_Rect ChoiceBoxRect(const Choice* c) {
    int longest = 1;
    for (int i = 0; i < c->optionsLen; i++) {
        const int len = (int)strlen(c->options[i]);
        longest = len > longest ? len : longest;
    }
    const int lines = c->optionsLen > 1 ? c->optionsLen : 1;
    // A line's last cell reaches a pixel past the advance; the last line's cells are 33 high.
    const int w = 2 * CHOICE_PADDING_X + CHOICE_CURSOR_ADVANCE +
                  (longest - 1) * TEXT_CHAR_SPACING_DEFAULT + TEXT_CHAR_WIDTH;
    const int h = 2 * CHOICE_PADDING_Y + (lines - 1) * TEXT_LINE_SPACING_DEFAULT + TEXT_CHAR_HEIGHT;
    return SDL_Rect{(Sint16)(TEXTBOX_X + TEXTBOX_WIDTH - w), (Sint16)(TEXTBOX_Y - h), (Uint16)w,
                    (Uint16)h};
}

int DrawChoice(Choice* c, SDL_Surface* boxPicture, SDL_bool isDW, Fonts* fnt, SDL_Surface* screen) {
    if (c->stage != CHOICE_ASKING && c->stage != CHOICE_OPTIONS) {
        return 0;
    }
    const TextPage page = c->pages[c->page];
    int err = DrawTextboxPage(boxPicture, String{c->question + page.start, c->charsDrawn}, isDW,
                              fnt, screen);
    if (c->stage != CHOICE_OPTIONS) {
        return err;
    }
    const FontType font = isDW ? FONT_MAIN_DW : FONT_MAIN_LW;
    const SDL_Rect box = ChoiceBoxRect(c);
    int step = 0;
    if (composeInside(c, boxPicture, isDW, fnt, screen)) {
        step = DrawBoxFrame(boxPicture, isDW, box, BOX_FRAME_EDGES, screen);
        err = err != 0 ? err : step;
        SDL_Rect part = {0, 0, (Uint16)(box.w - 2 * BOX_FRAME_CORNER),
                         (Uint16)(box.h - 2 * BOX_FRAME_CORNER)};
        step = BlitSurfaceCoords(
            c->inside, &part, screen,
            Vec2{(float)(box.x + BOX_FRAME_CORNER), (float)(box.y + BOX_FRAME_CORNER)});
    } else {
        step = DrawBoxFrame(boxPicture, isDW, box, BOX_FRAME_WHOLE, screen);
        err = err != 0 ? err : step;
        step = drawOptions(c, fnt, screen, font, Vec2{(float)box.x, (float)box.y});
    }
    err = err != 0 ? err : step;
    const Vec2 cursorAt = {
        (float)(box.x + CHOICE_PADDING_X),
        (float)(box.y + CHOICE_PADDING_Y + c->cursor * TEXT_LINE_SPACING_DEFAULT)};
    step = DrawText(cursorGlyph, fnt, screen, font, cursorAt);
    return err != 0 ? err : step;
}

int ChoiceAnswer(const Choice* c) {
    return c->stage == CHOICE_ANSWERED && c->answer >= 0 ? c->answer + 1 : 0;
}

// A text ends at its length or its first NUL.
static Uint32 textLength(String text) {
    Uint32 len = 0;
    while (len < text.len && text.data[len] != '\0') {
        len++;
    }
    return len;
}

// The options box's inside as it looks with the options on it, kept while the choice is open in
// one world mode with one picture. Only an opaque inside can be kept: copied, it gives what
// drawing it over the picture below would. SDL_FALSE when it cannot be kept.
static SDL_bool composeInside(Choice* c, SDL_Surface* boxPicture, SDL_bool isDW, Fonts* fnt,
                              SDL_Surface* screen) {
    if (screen == NULL) {
        return SDL_FALSE;
    }
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* inside = c->inside;
    const bool fits = inside != NULL && inside->format->BitsPerPixel == f->BitsPerPixel &&
                      inside->format->Rmask == f->Rmask && inside->format->Gmask == f->Gmask &&
                      inside->format->Bmask == f->Bmask;
    if (fits && c->insideWorld == (isDW ? 1 : 0) && c->insidePicture == boxPicture) {
        return SDL_TRUE;
    }
    const SDL_Rect box = ChoiceBoxRect(c);
    if (f->BytesPerPixel < 2 || f->Amask != 0 ||
        !BoxFrameInsideOpaque(boxPicture, isDW, box.w, box.h)) {
        return SDL_FALSE;
    }
    if (!fits) {
        SDL_FreeSurface(c->inside);
        c->inside = SDL_CreateRGBSurface(SDL_SWSURFACE, CHOICE_INSIDE_MAX_W, CHOICE_INSIDE_MAX_H,
                                         f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, 0);
        c->insideWorld = -1;
        if (c->inside == NULL) {
            return SDL_FALSE;
        }
    }
    // The frame placed so that its inside starts at the surface's corner.
    const SDL_Rect frame = {(Sint16)-BOX_FRAME_CORNER, (Sint16)-BOX_FRAME_CORNER, box.w, box.h};
    if (FillSurfaceRect(c->inside, NULL, 0) != 0 ||
        DrawBoxFrame(boxPicture, isDW, frame, BOX_FRAME_INSIDE, c->inside) != 0 ||
        drawOptions(c, fnt, c->inside, isDW ? FONT_MAIN_DW : FONT_MAIN_LW,
                    Vec2{(float)frame.x, (float)frame.y}) != 0) {
        return SDL_FALSE;
    }
    c->insideWorld = isDW ? 1 : 0;
    c->insidePicture = boxPicture;
    return SDL_TRUE;
}

// The options, one a line, in the box whose top-left corner is boxCorner.
static int drawOptions(const Choice* c, Fonts* fnt, SDL_Surface* screen, FontType font,
                       Vec2 boxCorner) {
    int err = 0;
    for (int i = 0; i < c->optionsLen; i++) {
        const Vec2 at = {boxCorner.x + (float)(CHOICE_PADDING_X + CHOICE_CURSOR_ADVANCE),
                         boxCorner.y + (float)(CHOICE_PADDING_Y + i * TEXT_LINE_SPACING_DEFAULT)};
        const int step =
            DrawText(String{c->options[i], (Uint32)CHOICE_OPTION_MAX}, fnt, screen, font, at);
        err = err != 0 ? err : step;
    }
    return err;
}

// Who holds and releases the player around a choice: the choice itself, as the player's
// inspection opens a chain and the chain's end closes it. Scripts may take this over.
static void holdPlayer(Uint32* status) {
    SetFlag(status, STATUS_IS_CUTSCENE);
}

static void releasePlayer(Uint32* status) {
    ClearFlag(status, STATUS_IS_CUTSCENE);
}

static void answer(Choice* c, int option, Uint32* status) {
    c->answer = option;
    c->stage = CHOICE_ANSWERED;
    releasePlayer(status);
}
