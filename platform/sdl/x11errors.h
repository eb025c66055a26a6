#pragma once
// A window destroyed or a display connection killed from outside: X errors
// end the run through its normal exit (so HI.TBL is written) instead of
// Xlib's default handler ending the process on the spot.

#include <SDL.h>

namespace kv {

// Installs the handlers when SDL drives an X11 display; does nothing else.
void CatchDisplayErrors();

// An X error said the window or the display is gone.
bool DisplayLost();

// False only on an X display that no window manager runs on: there nobody
// carries out a request for fullscreen, and the window must size itself.
bool WindowManagerRuns(SDL_Window* window);

} // namespace kv
