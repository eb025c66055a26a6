#include "platform/console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kv {

std::vector<std::string> RunArguments(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
#ifdef _WIN32
    if (args.size() == 1)
        args.push_back("--user-dir");
#endif
    return args;
}

void PrepareConsole([[maybe_unused]] bool window)
{
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    DWORD processes[2];
    if (window && GetConsoleProcessList(processes, 2) == 1)
        FreeConsole();
#endif
}

} // namespace kv
