// The browser build's program: the game's run sequence on the web host, over
// and over (Esc at the title ends a run as it ends the program elsewhere; a
// key on the page starts the next). The game runs at the speed, start level
// and code the page gives (33 MHz unless told), with its data files packed
// into the build under data/, and HI.TBL in the working
// directory of the browser's in-memory file system, kept in local storage.

#include <emscripten.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo.h"
#include "demo/demoplayer.h"
#include "demo/demorecorder.h"
#include "driver/run.h"
#include "game/game.h"
#include "screens/hiscoreentry.h"
#include "platform/hostkit/demorun.h"
#include "machine/machine.h"
#include "platform/web/webhost.h"
#include "platform/web/webpage.h"
#include "platform/world/board.h"
#include "text/text.h"

namespace {

// The one host of the page, reached by the page's key handlers and test hooks.
kv::WebHost* pageHost = nullptr;
std::string hookText;
// The demo of the last game played live (the run up to its end), or of the
// last run once it has ended, for the page to save.
std::string demoText;
// The game played live, while it runs.
kv::Game* liveGame = nullptr;

std::string PageDemoName()
{
    std::array<char, 256> name{};
    kv_page_demo_name(name.data(), static_cast<int>(name.size()));
    return name.data();
}

// The game's arguments the page gives (its speed, start level and code, as
// on a command line), split at blanks.
std::vector<std::string> PageArgs()
{
    std::array<char, 128> text{};
    kv_page_args(text.data(), static_cast<int>(text.size()));
    std::vector<std::string> args;
    std::istringstream words(text.data());
    for (std::string word; words >> word;)
        args.push_back(word);
    return args;
}

std::uint64_t Seed()
{
    double asked = kv_page_seed();
    if (asked >= 0)
        return static_cast<std::uint64_t>(asked);
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void kv_key(int make, int ch, int down)
{
    if (pageHost)
        pageHost->keyEvent(static_cast<std::uint8_t>(make), static_cast<std::uint8_t>(ch), down != 0);
}

EMSCRIPTEN_KEEPALIVE void kv_release_all()
{
    if (pageHost)
        pageHost->releaseAll();
}

EMSCRIPTEN_KEEPALIVE void kv_page_away(int left)
{
    if (pageHost)
        pageHost->pageAway(left != 0);
}

EMSCRIPTEN_KEEPALIVE void kv_table_stored()
{
    if (pageHost)
        pageHost->takeStoredTable();
}

EMSCRIPTEN_KEEPALIVE const char* kv_demo_text()
{
    return demoText.c_str();
}

// The page is closing for good: an initials entry still open goes into the
// table with what was typed so far, and the table into the browser's
// storage, as a window closed there keeps it.
EMSCRIPTEN_KEEPALIVE void kv_page_closing()
{
    if (!liveGame || !pageHost)
        return;
    kv::KeepOpenEntry(*liveGame);
    pageHost->checkTable();
}

EMSCRIPTEN_KEEPALIVE void kv_stop()
{
    if (pageHost)
        pageHost->stop();
}

EMSCRIPTEN_KEEPALIVE int kv_show()
{
    return pageHost && pageHost->showNewest() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void kv_freeze()
{
    if (pageHost)
        pageHost->freeze();
}

EMSCRIPTEN_KEEPALIVE void kv_thaw()
{
    if (pageHost)
        pageHost->thaw();
}

EMSCRIPTEN_KEEPALIVE double kv_frozen_at_ms()
{
    return pageHost ? static_cast<double>(pageHost->frozenAtMs()) : -1;
}

EMSCRIPTEN_KEEPALIVE const char* kv_frozen_state()
{
    hookText = pageHost ? pageHost->frozenState() : "";
    return hookText.c_str();
}

EMSCRIPTEN_KEEPALIVE int kv_schedule_restarts()
{
    return pageHost ? pageHost->restarts() : 0;
}

EMSCRIPTEN_KEEPALIVE const char* kv_input_log()
{
    hookText = pageHost ? pageHost->inputLog() : "[]";
    return hookText.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* kv_state()
{
    hookText = pageHost ? pageHost->state() : "{}";
    return hookText.c_str();
}

}

namespace {

// The seed of the run's session on the page's world table, waiting for it
// at most a moment; none without a table, or when none came in time.
std::optional<std::uint64_t> WorldSeed(const kv::WorldBoard& board)
{
    constexpr int WAIT_MS = 2000, STEP_MS = 50;
    if (!kv_page_world_open(board.mhz, board.level, board.code.c_str()))
        return std::nullopt;
    std::array<char, 24> digits{};
    int got = -1;
    for (int waited = 0; (got = kv_page_world_seed(digits.data(), static_cast<int>(digits.size()))) < 0; waited += STEP_MS) {
        if (waited >= WAIT_MS) {
            kv_page_world_give_up();
            return std::nullopt;
        }
        emscripten_sleep(STEP_MS);
    }
    if (got == 0)
        return std::nullopt;
    return std::strtoull(digits.data(), nullptr, 10);
}

// A run played live, recorded as a demo the page can save (a run that never
// got going leaves none); on the page's world table, seeded by its session,
// each game offered to it as it ends. Returns what to say once it has ended.
std::string PlayLive(kv::WebHost& host, kv::RunSettings settings)
{
    settings.args = PageArgs();
    std::uint64_t seed = Seed();
    std::optional<kv::WorldBoard> board = kv::BoardOf(settings.args);
    std::optional<std::uint64_t> worldSeed = board ? WorldSeed(*board) : std::nullopt;
    if (worldSeed) {
        seed = *worldSeed;
        settings.args = board->args;
    }
    kv::Machine machine(host, seed);
    kv::Demo header = kv::DemoHeader(settings.args, seed, settings.hiscoreFile);
    kv::DemoTaps taps(machine, &header, nullptr);
    kv::TableEntries table; // as the last game left it
    taps.watch(settings, [&table](kv::Game& g) {
        liveGame = &g;
        table = kv::EntriesOf(g.HSLIST);
    });
    kv::DemoRecorder& recorder = *taps.recorder;
    // A game is over once the next title begins (its initials entered, its
    // ending shown): the page offers to save the run up to there, and on
    // the world table offers the game to it.
    bool played = false;
    settings.playEnded = [&played](const kv::Game&) { played = true; };
    settings.titleBegins = [&] {
        kv_page_title(1);
        if (!played || !liveGame)
            return;
        played = false;
        const kv::Game& g = *liveGame;
        kv::TableEntries now = kv::EntriesOf(g.HSLIST);
        std::string initials = kv::InitialsEntered(table, now, g.s.progress.score).value_or("");
        table = std::move(now);
        kv::i32 score = g.s.progress.score;
        bool world = worldSeed.has_value();
        recorder.takeSoFar([score, initials, world](kv::Demo soFar) {
            demoText = kv::DemoText(soFar);
            kv_page_demo_recorded(static_cast<int>(soFar.end->frame), 0);
            if (world)
                kv_page_world_game(demoText.c_str(), score, initials.c_str());
        });
    };
    // The page's help for a touch player stands while the title does; a
    // replay shows none, its buttons playing nothing.
    settings.titleEnds = [] { kv_page_title(0); };
    host.watchEntry([] { return liveGame && liveGame->openEntry.has_value(); });
    kv::GameMain(machine, settings);
    host.watchEntry(nullptr);
    liveGame = nullptr;
    host.checkTable();
    if (recorder.demo().end) {
        demoText = kv::DemoText(recorder.demo());
        kv_page_demo_recorded(static_cast<int>(recorder.demo().end->frame), 1);
    }
    return "KVELTRIM has quit. Press a key to play again.";
}

// A demo the page was given, replayed with its own arguments, seed and
// table (kept in memory): says whether it stayed in sync to its end.
std::string Replay(kv::WebHost& host, kv::RunSettings settings, const std::string& name, const std::string& text)
{
    std::string error;
    std::optional<kv::Demo> demo = kv::ParseDemo(text, error);
    if (!demo)
        return name + " is not a demo this build plays: " + error + ". Press a key to play.";
    settings.args = demo->args;
    settings.tableInMemory = true;
    settings.tableBytes = demo->table;
    kv::Machine machine(host, demo->seed);
    kv::DemoTaps taps(machine, nullptr, &*demo);
    taps.watch(settings);
    kv::DemoPlayer& player = *taps.player;
    host.watchReplay([&] { return player.drift(); }, demo->quitAtWait);
    kv::GameMain(machine, settings);
    host.watchReplay(nullptr, std::nullopt);
    std::string said = name + ": ";
    if (!player.drift().empty())
        said += player.drift();
    else if (player.matched())
        said += std::to_string(machine.frame()) + " frames, in sync to the end, checksum " + kv::Hex(player.checksum(), 16);
    else
        said += "the game did not start";
    return said + ". Press a key to play.";
}

} // namespace

int main()
{
    // Emscripten's process starts with a umask of 0777, which would make the
    // table's new file unreadable; a shell gives 022.
    ::umask(022);
    kv::WebHost host;
    pageHost = &host;
    host.keepTable("HI.TBL");
    kv_page_listen();

    kv::RunSettings settings;
    settings.dataDirs = {"/data"};
    for (;;) {
        // A demo chosen on the page is played first (the page loads anew
        // for it), then the game goes on live.
        std::string said;
        if (char* chosen = kv_page_take_demo()) {
            std::string text(chosen);
            std::free(chosen);
            said = Replay(host, settings, PageDemoName(), text);
        } else {
            said = PlayLive(host, settings);
        }
        kv_page_notice(said.c_str());
        host.waitForKey();
        kv_page_notice("");
    }
}
