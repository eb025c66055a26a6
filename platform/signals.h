#pragma once
// SIGINT and SIGTERM end the run as a window close does.

namespace kv {

void InstallQuitSignals();
bool QuitSignalled();

} // namespace kv
