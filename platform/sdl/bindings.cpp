#include "platform/sdl/bindings.h"

#include "machine/scancodes.h"
#include "platform/sdl/sdlkeys.h"

namespace kv {

Bindings DefaultKeys()
{
    return {{{SDL_SCANCODE_COMMA, SDL_SCANCODE_LEFT},
             {SDL_SCANCODE_PERIOD, SDL_SCANCODE_RIGHT},
             {SDL_SCANCODE_SPACE},
             {SDL_SCANCODE_P},
             {SDL_SCANCODE_ESCAPE},
             {SDL_SCANCODE_BACKSPACE}}};
}

Bindings DefaultPadButtons()
{
    return {{{SDL_CONTROLLER_BUTTON_DPAD_LEFT},
             {SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
             {SDL_CONTROLLER_BUTTON_A},
             {SDL_CONTROLLER_BUTTON_START},
             {SDL_CONTROLLER_BUTTON_BACK},
             {SDL_CONTROLLER_BUTTON_B}}};
}

std::optional<Action> BoundAction(const Bindings& bindings, int code)
{
    // Actions are tried in enum order, so a code bound to two of them counts as the earlier one.
    for (std::size_t a = 0; a < ACTIONS; ++a)
        for (int bound : bindings[a])
            if (bound == code)
                return static_cast<Action>(a);
    return std::nullopt;
}

KeyPress PressOf(const Bindings& keys, SDL_Scancode sdl)
{
    std::uint8_t own = MakeCode(sdl);
    std::optional<Action> action = BoundAction(keys, sdl);
    if (!action) {
        // The game's own key for an action does it only while bound to it
        // (an action bound elsewhere, or to nothing, is not done by it); a
        // letter still types itself (P at the initials).
        for (std::size_t a = 0; a < ACTIONS; ++a)
            if (own != 0 && own == ActionCode(static_cast<Action>(a))) {
                std::uint8_t ch = TypedChar(sdl, own);
                return {0, ch >= 'a' && ch <= 'z' ? ch : std::uint8_t{0}};
            }
        return {own, own ? TypedChar(sdl, own) : std::uint8_t{0}};
    }
    // The key types its own character (a letter bound to fire still types
    // that letter at the initials); a key that types none types the
    // action's (an arrow steering types what comma does).
    std::uint8_t make = ActionCode(*action);
    std::uint8_t ch = own ? TypedChar(sdl, own) : 0;
    return {make, ch ? ch : static_cast<std::uint8_t>(scan::charOf(make))};
}

std::optional<int> KeyNamed(const std::string& name)
{
    SDL_Scancode sdl = SDL_GetScancodeFromName(name.c_str());
    if (sdl == SDL_SCANCODE_UNKNOWN)
        return std::nullopt;
    return sdl;
}

std::string KeyName(int scancode)
{
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

std::optional<int> ButtonNamed(const std::string& name)
{
    SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID)
        return std::nullopt;
    return button;
}

std::string ButtonName(int button)
{
    // SDL gives null for a button it has no name for, and a std::string must not be built from
    // null.
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    return name ? name : "";
}

} // namespace kv
