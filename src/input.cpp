// The virtual pad: default key bindings and the queries that fold the three bindings
// of accept, cancel and menu into one logical button.
#include "input.h"

#include <cstdio>

#include "bitflag.h"

KeyBinds GetDefaultKeyBinds(void) {
    KeyBinds k = {};
    k.up = SDLK_UP;
    k.down = SDLK_DOWN;
    k.left = SDLK_LEFT;
    k.right = SDLK_RIGHT;
    k.accept = SDLK_z;
    k.cancel = SDLK_x;
    k.menu = SDLK_c;
    k.acceptA = SDLK_RETURN;
    k.cancelA = SDLK_RSHIFT;
    k.menuA = SDLK_RCTRL;
    k.acceptB = SDLK_KP_ENTER;
    k.cancelB = SDLK_LSHIFT;
    k.menuB = SDLK_LCTRL;
    return k;
}

void PressVInput(Uint32* vPad, InputButton b) {
    SetFlag(vPad, b);
}

void UnpressVInput(Uint32* vPad, InputButton b) {
    ClearFlag(vPad, b);
}

SDL_bool CheckVInput(Uint32 vPad, InputButton b) {
    Uint32 ba = 0;
    Uint32 bb = 0;
    switch (b) {
        case VKEY_ACCEPT:
            ba = VKEY_ACCEPT_A;
            bb = VKEY_ACCEPT_B;
            break;
        case VKEY_CANCEL:
            ba = VKEY_CANCEL_A;
            bb = VKEY_CANCEL_B;
            break;
        case VKEY_MENU:
            ba = VKEY_MENU_A;
            bb = VKEY_MENU_B;
            break;
        case VKEY_ACCEPT_HELD:
            ba = VKEY_ACCEPT_A_HELD;
            bb = VKEY_ACCEPT_B_HELD;
            break;
        case VKEY_CANCEL_HELD:
            ba = VKEY_CANCEL_A_HELD;
            bb = VKEY_CANCEL_B_HELD;
            break;
        case VKEY_MENU_HELD:
            ba = VKEY_MENU_A_HELD;
            bb = VKEY_MENU_B_HELD;
            break;
        case VKEY_DOWN:
        case VKEY_RIGHT:
        case VKEY_UP:
        case VKEY_LEFT:
        case VKEY_DOWN_HELD:
        case VKEY_RIGHT_HELD:
        case VKEY_UP_HELD:
        case VKEY_LEFT_HELD:
            break;
        default:
            printf("WARNING: CheckVInput: Passed unsupported input type %i\n", (int)b);
            break;
    }
    if (CheckFlag(vPad, b)) {
        return SDL_TRUE;
    }
    if (CheckFlag(vPad, ba)) {
        return SDL_TRUE;
    }
    if (CheckFlag(vPad, bb)) {
        return SDL_TRUE;
    }
    return SDL_FALSE;
}
