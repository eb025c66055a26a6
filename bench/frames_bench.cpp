// How fast the game's frames run on the headless host: a whole frame of a
// bouncing-ball level with an autopilot that steers under the lowest ball
// and fires, and the drawing of a ball. Run: build/bench/kvbench

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "assets/letters.h"
#include "assets/sprites.h"
#include "balls/balls.h"
#include "driver/frameloop.h"
#include "driver/newgame.h"
#include "platform/headless/headless.h"

namespace {

// A game at the start of level 1 on a headless machine that never stops.
struct Bench {
    Bench()
        : host({}, {.maxFrames = INT64_MAX, .maxMs = std::nullopt}), m(host, 1),
          hs(std::filesystem::temp_directory_path() / "kvbench-HI.TBL")
    {
        if (auto error = kv::LoadDataFiles({KV_DATA_DIR}, data))
            throw std::runtime_error(*error);
        g = std::make_unique<kv::Game>(m, hs, data);
        kv::LoadSprites(*g);
        kv::ReadGM(*g);
        m.enterGraphics();
        g->s.s1 = 2;
        kv::NewGameReset(*g);
        g->s.ball_hit.fill(8);
    }

    // Steers under the lowest live ball and fires every other frame.
    void autopilot(std::int64_t frame)
    {
        const kv::GameState& s = g->s;
        int target = s.shipx;
        for (int i = 0; i < kv::NUM_BALLS; ++i)
            if (s.x[static_cast<std::size_t>(i)] > -50)
                target = s.x[static_cast<std::size_t>(i)] - 4;
        std::uint8_t steer = target > s.shipx ? kv::scan::PERIOD : kv::scan::COMMA;
        if (frame % 2)
            m.keyDown(kv::scan::SPACE, 0);
        else
            m.keyDown(steer, 0);
    }

    kv::HeadlessHost host;
    kv::Machine m;
    kv::HighScore hs;
    kv::DataFiles data;
    std::unique_ptr<kv::Game> g;
};

void BM_Frame(benchmark::State& state)
{
    Bench b;
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (b.g->s.slutt || b.g->s.stage != 1) {
            state.PauseTiming();
            kv::NewGameReset(*b.g);
            b.g->s.ball_hit.fill(8);
            state.ResumeTiming();
        }
        b.autopilot(frame++);
        kv::RunFrame(*b.g);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame);

void BM_DrawBall(benchmark::State& state)
{
    Bench b;
    kv::i16 x = 0;
    for (auto _ : state) {
        kv::drawball(*b.g, x, 40, 8);
        x = static_cast<kv::i16>((x + 1) % 300);
    }
    benchmark::DoNotOptimize(b.m.vram.data());
}
BENCHMARK(BM_DrawBall);

} // namespace

BENCHMARK_MAIN();
