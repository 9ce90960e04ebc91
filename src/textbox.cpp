// The dialogue box: opened by the player's inspection, it types the room's message chains one
// byte per frame, lets cancel reveal the rest and accept move on, and releases the player at the
// end of a chain. Drawn on the 640 x 480 overlay screen in the current world mode's style.
#include "textbox.h"

#include "bitflag.h"
#include "input.h"
#include "pictures.h"
#include "statusflag.h"
#include "utils.h"

// Shown when an object has no messages, or when an index points outside the dialogue table.
static constexpr String errorMsg = {"You FUCKED up the room messages\nIDIOT", 37};
static constexpr Vec2 textStart = {58.0f, 340.0f};

static RoomMessage CurrentMessage(const Textbox* tb, const RoomMessage* msgs);

int InitTextbox(Textbox* tb) {
    SDL_Surface* graphic = LoadImage(PicturePath(PICTURE_TEXTBOX));

    // A reload loads the picture again; the one it replaces would otherwise be lost.
    SDL_FreeSurface(tb->graphic);
    tb->graphic = graphic;
    // Closed even without a picture, so that an inspection still shows its text.
    tb->charsDrawn = 0;
    tb->shouldDraw = SDL_FALSE;

    if (graphic == NULL) {
        return 1;
    }
    return 0;
}

void UpdateTextbox(Textbox* tb, RoomMessage* msgs, Uint32 vPad, Uint32* status) {
    if (!tb->shouldDraw) {
        return;
    }
    const RoomMessage current = CurrentMessage(tb, msgs);

    if (tb->charsDrawn >= current.msg.len) {
        if (CheckVInput(vPad, VKEY_ACCEPT) || CheckVInput(vPad, VKEY_MENU_HELD)) {
            if (current.next >= 0 && current.next < MAX_ROOM_MESSAGES) {
                tb->msgToDraw = current.next;
            } else {
                tb->shouldDraw = SDL_FALSE;
                ClearFlag(status, STATUS_IS_CUTSCENE);
            }
            tb->charsDrawn = 0;
        }
        return;
    }

    if (CheckVInput(vPad, VKEY_CANCEL) || CheckVInput(vPad, VKEY_MENU_HELD)) {
        tb->charsDrawn = current.msg.len;
    } else {
        tb->charsDrawn++;
    }
}

int DrawTextbox(Textbox* tb, RoomMessage* msgs, SDL_bool isDW, Fonts* fnt, SDL_Surface* screen) {
    if (!tb->shouldDraw) {
        return 0;
    }
    String msgSlice = CurrentMessage(tb, msgs).msg;
    msgSlice.len = tb->charsDrawn;
    return DrawTextboxPage(tb->graphic, msgSlice, isDW, fnt, screen);
}

int DrawTextboxPage(SDL_Surface* graphic, String text, SDL_bool isDW, Fonts* fnt,
                    SDL_Surface* screen) {
    const FontType font = isDW ? FONT_MAIN_DW : FONT_MAIN_LW;
    const int tbrecty = isDW ? 0 : TEXTBOX_HEIGHT;
    SDL_Rect tbrect = {0, (Sint16)tbrecty, (Uint16)TEXTBOX_WIDTH, (Uint16)TEXTBOX_HEIGHT};
    // Without its picture the box still shows its text.
    BlitSurfaceCoords(graphic, &tbrect, screen, Vec2{(float)TEXTBOX_X, (float)TEXTBOX_Y});
    return DrawText(text, fnt, screen, font, textStart);
}

// The fallback text has no successor, so its box closes once it has been read.
static RoomMessage CurrentMessage(const Textbox* tb, const RoomMessage* msgs) {
    if (tb->msgToDraw < 0 || tb->msgToDraw >= MAX_ROOM_MESSAGES) {
        RoomMessage fallback = {errorMsg, -1};
        return fallback;
    }
    return msgs[tb->msgToDraw];
}
