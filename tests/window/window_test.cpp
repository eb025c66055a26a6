// The window host itself, on SDL's dummy video driver so that it runs on a
// machine without a display: the program starts, shows the title, takes its
// keys from SDL's event queue as a player's keyboard and pad give them, and
// quits with the table written. It runs in real time, a few seconds.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "driver/run.h"
#include "machine/machine.h"
#include "machine/scancodes.h"
#include "platform/hostkit/keyfeed.h"
#include "platform/sdl/sdlhost.h"
#include "platform/sdl/sdlpads.h"

namespace {

namespace fs = std::filesystem;
namespace scan = kv::scan;

void PushKey(SDL_Scancode key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&event);
}

// A press and its release in the queue together: what a quick tap, a macro
// tool or a remote desktop gives the next pump.
void PushTap(SDL_Scancode key)
{
    PushKey(key, true);
    PushKey(key, false);
}

// The window host with a player at its keys: `player` runs before each
// wait, on the game's clock, and puts SDL events in the queue.
class PlayedWindow : public kv::SdlHost {
public:
    explicit PlayedWindow(std::function<void(PlayedWindow&)> player_)
        : SdlHost({}, {}), player(std::move(player_)) {}
    void sleepUntil(std::int64_t us) override
    {
        player(*this);
        SdlHost::sleepUntil(us);
    }
    void awaitKey(std::int64_t us) override
    {
        ++keyWaits;
        player(*this);
        SdlHost::awaitKey(us);
    }
    void frameBegins(std::uint32_t frame_) override
    {
        frame = frame_;
        frameUs = nowUs();
        SdlHost::frameBegins(frame_);
    }
    std::uint32_t frame = 0;
    std::int64_t frameUs = 0; // when the last pass of the frame loop began
    int keyWaits = 0;         // polls of the pause

private:
    std::function<void(PlayedWindow&)> player;
};

struct Dummy {
    Dummy() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    ~Dummy() { unsetenv("SDL_VIDEODRIVER"); }
};

TEST(Window, PlaysOnTheDummyDriverTakesATapInOnePumpAndQuitsWithTheTable)
{
    Dummy dummy;
    fs::path dir = fs::temp_directory_path() / ("kvwindow-" + std::to_string(::getpid()));
    fs::create_directories(dir);

    enum class Step { Title, Play, Paused, Resumed, Quit } step = Step::Title;
    std::uint32_t tapFrame = 0;
    int pauseWaits = 0; // the pause's polls in its first half second
    bool titleShown = false;
    PlayedWindow host([&](PlayedWindow& w) {
        std::int64_t now = w.nowUs();
        switch (step) {
        case Step::Title:
            // Start a game with a tap once the title is on screen.
            if (w.presents() > 0 && now > 500'000) {
                titleShown = true;
                PushTap(SDL_SCANCODE_SPACE);
                step = Step::Play;
            }
            break;
        case Step::Play:
            // In play, P tapped within one pump pauses the game.
            if (w.frame > 20 && tapFrame == 0) {
                PushTap(SDL_SCANCODE_P);
                tapFrame = w.frame;
            }
            // Paused: the frame loop stands still while the pause waits.
            if (tapFrame && now - w.frameUs > 500'000) {
                PushTap(SDL_SCANCODE_P);
                step = Step::Paused;
                pauseWaits = w.keyWaits;
            }
            if (tapFrame && w.frame > tapFrame + 200)
                step = Step::Quit; // never paused
            break;
        case Step::Paused:
            // The second tap ends the pause.
            if (w.frame > tapFrame + 10)
                step = Step::Resumed;
            if (now - w.frameUs > 3'000'000)
                step = Step::Quit;
            break;
        case Step::Resumed:
        case Step::Quit: {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            break;
        }
        }
    });
    std::string error;
    ASSERT_TRUE(host.ok(error)) << error;
    kv::Machine m(host, 1);
    kv::RunSettings settings;
    settings.args = {"100"};
    settings.dataDirs = {KV_DATA_DIR};
    settings.hiscoreFile = dir / "HI.TBL";
    int status = kv::GameMain(m, settings);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(titleShown);
    EXPECT_EQ(step, Step::Resumed) << "paused and played on after the second tap";
    // With no event, the pause sleeps until one comes (or for a quarter of a
    // second), not for the poll's half millisecond: a thousand polls then.
    EXPECT_GT(pauseWaits, 0);
    EXPECT_LE(pauseWaits, 10);
    EXPECT_EQ(fs::file_size(dir / "HI.TBL"), 70u);
    fs::remove_all(dir);
}

TEST(Window, AScreenshotWhereTheDirectoryCannotBeSearchedIsReportedNotAnAbort)
{
    // F12 once aborted the game ("filesystem error: status: Permission
    // denied"). Root searches every directory, so the child plays as
    // another user, in a directory it then takes its own rights from.
    Dummy dummy;
    fs::path dir = fs::temp_directory_path() / ("kvwindow-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    }
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], 2);
        if ((::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) || ::chdir(dir.c_str()) != 0 ||
            ::chmod(dir.c_str(), 0) != 0)
            ::_exit(20);
        int presses = 0;
        PlayedWindow host([&](PlayedWindow& w) {
            if (w.presents() == 0 || w.nowUs() < 300'000)
                return;
            if (presses++ == 0) {
                PushTap(SDL_SCANCODE_F12);
            } else {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        });
        std::string error;
        if (!host.ok(error))
            ::_exit(21);
        kv::Machine m(host, 1);
        kv::RunSettings settings;
        settings.args = {"100"};
        settings.dataDirs = {KV_DATA_DIR};
        std::fflush(nullptr);
        ::_exit(kv::GameMain(m, settings));
    }
    ::close(err[1]);
    std::string messages;
    char buffer[256];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
        messages.append(buffer, static_cast<std::size_t>(n));
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << messages;
    // The table cannot be written there either: that is its own status.
    EXPECT_EQ(WEXITSTATUS(status), kv::EXIT_TABLE_NOT_SAVED) << messages;
    EXPECT_NE(messages.find("kveltrim-1.png"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Permission denied"), std::string::npos) << messages;
}

// Pad events as the keys they stand for, read through the key feed.
struct PadRig {
    Dummy dummy;
    PlayedWindow host{[](PlayedWindow&) {}};
    kv::Machine m{host, 1};
    kv::KeyFeed feed;
    kv::SdlPads pads;

    PadRig(kv::Bindings buttons = kv::DefaultPadButtons()) : pads(std::move(buttons)) {}

    void button(SDL_GameControllerButton b, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<std::uint8_t>(b);
        EXPECT_TRUE(pads.handle(e, feed, m));
    }
    void stick(int value)
    {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = static_cast<Sint16>(value);
        EXPECT_TRUE(pads.handle(e, feed, m));
    }
    // Every event the feed holds, as the game's reads see them.
    std::vector<std::uint8_t> reads()
    {
        std::vector<std::uint8_t> seen;
        while (!feed.empty()) {
            feed.apply(m, m.nowUs());
            seen.push_back(m.portByte());
            m.port60();
        }
        return seen;
    }
    std::string typed()
    {
        std::string text;
        while (m.kbhit())
            text += static_cast<char>(m.getch());
        return text;
    }
};

constexpr std::uint8_t Up(std::uint8_t make)
{
    return static_cast<std::uint8_t>(make | scan::BREAK);
}

TEST(Window, PadButtonsAndStickGiveTheKeysCodesAndCharacters)
{
    PadRig pad;
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    pad.button(SDL_CONTROLLER_BUTTON_START, false);
    pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
    pad.button(SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_EQ(pad.reads(), (std::vector<std::uint8_t>{scan::SPACE, Up(scan::SPACE), scan::P, Up(scan::P),
                                                      scan::ESC, Up(scan::ESC)}));
    EXPECT_EQ(pad.typed(), std::string(" p\x1b"));

    // The stick rolls from left to right through the middle, the d-pad
    // wins over it while pressed.
    pad.stick(-20000);
    pad.stick(-12000); // inside the dead band's edge: still left
    pad.stick(20000);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pad.stick(0);
    EXPECT_EQ(pad.reads(), (std::vector<std::uint8_t>{scan::COMMA, scan::PERIOD, Up(scan::COMMA), scan::COMMA,
                                                      Up(scan::PERIOD), scan::PERIOD, Up(scan::COMMA),
                                                      Up(scan::PERIOD)}));
    pad.typed();
}

TEST(Window, PadSteersWhileAnyButtonBoundToTheWayIsHeld)
{
    kv::Bindings buttons = kv::DefaultPadButtons();
    buttons[static_cast<std::size_t>(kv::Action::Left)].push_back(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    PadRig pad(buttons);
    // Both buttons for left down, one let go: still left; the other let go: stop.
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(pad.reads(), (std::vector<std::uint8_t>{scan::COMMA}));
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    // A release the pad never pressed (held as it was plugged in) changes nothing.
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(pad.reads(), (std::vector<std::uint8_t>{Up(scan::COMMA), scan::COMMA}));
    pad.typed();
}

TEST(Window, PadLetterPickerTypesTheInitials)
{
    PadRig pad;
    // Up opens the picker at A; up twice more gives C, down once B.
    for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP,
                   SDL_CONTROLLER_BUTTON_DPAD_DOWN}) {
        pad.button(b, true);
        pad.button(b, false);
    }
    EXPECT_EQ(pad.pads.pickerLetter(), 'B');
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(pad.pads.pickerLetter(), 0);
    // The picker opens again at the letter last taken, down once gives A;
    // B is Backspace.
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.button(SDL_CONTROLLER_BUTTON_B, true);
    pad.button(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_EQ(pad.typed(), std::string("ba\b"));
    std::vector<std::uint8_t> reads = pad.reads();
    EXPECT_EQ(reads.front(), *scan::forChar('B'));
    EXPECT_EQ(reads.back(), Up(scan::BACKSPACE));
}

} // namespace
