#pragma once
// A window destroyed or a display connection killed from outside: X errors
// end the run through its normal exit (so HI.TBL is written) instead of
// Xlib's default handler ending the process on the spot.

namespace kv {

// Installs the handlers when SDL drives an X11 display; does nothing else.
void CatchDisplayErrors();

// An X error said the window or the display is gone.
bool DisplayLost();

} // namespace kv
