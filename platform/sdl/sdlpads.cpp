/*
 * Turns SDL controller events into actions, steering and letter picks for the PadFeed. One stick
 * position is shared by all open pads, so the latest left-stick movement decides the steering.
 * Buttons go through the bindings first; letter picking gets only what they leave.
 */
#include "platform/sdl/sdlpads.h"

#include "machine/machine.h"
#include "platform/hostkit/keyfeed.h"

#include <algorithm>
#include <optional>

namespace kv {

SdlPads::~SdlPads()
{
    for (SDL_GameController* pad : pads)
        SDL_GameControllerClose(pad);
}

bool SdlPads::handle(const SDL_Event& event, KeyFeed& feed, Machine& m)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index; on removal it is an instance id, hence the search
        // through the joysticks below.
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
            pads.push_back(pad);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads.begin(); it != pads.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads.erase(it);
                // The erase invalidates `it`, so the loop must end here.
                break;
            }
        // A pad pulled out while steering lets go of its key.
        stick = 0;
        padFeed.release(feed, m);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            // The new way is worked out from the axis value and the previous way together.
            stick = PadFeed::StickWay(event.caxis.value, stick);
            padFeed.stick(stick, feed, m);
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

void SdlPads::button(std::uint8_t button, bool down, KeyFeed& feed, Machine& m)
{
    std::optional<Action> action = BoundAction(buttons, button);
    if (action) {
        // Releases are passed on too, with `down` false; the picker below acts on presses alone.
        padFeed.action(*action, down, feed, m);
        return;
    }
    // Up and down on the d-pad, unless bound to an action, pick letters.
    if (down && button == SDL_CONTROLLER_BUTTON_DPAD_UP)
        padFeed.pick(1);
    else if (down && button == SDL_CONTROLLER_BUTTON_DPAD_DOWN)
        padFeed.pick(-1);
}

} // namespace kv
