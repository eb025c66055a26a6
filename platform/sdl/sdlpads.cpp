#include "platform/sdl/sdlpads.h"

#include "machine/machine.h"
#include "platform/keyfeed.h"

#include <algorithm>
#include <optional>

namespace kv {

namespace {

// The stick steers past this deflection and stops again inside the smaller
// one, so a stick resting near the edge does not chatter.
constexpr int STICK_ON = 16000;
constexpr int STICK_OFF = 8000;

void Tap(KeyFeed& feed, Machine& m, std::uint8_t make, std::uint8_t ch)
{
    feed.down(m, make, ch);
    feed.up(make);
}

} // namespace

SdlPads::~SdlPads()
{
    for (SDL_GameController* pad : pads)
        SDL_GameControllerClose(pad);
}

bool SdlPads::handle(const SDL_Event& event, KeyFeed& feed, Machine& m)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
            pads.push_back(pad);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads.begin(); it != pads.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads.erase(it);
                break;
            }
        // A pad pulled out while steering lets go of its key.
        leftHeld = rightHeld = 0;
        stick = 0;
        steer(feed, m);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            int v = event.caxis.value;
            if (v <= -STICK_ON)
                stick = -1;
            else if (v >= STICK_ON)
                stick = 1;
            else if (v > -STICK_OFF && v < STICK_OFF)
                stick = 0;
            steer(feed, m);
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        button(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, feed, m);
        return true;
    default:
        return false;
    }
}

void SdlPads::steer(KeyFeed& feed, Machine& m)
{
    int wanted = leftHeld > 0 ? -1 : rightHeld > 0 ? 1 : stick;
    if (wanted == steering)
        return;
    if (wanted != 0)
        picker = 0; // steering is play, not the initials
    // The new direction's make code first, as a player rolling from one key
    // to the other gives it, then the old key's release.
    std::uint8_t oldKey = steering < 0 ? scan::COMMA : scan::PERIOD;
    if (wanted != 0) {
        std::uint8_t key = wanted < 0 ? scan::COMMA : scan::PERIOD;
        feed.down(m, key, static_cast<std::uint8_t>(scan::charOf(key)));
    }
    if (steering != 0)
        feed.up(oldKey);
    steering = wanted;
}

void SdlPads::button(std::uint8_t button, bool down, KeyFeed& feed, Machine& m)
{
    std::optional<Action> action = BoundAction(buttons, button);
    if (!action) {
        // Up and down on the d-pad, unless bound to an action, pick letters.
        bool pick = button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        if (!pick || !down)
            return;
        if (picker == 0) {
            picker = lastLetter;
        } else {
            int step = button == SDL_CONTROLLER_BUTTON_DPAD_UP ? 1 : 25;
            picker = static_cast<char>('A' + (picker - 'A' + step) % 26);
        }
        return;
    }
    std::uint8_t make = ActionCode(*action);
    switch (*action) {
    case Action::Left:
        leftHeld = down ? leftHeld + 1 : std::max(leftHeld - 1, 0);
        steer(feed, m);
        return;
    case Action::Right:
        rightHeld = down ? rightHeld + 1 : std::max(rightHeld - 1, 0);
        steer(feed, m);
        return;
    case Action::Fire:
        // With the picker open, fire types its letter instead.
        if (down && picker != 0) {
            std::uint8_t letter = *scan::forChar(picker);
            Tap(feed, m, letter, static_cast<std::uint8_t>(scan::charOf(letter)));
            lastLetter = picker;
            picker = 0;
            fireTookLetter = true;
            return;
        }
        if (!down && fireTookLetter) {
            fireTookLetter = false;
            return;
        }
        break;
    default:
        break;
    }
    if (down)
        feed.down(m, make, static_cast<std::uint8_t>(scan::charOf(make)));
    else
        feed.up(make);
}

} // namespace kv
