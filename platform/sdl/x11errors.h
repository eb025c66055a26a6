#pragma once
// A window destroyed or a display connection killed from outside: X errors
// end the run through its normal exit (so HI.TBL is written) instead of
// Xlib's default handler ending the process on the spot.

#include <SDL.h>

namespace kv {

#ifdef _WIN32

// Windows has no X display: a window closed from outside comes as SDL's
// quit event like any other close, and the desktop always carries out a
// request for fullscreen.
inline void CatchDisplayErrors() {}
inline bool DisplayLost() { return false; }
inline bool WindowManagerRuns(SDL_Window*) { return true; }

#else

// Installs the handlers when SDL drives an X11 display; does nothing else.
void CatchDisplayErrors();

// An X error said the window or the display is gone.
bool DisplayLost();

// False only on an X display that no window manager runs on: there nobody
// carries out a request for fullscreen, and the window must size itself.
bool WindowManagerRuns(SDL_Window* window);

#endif

} // namespace kv
