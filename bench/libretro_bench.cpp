// The libretro core's costs, driven through our test frontend as a frontend
// drives it:
//  - one retro_run (a display frame of 1/60 s: the game's frames in it and
//    the picture converted) against the headless host's cost for the same
//    1/60 s of the same game;
//  - retro_serialize and retro_unserialize after 354 s of play (the length
//    of the whole-game test's game), the inputs of a player firing and
//    steering all along;
//  - one hand-over between the host and the game's stack.
//
//   kvretrobench CORE

#include <libretro.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "driver/run.h"
#include "platform/headless/headless.h"
#include "platform/hostkit/session.h"
#include "tests/libretro/retrofront.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The player: fires every 150 ms (held 50), steers left and right in turn
// for a second each, and starts the next game at the title.
void Player(kvretro::Frontend& f, int frame)
{
    int ms = static_cast<int>(kvretro::FrameMs(frame));
    bool fire = ms % 150 < 50;
    int way = (ms / 1000) % 3; // 0 still, 1 left, 2 right
    f.pad = (fire ? 1u << RETRO_DEVICE_ID_JOYPAD_B : 0) | (way == 1 ? 1u << RETRO_DEVICE_ID_JOYPAD_LEFT : 0) |
            (way == 2 ? 1u << RETRO_DEVICE_ID_JOYPAD_RIGHT : 0);
}

constexpr int FRAMES = 354 * 60;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvretrobench CORE\n");
        return 2;
    }
    fs::path save = fs::temp_directory_path() / "kvretrobench";
    fs::remove_all(save);
    fs::create_directories(save);

    std::vector<double> runs, serializes, unserializes, minuteLoads, headless;
    std::size_t inputs = 0;
    for (int round = 0; round < 5; ++round) {
        kvretro::Frontend f(argv[1], save.string());
        f.keepPictures = false; // the frontend's own copy is not the core's cost
        f.loadGame();
        std::vector<std::uint8_t> minute;
        double running = 0;
        for (int n = 1; n <= FRAMES; ++n) {
            Player(f, n);
            auto start = Clock::now();
            f.runFrame();
            running += Seconds(start);
            if (n == 60 * 60)
                minute = f.serialize();
        }
        runs.push_back(running / FRAMES);
        auto start = Clock::now();
        std::vector<std::uint8_t> state;
        state = f.serialize();
        serializes.push_back(Seconds(start));
        // The inputs the state holds: its count after the header.
        inputs = state.size() > 123 ? state[119] | (state[120] << 8) | (state[121] << 16) : 0;
        start = Clock::now();
        bool loaded = f.unserialize(state);
        unserializes.push_back(Seconds(start));
        start = Clock::now();
        loaded = loaded && f.unserialize(minute);
        minuteLoads.push_back(Seconds(start));
        if (state.empty() || !loaded) {
            std::fprintf(stderr, "the state was not saved and loaded\n");
            return 1;
        }
        f.unloadGame();
    }

    // The headless host on the same 354 s of a game: the same player as
    // script events, fed through its key feed.
    for (int round = 0; round < 5; ++round) {
        std::vector<kv::ScriptEvent> events;
        bool fireWas = false;
        int wayWas = 0;
        for (int n = 1; n <= FRAMES; ++n) {
            std::int64_t ms = kvretro::FrameMs(n - 1);
            bool fire = ms % 150 < 50;
            int way = static_cast<int>((ms / 1000) % 3);
            auto add = [&](kv::ScriptEvent::Action action, std::uint8_t make) {
                kv::ScriptEvent e;
                e.when = kv::ScriptEvent::When::Time;
                e.at = ms;
                e.action = action;
                e.make = make;
                events.push_back(e);
            };
            if (way != wayWas) {
                if (way)
                    add(kv::ScriptEvent::Action::Down, way == 1 ? kv::scan::COMMA : kv::scan::PERIOD);
                if (wayWas)
                    add(kv::ScriptEvent::Action::Up, wayWas == 1 ? kv::scan::COMMA : kv::scan::PERIOD);
            }
            if (fire != fireWas)
                add(fire ? kv::ScriptEvent::Action::Down : kv::ScriptEvent::Action::Up, kv::scan::SPACE);
            fireWas = fire;
            wayWas = way;
        }
        kv::HeadlessHost host(std::move(events), {.maxFrames = std::nullopt, .maxMs = FRAMES * 1000 / 60});
        kv::Machine m(host, 1);
        kv::RunSettings settings;
        settings.args = {"33"};
        settings.dataDirs = {KV_DATA_DIR};
        settings.tableInMemory = true;
        auto start = Clock::now();
        kv::GameMain(m, settings);
        headless.push_back(Seconds(start) / FRAMES);
    }

    // Hand-overs: a session at the title stepped by one microsecond at a
    // time, so each step is a hand-over there and back with no game work.
    std::vector<double> handOvers;
    for (int round = 0; round < 5; ++round) {
        kv::RunSettings settings;
        settings.args = {"33"};
        settings.dataDirs = {KV_DATA_DIR};
        settings.tableInMemory = true;
        kv::Session session(settings, 1);
        session.runUntil(1'000'000);
        std::int64_t t = session.nowUs();
        std::uint64_t before = session.handOvers();
        auto start = Clock::now();
        for (int n = 0; n < 100'000; ++n)
            session.runUntil(++t);
        handOvers.push_back(Seconds(start) / static_cast<double>(session.handOvers() - before));
    }

    std::printf("retro_run: %.1f us (median of 5 runs of %d frames)\n", Median(runs) * 1e6, FRAMES);
    std::printf("headless, the same 1/60 s of game: %.1f us\n", Median(headless) * 1e6);
    std::printf("state after 354 s: %zu inputs; serialize %.3f ms, unserialize %.1f ms\n", inputs,
                Median(serializes) * 1e3, Median(unserializes) * 1e3);
    std::printf("unserialize of the state at 60 s: %.1f ms\n", Median(minuteLoads) * 1e3);
    std::printf("hand-over there and back: %.2f us\n", Median(handOvers) * 1e6);
    fs::remove_all(save);
}
