// The four operations on a flag word: a Uint32 of independent bits.
#pragma once

#include <SDL.h>

void SetFlag(Uint32* flags, Uint32 val);
void ClearFlag(Uint32* flags, Uint32 val);
void ToggleFlag(Uint32* flags, Uint32 val);
// SDL_TRUE when any bit of val is set in flags.
SDL_bool CheckFlag(Uint32 flags, Uint32 val);
