/*
 * Plays random games on the headless host and checks the game's state before each frame. SoakRun
 * builds the host, machine and game, then hands control to GameCycle, which calls back into the
 * host: frameBegins checks the state and rolls the frame's keys, while sleepUntil presses keys on
 * the title, during pauses and at the initials. A phase held by the host decides which keys make
 * sense and ends the run after one game. Results gather in the run's own Figures, and the score
 * file is checked before they are added to the caller's totals.
 */
#include "tests/soak.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "display/video.h"
#include "driver/run.h"
#include "game/game.h"
#include "platform/headless/headless.h"

namespace kvsoak {

namespace fs = std::filesystem;

// The failure count is a full sum, but the texts stop at twenty. Merging 5 failures into a total
// of 18 gives a count of 23 with 20 texts kept.
void Figures::add(const Figures& o)
{
    frames += o.frames;
    runs += o.runs;
    gamesEnded += o.gamesEnded;
    gamesWon += o.gamesWon;
    cutOff += o.cutOff;
    for (std::size_t i = 0; i < highestLevel.size(); ++i)
        highestLevel[i] += o.highestLevel[i];
    levelsPlayed += o.levelsPlayed;
    failures += o.failures;
    for (const std::string& f : o.firstFailures)
        if (firstFailures.size() < 20)
            firstFailures.push_back(f);
}

const kv::DataFiles& BuiltData()
{
    // Loaded on the first call and kept for the life of the program, so the returned reference
    // stays valid. If loading throws, the static stays uninitialised and the next call tries
    // again.
    static const kv::DataFiles files = [] {
        kv::DataFiles f;
        if (auto error = kv::LoadDataFiles({KV_DATA_DIR}, f))
            throw std::runtime_error(*error);
        return f;
    }();
    return files;
}

namespace {

using kv::scan::COMMA;
using kv::scan::PERIOD;
using kv::scan::SPACE;

// Counts a failure; the first twenty are kept to be shown.
void NoteFailure(Figures& fig, const std::string& problem)
{
    ++fig.failures;
    if (fig.firstFailures.size() < 20)
        fig.firstFailures.push_back(problem);
}

// The random player and the checks, on a headless host: the host calls it
// before every frame and whenever the clock moves on.
class SoakHost : public kv::HeadlessHost {
public:
    // Only frames are limited, not time. The seed is altered for the player's dice so that they do
    // not start from the same seed as the machine, while a run can still be repeated from its
    // setup. The figures are held by reference and must outlive the host.
    SoakHost(const RunSetup& setup, Figures& figures)
        : kv::HeadlessHost({}, {.maxFrames = setup.maxFrames, .maxMs = std::nullopt}),
          dice(setup.seed ^ 0x5A5A5A5Au), fig(figures), tamper(setup.tamper) {}

    void frameBegins(std::uint32_t frame) override
    {
        kv::HeadlessHost::frameBegins(frame);
        // The first frame means the title is over. The starting level is counted here and
        // remembered, so Check adds only later changes of level.
        if (phase == Phase::Title) {
            phase = Phase::Playing;
            fig.levelsPlayed++;
            lastLevel = g->s.progress.level;
        }
        // Runs ahead of Check, so whatever it alters in the state is seen in the same frame.
        if (tamper)
            tamper(*g);
        Check();
        ++fig.frames;
        waits = 0;
        PlayFrame();
    }

    void sleepUntil(std::int64_t us) override
    {
        kv::HeadlessHost::sleepUntil(us);
        ++waits;
        const kv::GameState& s = g->s;
        switch (phase) {
        case Phase::Title:
            // Any key starts the game; the player takes a moment.
            if (Roll(200))
                Press(SPACE);
            break;
        case Phase::Playing:
            // The final state is checked here, without waiting for another frame to begin. Check
            // must come before the phase changes hands and the keys are released.
            if (s.run.slutt) {
                Check();
                EndOfGame();
                phase = Phase::Initials;
            } else if (waits > 20 && Roll(60)) {
                Press(kv::scan::P); // ends a pause; blocking screens hold it off
            } else if (Roll(12)) {
                Steer();
            }
            break;
        case Phase::Initials:
            // The new-game reset of the next title: the run ends there.
            if (!s.run.slutt && s.progress.score == 0) {
                // The phase is set first, so if this ESC does not end the run, later clock moves
                // go on pressing it.
                phase = Phase::Done;
                Press(kv::scan::ESC);
            } else if (Roll(30)) {
                int r = Roll100();
                // One roll of 0 to 99 is split into bands: 75 in 100 for a letter, 13 for
                // backspace (75 to 87), 8 for space (88 to 95) and 4 for ESC (96 to 99).
                if (r < 75)
                    Press(*kv::scan::forChar(static_cast<char>('A' + dice.draw(26))));
                else if (r < 88)
                    Press(kv::scan::BACKSPACE);
                else if (r < 96)
                    Press(SPACE);
                else
                    Press(kv::scan::ESC);
            }
            break;
        case Phase::Done:
            Press(kv::scan::ESC);
            break;
        }
    }

    kv::Game* g = nullptr;

    // The run was cut off by the frame limit while a game ran.
    bool cutOff() const { return phase == Phase::Playing; }

private:
    // Phases only move forward, in this order, so a run covers one game. Stopping in Initials or
    // Done does not count as cut off.
    enum class Phase { Title, Playing, Initials, Done };

    // True once in n on average.
    bool Roll(int n) { return dice.draw(n) == 0; }
    int Roll100() { return dice.draw(100); }

    // Key changes go through Down and Up so that held agrees with the machine. The make code
    // indexes held and must be below 128.
    void Down(std::uint8_t make)
    {
        g->m.keyDown(make, static_cast<std::uint8_t>(kv::scan::charOf(make)));
        held[make] = true;
    }
    void Up(std::uint8_t make)
    {
        g->m.keyUp(make);
        held[make] = false;
    }
    // Both halves happen at the same clock moment. A key that was already held ends up released.
    void Press(std::uint8_t make)
    {
        Down(make);
        Up(make);
    }
    void Toggle(std::uint8_t make) { held[make] ? Up(make) : Down(make); }

    // Space taps fast, the steering keys are held a while, and now and then
    // a key that play does not expect.
    void PlayFrame()
    {
        // A toggle is half a tap: at one in three, space goes down and up again in about six
        // frames on average, while a steering key stays put for about fifteen.
        if (Roll(3))
            Toggle(SPACE);
        if (Roll(15))
            Toggle(COMMA);
        if (Roll(15))
            Toggle(PERIOD);
        if (Roll(20000))
            Press(kv::scan::P);
        // Half of these are backspace, the rest a random letter. The letter can be P, so a pause
        // may start here too.
        if (Roll(3000))
            Press(Roll(2) ? kv::scan::BACKSPACE : *kv::scan::forChar(static_cast<char>('A' + dice.draw(26))));
        if (Roll(400000))
            Press(kv::scan::ESC);
    }
    void Steer()
    {
        int r = dice.draw(3);
        Toggle(r == 0 ? SPACE : r == 1 ? COMMA : PERIOD);
    }

    void Fail(const std::string& what)
    {
        NoteFailure(fig, "frame " + std::to_string(g->m.frame()) + ", level " + std::to_string(g->s.progress.level) + ": " +
                             what);
    }

    // What every frame must leave as it found it.
    void Check()
    {
        const kv::GameState& s = g->s;
        // A slot is in use when its x is not zero. The game's counters must match a fresh count:
        // ant_expl at 2 with three nonzero entries in explx is a failure.
        int busy = 0, live = 0;
        for (kv::i16 x : s.expl.explx)
            busy += x != 0;
        for (kv::i16 x : s.shots.shotx)
            live += x != 0;
        if (s.expl.ant_expl != busy || s.expl.ant_expl > kv::NUM_EXPL)
            Fail("ant_expl " + std::to_string(s.expl.ant_expl) + " with " + std::to_string(busy) + " busy slots");
        if (s.shots.ant_shots != live || s.shots.ant_shots > s.shots.MAX_SHOTS)
            Fail("ant_shots " + std::to_string(s.shots.ant_shots) + " with " + std::to_string(live) +
                 " live slots, MAX_SHOTS " + std::to_string(s.shots.MAX_SHOTS));
        if (s.shots.MAX_SHOTS < g->STARTSHOTS || s.shots.MAX_SHOTS > kv::NUM_SHOTS)
            Fail("MAX_SHOTS " + std::to_string(s.shots.MAX_SHOTS));
        if (s.balls.ant_balls_hit < 0 || s.balls.ant_balls_hit > kv::NUM_BALLS)
            Fail("ant_balls_hit " + std::to_string(s.balls.ant_balls_hit));
        if (s.ship.SHIPS < 0)
            Fail("SHIPS " + std::to_string(s.ship.SHIPS));
        // The bounds hold only for a ship that is not hit; a hit ship is exempt.
        if (!s.ship.SHIP_HIT && (s.ship.shipx < s.ship.MINX || s.ship.shipx > s.ship.MAXX))
            Fail("shipx " + std::to_string(s.ship.shipx) + " outside " + std::to_string(s.ship.MINX) + ".." +
                 std::to_string(s.ship.MAXX));
        if (s.fortress.skullposy < 17 || s.fortress.skullposy > 121)
            Fail("skullposy " + std::to_string(s.fortress.skullposy));
        if (g->m.droppedWrites != 0) {
            Fail(std::to_string(g->m.droppedWrites) + " writes outside video memory");
            // Cleared once reported, so the same writes are not reported again at the next check.
            g->m.droppedWrites = 0;
        }
        if (s.progress.level != lastLevel) {
            ++fig.levelsPlayed;
            lastLevel = s.progress.level;
        }
    }

    void EndOfGame()
    {
        const kv::GameState& s = g->s;
        ++fig.gamesEnded;
        fig.gamesWon += s.run.CLEARED != 0;
        // Levels outside 0 to 16 are counted in the nearest end slot, which keeps the index in
        // range.
        fig.highestLevel[static_cast<std::size_t>(std::clamp<int>(s.progress.level, 0, 16))]++;
        // Keys still down from play are let go, so the initials start with none of the three held.
        for (std::uint8_t make : {SPACE, COMMA, PERIOD})
            if (held[make])
                Up(make);
    }

    kv::Random dice;
    Figures& fig;
    std::function<void(kv::Game&)> tamper;
    Phase phase = Phase::Title;
    int waits = 0; // clock moves since the last frame began
    kv::i16 lastLevel = 0;
    std::array<bool, 128> held{};
};

// HI.TBL as the run left it: 70 bytes, scores best first.
void CheckTable(const fs::path& file, Figures& fig)
{
    kv::HighScore table(file); // reads; writes the same bytes back
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    std::string problem;
    if (ec || size != kv::HS_FILE_SIZE)
        problem = "HI.TBL is " + std::to_string(ec ? -1 : static_cast<long long>(size)) + " bytes";
    // Compares neighbours, so equal scores pass and a list of one or none has nothing to compare.
    // A wrong order replaces a wrong size as the problem, giving at most one failure per table.
    for (const kv::HSEntry* e = table.Lizt.get(); e && e->next; e = e->next.get())
        if (e->next->sc > e->sc)
            problem = "HI.TBL scores out of order";
    if (!problem.empty())
        NoteFailure(fig, problem);
}

} // namespace

void SoakRun(const RunSetup& setup, const kv::DataFiles& data, Figures& figures)
{
    static int count = 0;
    // The process id keeps parallel processes apart, and the counter keeps runs within one process
    // apart.
    fs::path dir = fs::temp_directory_path() /
                   ("kvsoak-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    fs::create_directories(dir);
    Figures fig;
    fig.runs = 1;
    {
        // As the run sequence starts a run, with the game's own arguments.
        SoakHost host(setup, fig);
        kv::Machine m(host, setup.seed);
        kv::HighScore hs(dir / "HI.TBL");
        kv::Game g(m, hs, data);
        // The host has to exist before the machine and game, so it gets the game afterwards. This
        // must precede StartRun, because the host's callbacks use g without testing it.
        host.g = &g;
        std::vector<std::string> args = {std::to_string(setup.speed), std::to_string(setup.level)};
        if (setup.code)
            args.push_back("K#");
        // A failed start is noted as a failure and play is skipped; deinit and the table check
        // below still run.
        if (kv::StartRun(g, args) != 0) {
            NoteFailure(fig, "the run did not start at " + std::to_string(setup.speed) + " MHz");
        } else {
            try {
                kv::GameCycle(g);
            } catch (const kv::QuitRequest&) {
                // The frame limit: the run ends as a window close ends it.
            }
        }
        fig.cutOff += host.cutOff();
        kv::deinit(m);
    }
    // The inner scope has closed, so the run's own HighScore is gone before the file is opened
    // again. The directory can be removed only after this check.
    CheckTable(dir / "HI.TBL", fig);
    fs::remove_all(dir);
    figures.add(fig);
}

} // namespace kvsoak
