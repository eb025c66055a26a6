// The window's settings file: what it holds read back as written, a line
// that cannot be read named and its default kept, the command line over it,
// fullscreen and the window remembered; the keys as bound reaching the game
// through the key feed; fullscreen on SDL's dummy driver.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/machine.h"
#include "machine/scancodes.h"
#include "platform/options.h"
#include "platform/sdl/sdlhost.h"
#include "platform/sdl/sdlview.h"
#include "platform/sdl/settings.h"

namespace {

namespace fs = std::filesystem;
namespace scan = kv::scan;

kv::Settings Unusual()
{
    kv::Settings s;
    s.speed.reset();
    s.window.scale = 5;
    s.window.width = 1100;
    s.window.height = 700;
    s.window.x = -20;
    s.window.y = 64;
    s.window.fullscreen = true;
    s.window.aspect = false;
    s.window.scaling = kv::Scaling::Integer;
    s.window.focusPause = false;
    s.window.rawScreenshots = true;
    s.keys[static_cast<std::size_t>(kv::Action::Fire)] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_KP_0, SDL_SCANCODE_COMMA};
    s.keys[static_cast<std::size_t>(kv::Action::Erase)] = {};
    s.pad[static_cast<std::size_t>(kv::Action::Fire)] = {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_LEFTSHOULDER};
    s.world = "http://127.0.0.1:8034";
    s.worldInitials = "K V";
    return s;
}

void ExpectSame(const kv::Settings& a, const kv::Settings& b)
{
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.window.scale, b.window.scale);
    EXPECT_EQ(a.window.width, b.window.width);
    EXPECT_EQ(a.window.height, b.window.height);
    EXPECT_EQ(a.window.x, b.window.x);
    EXPECT_EQ(a.window.y, b.window.y);
    EXPECT_EQ(a.window.fullscreen, b.window.fullscreen);
    EXPECT_EQ(a.window.aspect, b.window.aspect);
    EXPECT_EQ(a.window.scaling, b.window.scaling);
    EXPECT_EQ(a.window.focusPause, b.window.focusPause);
    EXPECT_EQ(a.window.rawScreenshots, b.window.rawScreenshots);
    EXPECT_EQ(a.keys, b.keys);
    EXPECT_EQ(a.pad, b.pad);
    EXPECT_EQ(a.world, b.world);
    EXPECT_EQ(a.worldInitials, b.worldInitials);
}

TEST(Settings, WhatIsWrittenReadsBackTheSame)
{
    for (const kv::Settings& s : {kv::Settings{}, Unusual()}) {
        std::vector<std::string> warnings;
        std::string text = kv::SettingsText(s);
        ExpectSame(kv::ParseSettings(text, "kveltrim.cfg", warnings), s);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        // An action's empty value is written and read as no key at all.
        EXPECT_EQ(text.find(" = \n"), std::string::npos);
    }
    EXPECT_EQ(kv::Settings{}.speed, 33) << "a new file names the designed speed";
}

TEST(Settings, ALineThatCannotBeReadIsNamedAndItsDefaultKept)
{
    std::vector<std::string> warnings;
    kv::Settings s = kv::ParseSettings("# a comment\n"
                                       "scale = 4\n"
                                       "scale = 99\n"
                                       "fullscreen = perhaps\n"
                                       "\n"
                                       "shaders = crt\n"
                                       "just some words\n"
                                       "key_fire = Z\n"
                                       "key_fire = Nonsense Key\n"
                                       "speed = 19\n"
                                       "pad_pause = x\n"
                                       "world = ftp://example.org\n"
                                       "world_initials = abc\n"
                                       "world_initials = AB1\n",
                                       "my.cfg", warnings);
    EXPECT_EQ(s.window.scale, 4);
    EXPECT_FALSE(s.window.fullscreen);
    EXPECT_EQ(s.speed, 33);
    EXPECT_EQ(s.keys[static_cast<std::size_t>(kv::Action::Fire)], std::vector<int>{SDL_SCANCODE_Z});
    EXPECT_EQ(s.pad[static_cast<std::size_t>(kv::Action::Pause)], std::vector<int>{SDL_CONTROLLER_BUTTON_X});
    EXPECT_EQ(s.keys[static_cast<std::size_t>(kv::Action::Left)], kv::DefaultKeys()[0]);
    EXPECT_EQ(s.world, std::nullopt);
    EXPECT_EQ(s.worldInitials, "ABC");
    const std::vector<std::string> expected = {
        "my.cfg:3: scale = 99: wants a whole number from 1 to 16; the default kept",
        "my.cfg:4: fullscreen = perhaps: wants yes or no; the default kept",
        "my.cfg:6: no such setting: shaders",
        "my.cfg:7: not a \"name = value\" line: just some words",
        "my.cfg:9: key_fire = Nonsense Key: wants a key as SDL names it (Space, Left, Right Ctrl, Keypad 4, Z...); "
        "the default kept",
        "my.cfg:10: speed = 19: wants a whole number from 20 to 32767, or nothing to give the speed on the command "
        "line; the default kept",
        "my.cfg:12: world = ftp://example.org: wants http:// or https:// and the server, or nothing to send no "
        "games; the default kept",
        "my.cfg:14: world_initials = AB1: wants three letters or spaces, or nothing; the default kept",
    };
    EXPECT_EQ(warnings, expected);
}

kv::Options Parsed(std::vector<const char*> args)
{
    args.insert(args.begin(), "kveltrim");
    kv::Options options;
    std::ostringstream out, err;
    EXPECT_FALSE(kv::ParseOptions(static_cast<int>(args.size()), args.data(), options, out, err)) << err.str();
    return options;
}

TEST(Settings, TheCommandLineGoesOverTheFileForItsOwnOptionsOnly)
{
    kv::WindowOptions file = Unusual().window;
    kv::WindowOptions run = kv::OverSettings(Parsed({"--windowed", "--scale=2", "--scaling=nearest", "33"}), file);
    EXPECT_FALSE(run.fullscreen);
    EXPECT_EQ(run.scale, 2);
    EXPECT_EQ(run.width, 0) << "a scale asked for sizes the window, not the size it was left at";
    EXPECT_EQ(run.scaling, kv::Scaling::Nearest);
    EXPECT_FALSE(run.aspect) << "not given: the file's";
    EXPECT_FALSE(run.focusPause);
    run = kv::OverSettings(Parsed({"--aspect", "--focus-pause", "--fullscreen", "33"}), kv::WindowOptions{});
    EXPECT_TRUE(run.fullscreen && run.aspect && run.focusPause);
    run = kv::OverSettings(Parsed({"33"}), file);
    EXPECT_EQ(run.width, 1100);
    EXPECT_TRUE(run.fullscreen);
}

struct TempFile {
    fs::path dir = fs::temp_directory_path() / ("kvsettings-" + std::to_string(::getpid()));
    fs::path file = dir / "sub" / "kveltrim.cfg";
    TempFile() { fs::remove_all(dir); }
    ~TempFile() { fs::remove_all(dir); }
    kv::Settings read() const
    {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> warnings;
        return kv::ParseSettings(text, "", warnings);
    }
};

TEST(Settings, FullscreenToggledAndTheWindowResizedAreRemembered)
{
    TempFile t;
    std::ostringstream err;
    kv::SettingsFile file(t.file, err);
    EXPECT_FALSE(fs::exists(t.file)) << "made once the window has been open";
    kv::WindowOptions started = file.settings().window;
    kv::WindowOptions now = started;
    file.remember(started, now, err);
    ASSERT_TRUE(fs::exists(t.file));
    EXPECT_EQ(t.read().speed, 33);

    // F11 during the run, the window resized and moved.
    now.fullscreen = true;
    now.width = 1100;
    now.height = 700;
    now.x = 50;
    now.y = 60;
    file.remember(started, now, err);
    kv::Settings back = t.read();
    EXPECT_TRUE(back.window.fullscreen);
    EXPECT_EQ(back.window.width, 1100);
    EXPECT_EQ(back.window.x, 50);
    EXPECT_TRUE(kv::SettingsFile(t.file, err).settings().window.fullscreen);

    // F11 again: back to windowed, the file's own as it was read.
    kv::SettingsFile again(t.file, err);
    kv::WindowOptions fullscreen = again.settings().window;
    kv::WindowOptions toggled = fullscreen;
    toggled.fullscreen = false;
    again.remember(fullscreen, toggled, err);
    EXPECT_FALSE(t.read().window.fullscreen);

    // A run started fullscreen from the command line and never toggled
    // leaves the file's windowed as it is.
    kv::SettingsFile run(t.file, err);
    kv::WindowOptions fromCommandLine = run.settings().window;
    fromCommandLine.fullscreen = true;
    run.remember(fromCommandLine, fromCommandLine, err);
    EXPECT_FALSE(t.read().window.fullscreen);
    EXPECT_EQ(t.read().window.width, 1100);
    EXPECT_EQ(err.str(), "");

    // A folder that cannot be made is named with what stops it.
    fs::create_symlink("nowhere", t.dir / "gone");
    kv::SettingsFile lost(t.dir / "gone" / "kveltrim.cfg", err);
    lost.remember(lost.settings().window, lost.settings().window, err);
    EXPECT_NE(err.str().find("cannot keep the settings in"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("gone is a symbolic link to nowhere, which does not exist"), std::string::npos)
        << err.str();
}

struct Dummy {
    Dummy() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    ~Dummy() { unsetenv("SDL_VIDEODRIVER"); }
};

TEST(Settings, BoundKeysReachTheGameAsTheKeysItKnows)
{
    Dummy dummy;
    std::vector<std::string> warnings;
    kv::Settings s = kv::ParseSettings("key_fire = Z\nkey_fire = Left Ctrl\nkey_left = A\n", "", warnings);
    ASSERT_TRUE(warnings.empty());
    kv::SdlHost host(s, {});
    std::string error;
    ASSERT_TRUE(host.ok(error)) << error;
    kv::Machine m(host, 1);
    auto push = [](SDL_Scancode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(key);
        SDL_PushEvent(&event);
    };
    for (SDL_Scancode key : {SDL_SCANCODE_Z, SDL_SCANCODE_LCTRL, SDL_SCANCODE_A, SDL_SCANCODE_LEFT,
                             SDL_SCANCODE_COMMA, SDL_SCANCODE_RIGHT}) {
        push(key, true);
        push(key, false);
    }
    // The host takes the events; each read of the port shows the next.
    std::vector<std::uint8_t> reads;
    for (int i = 0; i < 12; ++i) {
        host.sleepUntil(host.nowUs());
        reads.push_back(m.portByte());
        m.port60();
    }
    auto up = [](std::uint8_t make) { return static_cast<std::uint8_t>(make | scan::BREAK); };
    constexpr std::uint8_t LEFT_ARROW = 0x4B; // bound to nothing now: its own code
    EXPECT_EQ(reads, (std::vector<std::uint8_t>{scan::SPACE, up(scan::SPACE), scan::SPACE, up(scan::SPACE),
                                                scan::COMMA, up(scan::COMMA), LEFT_ARROW, up(LEFT_ARROW),
                                                scan::COMMA, up(scan::COMMA), scan::PERIOD, up(scan::PERIOD)}));
    // The characters typed: a letter its own (for the initials), a key
    // typing none its action's.
    std::string typed;
    while (m.kbhit())
        typed += static_cast<char>(m.getch());
    EXPECT_EQ(typed, "z a,.");
}

// A window of these settings on SDL's dummy driver, open and showing the
// machine's screen; SDL itself started and ended by the host.
struct ShownView {
    explicit ShownView(const kv::Settings& s) : host(s, {}), m(host, 1), view(s.window)
    {
        ok = host.ok(error) && view.open() && view.show(m, 0);
    }
    Dummy dummy;
    kv::SdlHost host;
    kv::Machine m;
    kv::SdlView view;
    std::string error;
    bool ok = false;
};

TEST(Settings, OnlyASizeThePlayerGaveTheWindowIsKeptToBeRemembered)
{
    // A window manager tells a new window its size as it shows: that is the
    // scale's (here one from the command line), which stays its run's own.
    kv::Settings s;
    s.window.scale = 2;
    ShownView shown(s);
    kv::SdlView& view = shown.view;
    ASSERT_TRUE(shown.ok) << shown.error;
    view.windowChanged();
    EXPECT_EQ(std::make_pair(view.state().width, view.state().height), std::make_pair(0, 0));
    SDL_SetWindowSize(view.handle(), 700, 500);
    view.windowChanged();
    EXPECT_EQ(std::make_pair(view.state().width, view.state().height), std::make_pair(700, 500));
    SDL_SetWindowSize(view.handle(), 640, 480);
    view.windowChanged();
    EXPECT_EQ(std::make_pair(view.state().width, view.state().height), std::make_pair(0, 0));
}

TEST(Settings, FullscreenOnTheDummyDriverFillsTheDisplayAndTogglesBack)
{
    kv::Settings s;
    ShownView shown(s);
    kv::SdlView& view = shown.view;
    kv::Machine& m = shown.m;
    ASSERT_TRUE(shown.ok) << shown.error;
    SDL_Window* window = view.handle();
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(960, 720));

    view.toggleFullscreen();
    ASSERT_TRUE(view.show(m, 0));
    SDL_GetWindowSize(window, &w, &h);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(display.w, display.h));
    EXPECT_EQ(std::make_pair(surface->w, surface->h), std::make_pair(display.w, display.h))
        << "the picture is drawn for the window as it is";
    EXPECT_TRUE(view.state().fullscreen);

    view.toggleFullscreen();
    ASSERT_TRUE(view.show(m, 0));
    SDL_GetWindowSize(window, &w, &h);
    surface = SDL_GetWindowSurface(window);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(960, 720));
    EXPECT_EQ(std::make_pair(surface->w, surface->h), std::make_pair(960, 720));
    EXPECT_FALSE(view.state().fullscreen);
}

} // namespace
