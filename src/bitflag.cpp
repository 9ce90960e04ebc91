// Set, clear, toggle and test bits of a flag word. The status word and the virtual pad
// are changed only through these four operations.
#include "bitflag.h"

void SetFlag(Uint32* flags, Uint32 val) {
    *flags = *flags | val;
}

void ClearFlag(Uint32* flags, Uint32 val) {
    *flags = *flags & ~val;
}

void ToggleFlag(Uint32* flags, Uint32 val) {
    *flags = *flags ^ val;
}

SDL_bool CheckFlag(Uint32 flags, Uint32 val) {
    return (flags & val) != 0 ? SDL_TRUE : SDL_FALSE;
}
