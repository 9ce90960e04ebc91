// STUB: replaced by the player module.
#include "player.h"
int InitPlayer(Player*) { return 0; }
void UpdatePlayer(Player*, Room*, Textbox*, Uint32, Uint32*) {}
int DrawPlayer(Player*, SDL_Surface*, Uint32) { return 0; }
int DrawPlayerGizmos(Player*, SDL_Surface*) { return 0; }
