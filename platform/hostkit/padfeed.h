#pragma once
// A game controller as keys, free of any input library, so the window's
// pads and a libretro frontend's RetroPad play alike: a button bound to an
// action gives the game the key it knows that action by (comma, full stop,
// Space, P, Esc, Backspace); the stick steers too. For the initials, up and
// down open a letter picker and change its letter; fire then types that
// letter as its key would. The game sees only what keys can give.

#include <array>
#include <cstdint>

namespace kv {

class KeyFeed;
class Machine;

enum class Action { Left, Right, Fire, Pause, Quit, Erase };
constexpr std::size_t ACTIONS = 6;

// The actions' names in the settings file (after "key_" or "pad_").
constexpr std::array<const char*, ACTIONS> ACTION_NAMES = {"left", "right", "fire", "pause", "quit", "erase"};

// The make code the game knows an action by.
std::uint8_t ActionCode(Action action);

class PadFeed {
public:
    // A button bound to `action` went down or up.
    void action(Action action, bool down, KeyFeed& feed, Machine& m);
    // Up (+1) or down (-1) on a pad whose up and down are bound to no
    // action: opens the letter picker, then changes its letter.
    void pick(int step);
    // Where the stick points now: -1 left, 1 right, 0 neither.
    void stick(int way, KeyFeed& feed, Machine& m);
    // The way a stick at `value` (-32768 to 32767) points, that pointed
    // `previous`: it steers past STICK_ON and stops again inside the smaller
    // STICK_OFF, so a stick resting near the edge does not chatter.
    static int StickWay(int value, int previous);
    static constexpr int STICK_ON = 16000;
    static constexpr int STICK_OFF = 8000;
    // The pad was pulled out: what it held is let go.
    void release(KeyFeed& feed, Machine& m);

    // The letter the picker shows, 0 while it is closed.
    char pickerLetter() const { return picker; }

private:
    void steer(KeyFeed& feed, Machine& m);

    // Buttons held down for each way, so that letting go of one of two
    // buttons bound to the same way keeps the ship steering.
    int leftHeld = 0;
    int rightHeld = 0;
    int stickWay = 0;
    int steering = 0;       // what the game was given: -1 comma, 1 full stop
    char picker = 0;
    char lastLetter = 'A';
    bool fireTookLetter = false; // the fire press typed the picker's letter, not Space
};

// The picker's box in picture pixels (320 x 200), its letter inside it.
constexpr int PICKER_LEFT = 300, PICKER_TOP = 4, PICKER_SIZE = 12, PICKER_INSET = 2;

} // namespace kv
