/*
 * Plays the game one display frame per call and can rebuild any moment of a run from its logged
 * inputs. runFrame turns the pad and the waiting keys into Input records, logs and applies each
 * one, then lets the session run to the frame's end on the virtual clock. unserialize sends the
 * records of a state through the same startRun and applyInput, so whatever changes how an input
 * acts has to do so for both paths. New table entries go to HI.TBL through keepEntries, while
 * savedEntries and written keep repeats out. endRun closes a run, and its keep flag decides
 * whether entries and demo survive.
 */
#include "platform/libretro/core.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "demo/statehash.h"
#include "driver/run.h"
#include "files/say.h"
#include "game/game.h"
#include "hiscore/highscore.h"
#include "platform/hostkit/demorun.h"
#include "platform/hostkit/padfeed.h"
#include "platform/hostkit/session.h"
#include "platform/libretro/builtindata.h"
#include "platform/libretro/retrokeys.h"

namespace kv {

namespace fs = std::filesystem;

std::vector<std::string> CoreOptions::args() const
{
    // The arguments go by position, so the level is given even at 1 when the code follows it: 7
    // shots at the defaults give 33, 1, K#, while plain defaults give just 33.
    std::vector<std::string> args = {std::to_string(speed)};
    if (startLevel != 1 || sevenShots)
        args.push_back(std::to_string(startLevel));
    if (sevenShots)
        args.push_back("K#");
    return args;
}

// Lives on the heap at a fixed address, since the session's hooks hold a plain pointer to it;
// moving or swapping the unique_ptr leaves that pointer good.
struct Core::Run {
    Start start;
    fs::path demoFile;                       // empty: no demo is recorded
    std::optional<DemoRecording> recording;
    std::unique_ptr<Session> session;
    std::unique_ptr<DemoTaps> taps;          // on the session's machine
    Game* game = nullptr;                    // from the game's start to its end
    std::vector<Input> log;
    std::uint64_t frames = 0;
    std::size_t savedEntries = 0;            // the run's table entries already in HI.TBL
    std::uint16_t pad = 0;
    PadFeed padFeed;
    bool replaying = false;                  // a state is being loaded: no new options
    bool discarding = false;                 // a state loaded over it: nothing of it is kept
    bool restartDue = false;                 // ended at a title for new options
    bool atTitle = false;                    // a title began, at frame titleFrame
    // runFrame compares this with the machine's frame: only while they are equal does it end the
    // run at once for new options.
    std::uint32_t titleFrame = 0;
};

namespace {

// The state's layout: a tag and version, the run's start, its frames and
// saved entries, then its inputs, little-endian; zeros after them.
constexpr std::array<char, 8> STATE_TAG = {'K', 'V', 'S', 'T', 'A', 'T', 'E', '1'};
// Four bytes for the frame, then one each for kind, a and b.
constexpr std::size_t INPUT_BYTES = 7;

// Checks no room itself: serialize must have made sure of STATE_SIZE and MAX_INPUTS first.
struct Writer {
    std::uint8_t* at;
    void bytes(const void* p, std::size_t n)
    {
        std::memcpy(at, p, n);
        at += n;
    }
    void u8(std::uint8_t v) { *at++ = v; }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v)
    {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
};

// A read past the end clears ok for good, yields 0 and leaves the position alone, so a caller can
// read a whole group of fields and test ok once.
struct Reader {
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool ok = true;
    bool take(std::size_t n)
    {
        ok = ok && static_cast<std::size_t>(end - at) >= n;
        return ok;
    }
    std::uint8_t u8() { return take(1) ? *at++ : 0; }
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{u8()} << (8 * i);
        return v;
    }
    std::uint64_t u64()
    {
        // The low half is read in its own statement because C++ does not fix which side of the |
        // below would be read first.
        std::uint64_t lo = u32();
        return lo | (std::uint64_t{u32()} << 32);
    }
};

// In the order serialize writes them: tag, four option words, seed, table flag, table, frames,
// saved entries and input count. That is 53 bytes besides the table, and a new field has to be
// counted here too.
constexpr std::size_t HEADER_BYTES = STATE_TAG.size() + 4 * 4 + 8 + 1 + HS_FILE_SIZE + 8 + 8 + 4;
constexpr std::size_t MAX_INPUTS = (Core::STATE_SIZE - HEADER_BYTES) / INPUT_BYTES;

// The pad's bits for the actions that are buttons.
constexpr std::array<std::pair<std::uint16_t, Action>, 6> PAD_ACTIONS = {{
    {PAD_LEFT, Action::Left},
    {PAD_RIGHT, Action::Right},
    {PAD_FIRE, Action::Fire},
    {PAD_PAUSE, Action::Pause},
    {PAD_QUIT, Action::Quit},
    {PAD_ERASE, Action::Erase},
}};

} // namespace

// The run's new table entries into HI.TBL, merged with what is there as the
// window saves them; none for a run a loaded state replaced, nor one this
// line of runs saved already.
void Core::keepEntries(Run& r, const HighScore& table)
{
    const std::vector<HSNewEntry>& entries = table.NewEntries();
    if (r.discarding || entries.size() <= r.savedEntries)
        return;
    std::optional<HighScore> file;
    if (saveDir)
        file.emplace(*saveDir / "HI.TBL");
    bool any = false;
    for (std::size_t i = r.savedEntries; i < entries.size(); ++i) {
        std::pair<std::int32_t, std::array<char, 4>> entry{entries[i].sc, entries[i].init};
        // A state loaded from before an entry was made may lead to the same entry at the same
        // place again; it is then in HI.TBL already. A different score or initials at that place
        // goes in as new.
        if (i < written.size() && written[i] == entry)
            continue;
        written.resize(std::max(written.size(), i + 1));
        written[i] = entry;
        // Insert stands left of the || so that it runs for every entry, even after an earlier one
        // has set any.
        if (file)
            any = file->Insert(entry.first, entry.second.data()) || any;
    }
    // any can only become true with a file open, so file needs no test of its own here.
    if (any)
        file->Save();
    r.savedEntries = entries.size();
}

Core::Core(std::optional<fs::path> saveDir_, CoreOptions options_, std::uint64_t seed_)
    : saveDir(std::move(saveDir_)), options(options_), seed(seed_)
{
}

Core::~Core()
{
    // Ends like a window close, so open entries and a demo being recorded are kept.
    endRun(true);
}

std::string Core::newDemoName() const
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    std::ostringstream stem;
    stem << "kveltrim-" << std::put_time(&local, "%Y%m%d-%H%M%S");
    // A name no earlier demo has, so none is overwritten.
    std::string name = stem.str() + ".dem";
    std::error_code ec;
    // Counts from 2, so a second demo in the same second ends in -2.dem. An error from exists
    // reads as false and ends the search.
    for (int n = 2; saveDir && fs::exists(*saveDir / name, ec); ++n)
        name = stem.str() + "-" + std::to_string(n) + ".dem";
    return name;
}

std::unique_ptr<Core::Run> Core::startRun(const Start& start, std::string demoName)
{
    auto fresh = std::make_unique<Run>();
    Run* r = fresh.get();
    r->start = start;
    RunSettings settings;
    settings.args = start.options.args();
    settings.builtInData = &BuiltInData();
    // The game plays with the table it started with, kept in memory, so a
    // loaded state plays again exactly; its new entries go into HI.TBL as
    // they are made (keepEntries).
    settings.tableInMemory = true;
    settings.tableBytes = start.table;
    settings.titleBegins = [this, r] {
        r->atTitle = true;
        // The session pointer is set by now, although this hook is made before the session: the
        // game takes its first step only at the first run call.
        r->titleFrame = r->session->machine().frame();
        if (!r->replaying && options != r->start.options) {
            r->restartDue = true;
            r->session->quit();
        }
    };
    settings.gameEnds = [this, r](Game& g) {
        // The entries are taken while the Game still exists, and the pointer is cleared so that
        // nothing reads it afterwards.
        keepEntries(*r, g.HSLIST);
        r->game = nullptr;
    };
    if (start.options.recordDemo && saveDir) {
        Demo header;
        header.args = start.options.args();
        header.seed = start.seed;
        header.table = start.table;
        std::string error;
        r->demoFile = *saveDir / demoName;
        // A recording that cannot be opened costs only the demo: the reason is said and the run
        // goes on without one.
        if (std::optional<DemoRecording> file = StartRecording(r->demoFile, header, error))
            r->recording.emplace(std::move(*file));
        else
            Say(error);
    }
    // The recording has to be open before this, as the session calls the lambda before the run
    // starts and the taps take the recording's header there.
    r->session = std::make_unique<Session>(std::move(settings), start.seed, [r](Machine& m, RunSettings& s) {
        r->taps = std::make_unique<DemoTaps>(m, r->recording ? &r->recording->header : nullptr, nullptr);
        r->taps->watch(s, [r](Game& g) { r->game = &g; });
    });
    return fresh;
}

void Core::endRun(bool keep)
{
    if (!run)
        return;
    // Set before finish, because finishing lets the game end, and its gameEnds hook calls
    // keepEntries, which looks at this flag.
    run->discarding = !keep;
    run->session->finish();
    if (keep && run->taps->recorder) {
        const Demo& made = run->taps->recorder->demo();
        std::string error;
        if (!made.end)
            Say("no demo written: the game did not start");
        else if (!FinishRecording(*run->recording, made, error))
            Say(error);
        else
            Say(run->demoFile.string() + ": " + std::to_string(made.end->frame) + " frames recorded");
    }
    // The taps sit on the session's machine, so they go before it.
    run->taps.reset();
    run->session.reset();
    run.reset();
}

void Core::setOptions(const CoreOptions& next)
{
    // Only stored: titleBegins and runFrame compare it with the options the run started with.
    options = next;
}

void Core::key(unsigned retroKey, bool down)
{
    std::lock_guard<std::mutex> held(keysLock);
    keysWaiting.emplace_back(retroKey, down);
}

void Core::applyInput(Run& run, const Input& input)
{
    Session& s = *run.session;
    if (input.kind == 1) {
        s.keyDown(input.a, input.b);
        return;
    }
    if (input.kind == 2) {
        s.keyUp(input.a);
        return;
    }
    std::uint16_t now = static_cast<std::uint16_t>(input.a | (input.b << 8));
    // Only bits that differ act. With Left held (0x01) and Fire added (0x11), changed is 0x10 and
    // Left is not pressed a second time.
    std::uint16_t changed = now ^ run.pad;
    run.pad = now;
    for (const auto& [bit, action] : PAD_ACTIONS)
        if (changed & bit)
            run.padFeed.action(action, (now & bit) != 0, s.keys(), s.machine());
    // Up and down pick the initials' letters.
    if (changed & now & PAD_UP)
        run.padFeed.pick(1);
    if (changed & now & PAD_DOWN)
        run.padFeed.pick(-1);
    // Left wins if both stick bits are set, and neither bit means the stick is back in the middle.
    if (changed & (PAD_STICK_LEFT | PAD_STICK_RIGHT))
        run.padFeed.stick(now & PAD_STICK_LEFT ? -1 : now & PAD_STICK_RIGHT ? 1 : 0, s.keys(), s.machine());
}

void Core::keepEntries()
{
    if (run && run->game)
        keepEntries(*run, run->game->HSLIST);
}

void Core::startAfresh()
{
    Demo header = saveDir ? DemoHeader({}, seed, *saveDir / "HI.TBL") : Demo{};
    run = startRun({options, seed, header.table}, newDemoName());
    // Places count from 0 again in a new run, so old entries left here could make an equal new one
    // look saved.
    written.clear();
}

void Core::runFrame(std::uint16_t pad)
{
    if (quitted)
        return;
    // New options at the title start the next game's run at once.
    if (run && run->atTitle && options != run->start.options &&
        run->session->machine().frame() == run->titleFrame)
        endRun(true);
    if (!run)
        startAfresh();
    std::uint32_t frame = static_cast<std::uint32_t>(run->frames + 1);
    std::vector<Input> inputs;
    // The pad is logged only when it changes, which keeps the log short; a pad held for 600 frames
    // is one input.
    if (pad != run->pad)
        inputs.push_back({frame, 0, static_cast<std::uint8_t>(pad), static_cast<std::uint8_t>(pad >> 8)});
    {
        std::lock_guard<std::mutex> held(keysLock);
        for (const auto& [retroKey, down] : keysWaiting) {
            RetroKeyPress press = PressOfRetroKey(retroKey);
            // A key without a make code is dropped before the log, so it takes no room in a state.
            if (press.make)
                inputs.push_back({frame, static_cast<std::uint8_t>(down ? 1 : 2), press.make, press.ch});
        }
        keysWaiting.clear();
    }
    for (const Input& input : inputs) {
        run->log.push_back(input);
        applyInput(*run, input);
    }
    run->frames = frame;
    // Ends are worked out from the frame number and not added up, so rounding does not gather:
    // frames 1, 2 and 3 end at 16666, 33333 and 50000 us.
    run->session->runUntil(CoreFrameEndUs(frame));
    keepEntries();
    if (run->session->ended()) {
        // Copied out first, because endRun destroys the run that holds it.
        bool restart = run->restartDue;
        endRun(true);
        if (restart) {
            startAfresh();
        } else {
            quitted = true;
        }
    }
}

void Core::reset()
{
    // Leaves no run behind; the next runFrame starts one.
    endRun(true);
    quitted = false;
}

const Machine& Core::machine() const
{
    // Needs a run, so it may be called only after a runFrame that did not end in quitByGame, or
    // after a state was loaded.
    return run->session->machine();
}

char Core::pickerLetter() const
{
    return run ? run->padFeed.pickerLetter() : 0;
}

std::uint64_t Core::frames() const
{
    return run ? run->frames : 0;
}

std::uint64_t Core::stateHash() const
{
    return run && run->game ? HashState(*run->game).state : 0;
}

std::uint64_t Core::handOvers() const
{
    return run ? run->session->handOvers() : 0;
}

bool Core::serialize(std::uint8_t* out, std::size_t size) const
{
    if (!run || size < STATE_SIZE || run->log.size() > MAX_INPUTS)
        return false;
    // Clears all the size given, so bytes past the last input are zeros and not what the buffer
    // held before.
    std::memset(out, 0, size);
    Writer w{out};
    const Start& start = run->start;
    w.bytes(STATE_TAG.data(), STATE_TAG.size());
    w.u32(static_cast<std::uint32_t>(start.options.speed));
    w.u32(static_cast<std::uint32_t>(start.options.startLevel));
    w.u32(start.options.sevenShots ? 1 : 0);
    w.u32(start.options.recordDemo ? 1 : 0);
    w.u64(start.seed);
    w.u8(start.table ? 1 : 0);
    // The table's block has a fixed size whether there is a table or not; the flag before it tells
    // an absent table from one of zeros.
    std::array<std::uint8_t, HS_FILE_SIZE> table{};
    if (start.table)
        std::copy_n(start.table->begin(), std::min(start.table->size(), table.size()), table.begin());
    w.bytes(table.data(), table.size());
    w.u64(run->frames);
    w.u64(run->savedEntries);
    w.u32(static_cast<std::uint32_t>(run->log.size()));
    for (const Input& input : run->log) {
        w.u32(input.frame);
        w.u8(input.kind);
        w.u8(input.a);
        w.u8(input.b);
    }
    return true;
}

bool Core::unserialize(const std::uint8_t* in, std::size_t size)
{
    Reader r{in, in + size};
    std::array<char, 8> tag{};
    for (char& c : tag)
        c = static_cast<char>(r.u8());
    Start start;
    start.options.speed = static_cast<int>(r.u32());
    start.options.startLevel = static_cast<int>(r.u32());
    start.options.sevenShots = r.u32() != 0;
    start.options.recordDemo = r.u32() != 0;
    start.seed = r.u64();
    bool hasTable = r.u8() != 0;
    std::vector<std::uint8_t> table(HS_FILE_SIZE);
    for (std::uint8_t& byte : table)
        byte = r.u8();
    if (hasTable)
        start.table = std::move(table);
    std::uint64_t frames = r.u64();
    std::uint64_t savedEntries = r.u64();
    std::uint32_t count = r.u32();
    // Input frames are 32 bits wide, so a higher frame count is refused, and the bound on count
    // limits the memory reserved below.
    if (!r.ok || tag != STATE_TAG || count > MAX_INPUTS || frames > UINT32_MAX)
        return false;
    std::vector<Input> log;
    log.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Input input{r.u32(), r.u8(), r.u8(), r.u8()};
        // Frames start at 1 because the replay uses the frame before, and they may not fall
        // because the session's clock only moves on.
        bool inOrder = input.frame >= 1 && input.frame <= frames && (log.empty() || input.frame >= log.back().frame);
        if (!r.ok || !inOrder || input.kind > 2)
            return false;
        log.push_back(input);
    }

    // The run played again from its start with the same inputs at the same
    // frames, out of sight; the run it replaces is set aside only once that
    // has worked.
    std::string demoName = run && !run->demoFile.empty() ? run->demoFile.filename().string() : newDemoName();
    std::unique_ptr<Run> fresh = startRun(start, demoName);
    fresh->replaying = true;
    // Set before the replay, so that entries already in HI.TBL when the state was made are not put
    // in again on the way.
    fresh->savedEntries = static_cast<std::size_t>(savedEntries);
    for (const Input& input : log) {
        // An input of frame 5 came in as frame 4 ended, so the session is first run to 66666 us
        // and the input is given there.
        fresh->session->runUntil(CoreFrameEndUs(input.frame - 1));
        applyInput(*fresh, input);
    }
    fresh->session->runUntil(CoreFrameEndUs(frames));
    fresh->replaying = false;
    // A title it stands at was not begun in this play: new options wait
    // for the next one, so the loaded state is not set aside at once.
    fresh->atTitle = false;
    fresh->frames = frames;
    fresh->log = std::move(log);
    if (fresh->session->ended()) {
        // Not a state of a run still going: the run as it was stays.
        std::swap(run, fresh);
        // endRun works on the member run, so the failed run is swapped in to be discarded and the
        // former one is then put back.
        endRun(false);
        std::swap(run, fresh);
        return false;
    }
    // The replaced run's demo is not finished, but entries it already put into HI.TBL stay there
    // and in written.
    endRun(false);
    run = std::move(fresh);
    quitted = false;
    return true;
}

} // namespace kv
