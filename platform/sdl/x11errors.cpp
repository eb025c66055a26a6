#include "platform/sdl/x11errors.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kv {

namespace {

volatile std::sig_atomic_t lost = 0;

extern "C" int OnXError(Display*, XErrorEvent* error)
{
    // A window that is gone ends the run (every later call on it fails as
    // well, and is let pass); any other error is reported and play goes on.
    bool windowGone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (windowGone && !lost)
        std::fprintf(stderr, "kveltrim: the window was destroyed from outside\n");
    else if (!windowGone)
        std::fprintf(stderr, "kveltrim: X error %d (request %d)\n", error->error_code,
                     error->request_code);
    if (windowGone)
        lost = 1;
    return 0;
}

extern "C" int OnXIOError(Display*)
{
    // Xlib allows no return from here: the connection is gone for good. The
    // high scores were saved when the last entry changed them.
    std::fprintf(stderr, "kveltrim: the connection to the display was lost\n");
    std::_Exit(1);
}

} // namespace

void CatchDisplayErrors()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    // SDL has loaded Xlib itself; take its handler setters from there, so the
    // program needs no X library when it runs on another display system.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
        return;
    using SetError = XErrorHandler (*)(XErrorHandler);
    using SetIOError = XIOErrorHandler (*)(XIOErrorHandler);
    if (auto set = reinterpret_cast<SetError>(dlsym(xlib, "XSetErrorHandler")))
        set(OnXError);
    if (auto set = reinterpret_cast<SetIOError>(dlsym(xlib, "XSetIOErrorHandler")))
        set(OnXIOError);
    dlclose(xlib);
}

bool DisplayLost()
{
    return lost != 0;
}

} // namespace kv
