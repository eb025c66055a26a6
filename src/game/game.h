#pragma once
// game/: the state record, its types, the Game and the data files it reads;
// stands on machine/ and hiscore/.
//
// Everything a run of the game works on: the emulated machine, the game
// state record, and the program-wide tables beside it (start level and
// shots, the palette copy, the ball and skull sprites, the letters, the
// star tables, the save area of the READY and PAUSE texts, the high scores).

#include <array>
#include <optional>

#include "game/datafiles.h"
#include "game/gamestate.h"
#include "hiscore/highscore.h"
#include "machine/machine.h"

namespace kv {

// The 23 letter bitmaps of the captions (there is no J, Q or X): 8 x 8
// values, 1 for ink, row-major.
using Letter = std::array<i16, 64>;
struct Letters {
    Letter A, B, C, D, E, F, G, H, I, K, L, M, N, O, P, R, S, T, U, V, W, Y, Z;
};

struct Game {
    Game(Machine& machine, HighScore& highscores, const DataFiles& files)
        : m(machine), HSLIST(highscores), data(files) {}

    Machine& m;
    HighScore& HSLIST;
    const DataFiles& data;

    GameState s;

    i16 STARTLEVEL = 1;
    i16 STARTSHOTS = 3;
    std::array<i16, 9> hcol = {22, 23, 24, 25, 26, 25, 24, 23, 22};
    std::array<i16, 3 * NUM_STARS> startab{}; // x, y, shade of each star
    std::array<i16, NUM_STARS> starcnt{};
    std::array<i16, NUM_STARS> oldstary{};
    std::array<std::array<i16, 3>, 256> _pal{};
    std::array<i16, 196> ball{};
    std::array<i16, 650> skull{};
    Letters letters{};
    std::array<std::array<u8, 80>, 10> background{};
    // The high score whose initials are being typed, with those typed so far
    // (none outside the initials entry): what a run ended meanwhile keeps.
    std::optional<HSNewEntry> openEntry;
};

// Calls f(name, value, hashed) for every value of a run beside the record
// that a player could tell apart, in the order the state dump writes them
// (the high-score table follows them there). The demo checks hash those with
// Hashed::Yes; the keyboard port is only dumped, since a replay feeds it
// anew.
enum class Hashed { No, Yes };
template <class G, class F>
void ForEachExtraField(G& g, F&& f)
{
    f("STARTLEVEL", g.STARTLEVEL, Hashed::Yes);
    f("STARTSHOTS", g.STARTSHOTS, Hashed::Yes);
    f("startab", g.startab, Hashed::Yes);
    f("starcnt", g.starcnt, Hashed::Yes);
    f("oldstary", g.oldstary, Hashed::Yes);
    f("dac", g.m.dac, Hashed::Yes);
    f("rng", g.m.rng.state, Hashed::Yes);
    f("port", g.m.portByte(), Hashed::No);
}

} // namespace kv
