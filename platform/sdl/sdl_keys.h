// SDL's scan codes as the keyboard's set-1 make codes, without the extended-key flag: the
// keypad's arrows, Home, End, Page Up/Down, Insert, Delete and Enter give the codes of the main
// keys, and the right Ctrl and Alt those of the left ones.
#pragma once

#include <SDL.h>

// The make code, or 0 for a key that has none.
int set1ScanCode(SDL_Scancode scancode);

// The character code of a key event (bits 0 to 7 of its message): the key's ASCII character,
// 0 for keys without one.
int keyCharacter(SDL_Keycode key);
