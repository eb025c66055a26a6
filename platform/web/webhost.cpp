#include "platform/web/webhost.h"

#include <emscripten.h>

#include <fstream>

#include "files/regularfile.h"
#include "hiscore/highscore.h"
#include "machine/machine.h"
#include "machine/scancodes.h"
#include "platform/web/webpage.h"

namespace kv {

namespace {

// Ahead of real time by at least this much, the host sleeps it off.
constexpr std::int64_t SLEEP_LEAD_US = 1000;
// A poll's short wait lets the clock run further ahead before the host
// sleeps: a polling loop (the pause, the initials) then wakes some 80 times a
// second instead of at every browser timer, and a frame's own polls never
// stop it half drawn.
constexpr std::int64_t POLL_WAIT_US = 1000;
constexpr std::int64_t POLL_SLEEP_LEAD_US = 12'000;
// A poll of a screen standing still this long (the pause, an initials entry
// left alone) sleeps until the page has something for the game (a key, a
// pad, the focus, a table) or this time has passed, instead of 80 times a
// second: the clock then catches up in one quick run of polls. The sleep
// stays well inside MAX_LAG_US, so the schedule goes on.
constexpr std::int64_t STILL_AFTER_US = 500'000;
constexpr unsigned STILL_SLEEP_MS = 150;
// Running behind, the page still gets a turn this often.
constexpr std::int64_t BUSY_YIELD_US = 16'000;
constexpr std::int64_t TABLE_CHECK_US = 250'000;
constexpr std::size_t MAX_LOGGED_KEYS = 10'000;

} // namespace

WebHost::WebHost() : startMs(emscripten_get_now()) {}

void WebHost::attach(Machine& machine)
{
    // Each run of the page gets a machine of its own; what the feeder still
    // held for the last one is dropped with it.
    m = &machine;
    feed = KeyFeed{};
    loggedPort = machine.portByte();
}

std::int64_t WebHost::realUs() const
{
    return static_cast<std::int64_t>((emscripten_get_now() - startMs) * 1000.0);
}

void WebHost::watchReplay(std::function<std::string()> over, std::optional<std::uint64_t> quitAtWait)
{
    replayOver = std::move(over);
    replayQuitAt = quitAtWait;
    replayWaits = 0;
}

void WebHost::checkReplay()
{
    // Each wait and each frame is followed by the machine's check for the
    // end of the run, which the demo counts.
    if (!replayOver)
        return;
    ++replayWaits;
    std::string said = replayOver();
    if (said.empty() && replayQuitAt && replayWaits == *replayQuitAt)
        said = "in sync up to frame " + std::to_string(m ? m->frame() : 0) + ", where its run was ended";
    if (said.empty())
        return;
    replayOver = nullptr;
    kv_page_replay_over(said.c_str());
    stop();
}

void WebHost::sleepUntil(std::int64_t us)
{
    checkReplay();
    while (stopped)
        emscripten_sleep(60'000);
    std::int64_t from = schedule.value();
    schedule.reached(us);
    schedule.at(realUs());
    // Keys and frozen pictures are taken only in a wait that spans a whole
    // millisecond: a headless "t<ms>" event at that millisecond falls in the
    // same wait and sees the same game.
    std::int64_t wholeMs = schedule.value() / 1000;
    bool spansWholeMs = wholeMs * 1000 > from;

    for (;;) {
        if (spansWholeMs) {
            applyKeys();
            if (freezeWanted && graphics) {
                present(true);
                freezeWanted = false;
                frozen = true;
                frozenMs = wholeMs;
                frozenStateJson = state();
                // Keys arriving later in this wait count as after the picture.
                spansWholeMs = false;
            }
        }
        std::int64_t now = realUs();
        if (now >= nextTableCheckUs) {
            checkTable();
            nextTableCheckUs = now + TABLE_CHECK_US;
        }
        std::int64_t lead = schedule.value() - now;
        bool poll = schedule.value() - from <= POLL_WAIT_US;
        bool sleeps = lead >= (poll ? POLL_SLEEP_LEAD_US : SLEEP_LEAD_US);
        if (!sleeps && now - lastYieldUs < BUSY_YIELD_US)
            return;
        bool entry = entryOpen && entryOpen();
        if (entry != entryShown) {
            entryShown = entry;
            kv_page_initials(entry ? 1 : 0);
        }
        // The page is about to run: a new picture waits for its next
        // animation frame.
        bool changed = graphics && !frozen && (pictureAsked || (m && shown.changed(*m)));
        if (changed || !poll)
            stillSinceUs = schedule.value();
        if (changed && !pictureAsked) {
            pictureAsked = true;
            kv_page_want_picture();
        }
        bool still = sleeps && poll && pending.empty() && feed.empty() && !freezeWanted &&
                     schedule.value() - stillSinceUs >= STILL_AFTER_US;
        if (still)
            kv_page_idle(STILL_SLEEP_MS);
        else
            emscripten_sleep(sleeps ? static_cast<unsigned>(lead / 1000) : 0);
        lastYieldUs = realUs();
    }
}

void WebHost::frameBegins(std::uint32_t frame)
{
    checkReplay();
    while (stopped)
        emscripten_sleep(60'000);
    feed.frameBegins(frame, schedule.value());
    // The game's own pause, shown when the player comes back.
    if (m && focusPause.frameBegins(feed, *m, schedule.value()))
        logPort();
}

void WebHost::graphicsMode(bool on)
{
    graphics = on;
    shown.forget();
    kv_page_graphics(on ? 1 : 0);
}

void WebHost::keyEvent(std::uint8_t make, std::uint8_t ch, bool isDown)
{
    make &= 0x7F;
    pageDown[make] = isDown;
    pending.push_back({make, ch, isDown});
}

void WebHost::releaseAll()
{
    for (std::uint8_t make = 0; make < pageDown.size(); ++make)
        if (pageDown[make])
            keyEvent(make, 0, false);
}

void WebHost::applyKeys()
{
    if (!m)
        return;
    for (const KeyEvent& e : pending) {
        if (e.down)
            feed.down(*m, e.make, e.ch);
        else
            feed.up(e.make);
    }
    pending.clear();
    // The feeder shows at most one event each time: a tap's release waits
    // until the game has read the port.
    feed.apply(*m, schedule.value());
    logPort();
}

void WebHost::logPort()
{
    std::uint8_t port = m->portByte();
    if (port == loggedPort)
        return;
    loggedPort = port;
    if (applied.size() < MAX_LOGGED_KEYS)
        applied.push_back({schedule.value() / 1000, static_cast<std::uint8_t>(port & 0x7F), port < 0x80});
}

bool WebHost::showNewest()
{
    pictureAsked = false;
    return graphics && !frozen && !stopped && present(false);
}

bool WebHost::present(bool force)
{
    if (!m)
        return false;
    // An unchanged picture is not drawn again: a still screen costs nothing.
    if (!force && !shown.changed(*m))
        return false;
    shown.shown(*m);
    std::array<std::uint32_t, 256> colours = Xrgb8888(m->dac);
    bool lit = false;
    for (std::size_t i = 0; i < m->vram.size(); ++i) {
        std::uint32_t colour = colours[m->vram[i]];
        std::uint8_t* out = &rgba[i * 4];
        out[0] = static_cast<std::uint8_t>(colour >> 16);
        out[1] = static_cast<std::uint8_t>(colour >> 8);
        out[2] = static_cast<std::uint8_t>(colour);
        out[3] = 255;
        lit = lit || (colour & 0xFFFFFF) != 0;
    }
    kv_page_present(rgba.data(), lit ? 1 : 0);
    return true;
}

void WebHost::keepTable(std::filesystem::path file)
{
    tableFile = std::move(file);
    takeStoredTable();
}

void WebHost::takeStoredTable()
{
    // The file is what the game reads again before each save and at the
    // title's table page: a table another tab stored meanwhile shows, and
    // the game's next save merges this tab's new entries into it.
    std::vector<std::uint8_t> stored(HS_FILE_SIZE);
    int n = kv_page_load_table(stored.data(), static_cast<int>(stored.size()));
    if (n <= 0 || tableFile.empty())
        return;
    stored.resize(static_cast<std::size_t>(n));
    // A save of this tab that the browser does not keep yet (stored within
    // the next check, or refused) is not written over: its new entries go
    // into the other tab's table by the table's rule, and that is kept.
    std::vector<std::uint8_t> mine = ReadRegularFile(tableFile, HS_FILE_SIZE).bytes;
    std::vector<std::uint8_t> table = stored;
    const bool unkept = !mine.empty() && mine != tableKept;
    if (unkept)
        table = MergeTable(stored, EntriesAdded(tableKept, mine));
    std::ofstream out(tableFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
    out.close();
    tableSeen = table;
    tableKept = unkept && kv_page_store_table(table.data(), static_cast<int>(table.size())) != 0 ? table : stored;
}

void WebHost::checkTable()
{
    if (tableFile.empty())
        return;
    std::vector<std::uint8_t> bytes = ReadRegularFile(tableFile, HS_FILE_SIZE).bytes;
    if (bytes.empty() || bytes == tableSeen)
        return;
    // Tried once for each new table: a refused storage is reported by the
    // page, and the table stays in the game and in the file meanwhile.
    tableSeen = bytes;
    if (kv_page_store_table(tableSeen.data(), static_cast<int>(tableSeen.size())) != 0)
        tableKept = tableSeen;
}

void WebHost::waitForKey()
{
    // A key pressed and let go after the wait began; the key that ended the
    // game may still be on its way up.
    pending.clear();
    bool pressed = false;
    for (;;) {
        kv_page_idle(1000);
        for (const KeyEvent& e : pending) {
            pressed = pressed || e.down;
            if (pressed && !e.down) {
                pending.clear();
                return;
            }
        }
        pending.clear();
    }
}

void WebHost::freeze()
{
    frozen = false;
    freezeWanted = true;
}

void WebHost::thaw()
{
    frozen = false;
    freezeWanted = false;
    shown.forget();
}

std::string WebHost::state() const
{
    return m && m->stateSource ? m->stateSource() : std::string("{}");
}

std::string WebHost::inputLog() const
{
    std::string json = "[";
    for (const AppliedKey& k : applied) {
        if (json.size() > 1)
            json += ",";
        json += "{\"ms\":" + std::to_string(k.ms) + ",\"make\":" + std::to_string(k.make) +
                ",\"down\":" + (k.down ? "true" : "false") + "}";
    }
    return json + "]";
}

} // namespace kv
