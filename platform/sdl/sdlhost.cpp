#include "platform/sdl/sdlhost.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

#include "machine/machine.h"
#include "platform/pngwrite.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/bindings.h"
#include "platform/signals.h"

namespace kv {

namespace {

// SDL falls back on these when there is no display; they show nothing.
bool IsInvisibleDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The screen as a monitor shows it: 4:3, 1280 x 960, sharp.
bool WriteScreenPicture(const std::filesystem::path& file, const Machine& m, std::string& error)
{
    constexpr int W = 1280, H = 960;
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = (std::uint32_t{DacTo8(m.dac[i][0])} << 16) | (std::uint32_t{DacTo8(m.dac[i][1])} << 8) |
                     DacTo8(m.dac[i][2]);
    std::vector<std::uint32_t> pixels(std::size_t{W} * H);
    DrawPicture(m.vram.data(), colours, reinterpret_cast<std::uint8_t*>(pixels.data()), W * 4, W, H, {0, 0, W, H},
                Scaling::Sharp);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (std::uint32_t p : pixels)
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                               static_cast<std::uint8_t>(p)});
    return WriteRgbPng(file, rgb.data(), W, H, error);
}

// Why SDL found no display: the one named, or none named.
std::string NoDisplay()
{
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (x11 && *x11)
        return std::string("cannot open the display ") + x11;
    if (wayland && *wayland)
        return std::string("cannot open the Wayland display ") + wayland;
    return "no display to open the window on (DISPLAY is not set)";
}

} // namespace

SdlHost::SdlHost(const Settings& settings, RunLimits limits_)
    : options(settings.window), keys(settings.keys), limits(limits_), view(settings.window), pads(settings.pad)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        startError = SDL_GetError();
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (IsInvisibleDriver(driver) && !(asked && std::strstr(asked, driver))) {
        startError = NoDisplay();
        return;
    }
    // Without a pad subsystem the keyboard still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        presentPeriodUs = 1'000'000 / mode.refresh_rate;
}

SdlHost::~SdlHost()
{
    if (remember && view.isOpen())
        remember(view.state());
    if (options.stats) {
        stats.print(std::cerr, realUs(), static_cast<int>(1'000'000 / presentPeriodUs));
        std::cerr << "kveltrim: pictures sent through " << view.path() << "\n";
    }
}

bool SdlHost::ok(std::string& error) const
{
    error = startError;
    return startError.empty();
}

std::int64_t SdlHost::realUs() const
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start).count();
}

std::int64_t SdlHost::nowUs()
{
    return schedule.at(realUs());
}

bool SdlHost::quitRequested()
{
    if (limits.maxMs && nowUs() >= *limits.maxMs * 1000)
        quit = true;
    return quit || QuitSignalled() || DisplayLost();
}

void SdlHost::frameBegins(std::uint32_t frame)
{
    if (limits.maxFrames && frame > *limits.maxFrames)
        quit = true;
    std::int64_t now = nowUs();
    feed.frameBegins(frame, now);
    if (options.stats)
        stats.frameBegins(frame, realUs(), now);
    // Focus went elsewhere during play: the game's own pause.
    if (m)
        focusPause.frameBegins(feed, *m, now);
}

void SdlHost::graphicsMode(bool on)
{
    // The window itself opens with the first picture, so a start that ends
    // at once with a command-line message never shows one.
    graphics = on;
    if (!on)
        view.hide();
}

void SdlHost::sleepUntil(std::int64_t us)
{
    for (;;) {
        std::int64_t now = realUs();
        // The system's events are taken every PUMP_PERIOD_US at most: a
        // polling loop (the pause, the initials) waits half a millisecond a
        // pass, less than taking the events costs. The key feed still
        // shows its next event after each read of the port.
        if (now - lastPumpUs >= PUMP_PERIOD_US) {
            pumpEvents();
            lastPumpUs = now;
        } else if (m) {
            feed.apply(*m, nowUs());
        }
        if (graphics && now >= nextPresentUs)
            present();
        if (now >= us || quitRequested())
            break;
        std::int64_t wake = graphics && nextPresentUs > now ? std::min(us, nextPresentUs) : us;
        std::this_thread::sleep_for(std::chrono::microseconds(wake - now));
    }
    // However late the wake-up, the game's clock shows the moment it asked for.
    schedule.reached(us);
}

void SdlHost::awaitKey(std::int64_t us)
{
    // Events already taken and not yet shown to the game, or no window yet:
    // the poll's own short wait.
    if (!m || !feed.empty() || !graphics || !view.isOpen()) {
        sleepUntil(us);
        return;
    }
    // The picture out (it is still), then asleep until the system has an
    // event for the window, instead of waking at every poll and refresh.
    present();
    if (!quitRequested())
        SDL_WaitEventTimeout(nullptr, KEY_WAIT_MS);
    pumpEvents();
    lastPumpUs = realUs();
    schedule.reached(us);
}

void SdlHost::present()
{
    std::int64_t now = realUs();
    if (!view.isOpen()) {
        if (!view.open()) {
            quit = windowFailed = true;
            return;
        }
        CatchDisplayErrors();
    }
    // Each refresh shows the newest picture, if it changed.
    std::int64_t missed = nextPresentUs > 0 ? (now - nextPresentUs) / presentPeriodUs : 0;
    bool shown = view.show(*m, pads.pickerLetter());
    stats.refreshed(now, missed, shown);
    if (shown) {
        ++presentCount;
        stats.presented();
    }
    // The next refresh; refreshes that went by while the process slept are
    // not made up.
    nextPresentUs = std::max(nextPresentUs + presentPeriodUs, now);
    // A present that waited for the display's refresh (vsync) ended just
    // after it: the next one is asked for just before the next refresh, so
    // it waits no more than that margin and the game's frames go on.
    std::int64_t end = realUs();
    if (shown && end - now > presentPeriodUs / 2)
        nextPresentUs = end + presentPeriodUs - VSYNC_MARGIN_US;
}

void SdlHost::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (m && pads.handle(event, feed, *m))
            continue;
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_KEYDOWN:
            handleKey(event.key, true);
            break;
        case SDL_KEYUP:
            handleKey(event.key, false);
            break;
        case SDL_WINDOWEVENT:
            handleWindow(event.window);
            break;
        default:
            break;
        }
    }
    if (m)
        feed.apply(*m, nowUs());
    showPicker();
}

void SdlHost::handleWindow(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        focusPause.away(options.focusPause);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focusPause.away(false);
        break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        view.windowChanged();
        break;
    default:
        // Exposed: the picture must be sent again.
        view.invalidate();
        break;
    }
}

void SdlHost::handleKey(const SDL_KeyboardEvent& key, bool down)
{
    SDL_Scancode sdl = key.keysym.scancode;
    // The window's own keys, not seen by the game.
    bool altEnter = sdl == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT);
    if (sdl == SDL_SCANCODE_F11 || altEnter) {
        if (down && !key.repeat) {
            view.toggleFullscreen();
            if (remember)
                remember(view.state());
        }
        return;
    }
    if (sdl == SDL_SCANCODE_F12) {
        if (down && !key.repeat)
            screenshot();
        return;
    }
    KeyPress press = PressOf(keys, sdl);
    if (!m)
        return;
    if (press.make == 0) {
        // Only a character: a letter that is the game's own key of an
        // action bound elsewhere still types itself.
        if (down && press.ch)
            m->typeChar(0, press.ch);
        return;
    }
    if (down)
        feed.down(*m, press.make, press.ch);
    else
        feed.up(press.make);
}

void SdlHost::showPicker()
{
    // The pad's letter picker also names its letter in the window's title.
    char letter = pads.pickerLetter();
    if (letter == shownPicker || !view.isOpen())
        return;
    shownPicker = letter;
    std::string title = "KVELTRIM";
    if (letter)
        title += std::string("  [ ") + letter + " ]  up/down: letter, A: type it";
    view.setTitle(title);
}

void SdlHost::screenshot()
{
    if (!m)
        return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(options.screenshotDir, ec);
    // The next name not yet taken, so no earlier screenshot is overwritten.
    // A directory that cannot be searched says nothing is there; the write
    // then fails and says why.
    fs::path file;
    do
        file = fs::absolute(options.screenshotDir / ("kveltrim-" + std::to_string(++shots) + ".png"), ec);
    while (fs::exists(file, ec));
    std::string error;
    bool saved = options.rawScreenshots ? WriteIndexedPng(file, m->vram.data(), SCREEN_W, SCREEN_H, m->dac, error)
                                        : WriteScreenPicture(file, *m, error);
    if (!saved)
        std::cerr << "kveltrim: " << error << "\n";
    else
        std::cerr << "kveltrim: screenshot saved: " << file.string() << "\n";
}

} // namespace kv
