#pragma once
// A fresh game on a fresh headless machine, for driving step functions and
// whole runs without a window, without sleeping and without files outside
// a temporary directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/letters.h"
#include "assets/sprites.h"
#include "driver/newgame.h"
#include "driver/run.h"
#include "game/game.h"
#include "machine/cellfont.h"
#include "platform/headless/headless.h"

namespace kv {
// A stage prints as the number the design gives it.
inline std::ostream& operator<<(std::ostream& os, Stage stage)
{
    return os << static_cast<int>(stage);
}
} // namespace kv

namespace kvtest {

// The stage's number: 1 balls, 2 fortress, 3 walls, 4 waves.
inline int StageNo(kv::Stage stage)
{
    return static_cast<int>(stage);
}

namespace fs = std::filesystem;

// A temporary directory, removed with the object.
struct TempDir {
    TempDir()
    {
        static int count = 0;
        path = fs::temp_directory_path() /
               ("kvtest-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path operator/(const std::string& name) const { return path / name; }
    fs::path path;
};

// The names in a directory, sorted: what a run left there.
inline std::vector<std::string> Names(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<std::uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline nlohmann::json ReadJson(const fs::path& file)
{
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// The data files the build made.
inline const kv::DataFiles& BuiltData()
{
    static const kv::DataFiles files = [] {
        kv::DataFiles f;
        auto error = kv::LoadDataFiles({KV_DATA_DIR}, f);
        if (error)
            ADD_FAILURE() << *error;
        return f;
    }();
    return files;
}

inline std::vector<kv::ScriptEvent> Script(const std::string& text)
{
    std::string error;
    auto events = kv::ParseScript(text, error);
    EXPECT_TRUE(events) << error;
    return events ? *events : std::vector<kv::ScriptEvent>{};
}

// A headless host that calls back into the test before every frame and
// after every wait, so a test can play (read the record, press keys) and
// watch the blocking screens as they run.
class PilotHost : public kv::HeadlessHost {
public:
    PilotHost(std::vector<kv::ScriptEvent> script, kv::RunLimits limits) : kv::HeadlessHost(std::move(script), limits) {}

    void frameBegins(std::uint32_t frame) override
    {
        kv::HeadlessHost::frameBegins(frame);
        if (beforeFrame)
            beforeFrame();
    }
    void sleepUntil(std::int64_t us) override
    {
        kv::HeadlessHost::sleepUntil(us);
        if (afterWait)
            afterWait();
    }

    std::function<void()> beforeFrame; // just before the keyboard step
    std::function<void()> afterWait;   // whenever the clock has moved on
};

// A run that ends (QuitRequest) after an hour of virtual time, so a played
// test that goes wrong cannot wait for ever: `Rig rig({}, WITHIN_AN_HOUR)`.
inline const kv::RunLimits WITHIN_AN_HOUR = {.maxFrames = 1'000'000, .maxMs = 3'600'000};

// A new game as the start of a run at 33 MHz leaves it (the banks loaded,
// the graphics mode entered, the speed set), the new-game reset done.
inline void StartUp(kv::Game& g)
{
    EXPECT_EQ(kv::StartRun(g, {"33"}), 0);
    kv::NewGameReset(g);
}

// Names hand-made data for a Rig: `Rig rig(kvtest::Over(files))`. The files
// must outlive the rig.
struct Over {
    explicit Over(const kv::DataFiles& f) : files(f) {}
    const kv::DataFiles& files;
};

// Data files of the right sizes, every byte 0: a fixture to fill by hand.
inline kv::DataFiles BlankData()
{
    kv::DataFiles f;
    f.sprites.assign(kv::SPRITES_SIZE, 0);
    f.alfa.assign(kv::ALFA_SIZE, 0);
    f.scenes.assign(kv::SCENES_SIZE, 0);
    f.kv1.assign(kv::KV1_PAL_SIZE, 0);
    f.kv2.assign(kv::KV2_PAL_SIZE, 0);
    return f;
}

// Names a script for a Rig: `Rig rig(kvtest::Scripted("t100 press A\n"))`.
// Its clock ends the run at 100 s, so that a screen that never returns
// fails its test instead of hanging it.
struct Scripted {
    explicit Scripted(const std::string& text) : events(Script(text)) {}
    std::vector<kv::ScriptEvent> events;
};

// One game on one headless machine with the built data (or the hand-made
// data of `Over`) and a high-score table in a temporary directory; the
// banks are loaded from that data, speed 33 is set.
struct Rig {
    explicit Rig(std::vector<kv::ScriptEvent> script = {}, kv::RunLimits limits = {.maxFrames = 1'000'000, .maxMs = std::nullopt})
        : Rig(Over(BuiltData()), std::move(script), limits) {}
    explicit Rig(Scripted script) : Rig(std::move(script.events), {.maxFrames = std::nullopt, .maxMs = 100'000}) {}
    explicit Rig(Over data, std::vector<kv::ScriptEvent> script = {}, kv::RunLimits limits = {.maxFrames = 1'000'000, .maxMs = std::nullopt})
        : host(std::move(script), limits), m(host, 1), hs(dir / "HI.TBL"),
          g(std::make_unique<kv::Game>(m, hs, data.files))
    {
        StartUp(*g);
    }

    TempDir dir;
    PilotHost host;
    kv::Machine m;
    kv::HighScore hs;
    std::unique_ptr<kv::Game> g;
    std::optional<kv::StateSourceScope> stateSource; // what the script's state dumps write
};

using Screen = std::array<std::uint8_t, kv::VRAM_SIZE>;

// The character printed at text cell (col, row), counted from 1: ink in the
// text colour on black, '?' if no printable fits. With `stars`, a star that
// came by on a cell's black (colours 120..127) counts as black.
inline char CellChar(const Screen& screen, int col, int row, bool stars = false)
{
    std::array<std::uint8_t, 8> bits{};
    for (std::size_t r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const std::uint8_t pixel =
                screen[((static_cast<std::size_t>(row) - 1) * 8 + r) * kv::SCREEN_W + static_cast<std::size_t>(col - 1) * 8 + static_cast<std::size_t>(c)];
            if (pixel == kv::TEXT_COLOUR)
                bits[r] |= static_cast<std::uint8_t>(0x80 >> c);
            else if (pixel != 0 && !(stars && pixel >= 120 && pixel <= 127))
                return '?';
        }
    for (std::size_t ch = 32; ch < 127; ++ch)
        if (kv::cellfont[ch] == bits)
            return static_cast<char>(ch);
    return '?';
}

inline std::string CellText(const Screen& screen, int col, int row, int length, bool stars = false)
{
    std::string text;
    for (int i = 0; i < length; ++i)
        text += CellChar(screen, col + i, row, stars);
    return text;
}

// Whether `text` stands at text cell (col, row) and after; a star may have
// come by on the cells' black.
inline bool ShowsText(const kv::Machine& m, int col, int row, const std::string& text)
{
    return CellText(m.vram, col, row, static_cast<int>(text.size()), true) == text;
}

// Runs the whole program headless in-process, as `kveltrim --headless
// --seed=SEED ARGS` with SCRIPT, in the rig's temporary directory.
struct GameRun {
    GameRun(const std::vector<std::string>& args, const std::string& script, std::uint64_t seed = 1,
        kv::RunLimits limits = {}, std::vector<fs::path> dataDirs = {KV_DATA_DIR})
    {
        std::string error;
        auto events = kv::ParseScript(script, error);
        EXPECT_TRUE(events) << error;
        kv::HeadlessHost host(events ? *events : std::vector<kv::ScriptEvent>{}, limits);
        kv::Machine m(host, seed);
        kv::RunSettings settings;
        settings.args = args;
        settings.dataDirs = std::move(dataDirs);
        settings.hiscoreFile = dir / "HI.TBL";
        fs::path here = fs::current_path();
        fs::current_path(dir.path); // dumps land in the temporary directory
        status = kv::GameMain(m, settings);
        fs::current_path(here);
    }
    fs::path operator/(const std::string& name) const { return dir / name; }

    TempDir dir;
    int status = -1;
};

} // namespace kvtest
