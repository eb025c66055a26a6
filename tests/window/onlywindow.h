#pragma once
// The game's only window, for the tests to look at and resize: reached
// through SDL by its id, as the host keeps it to itself.

#include <SDL.h>

inline SDL_Window* OnlyWindow()
{
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    return nullptr;
}
