#pragma once
// A whole game on a Rig, played as a player would: an autopilot reads
// the record before every frame and presses keys for every kind of play
// field, Space starts the game at the first title, the ending's initials
// are typed as WON, and Esc at the next title ends the run.

#include <cstdlib>
#include <functional>
#include <vector>

#include "driver/run.h"
#include "fortress_fixture.h"

namespace kvtest {

class Autopilot {
public:
    explicit Autopilot(kv::Game& game) : g(game), s(game.s) {}

    // Decides this frame's key, just before the keyboard step.
    void Frame()
    {
        Dangers();
        switch (kvtest::StageNo(s.progress.stage)) {
        case 1:
            PlayBalls();
            break;
        case 2:
            PlayFortress();
            break;
        case 3:
            PlayDoorWalls();
            break;
        case 4:
            PlayWaves();
            break;
        default:
            Act(0, false);
            break;
        }
    }

private:
    struct Span {
        int lo, hi; // inclusive
    };
    struct Ball {
        int x, y, xp, yp, cntx, cnty;
    };
    // Where each live ball stands at the shot tests of the next frames:
    // path[b][t] is ball b at the shot test t frames from now.
    using Paths = std::vector<std::vector<Ball>>;

    // Places where the ship must not be soon: under falling bombs and
    // under beams that are lit or about to be.
    void Dangers()
    {
        danger.clear();
        for (std::size_t i = 0; i < kv::NUM_BOMBS; ++i)
            if (s.bombs.bombs[i] == 1 && s.bombs.bomby[i] >= 110 && s.bombs.bomby[i] < 172)
                danger.push_back({s.bombs.bombx[i] - 23, s.bombs.bombx[i] + 3});
        if (s.progress.stage != kv::Stage::Fortress)
            return;
        std::size_t next = static_cast<std::size_t>((s.fortress.cannonp + 1) % 14);
        for (std::size_t n = 0; n < 3; ++n) {
            bool soon = s.fortress.cannon_count >= 160 && s.fortress.lfire[next][n];
            if (s.fortress.lazer[n] && (s.fortress.lfire[static_cast<std::size_t>(s.fortress.cannonp)][n] || soon))
                danger.push_back({kv::CANNONS[n].shiplo - 1, kv::CANNONS[n].shiphi + 1});
        }
    }
    bool Dangerous(int x) const
    {
        for (Span d : danger)
            if (x >= d.lo && x <= d.hi)
                return true;
        return false;
    }

    // The nearest safe place where `good` holds; -1 if there is none.
    int Seek(const std::function<bool(int)>& good) const
    {
        for (int d = 0; d <= s.ship.MAXX - s.ship.MINX; ++d)
            for (int x : {s.ship.shipx - d, s.ship.shipx + d})
                if (x >= s.ship.MINX && x <= s.ship.MAXX && !Dangerous(x) && good(x))
                    return x;
        return -1;
    }

    // Heads for `target`, out of danger first; fires when `fire` says a shot
    // from here is worth it.
    void Go(int target, bool fire)
    {
        int dir = 0;
        if (Dangerous(s.ship.shipx)) {
            int safe = Seek([](int) { return true; });
            dir = safe < 0 ? 0 : (safe > s.ship.shipx) - (safe < s.ship.shipx);
            fire = false;
        } else if (target >= 0) {
            dir = (target > s.ship.shipx) - (target < s.ship.shipx);
            if (Dangerous(s.ship.shipx + dir))
                dir = 0;
        }
        Act(dir, fire);
    }

    // One key event a frame: steering first, then the fire key.
    void Act(int dir, bool fire)
    {
        bool canFire = fire && s.shots.shot_key_enable && s.shots.ant_shots < s.shots.MAX_SHOTS;
        if (canFire && dir == 0) {
            Key(kv::scan::SPACE, true);
        } else if (dir > 0 && !s.ship.RIGHT) {
            Key(kv::scan::PERIOD, true);
        } else if (dir < 0 && !s.ship.LEFT) {
            Key(kv::scan::COMMA, true);
        } else if (dir == 0 && s.ship.RIGHT) {
            Key(kv::scan::PERIOD, false);
        } else if (dir == 0 && s.ship.LEFT) {
            Key(kv::scan::COMMA, false);
        } else if (canFire) {
            Key(kv::scan::SPACE, true);
        } else if (!s.shots.shot_key_enable) {
            Key(kv::scan::SPACE, false);
        }
    }
    void Key(std::uint8_t make, bool down)
    {
        if (down)
            g.m.keyDown(make, static_cast<std::uint8_t>(kv::scan::charOf(make)));
        else
            g.m.keyUp(make);
    }

    // Heads for the place from which a shot can be fired at a ball soonest,
    // or with `urgent` for the ball that a shot can still meet and that has
    // the least of its path left, and fires when a shot from here meets one.
    void Hunt(const Paths& path, bool urgent)
    {
        // A shot fired now at x flies up a row a frame from row 155.
        auto hits = [&](int x) {
            for (int t = 0; t <= 150; ++t)
                for (const auto& at : path) {
                    if (t >= static_cast<int>(at.size()))
                        continue;
                    const Ball& b = at[static_cast<std::size_t>(t)];
                    if (x - 10 <= b.x && b.x < x + 19 && 155 - t <= b.y && b.y < 155 - t + 14)
                        return true;
                }
            return false;
        };
        int best = -1, bestRank = 1 << 30;
        for (const auto& at : path)
            for (std::size_t t = 0; t < at.size(); ++t) {
                const Ball& b = at[t];
                int latest = b.y - 155 + static_cast<int>(t); // the last frame to fire in
                int lo = std::max<int>(s.ship.MINX, b.x - 14), hi = std::min<int>(s.ship.MAXX, b.x + 6);
                if (latest < 0 || lo > hi)
                    continue;
                int x = std::clamp<int>(s.ship.shipx, lo, hi);
                // A shot is tested no higher than row 5.
                int earliest = std::max(latest - 13, static_cast<int>(t) - 150);
                int when = std::max(std::abs(x - s.ship.shipx), earliest);
                if (when > latest)
                    continue;
                int rank = urgent ? static_cast<int>(at.size()) : when;
                if (rank < bestRank) {
                    bestRank = rank;
                    best = x;
                }
                break;
            }
        Go(best, hits(s.ship.shipx));
    }

    // --- bouncing balls: the ball step's rules, run ahead on copies.
    static void StepBall(Ball& b, int bottom)
    {
        ++b.cnty;
        ++b.cntx;
        if (b.cntx == std::abs(b.xp)) {
            b.cntx = 0;
            b.x += b.xp > 0 ? 1 : -1;
        }
        if (b.cnty == std::abs(b.yp)) {
            b.cnty = 0;
            b.y += b.yp > 0 ? 1 : -1;
        }
        if (b.x > 306) {
            b.xp = -b.xp;
            --b.x;
        } else if (b.x < 3) {
            b.xp = -b.xp;
            ++b.x;
        }
        if (b.y > bottom) {
            b.yp = -b.yp;
            --b.y;
        } else if (b.y < 3) {
            b.yp = -b.yp;
            ++b.y;
        }
    }

    void PlayBalls()
    {
        constexpr int AHEAD = 300;
        Paths path;
        for (std::size_t i = 0; i < kv::NUM_BALLS; ++i) {
            if (s.balls.x[i] <= -50)
                continue;
            Ball b{s.balls.x[i], s.balls.y[i], s.balls.xp[i], s.balls.yp[i], s.balls.cntx[i], s.balls.cnty[i]};
            std::vector<Ball> at;
            for (int t = 0; t < AHEAD; ++t) {
                at.push_back(b);
                StepBall(b, s.progress.bottom);
            }
            path.push_back(at);
        }
        Hunt(path, false);
    }

    // --- formation waves: a flying ball stands at point bpos - 1 of its
    // path and moves on a point a frame until the last point, end - 1.
    void PlayWaves()
    {
        if (s.waves.wcnt >= kv::NUM_WAVES) {
            Act(0, false);
            return;
        }
        const auto& wave = s.paths.wav[static_cast<std::size_t>(s.waves.wcnt)];
        const int last = s.paths.end[static_cast<std::size_t>(s.waves.wcnt)] - 1;
        std::array<std::vector<Ball>, kv::NUM_BALLS> flying;
        for (std::size_t i = 0; i < kv::NUM_BALLS; ++i) {
            if (s.waves.bpos[i] < 1 || s.balls.x[i] <= -50)
                continue;
            for (int p = s.waves.bpos[i] - 1; p <= last; ++p) {
                const auto& point = wave[static_cast<std::size_t>(p)];
                flying[i].push_back({point[0], point[1], 0, 0, 0, 0});
            }
        }
        // The hits the shots in flight will make: the first ball in slot
        // order in a shot's box takes it.
        std::array<int, kv::NUM_BALLS> coming{};
        for (std::size_t n = 0; n < kv::NUM_SHOTS; ++n) {
            if (s.shots.shotx[n] == 0)
                continue;
            bool taken = false;
            for (int t = 0; t <= s.shots.shoty[n] - 5 && !taken; ++t)
                for (std::size_t i = 0; i < kv::NUM_BALLS && !taken; ++i) {
                    if (t >= static_cast<int>(flying[i].size()))
                        continue;
                    const Ball& b = flying[i][static_cast<std::size_t>(t)];
                    int y = s.shots.shoty[n] - t;
                    if (s.shots.shotx[n] - 10 <= b.x && b.x < s.shots.shotx[n] + 19 && y <= b.y && b.y < y + 14) {
                        ++coming[i];
                        taken = true;
                    }
                }
        }
        // Only the balls that still need a shot are hunted.
        Paths path;
        for (std::size_t i = 0; i < kv::NUM_BALLS; ++i)
            if (!flying[i].empty() && coming[i] < s.balls.ball_hit[i] / 8)
                path.push_back(flying[i]);
        Hunt(path, true);
    }

    // --- the fortress: the cannons while the doors are shut, then the skulls.
    bool Pillar(int x) const
    {
        for (std::size_t n = 0; n < 3; ++n)
            if (s.fortress.lazer[n] == 0 && x > kv::CANNONS[n].pillarlo && x < kv::CANNONS[n].pillarhi)
                return true;
        return false;
    }
    bool UnderSkull(int x, int reach) const
    {
        for (std::size_t k = 0; k < kv::NUM_SKULLS; ++k)
            if (s.fortress.skull_life[k] && x >= s.fortress.skullposx[k] - reach && x <= s.fortress.skullposx[k] + reach + 1)
                return true;
        return false;
    }

    void PlayFortress()
    {
        if (s.fortress.stage2cnt) {
            // A cannon's hit range beside its beam, left of it.
            for (std::size_t n = 0; n < 3; ++n)
                if (s.fortress.lazer[n]) {
                    int spot = kv::CANNONS[n].shotlo + 3;
                    Go(Seek([spot](int x) { return x == spot; }), s.ship.shipx == spot);
                    return;
                }
            Go(-1, false);
            return;
        }
        // The skulls' bombs start at skullposy + 25: while the skulls are low
        // the ship waits where none can fall.
        auto canShoot = [this](int x) {
            for (std::size_t k = 0; k < kv::NUM_SKULLS; ++k)
                if (s.fortress.skull_life[k] && x + 19 >= s.fortress.skullposx[k] && x <= s.fortress.skullposx[k] + 20)
                    return !Pillar(x);
            return false;
        };
        if (s.fortress.skullposy > 75)
            Go(Seek([this](int x) { return !UnderSkull(x, 21); }), false);
        else
            Go(Seek(canShoot), canShoot(s.ship.shipx));
    }

    // --- the door walls: into the gap of the wall that comes down next, on
    // the side nearest the gap of the wall after it.
    void PlayDoorWalls()
    {
        bool first = s.walls.hyp1 >= s.walls.hyp2 || s.walls.del;
        kv::i16 now = first ? s.walls.cntx1 : s.walls.cntx2, after = first ? s.walls.cntx2 : s.walls.cntx1;
        if (now > 26) {
            Act(0, false);
            return;
        }
        // Where the ship is safe under a table row, a pixel inside each edge.
        auto safe = [this](kv::i16 c) {
            const auto& gap = s.walls.hxdoor[static_cast<std::size_t>(c)];
            return Span{std::max<int>(gap[0] + 1, s.ship.MINX), std::min<int>(gap[1] - 24, s.ship.MAXX)};
        };
        Span here = safe(now);
        int aim = (here.lo + here.hi) / 2;
        if (after <= 26) {
            Span next = safe(after);
            aim = std::clamp((next.lo + next.hi) / 2, here.lo, here.hi);
        }
        Go(aim, false);
    }

    kv::Game& g;
    kv::GameState& s;
    std::vector<Span> danger;
};

using Screen = std::array<std::uint8_t, kv::VRAM_SIZE>;

// How many pixels of rows y0..y1 have colour c.
inline int Count(const Screen& screen, int y0, int y1, std::uint8_t c)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x)
            n += screen[static_cast<std::size_t>(y * kv::SCREEN_W + x)] == c;
    return n;
}

// The main palette as data\kv1.pal sets it.
inline bool MainPaletteShown(const kv::Game& g)
{
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            if (g.m.dac[i][c] != g.data.kv1[i * 6 + c * 2])
                return false;
    return true;
}

// The top of the title picture, rows 0..59, as the title sequence shows it.
inline bool TitleShown(const kv::Game& g)
{
    for (std::size_t at = 0; at < 60 * kv::SCREEN_W; ++at)
        if (g.m.vram[at] != g.data.scenes[at])
            return false;
    return MainPaletteShown(g);
}

// One run of the game cycle on a Rig: the first game is played by the
// autopilot and the run ends at the title after it.
class WholeGame {
public:
    explicit WholeGame(Rig& rig) : WholeGame(rig.host, *rig.g) {}
    // The game of a run that the program itself set up (RunSettings::gameReady).
    WholeGame(PilotHost& host, kv::Game& game) : g(game), s(game.s), pilot(game)
    {
        host.beforeFrame = [this] { BeforeFrame(); };
        host.afterWait = [this] { AfterWait(); };
    }

    // Runs until Esc at the second title; false if the hour of virtual time
    // ran out first.
    bool Run()
    {
        try {
            kv::GameCycle(g);
        } catch (const kv::QuitRequest&) {
            return false;
        }
        return true;
    }

    std::function<void()> eachFrame; // before the autopilot's keys of every frame
    std::function<void()> gameEnds;  // once, when the game's last frame is over

    int titles = 0; // title sequences seen
    int frames = 0; // frames played
    bool won = false, messageSeen = false, promptSeen = false;
    Screen message{}; // the closing message during the long wait
    kv::i32 finalScore = 0;
    kv::i16 finalShips = 0;
    int wonInFrame = 0;

private:
    void BeforeFrame()
    {
        ++frames;
        if (!playing) {
            playing = true;
            titleSince = -1;
        }
        if (eachFrame)
            eachFrame();
        pilot.Frame();
    }

    void AfterWait()
    {
        std::int64_t now = g.m.nowUs();
        if (playing && s.run.slutt) {
            playing = false;
            won = s.run.CLEARED == 1;
            finalScore = s.progress.score;
            finalShips = s.ship.SHIPS;
            wonInFrame = frames;
            if (gameEnds)
                gameEnds();
        }
        // The ending: the closing message stands during the 9 s wait, then
        // the initials entry under the main palette.
        if (won && !messageSeen && s.run.CLEARED == 0) {
            messageSeen = true;
            message = g.m.vram;
        }
        if (messageSeen && !typed && MainPaletteShown(g)) {
            if (initialsAt < 0)
                initialsAt = now;
            if (now >= initialsAt + 200'000) {
                typed = true;
                promptSeen = ShowsText(g.m, 8, 10, "YOU'VE GOT A NEW HIGHSCORE!");
                for (char c : {'W', 'O', 'N'})
                    Press(g.m, *kv::scan::forChar(c));
            }
        }
        // A title sequence: Space starts the game, Esc ends the run after it.
        if (!playing && s.progress.score == 0 && TitleShown(g)) {
            if (titleSince < 0) {
                titleSince = now;
                ++titles;
            }
            if (now >= titleSince + 500'000 && keyed < titles) {
                keyed = titles;
                Press(g.m, titles == 1 ? kv::scan::SPACE : kv::scan::ESC);
            }
        }
    }

    kv::Game& g;
    kv::GameState& s;
    Autopilot pilot;
    int keyed = 0;                // title sequences given their key
    std::int64_t titleSince = -1; // when the current one was first seen
    std::int64_t initialsAt = -1; // when the initials entry was first seen
    bool playing = false, typed = false;
};

} // namespace kvtest
