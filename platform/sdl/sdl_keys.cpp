// SDL keycodes and scancodes to Windows virtual-key codes: the named keys by the character or
// function SDL reports for them, then by position for keys whose character Windows' US layout
// does not know, then the keypad by position and Num Lock.
#include "platform/sdl/sdl_keys.h"

#include "platform/win32.h"

namespace {

// Pairs for keys identified by the character or function that the layout gives them, so a match
// follows the user's layout rather than the key's place.
struct KeycodeKey {
  SDL_Keycode key;
  int virtualKey;
};

// Pairs for keys identified by physical place, which stays the same under every layout.
struct ScancodeKey {
  SDL_Scancode scancode;
  int virtualKey;
};

// Left and right Shift, Ctrl and Alt share one code each, so the code alone does not tell the
// sides apart; the two GUI keys keep theirs. Both = and + give VK_OEM_PLUS, since some layouts
// have + as a key's unshifted character.
constexpr KeycodeKey kNamedKeys[] = {
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_TAB, VK_TAB},
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_HOME, VK_HOME},
    {SDLK_END, VK_END},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// Keys of the main block by their place on a US keyboard.
constexpr ScancodeKey kKeysByPlace[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

// The keypad, with Num Lock on and off.
struct KeypadKey {
  SDL_Scancode scancode;
  int withNumLock;
  // Equal to withNumLock for the operators and Enter, which Num Lock does not change.
  int withoutNumLock;
};

constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0, VK_INSERT},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2, VK_DOWN},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4, VK_LEFT},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6, VK_RIGHT},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8, VK_UP},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, VK_RETURN},
};

// Only the Num Lock bit of the modifiers counts: keypad 7 gives VK_NUMPAD0 + 7 with it and VK_HOME
// without it. 0 means the key is not on the keypad, so no row may hold 0 as a code.
int KeypadKeyOf(SDL_Scancode scancode, Uint16 modifiers) {
  for (const KeypadKey& k : kKeypad) {
    if (k.scancode == scancode) return (modifiers & KMOD_NUM) ? k.withNumLock : k.withoutNumLock;
  }
  return 0;
}

int FunctionKeyOf(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return VK_F1 + (scancode - SDL_SCANCODE_F1);
  }
  // SDL's scancodes for F13 to F24 do not follow on from F12, while Windows' codes run on without
  // a gap, hence a second range: F13 gives VK_F1 + 12.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
    return VK_F1 + 12 + (scancode - SDL_SCANCODE_F13);
  }
  return 0;
}

int NamedKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  // SDL's digit keycodes are the ASCII digits, which are also Windows' codes, so no conversion is
  // needed.
  if (key >= SDLK_0 && key <= SDLK_9) return key;
  for (const KeycodeKey& k : kNamedKeys) {
    if (k.key == key) return k.virtualKey;
  }
  return 0;
}

// Fallback for characters NamedKeyOf does not know: a German ö key, at the US semicolon's place,
// gives VK_OEM_1.
int KeyByPlaceOf(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return 'A' + (scancode - SDL_SCANCODE_A);
  }
  // Scancodes run 1 to 9 and then 0, unlike ASCII, so 0 is handled apart; the 5 key gives '1' + 4,
  // which is '5'.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return '1' + (scancode - SDL_SCANCODE_1);
  }
  if (scancode == SDL_SCANCODE_0) return '0';
  for (const ScancodeKey& k : kKeysByPlace) {
    if (k.scancode == scancode) return k.virtualKey;
  }
  return 0;
}

}  // namespace

// The first non-zero answer wins. The character goes before the place so that letters follow the
// layout: the key at the US Q position on a French keyboard reports a and gives 'A', where the
// place alone would give 'Q'.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
  if (int vk = KeypadKeyOf(scancode, modifiers)) return vk;
  if (int vk = FunctionKeyOf(scancode)) return vk;
  if (int vk = NamedKeyOf(key)) return vk;
  return KeyByPlaceOf(scancode);
}
