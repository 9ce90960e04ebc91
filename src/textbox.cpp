// STUB: replaced by the dialogue box module.
#include "textbox.h"
int InitTextbox(Textbox*) { return 0; }
void UpdateTextbox(Textbox*, RoomMessage*, Uint32, Uint32*) {}
int DrawTextbox(Textbox*, RoomMessage*, SDL_bool, Fonts*, SDL_Surface*) { return 0; }
