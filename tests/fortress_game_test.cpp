// A whole game won on the headless host: from a start level of 14 through
// one bouncing-ball level, the skull fortress and the door walls to the
// ending, the initials entry and a new title sequence. An autopilot reads
// the record before every frame and presses keys as a player would.

#include <cstdlib>
#include <functional>
#include <vector>

#include "driver/run.h"
#include "fortress_fixture.h"

namespace {

using kv::scan::COMMA;
using kv::scan::PERIOD;
using kv::scan::SPACE;

class Autopilot {
public:
    explicit Autopilot(kv::Game& game) : g(game), s(game.s) {}

    // Decides this frame's key, just before the keyboard step.
    void Frame()
    {
        Dangers();
        switch (s.stage) {
        case 1:
            PlayBalls();
            break;
        case 2:
            PlayFortress();
            break;
        case 3:
            PlayDoorWalls();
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

    // Places where the ship must not be soon: under falling bombs and
    // under beams that are lit or about to be.
    void Dangers()
    {
        danger.clear();
        for (std::size_t i = 0; i < kv::NUM_BOMBS; ++i)
            if (s.bombs[i] == 1 && s.bomby[i] >= 110 && s.bomby[i] < 172)
                danger.push_back({s.bombx[i] - 23, s.bombx[i] + 3});
        if (s.stage != 2)
            return;
        std::size_t next = static_cast<std::size_t>((s.cannonp + 1) % 14);
        for (std::size_t n = 0; n < 3; ++n) {
            bool soon = s.cannon_count >= 160 && s.lfire[next][n];
            if (s.lazer[n] && (s.lfire[static_cast<std::size_t>(s.cannonp)][n] || soon))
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
        for (int d = 0; d <= s.MAXX - s.MINX; ++d)
            for (int x : {s.shipx - d, s.shipx + d})
                if (x >= s.MINX && x <= s.MAXX && !Dangerous(x) && good(x))
                    return x;
        return -1;
    }

    // Heads for `target`, out of danger first; fires when `fire` says a shot
    // from here is worth it.
    void Go(int target, bool fire)
    {
        int dir = 0;
        if (Dangerous(s.shipx)) {
            int safe = Seek([](int) { return true; });
            dir = safe < 0 ? 0 : (safe > s.shipx) - (safe < s.shipx);
            fire = false;
        } else if (target >= 0) {
            dir = (target > s.shipx) - (target < s.shipx);
            if (Dangerous(s.shipx + dir))
                dir = 0;
        }
        Act(dir, fire);
    }

    // One key event a frame: steering first, then the fire key.
    void Act(int dir, bool fire)
    {
        bool canFire = fire && s.shot_key_enable && s.ant_shots < s.MAX_SHOTS;
        if (canFire && dir == 0) {
            Key(SPACE, true);
        } else if (dir > 0 && !s.RIGHT) {
            Key(PERIOD, true);
        } else if (dir < 0 && !s.LEFT) {
            Key(COMMA, true);
        } else if (dir == 0 && s.RIGHT) {
            Key(PERIOD, false);
        } else if (dir == 0 && s.LEFT) {
            Key(COMMA, false);
        } else if (canFire) {
            Key(SPACE, true);
        } else if (!s.shot_key_enable) {
            Key(SPACE, false);
        }
    }
    void Key(std::uint8_t make, bool down)
    {
        if (down)
            g.m.keyDown(make, static_cast<std::uint8_t>(kv::scan::charOf(make)));
        else
            g.m.keyUp(make);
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
        // Where every live ball stands at the shot tests of the next frames.
        constexpr int AHEAD = 300;
        std::vector<std::vector<Ball>> path;
        for (std::size_t i = 0; i < kv::NUM_BALLS; ++i) {
            if (s.x[i] <= -50)
                continue;
            Ball b{s.x[i], s.y[i], s.xp[i], s.yp[i], s.cntx[i], s.cnty[i]};
            std::vector<Ball> at;
            for (int t = 0; t < AHEAD; ++t) {
                at.push_back(b);
                StepBall(b, s.bottom);
            }
            path.push_back(at);
        }
        // A shot fired now at x flies up a row a frame from row 155.
        auto hits = [&](int x) {
            for (int t = 0; t <= 150; ++t)
                for (const auto& at : path) {
                    const Ball& b = at[static_cast<std::size_t>(t)];
                    if (x - 10 <= b.x && b.x < x + 19 && 155 - t <= b.y && b.y < 155 - t + 14)
                        return true;
                }
            return false;
        };
        // The place from which the ship can shoot a ball soonest.
        int best = -1, soonest = 1 << 30;
        for (const auto& at : path)
            for (int t = 0; t < AHEAD; ++t) {
                const Ball& b = at[static_cast<std::size_t>(t)];
                int latest = b.y - 155 + t; // the last frame to fire in
                int lo = std::max<int>(s.MINX, b.x - 14), hi = std::min<int>(s.MAXX, b.x + 6);
                if (latest < 0 || lo > hi)
                    continue;
                int x = std::clamp<int>(s.shipx, lo, hi);
                int when = std::max(std::abs(x - s.shipx), latest - 13);
                if (when > latest)
                    continue;
                if (when < soonest) {
                    soonest = when;
                    best = x;
                }
                break;
            }
        Go(best, hits(s.shipx));
    }

    // --- the fortress: the cannons while the doors are shut, then the skulls.
    bool Pillar(int x) const
    {
        for (std::size_t n = 0; n < 3; ++n)
            if (s.lazer[n] == 0 && x > kv::CANNONS[n].pillarlo && x < kv::CANNONS[n].pillarhi)
                return true;
        return false;
    }
    bool UnderSkull(int x, int reach) const
    {
        for (std::size_t k = 0; k < kv::NUM_SKULLS; ++k)
            if (s.skull_life[k] && x >= s.skullposx[k] - reach && x <= s.skullposx[k] + reach + 1)
                return true;
        return false;
    }

    void PlayFortress()
    {
        if (s.stage2cnt) {
            // A cannon's hit range beside its beam, left of it.
            for (std::size_t n = 0; n < 3; ++n)
                if (s.lazer[n]) {
                    int spot = kv::CANNONS[n].shotlo + 3;
                    Go(Seek([spot](int x) { return x == spot; }), s.shipx == spot);
                    return;
                }
            Go(-1, false);
            return;
        }
        // The skulls' bombs start at skullposy + 25: while the skulls are low
        // the ship waits where none can fall.
        auto canShoot = [this](int x) {
            for (std::size_t k = 0; k < kv::NUM_SKULLS; ++k)
                if (s.skull_life[k] && x + 19 >= s.skullposx[k] && x <= s.skullposx[k] + 20)
                    return !Pillar(x);
            return false;
        };
        if (s.skullposy > 75)
            Go(Seek([this](int x) { return !UnderSkull(x, 21); }), false);
        else
            Go(Seek(canShoot), canShoot(s.shipx));
    }

    // --- the door walls: into the gap of the wall that comes down next, on
    // the side nearest the gap of the wall after it.
    void PlayDoorWalls()
    {
        bool first = s.hyp1 >= s.hyp2 || s.del;
        kv::i16 now = first ? s.cntx1 : s.cntx2, after = first ? s.cntx2 : s.cntx1;
        if (now > 26) {
            Act(0, false);
            return;
        }
        // Where the ship is safe under a table row, a pixel inside each edge.
        auto safe = [this](kv::i16 c) {
            const auto& gap = s.hxdoor[static_cast<std::size_t>(c)];
            return Span{std::max<int>(gap[0] + 1, s.MINX), std::min<int>(gap[1] - 24, s.MAXX)};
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
int Count(const Screen& screen, int y0, int y1, std::uint8_t c)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < kv::SCREEN_W; ++x)
            n += screen[static_cast<std::size_t>(y * kv::SCREEN_W + x)] == c;
    return n;
}

// The main palette as data\kv1.pal sets it.
bool MainPaletteShown(const kv::Game& g)
{
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            if (g.m.dac[i][c] != g.data.kv1[i * 6 + c * 2])
                return false;
    return true;
}

// The top of the title picture, rows 0..59, as the title sequence shows it.
bool TitleShown(const kv::Game& g)
{
    for (std::size_t at = 0; at < 60 * kv::SCREEN_W; ++at)
        if (g.m.vram[at] != g.data.scenes[at])
            return false;
    return MainPaletteShown(g);
}

TEST(WonGame, FromLevel14ToTheEndingTheInitialsAndANewTitle)
{
    kvtest::PilotRig rig;
    kv::Game& g = *rig.g;
    kv::GameState& s = g.s;
    g.STARTLEVEL = 14;

    Autopilot pilot(g);
    int titles = 0;               // title sequences seen
    int keyed = 0;                // title sequences given their key
    std::int64_t titleSince = -1; // when the current one was first seen
    bool playing = false, won = false, messageSeen = false, promptSeen = false, typed = false;
    kv::i16 level = 0;
    std::vector<int> stages;     // the stage of each level played
    int wallsFrom = 0;           // the first frame of the door walls
    kv::i16 wallsShips = 0;      // the ships then
    Screen message{};
    std::int64_t initialsAt = -1;
    kv::i32 finalScore = 0;
    kv::i16 finalShips = 0;
    int wonInFrame = 0;
    int frames = 0;

    rig.host.beforeFrame = [&] {
        ++frames;
        if (!playing) {
            playing = true;
            titleSince = -1;
        }
        if (s.level != level) {
            level = s.level;
            stages.push_back(s.stage);
            if (s.stage == 3) {
                wallsFrom = frames;
                wallsShips = s.SHIPS;
            }
        }
        pilot.Frame();
    };
    rig.host.afterWait = [&] {
        std::int64_t now = g.m.nowUs();
        if (playing && s.slutt) {
            playing = false;
            won = s.CLEARED == 1;
            finalScore = s.score;
            finalShips = s.SHIPS;
            wonInFrame = frames;
        }
        // The ending: the closing message stands during the 9 s wait, then
        // the initials entry under the main palette.
        if (won && !messageSeen && s.CLEARED == 0) {
            messageSeen = true;
            message = g.m.vram;
        }
        if (messageSeen && !typed && MainPaletteShown(g)) {
            if (initialsAt < 0)
                initialsAt = now;
            if (now >= initialsAt + 200'000) {
                typed = true;
                promptSeen = kvtest::ShowsText(g.m, 8, 10, "YOU'VE GOT A NEW HIGHSCORE!");
                for (char c : {'W', 'O', 'N'})
                    kvtest::Press(g.m, *kv::scan::forChar(c));
            }
        }
        // A title sequence: Space starts the game, Esc ends the run after it.
        if (!playing && s.score == 0 && TitleShown(g)) {
            if (titleSince < 0) {
                titleSince = now;
                ++titles;
            }
            if (now >= titleSince + 500'000 && keyed < titles) {
                keyed = titles;
                kvtest::Press(g.m, titles == 1 ? SPACE : kv::scan::ESC);
            }
        }
    };
    try {
        kv::GameCycle(g);
    } catch (const kv::QuitRequest&) {
        ADD_FAILURE() << "the run did not end by itself: level " << s.level << ", frame " << frames;
    }

    EXPECT_EQ(titles, 2);
    ASSERT_TRUE(won) << "level " << s.level << ", ships " << s.SHIPS << ", score " << s.score;
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3}));
    // Without a loss on the door walls they are won in their frame 2,269.
    if (wallsShips == finalShips) {
        EXPECT_EQ(wonInFrame - wallsFrom + 1, 2269);
    }
    EXPECT_GT(finalScore, 150 + 4 * 300 + 1625);

    // The closing message in its three colours, over the ending picture.
    EXPECT_GT(Count(message, 10, 18, 200), 0);
    EXPECT_GT(Count(message, 35, 43, 202), 0);
    EXPECT_GT(Count(message, 50, 58, 202), 0);

    // The initials went into the table with the game's score.
    EXPECT_TRUE(promptSeen);
    bool entered = false;
    for (const kv::HSEntry* e = g.HSLIST.Lizt.get(); e; e = e->next.get())
        entered |= e->sc == finalScore && std::string(e->init.data()) == "WON";
    EXPECT_TRUE(entered);

    // The new title belongs to a new game.
    EXPECT_EQ(s.level, 14);
    EXPECT_EQ(s.stage, 1);
    EXPECT_EQ(s.CLEARED, 0);
}

} // namespace
