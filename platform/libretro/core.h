#pragma once
// The libretro core's host: the game in a steppable session on a virtual
// clock that moves by exactly one display frame (1/60 s) at each run, the
// pad and the frontend's keyboard as the window's keys, HI.TBL in the save
// folder, an optional demo of each run, and save states.
//
// A save state is the run's start (its arguments, seed and table) and every
// input it was given, with the display frame it came at; loading one plays
// the run again from its start with those inputs on the virtual clock, out
// of sight, so the game stands exactly where it stood, at any moment (the
// title, play, READY, the initials). The cost grows with the run: a whole
// game plays again in well under a second. Free of libretro.h, so the
// frontend side (libretro.cpp) stays thin.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

namespace kv {

class HighScore;

struct CoreOptions {
    int speed = 33;       // the game's speed argument, MHz
    int startLevel = 1;   // 1 to 15
    bool sevenShots = false;
    bool recordDemo = false;
    bool operator==(const CoreOptions&) const = default;
    // The game's arguments as a command line gives them.
    std::vector<std::string> args() const;
};

// The RetroPad as the game's actions take it, one bit each.
enum PadBit : std::uint16_t {
    PAD_LEFT = 1 << 0,
    PAD_RIGHT = 1 << 1,
    PAD_UP = 1 << 2,
    PAD_DOWN = 1 << 3,
    PAD_FIRE = 1 << 4,
    PAD_PAUSE = 1 << 5,
    PAD_QUIT = 1 << 6,
    PAD_ERASE = 1 << 7,
    PAD_STICK_LEFT = 1 << 8,
    PAD_STICK_RIGHT = 1 << 9,
};

// The display frames the core runs at, and the virtual moment frame n ends.
constexpr int CORE_FPS = 60;
constexpr std::int64_t CoreFrameEndUs(std::uint64_t n)
{
    return static_cast<std::int64_t>(n * 1'000'000 / CORE_FPS);
}

class Core {
public:
    // `saveDir` holds HI.TBL and the demos (none: the table is kept for
    // this run only); `seed` seeds every run.
    Core(std::optional<std::filesystem::path> saveDir, CoreOptions options, std::uint64_t seed);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // New options take effect as the next game's title begins.
    void setOptions(const CoreOptions& options);
    // A key of the frontend's keyboard; comes in at the next frame. Safe
    // from any thread.
    void key(unsigned retroKey, bool down);
    // One display frame, with the pad as it stands now.
    void runFrame(std::uint16_t pad);
    // Starts the run afresh (the table kept, an initials entry open kept).
    void reset();

    const Machine& machine() const;
    // The pad's letter picker's letter, 0 while it is closed.
    char pickerLetter() const;
    // Esc at the title ended the run, as it ends the program elsewhere.
    bool quitByGame() const { return quitted; }
    // Display frames of this run so far.
    std::uint64_t frames() const;
    // The hash of the game's whole state, as demos check it.
    std::uint64_t stateHash() const;

    // Save states, all of one size so a frontend can keep them in one
    // buffer; false when the run has had more inputs than the size holds.
    static constexpr std::size_t STATE_SIZE = 1 << 20;
    bool serialize(std::uint8_t* out, std::size_t size) const;
    bool unserialize(const std::uint8_t* in, std::size_t size);

    // Hand-overs to the game's stack so far (for the benchmarks).
    std::uint64_t handOvers() const;

private:
    struct Input {
        std::uint32_t frame; // display frame of the run it came at, from 1
        std::uint8_t kind;   // 0 pad (a, b the low and high byte), 1 key down (make, ch), 2 key up (make)
        std::uint8_t a, b;
    };
    struct Start {
        CoreOptions options;
        std::uint64_t seed = 0;
        std::optional<std::vector<std::uint8_t>> table;
    };
    struct Run;

    std::unique_ptr<Run> startRun(const Start& start, std::string demoName);
    void endRun(bool keep);
    void keepEntries();
    static void applyInput(Run& run, const Input& input);
    void keepEntries(Run& run, const HighScore& table);
    // A new run from the options, the seed and HI.TBL as it is now.
    void startAfresh();
    std::string newDemoName() const;

    std::optional<std::filesystem::path> saveDir;
    CoreOptions options;
    std::uint64_t seed;
    std::unique_ptr<Run> run;
    // The entries this run's line (the run and states loaded over it) put
    // into HI.TBL, by their place among its entries: one made again after a
    // state was loaded is not saved twice.
    std::vector<std::pair<std::int32_t, std::array<char, 4>>> written;
    bool quitted = false;
    std::mutex keysLock;
    std::vector<std::pair<unsigned, bool>> keysWaiting;
    std::uint16_t livePad = 0;
};

} // namespace kv
