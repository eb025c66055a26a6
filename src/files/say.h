#pragma once
// The lines the game tells its player outside the screen (a data file
// missing, a table that could not be saved): to standard error, as
// "kveltrim: <line>", unless the host takes them (a libretro frontend puts
// them in its log). Set by the host before the run starts.

#include <functional>
#include <string>

namespace kv {

using MessageSink = std::function<void(const std::string& line)>;

// Every later message goes to `sink`; none puts standard error back.
void SetMessageSink(MessageSink sink);

// One message, without the program's name or a line end.
void Say(const std::string& line);

} // namespace kv
