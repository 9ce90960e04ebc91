// The virtual pad: default key bindings and the queries that fold the three bindings
// of accept, cancel and menu into one logical button.
#include "input.h"

#include <cstdio>

#include "bitflag.h"

// A key binding and the pressed bit it drives; the held bit is the pressed bit shifted by 13.
typedef struct PadBinding {
    Uint16 KeyBinds::*key;
    InputButton pressed;
} PadBinding;

// The order in which a key is compared with the bindings.
static const PadBinding padBindings[] = {
    {&KeyBinds::down, VKEY_DOWN},        {&KeyBinds::up, VKEY_UP},
    {&KeyBinds::left, VKEY_LEFT},        {&KeyBinds::right, VKEY_RIGHT},
    {&KeyBinds::accept, VKEY_ACCEPT},    {&KeyBinds::cancel, VKEY_CANCEL},
    {&KeyBinds::menu, VKEY_MENU},        {&KeyBinds::acceptA, VKEY_ACCEPT_A},
    {&KeyBinds::cancelA, VKEY_CANCEL_A}, {&KeyBinds::menuA, VKEY_MENU_A},
    {&KeyBinds::acceptB, VKEY_ACCEPT_B}, {&KeyBinds::cancelB, VKEY_CANCEL_B},
    {&KeyBinds::menuB, VKEY_MENU_B},
};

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

void MapKeyToVPad(Uint32* vPad, const KeyBinds* keys, const SDL_Event* event) {
    // SDL 1.2's event types are bytes; the browser's SDL numbers them from 0x100 up.
    const Uint32 type = event->type;
    if (type != SDL_KEYDOWN && type != SDL_KEYUP) {
        return;
    }
    Uint16 sym = (Uint16)event->key.keysym.sym;
    for (const PadBinding& b : padBindings) {
        if (keys->*b.key != sym) {
            continue;
        }
        InputButton held = (InputButton)((Uint32)b.pressed << VKEY_HELD_SHIFT);
        if (type == SDL_KEYDOWN) {
            PressVInput(vPad, b.pressed);
            PressVInput(vPad, held);
        } else {
            UnpressVInput(vPad, held);
        }
    }
}
