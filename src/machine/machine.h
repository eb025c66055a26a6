#pragma once
// machine/: the emulated PC and its parts (key codes, DOS file names, random
// source, the text cells' font) and the host interface it needs (host.h),
// which each host implements; it includes no platform code.
//
// The emulated PC the game runs on: VGA video memory and palette, the 70 Hz
// retrace, the keyboard port and the BIOS key queue, the timer, BIOS text
// output at 8x8 cells and the random source. A host (machine/host.h) brings
// it to life; every value the game reads from outside passes through here.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "machine/inputtap.h"
#include "machine/random.h"
#include "machine/scancodes.h"

namespace kv {

class Host;

// Thrown out of a wait or a poll once the run is to end from outside; the run
// sequence catches it and leaves through its normal quit steps.
struct QuitRequest {};

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 200;
constexpr std::int32_t VRAM_SIZE = SCREEN_W * SCREEN_H;
constexpr int TEXT_COLS = 40;
constexpr int TEXT_ROWS = 25;
// Palette index of text printed at text cells.
constexpr std::uint8_t TEXT_COLOUR = 31;
// A poll of the keyboard port or the key queue takes this long, about one
// pass of a polling loop on a DOS PC of the time.
constexpr std::int64_t POLL_COST_US = 500;

class Machine {
public:
    Machine(Host& host, std::uint64_t seed);

    // --- video memory: offset y*320 + x; writes outside are dropped, reads give 0
    void put(std::int32_t offset, std::uint8_t colour)
    {
        if (static_cast<std::uint32_t>(offset) < static_cast<std::uint32_t>(VRAM_SIZE))
            vram[static_cast<std::uint32_t>(offset)] = colour;
        else
            ++droppedWrites;
    }
    std::uint8_t get(std::int32_t offset) const
    {
        return static_cast<std::uint32_t>(offset) < static_cast<std::uint32_t>(VRAM_SIZE)
                   ? vram[static_cast<std::uint32_t>(offset)]
                   : 0;
    }
    void put(int x, int y, std::uint8_t colour) { put(y * SCREEN_W + x, colour); }
    std::uint8_t get(int x, int y) const { return get(y * SCREEN_W + x); }
    void clear(std::int32_t from, std::int32_t count, std::uint8_t colour = 0);

    // --- palette (DAC): 6-bit components; only the low 8 bits are latched
    void setDac(int index, int red, int green, int blue);

    // --- graphics mode and the text console
    void enterGraphics();
    void leaveGraphics();
    // Console output in text mode (the command-line messages).
    void consoleWrite(std::string_view text);

    // --- BIOS text output at 40x25 cells, counted from 1
    void gotoxy(int col, int row);
    void cputs(std::string_view text);
    void cprint(std::int32_t number);
    void cputc(std::uint8_t ch);

    // --- keyboard
    std::uint8_t port60();       // the last scan code; a poll costs POLL_COST_US
    bool kbhit();                // a character is waiting; a poll costs POLL_COST_US
    // The next character, waiting for one if none is queued (Esc once the run
    // is ending, so no caller waits forever on the way out).
    std::uint8_t getch();
    void flushKeys();            // discard every waiting character
    // While input is held off nothing is queued, and keys pressed meanwhile do
    // not reach play once it resumes (not until they are let go); port60()
    // then shows the last event of the other keys. rawPort60() sees every key.
    void holdInput(bool held);
    // Costs POLL_COST_US like port60(). Read by the pause alone, which waits
    // for a key and does nothing else meanwhile: the host may sleep through
    // the poll until input or an event comes (Host::awaitKey).
    std::uint8_t rawPort60();
    std::uint8_t portByte() const { return rawByte; } // for dumps: no poll, no cost

    // Fed by the host. keyDown puts the make code on the port and `ch` (0 for
    // none) in the key queue; typeChar queues the character alone, for a host
    // that shows the port's codes later than the characters arrive.
    void keyDown(std::uint8_t make, std::uint8_t ch);
    void keyUp(std::uint8_t make);
    void typeChar(std::uint8_t make, std::uint8_t ch);
    // How often the game has read the keyboard port, so a host can keep an
    // event on it until the game has seen it.
    std::uint64_t portReads() const { return portReadCount; }

    // --- timer
    std::int64_t nowUs();
    void delay(int ms);
    void sleepUntil(std::int64_t us);
    void waitRetrace();          // returns just after the next 70 Hz tick

    // --- random source
    std::int16_t random(std::int32_t n) { return rng.draw(n); }

    // --- the frame loop's passes, counted from 1 over the whole run
    void beginFrame();
    std::uint32_t frame() const { return frames; }
    std::int64_t frameStartUs() const { return frameStart; }

    // The run is over (called by the run sequence while the game's state is
    // still there): a demo on the input path takes its last check.
    void runEnds();

    // The game's state as JSON, for the host's state dumps; set and cleared
    // only by a StateSourceScope.
    std::function<std::string()> stateSource;
    // A demo recorder or player on the input path; none by default.
    InputTap* tap = nullptr;
    // The game held the table `held` and found `taken` in HI.TBL: the table
    // it goes on with, through the tap (a replay gets what its run found).
    std::vector<std::uint8_t> takeTable(const std::vector<std::uint8_t>& held, std::vector<std::uint8_t> taken)
    {
        return tap ? tap->tableTaken(held, std::move(taken)) : taken;
    }

    std::array<std::uint8_t, VRAM_SIZE> vram{};
    // Writes that fell outside video memory and were dropped; the soak
    // checks that play never makes one.
    std::uint64_t droppedWrites = 0;
    std::array<std::array<std::uint8_t, 3>, 256> dac{};
    Random rng;

private:
    void checkQuit();
    std::uint8_t through(InputTap::Read kind, std::uint8_t value)
    {
        return tap ? tap->read(kind, value) : value;
    }
    void queueChar(std::uint8_t ch);

    Host& host;
    bool leaving = false;        // QuitRequest was thrown: waits no longer block
    int cursorCol = 1;
    int cursorRow = 1;
    std::uint8_t eventByte = 0;  // what play sees of the keyboard port
    std::uint8_t rawByte = 0;    // the port itself, also while input is held off
    bool held = false;
    std::array<bool, 128> down{};             // keys down now, by make code
    std::array<bool, 128> pressedWhileHeld{}; // went down while held, not let go since
    std::deque<std::uint8_t> keyQueue;
    std::uint64_t portReadCount = 0;
    std::uint32_t frames = 0;
    std::int64_t frameStart = 0;
};

// Lends the machine a source of the game's state for as long as the game it
// reads lives: declared after the game, it is gone before the game is.
class StateSourceScope {
public:
    StateSourceScope(Machine& machine, std::function<std::string()> source) : m(machine)
    {
        m.stateSource = std::move(source);
    }
    ~StateSourceScope() { m.stateSource = nullptr; }
    StateSourceScope(const StateSourceScope&) = delete;
    StateSourceScope& operator=(const StateSourceScope&) = delete;

private:
    Machine& m;
};

} // namespace kv
