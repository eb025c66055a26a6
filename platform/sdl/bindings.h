#pragma once
// What the keys and the pad's buttons do in the game. The binding is the
// host's: a bound key gives the game the make code of the key the game
// knows the action by (comma, full stop, Space, P, Esc, Backspace), so the
// game reads the same port bytes whatever key the player chose. Those keys
// of the game's own do their action only while bound to it; any other key
// bound to nothing gives its own code.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/hostkit/padfeed.h"

namespace kv {

// For each action, SDL scancodes (keys) or SDL controller buttons (pad).
using Bindings = std::array<std::vector<int>, ACTIONS>;

// As the game was always played: comma or Left, full stop or Right, Space,
// P, Esc, Backspace; the pad's d-pad, A, Start, Back and B.
Bindings DefaultKeys();
Bindings DefaultPadButtons();

// The action a key or button is bound to, if any.
std::optional<Action> BoundAction(const Bindings& bindings, int code);

// What a key gives the game: its make code (0 for keys the PC keyboard
// lacks, and for the game's own key of an action it is not bound to) and the
// character it types.
struct KeyPress {
    std::uint8_t make = 0;
    std::uint8_t ch = 0;
};
KeyPress PressOf(const Bindings& keys, SDL_Scancode sdl);

// A key or button by its SDL name, and back; none for a name SDL does not know.
std::optional<int> KeyNamed(const std::string& name);
std::string KeyName(int scancode);
std::optional<int> ButtonNamed(const std::string& name);
std::string ButtonName(int button);

} // namespace kv
