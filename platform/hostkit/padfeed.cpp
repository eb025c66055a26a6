/*
 * Merges buttons and stick into one direction and feeds the resulting key changes, and the other
 * buttons' presses and releases, to a KeyFeed. Held counts and the stick's way meet in steer(),
 * which sends keys only when the outcome differs from what the game was last given. Fire is shared
 * with the letter picker. Nothing here calls apply(), so queued codes wait for the feed's owner to
 * do so.
 */
#include "platform/hostkit/padfeed.h"

#include <algorithm>

#include "machine/machine.h"
#include "platform/hostkit/keyfeed.h"

namespace kv {

namespace {

void Tap(KeyFeed& feed, Machine& m, std::uint8_t make)
{
    feed.down(m, make, static_cast<std::uint8_t>(scan::charOf(make)));
    feed.up(make);
}

} // namespace

std::uint8_t ActionCode(Action action)
{
    // Indexed by the Action value, so the order must follow the enum.
    constexpr std::array<std::uint8_t, ACTIONS> codes = {scan::COMMA, scan::PERIOD, scan::SPACE,
                                                         scan::P,     scan::ESC,    scan::BACKSPACE};
    return codes[static_cast<std::size_t>(action)];
}

void PadFeed::pick(int step)
{
    // Opening shows the last typed letter unmoved. Later steps add 25 for one back, keeping the
    // remainder positive: from A, (0 + 25) % 26 gives Z.
    if (picker == 0)
        picker = lastLetter;
    else
        picker = static_cast<char>('A' + (picker - 'A' + (step > 0 ? 1 : 25)) % 26);
}

int PadFeed::StickWay(int value, int previous)
{
    if (value <= -STICK_ON)
        return -1;
    if (value >= STICK_ON)
        return 1;
    // Between the thresholds the previous way holds: 12000 stays 1 after 1, and 0 after 0.
    if (value > -STICK_OFF && value < STICK_OFF)
        return 0;
    return previous;
}

void PadFeed::stick(int way, KeyFeed& feed, Machine& m)
{
    stickWay = way;
    steer(feed, m);
}

void PadFeed::release(KeyFeed& feed, Machine& m)
{
    leftHeld = rightHeld = 0;
    stickWay = 0;
    steer(feed, m);
}

void PadFeed::steer(KeyFeed& feed, Machine& m)
{
    // Buttons outrank the stick, and left outranks right.
    int wanted = leftHeld > 0 ? -1 : rightHeld > 0 ? 1 : stickWay;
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

void PadFeed::action(Action action, bool down, KeyFeed& feed, Machine& m)
{
    std::uint8_t make = ActionCode(action);
    switch (action) {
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
            Tap(feed, m, *scan::forChar(picker));
            lastLetter = picker;
            picker = 0;
            fireTookLetter = true;
            return;
        }
        // The letter's tap already carried its own release, and Space never went down.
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
