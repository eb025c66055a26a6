#pragma once
// The focus pause: once the player has left the window or the page during
// play, the next pass of the frame loop pauses the game, as a tap of P
// would; coming back before it does cancels it.

#include <cstdint>

namespace kv {

class KeyFeed;
class Machine;

class FocusPause {
public:
    // The player left (true) or came back (false).
    void away(bool left) { due = left; }
    // At a pass of the frame loop: taps P when a pause is due; true if it did.
    bool frameBegins(KeyFeed& feed, Machine& m, std::int64_t nowUs);

private:
    bool due = false;
};

} // namespace kv
