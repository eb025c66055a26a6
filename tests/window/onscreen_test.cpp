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

pid_t Spawn(const std::vector<std::string>& args)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        // Their notes (the display numbers tried, a missing menu) are not the test's.
        int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 2);
        ::dup2(quiet, 1);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void Stop(pid_t pid)
{
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
}

// An Xvfb server of one screen of `w` x `h`, with openbox managing its
// windows when `framed`, for as long as the object lives.
class Xvfb {
public:
    Xvfb(int w, int h, bool framed)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        pid = Spawn({KV_XVFB, "-displayfd", std::to_string(ends[1]), "-screen", "0",
                     std::to_string(w) + "x" + std::to_string(h) + "x24", "-nolisten", "tcp"});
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
        if (framed && !display.empty())
            startManager();
    }
    ~Xvfb()
    {
        Stop(manager);
        Stop(pid);
    }
    std::string display; // empty when it did not start (or its window manager did not)

private:
    void startManager()
    {
        // openbox runs its start-up command once it manages the screen.
        const std::string ready = testing::TempDir() + "kvonscreen-" + std::to_string(::getpid()) + "-wm";
        ::unlink(ready.c_str());
        ::setenv("DISPLAY", display.c_str(), 1);
        manager = Spawn({KV_OPENBOX, "--startup", "touch " + ready});
        for (int tries = 0; tries < 100 && ::access(ready.c_str(), F_OK) != 0; ++tries)
            ::usleep(50'000);
        if (::access(ready.c_str(), F_OK) != 0)
            display.clear();
        ::unlink(ready.c_str());
    }

    pid_t pid = -1;
    pid_t manager = -1;
};

struct Placed {
    SDL_Rect frame;  // the window with the window manager's frame around it
    SDL_Rect window; // the window itself
    SDL_Rect display;
};

// Opens and shows a window of `w` on a fresh Xvfb of `screenW` x `screenH`
// (with a window manager when `framed`), and tells where it is once the
// window manager has framed it.
Placed OpenOn(int screenW, int screenH, bool framed, const kv::WindowOptions& w)
{
    Xvfb server(screenW, screenH, framed);
    EXPECT_FALSE(server.display.empty()) << "Xvfb (or openbox) did not start";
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
            // The window manager's frame comes a moment after the window
            // shows; the window is told of each change as the host tells it.
            int top = 0, left = 0, bottom = 0, right = 0;
            for (int tries = 0; tries < 60; ++tries) {
                SDL_PumpEvents();
                SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
                view.windowChanged();
                bool known = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top > 0;
                if (!framed || (known && tries > 10))
                    break;
                SDL_Delay(50);
            }
            SDL_GetWindowPosition(window, &placed.window.x, &placed.window.y);
            SDL_GetWindowSize(window, &placed.window.w, &placed.window.h);
            placed.frame = {placed.window.x - left, placed.window.y - top, placed.window.w + left + right,
                            placed.window.h + top + bottom};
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

bool Inside(const SDL_Rect& r, int w, int h)
{
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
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
        Placed placed = OpenOn(c.screenW, c.screenH, false, c.remembered);
        const SDL_Rect& got = placed.window;
        EXPECT_EQ(std::make_pair(placed.display.w, placed.display.h), std::make_pair(c.screenW, c.screenH));
        EXPECT_TRUE(SDL_RectEquals(&got, &c.expected))
            << c.screenW << " x " << c.screenH << ": at " << got.x << "," << got.y << " " << got.w << " x " << got.h;
        EXPECT_TRUE(Inside(got, c.screenW, c.screenH));
    }
}

TEST(OnScreen, TheWindowManagersFrameIsKeptOnTheDisplayToo)
{
    // With openbox's title bar and borders, from a 1920 x 1080 display to
    // 1024 x 768: the frame goes inside too, the window smaller only when
    // it must be.
    struct Case {
        kv::WindowOptions remembered;
        bool shrunk;
    };
    const Case cases[] = {
        {Remembered(481, 202, 960, 720), false},
        {Remembered(100, 50, 1024, 768), true},
        {Remembered(0, 700, 640, 480), false},
    };
    for (const Case& c : cases) {
        Placed placed = OpenOn(1024, 768, true, c.remembered);
        const SDL_Rect& f = placed.frame;
        EXPECT_GT(f.h, placed.window.h) << "framed by the window manager";
        EXPECT_TRUE(Inside(f, 1024, 768)) << "frame at " << f.x << "," << f.y << " " << f.w << " x " << f.h;
        EXPECT_EQ(placed.window.w < c.remembered.width || placed.window.h < c.remembered.height, c.shrunk)
            << placed.window.w << " x " << placed.window.h;
    }
}

} // namespace
