#pragma once
// A window destroyed or a display connection killed from outside: X errors
// end the run through its normal exit (so HI.TBL is written) instead of
// Xlib's default handler ending the process on the spot.

namespace kv {

#ifdef _WIN32

// Windows has no X display: a window closed from outside comes as SDL's
// quit event like any other close.
inline void CatchDisplayErrors() {}
inline bool DisplayLost() { return false; }

#else

// Installs the handlers when SDL drives an X11 display; does nothing else.
void CatchDisplayErrors();

// An X error said the window or the display is gone.
bool DisplayLost();

#endif

} // namespace kv
