// STUB: replaced by the text module.
#include "textdraw.h"
int InitFonts(Fonts*) { return 0; }
int DrawText(String, Fonts*, SDL_Surface*, FontType, Vec2) { return 0; }
