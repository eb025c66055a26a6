#pragma once
// The record as the level change leaves it on entering the fortress or the
// door walls, and a game on a headless machine whose host calls back into
// the test before every frame and after every wait, so a test can play
// (read the record, press keys) and watch the blocking screens as they run.

#include <functional>

#include "assets/scenes.h"
#include "assets/sprites.h"
#include "fortress/cannons.h"
#include "fortress/skulls.h"
#include "machine/cellfont.h"
#include "rig.h"

namespace kvtest {

class PilotHost : public kv::HeadlessHost {
public:
    // The run ends (QuitRequest) after an hour of virtual time, so a test
    // that goes wrong cannot wait for ever.
    PilotHost() : kv::HeadlessHost({}, {.maxFrames = 1'000'000, .maxMs = 3'600'000}) {}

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

// As kvtest::Rig, on a PilotHost.
struct PilotRig {
    explicit PilotRig(std::uint64_t seed = 1)
        : m(host, seed), hs(dir / "HI.TBL"), g(std::make_unique<kv::Game>(m, hs, BuiltData()))
    {
        StartUp(*g);
    }

    TempDir dir;
    PilotHost host;
    kv::Machine m;
    kv::HighScore hs;
    std::unique_ptr<kv::Game> g;
};

// Level 15 as its set-up leaves it: the fortress picture, the four skulls,
// the ship at 149, the ship's limits of the last two levels.
inline void EnterFortress(kv::Game& g)
{
    kv::GameState& s = g.s;
    s.level = 15;
    s.WAIT = s.s3;
    s.stage = 2;
    s.MAXX = 264;
    s.MINX = 34;
    s.LEFT = s.RIGHT = 0;
    g.m.clear(0, 56000);
    kv::DrawFortressPicture(g);
    for (std::size_t k = 0; k < kv::NUM_SKULLS; ++k)
        kv::drawskull(g, s.skullposx[k], s.skullposy);
    s.shipx = 149;
    kv::drawship(g, 0, 149, 150);
}

// Level 16 as its set-up leaves it, after the fortress.
inline void EnterDoorWalls(kv::Game& g)
{
    kv::GameState& s = g.s;
    s.level = 16;
    s.WAIT = s.s4;
    s.MAXX = 264;
    s.MINX = 34;
    g.m.clear(0, 57000);
    s.stage = 3;
    kv::drawship(g, 0, s.shipx, 150);
}

// Level 15 from its first frame, played by the fortress step alone.
struct FortressLevel {
    FortressLevel() { EnterFortress(g); }
    // Plays the level up to and including frame `last`.
    void RunTo(int last)
    {
        while (frame < last) {
            ++frame;
            kv::FortressStep(g);
        }
    }
    // A live shot in slot 0 at (x, y), its streaks on screen in colour 230.
    void Shot(kv::i16 x, kv::i16 y)
    {
        s.shotx[0] = x;
        s.shoty[0] = y;
        s.ant_shots = 1;
        s.hits = 0;
        for (int a = 1; a <= 3; ++a) {
            g.m.put(x + 2, y + a, 230);
            g.m.put(x + 20, y + a, 230);
        }
    }
    // The ship to x, as the ship step leaves it standing there.
    void MoveShip(kv::i16 x)
    {
        kv::drawbox(g, s.shipx, 150, 23, 22, 0);
        s.shipx = x;
        kv::drawship(g, 0, x, 150);
    }
    // Runs the fortress shot test on slot 0; true if it took the shot.
    bool Stopped()
    {
        kv::FortressShotTest(g, 0);
        return s.hits == 1;
    }
    // Both columns of cannon n's beam, rows 81..175, have colour c.
    bool BeamIs(std::size_t n, std::uint8_t c) const
    {
        for (int y = 81; y <= 175; ++y)
            if (g.m.get(kv::CANNONS[n].beam, y) != c || g.m.get(kv::CANNONS[n].beam + 1, y) != c)
                return false;
        return true;
    }

    Rig rig;
    kv::Game& g = *rig.g;
    kv::GameState& s = g.s;
    int frame = 0;
};

// Whether `text` stands at text cell (col, row) and after, each character
// filling its whole cell; a star may have come by on the cells' black.
inline bool ShowsText(const kv::Machine& m, int col, int row, const std::string& text)
{
    for (std::size_t n = 0; n < text.size(); ++n) {
        const auto& glyph = kv::cellfont[static_cast<std::uint8_t>(text[n])];
        int x0 = (col - 1 + static_cast<int>(n)) * 8, y0 = (row - 1) * 8;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                std::uint8_t shown = m.get(x0 + c, y0 + r);
                bool ink = glyph[static_cast<std::size_t>(r)] & (0x80 >> c);
                if (ink ? shown != kv::TEXT_COLOUR : shown != 0 && (shown < 120 || shown > 127))
                    return false;
            }
    }
    return true;
}

// The score as the status line shows it.
inline bool ShowsScore(const kv::Game& g)
{
    return ShowsText(g.m, 12, 25, std::to_string(g.s.score));
}

// A key as the keyboard sends it: down, then up.
inline void Press(kv::Machine& m, std::uint8_t make)
{
    m.keyDown(make, static_cast<std::uint8_t>(kv::scan::charOf(make)));
    m.keyUp(make);
}

} // namespace kvtest
