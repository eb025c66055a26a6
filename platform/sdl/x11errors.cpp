#include "platform/sdl/x11errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/run.h"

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
    // high scores were saved when the last entry changed them. An unexpected
    // failure's status: 1 says the speed was missing or wrong.
    std::fprintf(stderr, "kveltrim: the connection to the display was lost\n");
    std::_Exit(EXIT_FAILED);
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

bool WindowManagerRuns(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib)
        return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    auto get = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
    auto xfree = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
    bool runs = true;
    if (intern && get && xfree) {
        // A window manager that follows the desktop's conventions names its
        // own window in this property of the root window.
        Display* display = info.info.x11.display;
        Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        int status = get(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                         &left, &data);
        runs = status == Success && items > 0;
        if (data)
            xfree(data);
    }
    dlclose(xlib);
    return runs;
}

} // namespace kv
