// The libretro core driven by our own small frontend (retrofront.h), as a
// player's frontend drives it: a scripted game with the pad and the
// keyboard, its pictures against the headless host's at the same moments,
// save states loaded at the title, in play, at READY and at the initials,
// the options, and the high-score table in the save folder.
//
//   kvretrotest CORE PROGRAM CHECK   (CHECK: pictures options states table demo)
//
// PROGRAM is the game's own program, whose headless host gives the pictures
// to compare with and replays the core's demos. Prints each failure and
// "N passed, N failed".

#include <libretro.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "retrofront.h"

namespace {

namespace fs = std::filesystem;
using kvretro::Frontend;
using kvretro::FrameMs;

int passed = 0;
int failed = 0;

void Check(bool ok, const std::string& what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::cout << "FAILED: " << what << "\n";
    }
}

std::string core;
std::string program;
const std::uint64_t SEED = 7;

// A folder of the check's own, removed at the end.
struct Folder {
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / ("kvretrotest-" + name + "-" + std::to_string(std::rand())))
    {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

std::vector<std::uint8_t> ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Ten entries of few points, so any game goes into the table; `top` first
// when given.
std::vector<std::uint8_t> LowTable(const std::string& top = "", std::int32_t topScore = 0)
{
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 10; ++n) {
        std::string init = n == 0 && !top.empty() ? top : "AAA";
        std::int32_t score = n == 0 && !top.empty() ? topScore : 10 - n;
        bytes.insert(bytes.end(), init.begin(), init.end());
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(score) >> (8 * i)));
    }
    return bytes;
}

// The entries of a table's bytes as "INI score" lines.
std::vector<std::string> Entries(const std::vector<std::uint8_t>& table)
{
    std::vector<std::string> entries;
    for (std::size_t at = 0; at + 7 <= table.size(); at += 7) {
        std::uint32_t score = 0;
        for (int i = 0; i < 4; ++i)
            score |= std::uint32_t{table[at + 3 + i]} << (8 * i);
        entries.push_back(std::string(table.begin() + at, table.begin() + at + 3) + " " +
                          std::to_string(static_cast<std::int32_t>(score)));
    }
    return entries;
}

// What the scripted player does: a pad button or a key goes down or up at
// a moment (a whole multiple of 50 ms, where a display frame ends).
struct Event {
    int ms;
    bool pad;
    unsigned code; // RETRO_DEVICE_ID_JOYPAD_* or RETROK_*
    bool down;
};

void Tap(std::vector<Event>& events, int ms, bool pad, unsigned code)
{
    events.push_back({ms, pad, code, true});
    events.push_back({ms + 50, pad, code, false});
}

// Starts a game, fires and steers until the ships are gone, then types the
// initials: on the keyboard, or with the pad's letter picker and the
// keyboard.
std::vector<Event> ScriptedGame(bool picker = false)
{
    std::vector<Event> events;
    Tap(events, 500, true, RETRO_DEVICE_ID_JOYPAD_B);
    for (int ms = 3000; ms < 22000; ms += 150)
        Tap(events, ms, true, ms % 450 == 0 ? RETRO_DEVICE_ID_JOYPAD_A : RETRO_DEVICE_ID_JOYPAD_B);
    events.push_back({5000, true, RETRO_DEVICE_ID_JOYPAD_LEFT, true});
    events.push_back({6000, true, RETRO_DEVICE_ID_JOYPAD_LEFT, false});
    events.push_back({8000, true, RETRO_DEVICE_ID_JOYPAD_RIGHT, true});
    events.push_back({9500, true, RETRO_DEVICE_ID_JOYPAD_RIGHT, false});
    events.push_back({12000, true, RETRO_DEVICE_ID_JOYPAD_LEFT, true});
    events.push_back({12600, true, RETRO_DEVICE_ID_JOYPAD_LEFT, false});
    if (picker) {
        // Up opens the picker at A, up again gives B, fire types it.
        Tap(events, 30000, true, RETRO_DEVICE_ID_JOYPAD_UP);
        Tap(events, 30100, true, RETRO_DEVICE_ID_JOYPAD_UP);
        Tap(events, 30200, true, RETRO_DEVICE_ID_JOYPAD_B);
        Tap(events, 30300, false, RETROK_q);
    } else {
        Tap(events, 30000, false, RETROK_x);
        Tap(events, 30100, false, RETROK_y);
    }
    Tap(events, 30400, false, RETROK_z);
    return events;
}

// Frame n gets the events of the moment frame n - 1 ended at.
int FrameOf(int ms)
{
    return ms * 60 / 1000 + 1;
}

void Give(Frontend& f, const Event& e)
{
    if (!e.pad)
        f.key(e.code, e.down);
    else if (e.down)
        f.pad |= 1u << e.code;
    else
        f.pad &= ~(1u << e.code);
}

// Runs frames from..to (both counted from 1) with the events due in them;
// `each` sees every frame once it has run.
void Play(Frontend& f, const std::vector<Event>& events, int from, int to,
          const std::function<void(int)>& each = {})
{
    for (int n = from; n <= to; ++n) {
        for (const Event& e : events)
            if (FrameOf(e.ms) == n)
                Give(f, e);
        f.runFrame();
        if (each)
            each(n);
    }
}

// The same events as a script for the headless host.
std::string HeadlessScript(const std::vector<Event>& events, const std::vector<int>& shots, int quitMs)
{
    auto name = [](const Event& e) -> std::string {
        if (e.pad) {
            switch (e.code) {
            case RETRO_DEVICE_ID_JOYPAD_LEFT: return "COMMA";
            case RETRO_DEVICE_ID_JOYPAD_RIGHT: return "PERIOD";
            default: return "SPACE";
            }
        }
        return std::string(1, static_cast<char>(e.code - 'a' + 'A'));
    };
    // At one moment the core gives the pad's changes first, steering before
    // fire, then the keys: the script gives them in that order.
    auto rank = [](const Event& e) {
        if (!e.pad)
            return 3;
        return e.code == RETRO_DEVICE_ID_JOYPAD_LEFT ? 0 : e.code == RETRO_DEVICE_ID_JOYPAD_RIGHT ? 1 : 2;
    };
    std::vector<Event> ordered = events;
    std::stable_sort(ordered.begin(), ordered.end(), [&](const Event& a, const Event& b) {
        return a.ms != b.ms ? a.ms < b.ms : rank(a) < rank(b);
    });
    std::ostringstream script;
    for (const Event& e : ordered)
        if (e.ms < quitMs)
            script << "t" << e.ms << (e.down ? " down " : " up ") << name(e) << "\n";
    for (int ms : shots)
        script << "t" << ms << " shot shot" << ms << ".png\n";
    script << "t" << quitMs << " quit\n";
    return script.str();
}

// A PNG's pixels as 0xRRGGBB.
std::vector<std::uint32_t> ReadPicture(const fs::path& file)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint32_t> pixels;
    if (!png_image_begin_read_from_file(&image, file.string().c_str()))
        return pixels;
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image) / 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        pixels.clear();
    for (std::uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// A shell command's start that runs the rest in `dir` (on Windows, on its drive too).
std::string InFolder(const fs::path& dir)
{
#ifdef _WIN32
    return "cd /d \"" + dir.string() + "\" && ";
#else
    return "cd \"" + dir.string() + "\" && ";
#endif
}

std::uint64_t PictureHash(const std::vector<std::uint32_t>& picture)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t p : picture)
        h = (h ^ p) * 1099511628211ull;
    return h;
}

void SetSeed()
{
#ifdef _WIN32
    _putenv_s("KVELTRIM_SEED", std::to_string(SEED).c_str());
#else
    setenv("KVELTRIM_SEED", std::to_string(SEED).c_str(), 1);
#endif
}

// The core and the headless host play the scripted game with these options
// (and the game arguments they give); their pictures are compared every
// half second.
void PicturesAgree(const std::string& what, const std::map<std::string, std::string>& options,
                   const std::string& args, int untilMs)
{
    Folder dir(what);
    fs::create_directories(dir.path / "save");
    fs::create_directories(dir.path / "headless");
    WriteFile(dir.path / "save" / "HI.TBL", LowTable());
    WriteFile(dir.path / "headless" / "HI.TBL", LowTable());
    std::vector<Event> events = ScriptedGame();
    std::vector<int> shots;
    for (int ms = 250; ms <= untilMs; ms += 500)
        shots.push_back(ms);
    {
        std::ofstream script(dir.path / "headless" / "script.txt");
        script << HeadlessScript(events, shots, untilMs + 100);
    }
    std::string command = InFolder(dir.path / "headless") + "\"" + program +
                          "\" --headless --seed=" + std::to_string(SEED) + " --script=script.txt " + args;
    Check(std::system(command.c_str()) == 0, what + ": the headless run");

    Frontend f(core, (dir.path / "save").string());
    for (const auto& [key, value] : options)
        f.setOption(key, value);
    Check(f.loadGame(), what + ": the core loads with no content");
    std::size_t shot = 0;
    int differ = 0;
    std::set<std::uint64_t> distinct;
    Play(f, events, 1, untilMs * 60 / 1000, [&](int n) {
        if (shot < shots.size() && FrameMs(n) == shots[shot] && n % 3 == 0) {
            std::vector<std::uint32_t> headless =
                ReadPicture(dir.path / "headless" / ("shot" + std::to_string(shots[shot]) + ".png"));
            if (headless != f.picture) {
                if (differ++ == 0)
                    std::cout << what << ": the pictures first differ at " << shots[shot] << " ms\n";
            }
            distinct.insert(PictureHash(f.picture));
            ++shot;
        }
    });
    Check(shot == shots.size() && differ == 0,
          what + ": the core's pictures are the headless host's (" + std::to_string(differ) + " of " +
              std::to_string(shots.size()) + " differ)");
    // A game that moves shows a new picture at nearly every moment.
    Check(distinct.size() > shots.size() * 3 / 4, what + ": the pictures change as the game goes on");
}

void Pictures()
{
    PicturesAgree("pictures", {}, "33", 33000);
}

// The run's options as the state's header holds them: speed, start level,
// the 7-shot code (after the 8-byte tag, 32-bit each).
std::vector<std::uint32_t> StateOptions(const std::vector<std::uint8_t>& state)
{
    std::vector<std::uint32_t> values;
    for (std::size_t at = 8; at < 20 && at + 4 <= state.size(); at += 4)
        values.push_back(state[at] | (state[at + 1] << 8) | (state[at + 2] << 16) |
                         (std::uint32_t{state[at + 3]} << 24));
    return values;
}

void Options()
{
    {
        Folder dir("declared");
        Frontend f(core, dir.path.string());
        Check(f.noGame, "the core runs with no content");
        std::map<std::string, std::string> expected = {{"kveltrim_speed", "33"},
                                                       {"kveltrim_start_level", "1"},
                                                       {"kveltrim_seven_shots", "disabled"},
                                                       {"kveltrim_record_demo", "disabled"}};
        Check(f.defaults == expected, "the options and their defaults");
        Check(f.loadGame(), "the core loads");
        Check(f.fps == 60 && f.width == 320 && f.height == 200 && f.aspect > 1.33f && f.aspect < 1.34f,
              "60 frames a second, 320 x 200 at 4:3");
        Check(f.inputDescriptors >= 9, "the pad's buttons are described");
    }
    // Options given at the start play as the same arguments on the command line.
    PicturesAgree("options", {{"kveltrim_speed", "60"}, {"kveltrim_start_level", "5"},
                              {"kveltrim_seven_shots", "enabled"}},
                  "60 5 K#", 10000);
    // Options changed in play wait for the next game: Select (Esc) ends this
    // one, and the title that follows starts a run with them.
    Folder dir("later");
    Frontend f(core, dir.path.string());
    f.loadGame();
    std::vector<Event> events = ScriptedGame();
    Play(f, events, 1, 300);
    f.setOption("kveltrim_speed", "80");
    f.setOption("kveltrim_start_level", "3");
    Play(f, events, 301, 400);
    Check(StateOptions(f.serialize()) == std::vector<std::uint32_t>{33, 1, 0}, "the game in play keeps its options");
    std::vector<Event> quit;
    Tap(quit, FrameMs(402), true, RETRO_DEVICE_ID_JOYPAD_SELECT);
    Play(f, quit, 401, 700);
    Check(StateOptions(f.serialize()) == std::vector<std::uint32_t>{80, 3, 0},
          "the next game's title runs with the new options");
    // Select at the title is Esc there: the game quits, and asks the frontend to close it.
    Tap(quit, FrameMs(702), true, RETRO_DEVICE_ID_JOYPAD_SELECT);
    Play(f, quit, 701, 760);
    Check(f.shutdownAsked, "Select at the title quits");
    // RGB565 where the frontend refuses XRGB8888: the same picture in its bits.
    Folder dir565("rgb565");
    std::vector<std::uint32_t> xrgb = f.picture;
    f.unloadGame();
    std::vector<std::uint32_t> pictures[2];
    for (int format = 0; format < 2; ++format) {
        Frontend g(core, dir565.path.string(), format == 1);
        g.loadGame();
        Play(g, events, 1, 240);
        pictures[format] = g.picture;
        Check(g.rgb565 == (format == 1), "the pixel format the frontend takes");
    }
    for (std::uint32_t& p : pictures[0])
        p &= 0xF8FCF8;
    Check(pictures[0] == pictures[1], "an RGB565 picture is the XRGB8888 one in fewer bits");
}

// Each moment's state saved, the next 90 frames seen, the state loaded and
// the same 90 frames again: the same pictures and the same game state.
void States()
{
    Folder dir("states");
    WriteFile(dir.path / "HI.TBL", LowTable());
    std::vector<Event> events = ScriptedGame();
    auto f = std::make_unique<Frontend>(core, dir.path.string());
    f->loadGame();
    // The title, READY, play, a ship lost, the initials, the title again.
    const std::vector<std::pair<int, std::string>> moments = {
        {20, "the title"}, {45, "READY"}, {400, "play"}, {1400, "the game's end"},
        {1816, "the initials"}, {2000, "the title after the game"}};
    int at = 0;
    for (const auto& [moment, name] : moments) {
        Play(*f, events, at + 1, moment);
        std::vector<std::uint8_t> state = f->serialize();
        std::uint32_t padThen = f->pad;
        Check(!state.empty(), name + ": the state is saved");
        std::uint64_t hashThen = f->stateHash();
        std::vector<std::pair<std::uint64_t, std::uint64_t>> first, again;
        auto keep = [&](std::vector<std::pair<std::uint64_t, std::uint64_t>>& seen) {
            return [&](int) { seen.emplace_back(PictureHash(f->picture), f->stateHash()); };
        };
        Play(*f, events, moment + 1, moment + 90, keep(first));
        Check(f->unserialize(state), name + ": the state is loaded");
        f->pad = padThen; // what the player held then
        Check(f->stateHash() == hashThen, name + ": the game stands where it stood");
        Play(*f, events, moment + 1, moment + 90, keep(again));
        Check(first == again, name + ": the same pictures and states after loading");
        at = moment + 90;
    }
    // A state from a core loaded afresh, as after restarting the frontend.
    Play(*f, events, at + 1, 600 + at);
    std::vector<std::uint8_t> state = f->serialize();
    std::uint32_t padThen = f->pad;
    std::vector<std::uint32_t> picture;
    std::uint64_t hash = 0;
    Play(*f, events, 601 + at, 660 + at, [&](int) { picture = f->picture, hash = f->stateHash(); });
    f.reset();
    f = std::make_unique<Frontend>(core, dir.path.string());
    f->loadGame();
    Check(f->unserialize(state), "a state loads into a core started afresh");
    f->pad = padThen;
    Play(*f, events, 601 + at, 660 + at);
    Check(f->picture == picture && f->stateHash() == hash, "and plays on as the saved run did");
    // A damaged state is refused and the run goes on as it was.
    std::vector<std::uint8_t> damaged = state;
    damaged[0] ^= 0xFF;
    std::uint64_t before = f->stateHash();
    Check(!f->unserialize(damaged), "a damaged state is refused");
    damaged = state;
    damaged[8 + 16 + 8 + 1 + 70 + 16] = 0xFF; // more inputs than the state holds
    Check(!f->unserialize(damaged), "a state with a wrong count of inputs is refused");
    Check(f->stateHash() == before, "the run goes on after a refused state");
}

void Table()
{
    Folder dir("table");
    fs::path table = dir.path / "HI.TBL";
    WriteFile(table, LowTable());
    std::vector<Event> events = ScriptedGame(true);
    std::vector<std::uint8_t> beforeEntry;
    {
        Frontend f(core, dir.path.string());
        f.loadGame();
        Play(f, events, 1, 600);
        // Another game saves meanwhile.
        WriteFile(table, LowTable("OTH", 9999));
        Play(f, events, 601, 1700);
        beforeEntry = f.serialize();
        Play(f, events, 1701, 2000);
        std::vector<std::string> entries = Entries(ReadFile(table));
        bool ours = entries.size() == 10 && entries[1].rfind("BQZ", 0) == 0;
        Check(entries.size() == 10 && entries[0] == "OTH 9999" && ours,
              "the entry typed with the picker and the keys is merged with the other game's (" +
                  (entries.size() > 1 ? entries[1] : std::string("none")) + ")");
        std::vector<std::uint8_t> saved = ReadFile(table);
        Check(f.unserialize(beforeEntry), "a state from before the entry loads");
        Play(f, events, 1701, 2000);
        Check(ReadFile(table) == saved, "the entry made again after loading is not saved twice");
        f.unloadGame();
        Check(ReadFile(table) == saved, "the table stays as saved");
    }
    // An entry still open when the frontend closes is kept with what was typed.
    WriteFile(table, LowTable());
    {
        Frontend f(core, dir.path.string());
        f.loadGame();
        Play(f, events, 1, 1816); // the picker's B typed, the keyboard's Q not yet
    }
    std::vector<std::string> entries = Entries(ReadFile(table));
    Check(!entries.empty() && entries[0].rfind("B  ", 0) == 0,
          "an entry open at closing is kept (" + (entries.empty() ? std::string("none") : entries[0]) + ")");
}

void Demo()
{
    Folder dir("demo");
    WriteFile(dir.path / "HI.TBL", LowTable());
    std::vector<Event> events = ScriptedGame();
    {
        Frontend f(core, dir.path.string());
        f.setOption("kveltrim_record_demo", "enabled");
        f.loadGame();
        Play(f, events, 1, 700);
        std::vector<std::uint8_t> state = f.serialize();
        std::uint32_t padThen = f.pad;
        Play(f, events, 701, 800);
        // A load goes back in the run: the demo holds the run as played on from there.
        f.unserialize(state);
        f.pad = padThen;
        Play(f, events, 701, 2000);
    }
    std::vector<fs::path> demos;
    for (const auto& entry : fs::directory_iterator(dir.path))
        if (entry.path().extension() == ".dem")
            demos.push_back(entry.path());
    Check(demos.size() == 1, "one demo written for the run");
    if (demos.empty())
        return;
    std::string command = InFolder(dir.path) + "\"" + program + "\" --headless --play=\"" + demos[0].string() + "\" > \"" +
                          (dir.path / "play.txt").string() + "\" 2>&1";
    int status = std::system(command.c_str());
    std::ifstream said(dir.path / "play.txt");
    std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
    Check(status == 0 && text.find("in sync to the end") != std::string::npos,
          "kveltrim --play replays the core's demo in sync: " + text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: kvretrotest CORE PROGRAM pictures|options|states|table|demo\n";
        return 2;
    }
    core = fs::absolute(argv[1]).string();
    program = fs::absolute(argv[2]).string();
    std::string check = argv[3];
    SetSeed();
    try {
        if (check == "pictures")
            Pictures();
        else if (check == "options")
            Options();
        else if (check == "states")
            States();
        else if (check == "table")
            Table();
        else if (check == "demo")
            Demo();
        else {
            std::cerr << "kvretrotest: no check " << check << "\n";
            return 2;
        }
    } catch (const std::exception& e) {
        Check(false, std::string("stopped: ") + e.what());
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}
