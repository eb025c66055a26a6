// The window host's picture: the 64,000 palette indices turned into 32-bit
// pixels (what goes into the renderer's texture) and, on the window's own
// surface, scaled into the window as well; each beside a memcpy of the bytes
// it writes, measured in the same binary: no conversion can write its
// picture faster than a copy of it.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "machine/machine.h"
#include "platform/sdl/picture.h"

namespace {

// The window sizes measured: the picture alone (the texture), the default
// window (--scale=3, 4:3), and a 1920 x 1080 fullscreen (4:3, centred).
struct Frame {
    int width, height;
    kv::PictureRect dst;
};
constexpr Frame FRAMES[] = {
    {320, 200, {0, 0, 320, 200}},
    {960, 720, {0, 0, 960, 720}},
    {1920, 1080, {240, 0, 1440, 1080}},
};

struct Picture {
    std::vector<std::uint8_t> indices = std::vector<std::uint8_t>(kv::VRAM_SIZE);
    std::array<std::uint32_t, 256> colours{};
    Picture()
    {
        std::mt19937 random(1);
        for (std::uint8_t& index : indices)
            index = static_cast<std::uint8_t>(random());
        for (std::uint32_t& colour : colours)
            colour = 0xFF000000u | (random() & 0xFFFFFFu);
    }
};

const Frame& FrameOf(const benchmark::State& state) { return FRAMES[state.range(0)]; }

void Label(benchmark::State& state, std::size_t bytes)
{
    const Frame& f = FrameOf(state);
    state.SetLabel(std::to_string(f.width) + "x" + std::to_string(f.height));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_DrawPicture(benchmark::State& state)
{
    const Frame& f = FrameOf(state);
    Picture picture;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(f.width) * f.height * 4);
    for (auto _ : state) {
        kv::DrawPicture(picture.indices.data(), picture.colours, out.data(), f.width * 4, f.width, f.height, f.dst);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Label(state, out.size());
}
BENCHMARK(BM_DrawPicture)->DenseRange(0, 2);

// The same bytes copied: the limit of any conversion that writes them.
void BM_MemcpyPicture(benchmark::State& state)
{
    const Frame& f = FrameOf(state);
    std::vector<std::uint8_t> in(static_cast<std::size_t>(f.width) * f.height * 4, 7);
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Label(state, out.size());
}
BENCHMARK(BM_MemcpyPicture)->DenseRange(0, 2);

} // namespace
