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

// On Windows: messages go out as UTF-8, and a window run whose console was
// opened for it alone (a double-click from Explorer) closes that console,
// so only the game's window shows. Elsewhere nothing is needed.
void PrepareConsole(bool window);

} // namespace kv
