#pragma once
// What a run takes from the way it was started: its arguments, and the
// console it writes its messages to.

#include <string>
#include <vector>

namespace kv {

// The arguments of the run, the program's name first. On Windows a
// double-click gives none: a run with none at all plays in the player's own
// folder at the settings' speed (33 unless changed), as "--user-dir" (the
// desktop entry's line on Linux).
std::vector<std::string> RunArguments(int argc, char** argv);

// On Windows, messages go out to the console as UTF-8, as file names come
// in. Elsewhere nothing is needed.
void PrepareConsole();

// On Windows, a window run whose console was opened for it alone (a
// double-click from Explorer) hides that console, so only the game's window
// shows, until the run writes a message: then it shows again beside the
// window. Elsewhere nothing is needed.
void LeaveOwnConsole();

// The run's exit status. A hidden console comes back when the run failed, and
// a console shown again for a message stays: each waits for Enter, so the
// player reads why before it closes.
int ConsoleExit(int status);

} // namespace kv
