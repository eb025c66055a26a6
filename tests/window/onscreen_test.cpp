// The window on a real X server (Xvfb, started by the test on a display
// number it picks itself): a place and size remembered on a larger display
// open inside a smaller one, shrunk to fit if needed; a window too small to
// play in opens at the scale's size.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "machine/machine.h"
#include "platform/sdl/sdlhost.h"
#include "platform/sdl/sdlview.h"
#include "onlywindow.h"

namespace {

// An Xvfb server of one screen of `w` x `h`, for as long as the object lives.
class Xvfb {
public:
    Xvfb(int w, int h)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            // Its notes on the display numbers it tried are not the test's.
            int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 2);
            const std::string fd = std::to_string(ends[1]);
            const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
            ::execl(KV_XVFB, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        // Xvfb writes the display's number once it takes connections.
        pollfd ready{ends[0], POLLIN, 0};
        char text[16] = {};
        for (std::size_t got = 0; got + 1 < sizeof text && ::poll(&ready, 1, 10'000) == 1;) {
            ssize_t n = ::read(ends[0], text + got, 1);
            if (n <= 0 || text[got] == '\n') {
                text[got] = 0;
                break;
            }
            ++got;
        }
        ::close(ends[0]);
        if (text[0] >= '0' && text[0] <= '9')
            display = std::string(":") + text;
    }
    ~Xvfb()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    std::string display; // empty when it did not start

private:
    pid_t pid = -1;
};

struct Placed {
    SDL_Rect window;
    SDL_Rect display;
};

// Opens and shows a window of `w` on a fresh Xvfb of `screenW` x `screenH`,
// and tells where it is.
Placed OpenOn(int screenW, int screenH, const kv::WindowOptions& w)
{
    Xvfb server(screenW, screenH);
    EXPECT_FALSE(server.display.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", server.display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    Placed placed{};
    {
        kv::Settings s;
        s.window = w;
        kv::SdlHost host(s, {});
        kv::Machine m(host, 1);
        kv::SdlView view(w);
        std::string error;
        EXPECT_TRUE(host.ok(error)) << error;
        if (host.ok(error) && view.open() && view.show(m, 0)) {
            SDL_Window* window = OnlyWindow();
            SDL_PumpEvents();
            SDL_GetWindowPosition(window, &placed.window.x, &placed.window.y);
            SDL_GetWindowSize(window, &placed.window.w, &placed.window.h);
            SDL_GetDisplayBounds(0, &placed.display);
        }
    }
    ::unsetenv("SDL_VIDEODRIVER");
    return placed;
}

kv::WindowOptions Remembered(int x, int y, int w, int h)
{
    kv::WindowOptions options;
    options.x = x;
    options.y = y;
    options.width = w;
    options.height = h;
    return options;
}

TEST(OnScreen, ARememberedWindowOpensInsideTheDisplayItOpensOn)
{
    struct Case {
        int screenW, screenH;
        kv::WindowOptions remembered;
        SDL_Rect expected;
    };
    const Case cases[] = {
        // Left on a 1920 x 1080 display: it fits, where it was.
        {1920, 1080, Remembered(481, 202, 960, 720), {481, 202, 960, 720}},
        // The same started on 1024 x 768: moved in, the whole window shown.
        {1024, 768, Remembered(481, 202, 960, 720), {64, 48, 960, 720}},
        // Larger than the display: shrunk to it.
        {1024, 768, Remembered(100, 50, 1200, 900), {0, 0, 1024, 768}},
        // Remembered at 1 x 1: the scale's size, centred.
        {1024, 768, Remembered(10, 10, 1, 1), {10, 10, 960, 720}},
        // A place on no display: centred.
        {1024, 768, Remembered(3000, 2000, 640, 480), {192, 144, 640, 480}},
    };
    for (const Case& c : cases) {
        Placed placed = OpenOn(c.screenW, c.screenH, c.remembered);
        const SDL_Rect& got = placed.window;
        EXPECT_EQ(std::make_pair(placed.display.w, placed.display.h), std::make_pair(c.screenW, c.screenH));
        EXPECT_TRUE(SDL_RectEquals(&got, &c.expected))
            << c.screenW << " x " << c.screenH << ": at " << got.x << "," << got.y << " " << got.w << " x " << got.h;
        EXPECT_TRUE(got.x >= 0 && got.y >= 0 && got.x + got.w <= c.screenW && got.y + got.h <= c.screenH);
    }
}

} // namespace
