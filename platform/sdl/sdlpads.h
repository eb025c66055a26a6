#pragma once
// Game controllers, plugged in and out at any time, as keys through the
// host kit's PadFeed: the buttons as their bindings say (by default the
// d-pad steers as comma and full stop, A fires as Space, Start pauses as P,
// Back is Esc and B is Backspace), and the left stick steers too; up and
// down on the d-pad, unless bound, are the initials' letter picker.

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/hostkit/padfeed.h"
#include "platform/sdl/bindings.h"

namespace kv {

class KeyFeed;
class Machine;

class SdlPads {
public:
    explicit SdlPads(Bindings buttons = DefaultPadButtons()) : buttons(std::move(buttons)) {}
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // Takes a controller event; false for any other event.
    bool handle(const SDL_Event& event, KeyFeed& feed, Machine& m);

    // The letter the picker shows, 0 while it is closed.
    char pickerLetter() const { return padFeed.pickerLetter(); }

private:
    void button(std::uint8_t button, bool down, KeyFeed& keys, Machine& m);

    std::vector<SDL_GameController*> pads;
    int stick = 0; // -1 left, 1 right, 0 in the middle
    PadFeed padFeed;
    Bindings buttons;
};

} // namespace kv
