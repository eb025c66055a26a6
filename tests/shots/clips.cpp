// kvclips DEMO FROM_MS TO_MS DIR: the pictures of a short animated capture
// for the README. The demo is replayed on the headless host, as --play does,
// and the screen is taken every 40 ms of its virtual clock from FROM_MS to
// TO_MS (the picture the window would be showing then), written as
// DIR/00000.png, DIR/00001.png... at 640 x 480: 4:3 as the monitor showed
// the 320 x 200 mode, each pixel two wide and its rows blended only where
// a row of the screen ends inside a row of the picture. The replay must stay
// in sync up to TO_MS. scripts/screenshots.sh runs it and joins the pictures.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "demo/demoplayer.h"
#include "driver/run.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "platform/pngwrite.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t STEP_US = 40'000; // 25 pictures a second
constexpr int OUT_W = 640;
constexpr int OUT_H = 480;

// The screen at 640 x 480. Each row of the picture covers 5/12 of a screen
// row; in twelfths, picture row y spans [5y, 5y + 5) and screen row r
// spans [12r, 12r + 12), so a picture row takes one or two screen rows,
// weighted by how much of each it covers.
std::vector<std::uint8_t> FourByThree(const kv::Machine& m)
{
    std::vector<std::uint8_t> rgb(OUT_W * OUT_H * 3);
    for (int y = 0; y < OUT_H; ++y) {
        const int top = 5 * y, bottom = top + 5;
        const int first = top / 12, second = (bottom - 1) / 12;
        const int inFirst = (second == first ? bottom : 12 * second) - top;
        for (int x = 0; x < OUT_W; ++x) {
            const auto& a = m.dac[m.vram[first * kv::SCREEN_W + x / 2]];
            const auto& b = m.dac[m.vram[second * kv::SCREEN_W + x / 2]];
            for (int c = 0; c < 3; ++c) {
                const int sum = kv::DacTo8(a[c]) * inFirst + kv::DacTo8(b[c]) * (5 - inFirst);
                rgb[(y * OUT_W + x) * 3 + c] = static_cast<std::uint8_t>((sum + 2) / 5);
            }
        }
    }
    return rgb;
}

// The headless host, taking the screen whenever its clock passes a 40 ms
// mark between the two moments.
class CaptureHost : public kv::HeadlessHost {
public:
    CaptureHost(kv::RunLimits limits, std::int64_t fromUs, std::int64_t toUs, fs::path dir)
        : HeadlessHost({}, limits), nextUs(fromUs), toUs(toUs), dir(std::move(dir))
    {
    }

    void attach(kv::Machine& machine) override
    {
        m = &machine;
        HeadlessHost::attach(machine);
    }

    void sleepUntil(std::int64_t us) override
    {
        for (; nextUs <= us && nextUs < toUs && good; nextUs += STEP_US) {
            char name[16];
            std::snprintf(name, sizeof name, "%05d.png", taken++);
            std::string error;
            if (!kv::WriteRgbPng(dir / name, FourByThree(*m).data(), OUT_W, OUT_H, error)) {
                std::fprintf(stderr, "kvclips: %s\n", error.c_str());
                good = false;
            }
        }
        HeadlessHost::sleepUntil(us);
    }

    int pictures() const { return taken; }
    bool written() const { return good; }

private:
    kv::Machine* m = nullptr;
    std::int64_t nextUs;
    std::int64_t toUs;
    fs::path dir;
    int taken = 0;
    bool good = true;
};

std::optional<std::int64_t> Ms(const char* text)
{
    char* end = nullptr;
    long long ms = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || ms < 0)
        return std::nullopt;
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::int64_t> fromMs = argc == 5 ? Ms(argv[2]) : std::nullopt;
    std::optional<std::int64_t> toMs = argc == 5 ? Ms(argv[3]) : std::nullopt;
    if (!fromMs || !toMs || *toMs <= *fromMs) {
        std::fprintf(stderr, "usage: kvclips DEMO FROM_MS TO_MS DIR (FROM_MS before TO_MS)\n");
        return 2;
    }
    std::string error;
    std::optional<kv::Demo> demo = kv::LoadDemo(argv[1], error);
    if (!demo) {
        std::fprintf(stderr, "kvclips: %s\n", error.c_str());
        return 2;
    }
    kv::RunLimits limits;
    limits.maxMs = *toMs;
    CaptureHost host(limits, *fromMs * 1000, *toMs * 1000, argv[4]);
    kv::Machine machine(host, demo->seed);
    kv::DemoPlayer player(machine, *demo);
    kv::RunSettings settings;
    settings.args = demo->args;
    settings.dataDirs = {KV_DATA_DIR};
    settings.tableInMemory = true;
    settings.tableBytes = demo->table;
    settings.gameReady = [&](kv::Game& g) { player.watch(g); };
    kv::GameMain(machine, settings);

    if (!player.drift().empty()) {
        std::fprintf(stderr, "kvclips: %s: %s\n", argv[1], player.drift().c_str());
        return 4;
    }
    const int wanted = static_cast<int>(((*toMs - *fromMs) * 1000 + STEP_US - 1) / STEP_US);
    if (host.pictures() != wanted) {
        std::fprintf(stderr, "kvclips: %d of %d pictures taken (the demo ended at frame %u)\n", host.pictures(),
                     wanted, machine.frame());
        return 1;
    }
    return host.written() ? 0 : 3;
}
