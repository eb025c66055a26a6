// Where the launcher looks for the data files and for the player's own
// directory.

#include <gtest/gtest.h>

#include "platform/places.h"
#include "rig.h"

namespace {

namespace fs = std::filesystem;
using kvtest::TempDir;

TEST(Places, DataDirsInSearchOrder)
{
    TempDir dir;
    fs::create_directories(dir / "bin" / "DATA"); // a build tree spelled the DOS way
    fs::path bin = dir / "bin";
    // The first argument is a directory named by the user, the second the one that holds the
    // program.
    std::vector<fs::path> dirs = kv::DataDirs(std::nullopt, bin);
    ASSERT_EQ(dirs.size(), 3u);
    EXPECT_EQ(dirs[0], fs::path(".") / "data");
    // The result carries the spelling found on disk, not the lower-case name that was looked for.
    EXPECT_EQ(dirs[1], bin / "DATA");
    // Listed although it was never created here, so a candidate need not exist.
    EXPECT_EQ(dirs[2], dir / "share" / "kveltrim" / "data"); // moves with the tree
    // A named directory is the only one searched.
    EXPECT_EQ(kv::DataDirs(fs::path("mine"), bin), std::vector<fs::path>{"mine"});
    // Without a program directory the two entries derived from it drop out.
    EXPECT_EQ(kv::DataDirs(std::nullopt, std::nullopt), std::vector<fs::path>{fs::path(".") / "data"});
}

TEST(Places, PlayerDirFollowsXdgDataHome)
{
    struct Case { const char* xdg; const char* home; std::optional<fs::path> dir; };
    // An unset, empty or relative XDG value falls back to the home directory. The home path must
    // be absolute as well, or there is no player directory at all.
    for (const Case& c : {Case{"/x/share", "/home/p", fs::path("/x/share/kveltrim")},
                          Case{nullptr, "/home/p", fs::path("/home/p/.local/share/kveltrim")},
                          Case{"", "/home/p", fs::path("/home/p/.local/share/kveltrim")},
                          Case{"relative", "/home/p", fs::path("/home/p/.local/share/kveltrim")},
                          Case{nullptr, nullptr, std::nullopt},
                          Case{"", "not/absolute", std::nullopt}})
        EXPECT_EQ(kv::PlayerDir(c.xdg, c.home), c.dir) << (c.xdg ? c.xdg : "unset") << " "
                                                        << (c.home ? c.home : "unset");
}

TEST(Places, ConfigAndPicturesFollowTheXdgFolders)
{
    EXPECT_EQ(kv::ConfigDir("/x/config", "/home/p"), fs::path("/x/config/kveltrim"));
    EXPECT_EQ(kv::ConfigDir("relative", "/home/p"), fs::path("/home/p/.config/kveltrim"));
    EXPECT_EQ(kv::ConfigDir(nullptr, nullptr), std::nullopt);

    TempDir dir;
    std::string home = dir.path.string();
    // An explicit pictures folder wins over anything found under the home directory.
    EXPECT_EQ(kv::PicturesDir("/x/pics", nullptr, home.c_str()), fs::path("/x/pics/kveltrim"));
    // No user-dirs.dirs exists yet, so the plain default is used.
    EXPECT_EQ(kv::PicturesDir(nullptr, nullptr, home.c_str()), dir / "Pictures" / "kveltrim");
    // The desktop's own name for the folder, as user-dirs.dirs gives it.
    fs::create_directories(dir / ".config");
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // PicturesDir reads it.
    std::ofstream(dir / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                         "XDG_DESKTOP_DIR=\"$HOME/Skrivebord\"\n"
                                                         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // $HOME stands for the home passed in, and the desktop line before it must be skipped.
    EXPECT_EQ(kv::PicturesDir(nullptr, nullptr, home.c_str()), dir / "Bilder" / "kveltrim");
    EXPECT_EQ(kv::PicturesDir(nullptr, nullptr, nullptr), std::nullopt);
}

} // namespace
