// kvshots DIR: the README's screenshots, from the whole game the autopilot
// plays on the headless host (seed 1, speed 33): play.png on a bouncing-ball
// level, fortress.png in the skull fortress, ending.png the ending picture
// in its palette, in the second before the closing message. Each is the screen as the headless host's
// shot dump writes it. scripts/screenshots.sh runs it.

#include <cstdio>
#include <filesystem>
#include <string>

#include "display/pacing.h"
#include "platform/pngwrite.h"
#include "wholegame.h"

namespace {

namespace fs = std::filesystem;

// A moment worth a screenshot: `frames` frames into `level`.
struct Moment {
    kv::i16 level;
    int frames;
    const char* file;
};
constexpr Moment kMoments[] = {{3, 420, "play.png"}, {15, 700, "fortress.png"}};

bool Shot(const kv::Machine& m, const fs::path& file)
{
    std::string error;
    if (kv::WriteIndexedPng(file, m.vram.data(), kv::SCREEN_W, kv::SCREEN_H, m.dac, error))
        return true;
    std::fprintf(stderr, "kvshots: %s\n", error.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvshots DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];

    kvtest::Rig rig({}, kvtest::WITHIN_AN_HOUR);
    kv::Game& g = *rig.g;
    kv::GameState& s = g.s;
    kv::setspeed(33, s.run.s1, s.run.s2, s.run.s3, s.run.s4);
    kv::NewGameReset(g);
    kvtest::WholeGame game(rig);

    bool good = true;
    int written = 0;
    kv::i16 level = 0;
    int inLevel = 0;
    game.eachFrame = [&] {
        inLevel = s.progress.level == level ? inLevel + 1 : 0;
        level = s.progress.level;
        for (const Moment& at : kMoments)
            if (at.level == level && at.frames == inLevel) {
                good &= Shot(g.m, dir / at.file);
                ++written;
            }
    };
    // The ending's palette is set, entries 200 to 202 last, before its
    // second's wait; the message follows that wait.
    std::function<void()> afterWait = rig.host.afterWait;
    bool ending = false;
    rig.host.afterWait = [&] {
        afterWait();
        const std::array<std::uint8_t, 3> shown = {20, 20, 40};
        if (game.won && s.run.CLEARED == 1 && !kvtest::MainPaletteShown(g) && g.m.dac[200] == shown && !ending) {
            ending = true;
            good &= Shot(g.m, dir / "ending.png");
            ++written;
        }
    };

    game.Run();
    if (written != 3) {
        std::fprintf(stderr, "kvshots: %d of 3 screenshots taken (the game %s)\n", written,
                     game.won ? "was won" : "was not won");
        return 1;
    }
    return good ? 0 : 1;
}
