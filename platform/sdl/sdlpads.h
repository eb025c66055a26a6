#pragma once
// Game controllers, plugged in and out at any time, as keys: the buttons as
// their bindings say (by default the d-pad steers as comma and full stop, A
// fires as Space, Start pauses as P, Back is Esc and B is Backspace), and
// the left stick steers too. For the initials, up and down on the d-pad
// open a letter picker and change its letter; fire then types that letter
// as its key would. The game sees only what keys can give.

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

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
    char pickerLetter() const { return picker; }

private:
    void steer(KeyFeed& feed, Machine& m);
    void button(std::uint8_t button, bool down, KeyFeed& feed, Machine& m);

    std::vector<SDL_GameController*> pads;
    // Buttons held down for each way, so that letting go of one of two
    // buttons bound to the same way keeps the ship steering.
    int leftHeld = 0;
    int rightHeld = 0;
    int stick = 0;          // -1 left, 1 right, 0 in the middle
    int steering = 0;       // what the game was given: -1 comma, 1 full stop
    char picker = 0;
    char lastLetter = 'A';
    bool fireTookLetter = false; // the fire press typed the picker's letter, not Space
    Bindings buttons;
};

} // namespace kv
