// One frame of every stage, the title, the new-game reset and the drawing of
// captions, text and a ball, each beside the machine's own limit measured in the same
// binary: a plain loop that writes a whole screen of pixels through the same
// video memory, and a memset of the 64,000 bytes. A frame of the game has
// 1/70 s (14,286 us) on the 70 Hz display.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "assets/letters.h"
#include "assets/scenes.h"
#include "assets/sprites.h"
#include "balls/balls.h"
#include "display/video.h"
#include "driver/frameloop.h"
#include "driver/levels.h"
#include "driver/newgame.h"
#include "driver/run.h"
#include "platform/headless/headless.h"
#include "screens/messages.h"
#include "screens/title.h"
#include "shared/stars.h"

namespace {

// A game on a headless machine that never stops, at the start of a level;
// the level change before `level` sets its stage up as play would.
struct StageBench {
    explicit StageBench(kv::i16 level)
        : host({}, {.maxFrames = INT64_MAX, .maxMs = std::nullopt}), m(host, 1),
          hs(std::filesystem::temp_directory_path() / "kvbench-stages-HI.TBL"), startLevel(level)
    {
        if (auto error = kv::LoadDataFiles({KV_DATA_DIR}, data))
            throw std::runtime_error(*error);
        g = std::make_unique<kv::Game>(m, hs, data);
        if (kv::StartRun(*g, {"33"}) != 0)
            throw std::runtime_error("the run did not start at 33 MHz");
        enter();
    }

    // A new game, then the level changes up to the start level; the walls
    // come after the fortress, whose set-up they keep.
    void enter()
    {
        kv::GameState& s = g->s;
        kv::NewGameReset(*g);
        s.ship.SHIPS = 30000;
        if (startLevel == 16) {
            s.progress.level = 14;
            kv::LevelChange(*g);
        } else if (startLevel > 1) {
            s.progress.level = static_cast<kv::i16>(startLevel - 1);
        }
        if (startLevel > 1)
            kv::LevelChange(*g);
        stage = s.progress.stage;
    }

    bool left() const { return g->s.run.slutt || g->s.progress.stage != stage || g->s.progress.level != startLevel; }

    // Fire pressed and released in turn; the ship steers under the lowest
    // ball on screen, or sweeps from side to side where there is none.
    void autopilot(std::int64_t frame)
    {
        const kv::GameState& s = g->s;
        if (frame % 2)
            m.keyDown(kv::scan::SPACE, ' ');
        else
            m.keyUp(kv::scan::SPACE);
        int target = (frame / 120) % 2 ? s.ship.MAXX : s.ship.MINX;
        int lowest = -1;
        for (std::size_t i = 0; i < kv::NUM_BALLS; ++i)
            if (s.balls.x[i] > 0 && s.balls.x[i] < kv::SCREEN_W && s.balls.y[i] > lowest) {
                lowest = s.balls.y[i];
                target = s.balls.x[i] + 4;
            }
        bool right = target > s.ship.shipx + 11;
        m.keyUp(right ? kv::scan::COMMA : kv::scan::PERIOD);
        m.keyDown(right ? kv::scan::PERIOD : kv::scan::COMMA, 0);
    }

    kv::HeadlessHost host;
    kv::Machine m;
    kv::HighScore hs;
    kv::DataFiles data;
    std::unique_ptr<kv::Game> g;
    kv::i16 startLevel;
    kv::Stage stage = kv::Stage::Balls;
};

// Frames of the stage that `level` plays, played on when a frame leaves it
// (a level cleared, the game over) from its start again, off the clock.
void StageFrames(benchmark::State& state, kv::i16 level)
{
    StageBench b(level);
    std::int64_t frame = 0, restarts = 0;
    // Before the clock starts: how many pixels a frame of the stage changes,
    // on average over a thousand frames (the least pixel work it does).
    std::int64_t changed = 0;
    for (int i = 0; i < 1000; ++i) {
        if (b.left())
            b.enter();
        const std::array<std::uint8_t, kv::VRAM_SIZE> before = b.m.vram;
        b.autopilot(frame++);
        kv::RunFrame(*b.g);
        for (std::size_t p = 0; p < before.size(); ++p)
            changed += before[p] != b.m.vram[p];
    }
    b.enter();
    for (auto _ : state) {
        if (b.left()) {
            state.PauseTiming();
            b.enter();
            ++restarts;
            state.ResumeTiming();
        }
        b.autopilot(frame++);
        kv::RunFrame(*b.g);
    }
    state.counters["stage"] = static_cast<int>(b.stage);
    state.counters["changed_px"] = static_cast<double>(changed) / 1000.0;
    state.counters["restarts"] = static_cast<double>(restarts);
    state.SetItemsProcessed(state.iterations());
}

void BM_BallFrame(benchmark::State& state) { StageFrames(state, 1); }
void BM_BallFrameLevel12(benchmark::State& state) { StageFrames(state, 12); }
void BM_WaveFrame(benchmark::State& state) { StageFrames(state, 6); }
void BM_FortressFrame(benchmark::State& state) { StageFrames(state, 15); }
void BM_DoorWallFrame(benchmark::State& state) { StageFrames(state, 16); }
BENCHMARK(BM_BallFrame);
BENCHMARK(BM_BallFrameLevel12);
BENCHMARK(BM_WaveFrame);
BENCHMARK(BM_FortressFrame);
BENCHMARK(BM_DoorWallFrame);

// One pass of the title's loop (stars and the blinking INSERT COIN; the page
// turns every so many passes), and the title picture drawn with its key help.
void BM_TitlePass(benchmark::State& state)
{
    StageBench b(1);
    kv::u8 pixel = 80;
    for (auto _ : state) {
        kv::UpdateStarfield(*b.g);
        kv::InsertCoin(*b.g, pixel);
    }
}
BENCHMARK(BM_TitlePass);

void BM_TitlePicture(benchmark::State& state)
{
    StageBench b(1);
    for (auto _ : state) {
        kv::DrawTitlePicture(*b.g);
        kv::titletext(*b.g);
    }
    benchmark::DoNotOptimize(b.m.vram.data());
}
BENCHMARK(BM_TitlePicture);

// The reset before every title, with the wave-path table it builds.
void BM_NewGameReset(benchmark::State& state)
{
    StageBench b(1);
    for (auto _ : state)
        kv::NewGameReset(*b.g);
    benchmark::DoNotOptimize(b.g->s);
}
BENCHMARK(BM_NewGameReset);

// A ten-letter caption (640 pixels looked at) and a 40-column text line
// (2,560 pixels).
void BM_DrawCaption(benchmark::State& state)
{
    StageBench b(1);
    const kv::Letters& l = b.g->letters;
    const kv::Letter* caption[] = {&l.B, &l.O, &l.N, &l.U, &l.S, &l.L, &l.E, &l.V, &l.E, &l.L};
    for (auto _ : state)
        for (int i = 0; i < 10; ++i)
            kv::drawletter(*b.g, static_cast<kv::i16>(110 + 9 * i), 80, *caption[i], 80);
    benchmark::DoNotOptimize(b.m.vram.data());
}
BENCHMARK(BM_DrawCaption);

void BM_DrawTextLine(benchmark::State& state)
{
    StageBench b(1);
    const std::string line = "<SPACE>  FIRE   ,  LEFT   .  RIGHT  P  ";
    for (auto _ : state) {
        b.m.gotoxy(1, 12);
        b.m.cputs(line);
    }
    benchmark::DoNotOptimize(b.m.vram.data());
}
BENCHMARK(BM_DrawTextLine);

// One ball drawn, at a new place each time.
void BM_DrawBall(benchmark::State& state)
{
    StageBench b(1);
    kv::i16 x = 0;
    for (auto _ : state) {
        kv::drawball(*b.g, x, 40, 8);
        x = static_cast<kv::i16>((x + 1) % 300);
    }
    benchmark::DoNotOptimize(b.m.vram.data());
}
BENCHMARK(BM_DrawBall);

// The limits: a whole screen of pixels written one by one through the
// machine's checked write, and the same 64,000 bytes by memset.
void BM_PlainScreenOfPixels(benchmark::State& state)
{
    StageBench b(1);
    std::uint8_t colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < kv::SCREEN_H; ++y)
            for (int x = 0; x < kv::SCREEN_W; ++x)
                b.m.put(x, y, colour);
        ++colour;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kv::VRAM_SIZE);
}
BENCHMARK(BM_PlainScreenOfPixels);

// The pixel work of sprites without the game around it: a 16 x 16 sprite
// with holes drawn pixel by pixel at a new place each time (256 pixels).
void BM_PlainSpritePixels(benchmark::State& state)
{
    StageBench b(1);
    std::array<std::uint8_t, 256> sprite{};
    for (std::size_t i = 0; i < sprite.size(); ++i)
        sprite[i] = static_cast<std::uint8_t>(i % 5 ? 40 + i % 16 : 0);
    int x = 0;
    for (auto _ : state) {
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col)
                if (std::uint8_t c = sprite[static_cast<std::size_t>(row * 16 + col)])
                    b.m.put(x + col, 40 + row, c);
        x = (x + 7) % 300;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_PlainSpritePixels);

void BM_MemsetScreen(benchmark::State& state)
{
    StageBench b(1);
    int colour = 0;
    for (auto _ : state) {
        std::memset(b.m.vram.data(), ++colour, kv::VRAM_SIZE);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kv::VRAM_SIZE);
}
BENCHMARK(BM_MemsetScreen);

} // namespace

BENCHMARK_MAIN();
