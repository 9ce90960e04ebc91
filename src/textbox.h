// The dialogue box: types a chain of room messages, one byte per frame, at the screen's bottom.
#pragma once

#include <SDL.h>

#include "room.h"
#include "textdraw.h"

enum {
    TEXTBOX_WIDTH = 593,  // one frame of the box picture
    TEXTBOX_HEIGHT = 167, // one frame; the light-world frame sits below the dark-world one
    TEXTBOX_X = 24,       // the frame's top-left corner on the overlay screen
    TEXTBOX_Y = 312,
};

typedef struct Textbox {
    SDL_Surface* graphic;    // two 593 x 167 frames stacked: dark world on top
    unsigned int charsDrawn; // bytes of the current message revealed so far
    SDL_bool shouldDraw;     // the box is open
    int msgToDraw;           // index into the dialogue table, or -1 for the fallback text
} Textbox;

// Loads the box picture and closes the box; 1 when the picture cannot be loaded.
int InitTextbox(Textbox* tb);
// Types, completes, advances or closes the open message; clears the cutscene flag at the end.
void UpdateTextbox(Textbox* tb, RoomMessage* msgs, Uint32 vPad, Uint32* status);
// Draws the frame of the world mode and the revealed text; 0 when closed.
int DrawTextbox(Textbox* tb, RoomMessage* msgs, SDL_bool isDW, Fonts* fnt, SDL_Surface* screen);
// The open box with text in it, as DrawTextbox draws it: the world mode's frame of graphic, then
// text at the box's text position; the text drawing's result.
int DrawTextboxPage(SDL_Surface* graphic, String text, SDL_bool isDW, Fonts* fnt,
                    SDL_Surface* screen);
