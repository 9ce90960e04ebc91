// The virtual input pad: key bindings and the pressed/held bits that game logic reads.
#pragma once

#include <SDL.h>

// Thirteen bound SDL 1.2 key symbols; accept, cancel and menu have two alternatives each.
typedef struct KeyBinds {
    Uint16 up;
    Uint16 down;
    Uint16 left;
    Uint16 right;
    Uint16 accept;
    Uint16 cancel;
    Uint16 menu;
    Uint16 acceptA;
    Uint16 cancelA;
    Uint16 menuA;
    Uint16 acceptB;
    Uint16 cancelB;
    Uint16 menuB;
} KeyBinds;

// Bits 0..12 are set only in the frame of the key-down; bits 13..25 while the key is down.
typedef enum InputButton : Uint32 {
    VKEY_DOWN = 1u << 0,
    VKEY_RIGHT = 1u << 1,
    VKEY_UP = 1u << 2,
    VKEY_LEFT = 1u << 3,
    VKEY_ACCEPT = 1u << 4,
    VKEY_CANCEL = 1u << 5,
    VKEY_MENU = 1u << 6,
    VKEY_ACCEPT_A = 1u << 7,
    VKEY_CANCEL_A = 1u << 8,
    VKEY_MENU_A = 1u << 9,
    VKEY_ACCEPT_B = 1u << 10,
    VKEY_CANCEL_B = 1u << 11,
    VKEY_MENU_B = 1u << 12,
    VKEY_DOWN_HELD = 1u << 13,
    VKEY_RIGHT_HELD = 1u << 14,
    VKEY_UP_HELD = 1u << 15,
    VKEY_LEFT_HELD = 1u << 16,
    VKEY_ACCEPT_HELD = 1u << 17,
    VKEY_CANCEL_HELD = 1u << 18,
    VKEY_MENU_HELD = 1u << 19,
    VKEY_ACCEPT_A_HELD = 1u << 20,
    VKEY_CANCEL_A_HELD = 1u << 21,
    VKEY_MENU_A_HELD = 1u << 22,
    VKEY_ACCEPT_B_HELD = 1u << 23,
    VKEY_CANCEL_B_HELD = 1u << 24,
    VKEY_MENU_B_HELD = 1u << 25,
} InputButton;

enum {
    VKEY_PRESSED_MASK = 0x1FFF, // all thirteen pressed bits, cleared at the end of every frame
    VKEY_HELD_SHIFT = 13,       // a held bit is its pressed bit shifted left by this much
};

KeyBinds GetDefaultKeyBinds(void);
void PressVInput(Uint32* vPad, InputButton b);
void UnpressVInput(Uint32* vPad, InputButton b);
// A key event's effect on the pad: a key-down sets the pressed and held bits of every binding
// the key matches, in the order down, up, left, right, accept, cancel, menu and their A and B
// alternatives; a key-up clears only the held bits. Other events leave the pad alone.
void MapKeyToVPad(Uint32* vPad, const KeyBinds* keys, const SDL_Event* event);
// Whether logical button b is down, folding in its A and B bindings for accept, cancel and menu.
SDL_bool CheckVInput(Uint32 vPad, InputButton b);
