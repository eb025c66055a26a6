#pragma once
// A fresh game on a fresh headless machine, for driving step functions and
// whole runs without a window, without sleeping and without files outside
// a temporary directory.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/letters.h"
#include "assets/sprites.h"
#include "driver/newgame.h"
#include "driver/run.h"
#include "game/game.h"
#include "platform/headless/headless.h"

namespace kvtest {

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

struct Result {
    int status;
    std::string out; // standard output and error together
};

// Runs the built program headless in `dir` with the given arguments, after
// the shell commands of `before` (a file-size limit, say).
inline Result RunProgram(const TempDir& dir, const std::string& args, const std::string& before = "")
{
    std::string command = "cd '" + dir.path.string() + "' && " + before + " '" KV_BINARY "' --headless " +
                          args + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 256> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The data files the build made.
inline const kv::DataFiles& BuiltData()
{
    static const kv::DataFiles files = [] {
        kv::DataFiles f;
        auto error = kv::LoadDataFiles({fs::path(KV_DATA_DIR).parent_path()}, f);
        if (error)
            ADD_FAILURE() << *error;
        return f;
    }();
    return files;
}

// A new game as start-up leaves it: the banks loaded, the graphics mode
// entered, speed 33 set, the new-game reset done.
inline void StartUp(kv::Game& g)
{
    kv::LoadSprites(g);
    kv::ReadGM(g);
    g.m.enterGraphics();
    g.s.MHz = 33;
    g.s.s1 = 2; g.s.s2 = 1; g.s.s3 = 5; g.s.s4 = 2;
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

// One game on one headless machine with the built data (or the hand-made
// data of `Over`) and a high-score table in a temporary directory; the
// banks are loaded from that data, speed 33 is set.
struct Rig {
    explicit Rig(std::vector<kv::ScriptEvent> script = {}, kv::RunLimits limits = {.maxFrames = 1'000'000, .maxMs = std::nullopt})
        : Rig(Over(BuiltData()), std::move(script), limits) {}
    explicit Rig(Over data, std::vector<kv::ScriptEvent> script = {}, kv::RunLimits limits = {.maxFrames = 1'000'000, .maxMs = std::nullopt})
        : host(std::move(script), limits), m(host, 1), hs(dir / "HI.TBL"),
          g(std::make_unique<kv::Game>(m, hs, data.files))
    {
        StartUp(*g);
    }

    TempDir dir;
    kv::HeadlessHost host;
    kv::Machine m;
    kv::HighScore hs;
    std::unique_ptr<kv::Game> g;
};

// Runs the whole program headless in-process, as `kveltrim --headless
// --seed=SEED ARGS` with SCRIPT, in the rig's temporary directory.
struct GameRun {
    GameRun(const std::vector<std::string>& args, const std::string& script, std::uint64_t seed = 1,
        kv::RunLimits limits = {}, std::vector<fs::path> dataRoots = {fs::path(KV_DATA_DIR).parent_path()})
    {
        std::string error;
        auto events = kv::ParseScript(script, error);
        EXPECT_TRUE(events) << error;
        kv::HeadlessHost host(events ? *events : std::vector<kv::ScriptEvent>{}, limits);
        kv::Machine m(host, seed);
        kv::RunSettings settings;
        settings.args = args;
        settings.dataRoots = std::move(dataRoots);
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
