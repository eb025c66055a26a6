// Ends from outside: the signals a terminal or a session gives end the run
// through its normal exit, so the table is written; a window program with
// no display to show it on says how to play instead of running unseen.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>

#include "program.h"
#include "rig.h"
#include "platform/signals.h"

namespace {

using kvtest::TempDir;

TEST(Quit, InterruptTerminateAndHangupEndTheRunWithTheTableWritten)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The signal comes before the game has started; the run would
            // otherwise go on for ten minutes of its clock and leave a dump.
            kv::InstallQuitSignals();
            std::raise(signal);
            std::string error;
            auto script = kv::ParseScript("t100 press SPACE\nt600000 state late.json\n", error);
            kv::HeadlessHost host(*script, {});
            kv::Machine m(host, 1);
            kv::RunSettings settings;
            settings.args = {"33"};
            settings.dataDirs = {KV_DATA_DIR};
            settings.hiscoreFile = dir / "HI.TBL";
            kvtest::fs::current_path(dir.path);
            ::_exit(kv::GameMain(m, settings));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " ended the process on the spot";
        EXPECT_EQ(WEXITSTATUS(status), 0) << signal;
        EXPECT_EQ(kvtest::ReadBytes(dir / "HI.TBL").size(), 70u) << signal;
        EXPECT_FALSE(kvtest::fs::exists(dir / "late.json")) << signal;
    }
}

TEST(Quit, TheWindowWithoutADisplayIsRefusedWithStatus2)
{
    TempDir dir;
    kvtest::Result run = kvtest::RunShell("cd '" + dir.path.string() +
                                          "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" KV_BINARY "' 33");
    const std::string& out = run.out;
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    EXPECT_FALSE(kvtest::fs::exists(dir / "HI.TBL"));
}

} // namespace
