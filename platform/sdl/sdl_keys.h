// The Linux backend's keyboard table: the Windows virtual-key code of an SDL key, for the
// WM_KEYDOWN and WM_KEYUP messages PeekMessageA makes. Pure: no SDL state is read.
#pragma once

#include <SDL_keyboard.h>

// The key's virtual-key code, or 0 when it has none. Letters and digits take their upper-case
// ASCII codes; keys whose character has no code (other layouts) go by their US position.
// Keypad keys follow Num Lock in `modifiers`, as Windows' do.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers);
