#pragma once
// The keyboard of the window host: set-1 scan codes from the key's place on
// the keyboard, characters from the keyboard layout.

#include <SDL.h>

#include <cstdint>

namespace kv {

// The make code of a key, 0 for keys the PC keyboard lacks. (What a key
// does in the game is its binding's: platform/sdl/bindings.h.)
std::uint8_t MakeCode(SDL_Scancode sdl);

// The character a key types into the key queue, as a DOS keyboard driver
// gave it for the layout in use (without Shift); 0 for keys that type none.
std::uint8_t TypedChar(SDL_Scancode sdl, std::uint8_t make);

} // namespace kv
