#pragma once
// demo/: recording, replaying and checking demos of whole runs; stands on
// game/ (the fields it checks) and machine/ (the input path it taps).
//
// A demo: what one run of the game read from its host, with checks of the
// game's state along the way, as a small versioned text file.
//
//   KVELTRIM-DEMO 1
//   args 33 6                   the game's own arguments (%XX for odd bytes)
//   seed 1                      the random seed
//   table <140 hex digits>      HI.TBL as the run found it ("table none": missing)
//   every 100                   a check every this many frames
//   fields WAIT slutt ...       the fields the checks hash, numbered from 0
//   r <frame> <step><kind><value> ...
//   c <frame> <reads> <state hash> <field>:<hash> ...
//   t <frame> <wait> <140 hex digits>
//                               HI.TBL as the run took it there (other runs' entries)
//   quit <wait>                 the run was ended from outside at this wait
//   end <frame> <reads> <state hash> <field>:<hash> ...
//
// Reads are counted from 1 over the run; a read is written only when it
// gave another value than the read of the same kind before it, as the
// number of reads since the one written before, its kind (p port, w raw
// port, k key waiting, g key) and its value, on the line of the frame it
// fell in (0 before the first): `r 4 3p51 1k1` is frame 4, a port read of
// 51 three reads on, then a character waiting. Frames are the passes of the
// frame loop, counted from 1 over the run. Waits count the machine's checks
// for the end of the run (every wait and every frame). A check, taken as its
// frame begins, holds a 64-bit hash of the whole state and a 16-bit hash of
// each field (hex) that changed since the check before (every field in the
// first); `end` is the check of the state the run ended with. A `t` line
// is written only where the table the run took from HI.TBL (as it saved, or
// before the title's table page) was not the one it held: another run had
// saved meanwhile.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "machine/inputtap.h"

namespace kv {

constexpr int DEMO_VERSION = 1;
constexpr std::uint32_t DEMO_CHECK_EVERY = 100;

struct DemoRead {
    std::uint64_t index = 0; // among all reads of the run, from 1
    std::uint32_t frame = 0; // the frame it was read in (0 before the first)
    InputTap::Read kind = InputTap::Read::Port;
    std::uint8_t value = 0;
};

// The most reads a run counts (far beyond any run's): a read's index, kind
// and value fit in 64 bits.
constexpr std::uint64_t MAX_DEMO_READ_INDEX = (std::uint64_t{1} << 54) - 1;

// A demo's reads, each kept in eight bytes (its frame once for the reads of
// that frame in a row), so a demo of millions of reads takes memory in
// proportion to its file.
class DemoReads {
public:
    DemoReads() = default;
    DemoReads(std::initializer_list<DemoRead> reads);
    // In order of index; the index at most MAX_DEMO_READ_INDEX.
    void push_back(const DemoRead& read);
    void reserve(std::size_t reads) { packed.reserve(reads); }
    std::size_t size() const { return packed.size(); }
    bool empty() const { return packed.empty(); }
    DemoRead operator[](std::size_t i) const;
    bool operator==(const DemoReads& other) const { return packed == other.packed && frames == other.frames; }

private:
    struct FrameStart {
        std::size_t first = 0; // the first read of this frame in a row
        std::uint32_t frame = 0;
        bool operator==(const FrameStart&) const = default;
    };
    std::vector<std::uint64_t> packed; // index << 10 | kind << 8 | value
    std::vector<FrameStart> frames;
    mutable std::size_t lastFrame = 0; // where operator[] found the read it was asked for last
};

// One field's hash in a check: the field by its number in `fields`.
struct FieldHash {
    std::uint32_t field = 0;
    std::uint16_t hash = 0;
    bool operator==(const FieldHash&) const = default;
};

struct DemoCheck {
    std::uint32_t frame = 0;
    std::uint64_t reads = 0;      // reads made so far
    std::uint64_t state = 0;      // hash of every field together
    // The hashes of the fields that changed since the check before (of every
    // field in the first), in field order: a check holds only what it gives.
    std::vector<FieldHash> changed;
};

// A table the run took from HI.TBL at the machine's check `wait` of `frame`.
struct DemoTable {
    std::uint32_t frame = 0;
    std::uint64_t wait = 0;
    std::vector<std::uint8_t> bytes; // HS_FILE_SIZE of them
    bool operator==(const DemoTable&) const = default;
};

struct Demo {
    std::vector<std::string> args;
    std::uint64_t seed = 0;
    std::optional<std::vector<std::uint8_t>> table; // HI.TBL's bytes, if there was one
    std::uint32_t every = DEMO_CHECK_EVERY;
    std::vector<std::string> fields;
    DemoReads reads;
    std::vector<DemoCheck> checks;  // in frame order
    std::vector<DemoTable> tables;  // in order of wait
    std::optional<std::uint64_t> quitAtWait;
    std::optional<DemoCheck> end;
};

// The demo as text.
std::string DemoText(const Demo& demo);
// Reads a demo; nullopt with `error` set for another version or a fault. A
// demo with no end line is cut short and refused, unless `needEnd` is false
// (a server then says itself why such a demo proves nothing).
std::optional<Demo> ParseDemo(const std::string& text, std::string& error, bool needEnd = true);
// Why a replay of `demo` that stays in sync to its end would not prove the
// whole run on a build whose checks hash the fields `known`: the fields its
// checks leave out, or no end check. Nothing: it would prove every field.
std::optional<std::string> UnprovenPart(const Demo& demo, const std::vector<std::string>& known);
// The longest demo file taken.
constexpr std::size_t MAX_DEMO_BYTES = 64u << 20;
// The most fields a demo may name (this build hashes a few hundred) and the
// most game arguments it may carry, each of at most MAX_DEMO_ARG_BYTES: what
// a demo holds in memory stays in proportion to its file.
constexpr std::size_t MAX_DEMO_FIELDS = 4096;
constexpr std::size_t MAX_DEMO_ARGS = 64;
constexpr std::size_t MAX_DEMO_ARG_BYTES = 1024;

// Reads a demo: a regular file of at most MAX_DEMO_BYTES (a FIFO or a device
// is refused, never waited on); a fault in `error`, naming the file.
std::optional<Demo> LoadDemo(const std::filesystem::path& file, std::string& error);
// Writes the demo as a whole, through a new file renamed over the old.
bool SaveDemo(const Demo& demo, const std::filesystem::path& file, std::string& error);

} // namespace kv
