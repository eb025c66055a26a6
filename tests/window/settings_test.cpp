// The window's settings file: what it holds read back as written, a line
// that cannot be read named and its default kept, the command line over it,
// fullscreen and the window remembered; the keys as bound reaching the game
// through the key feed; fullscreen on SDL's dummy driver.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/machine.h"
#include "machine/scancodes.h"
#include "platform/options.h"
#include "platform/sdl/sdlhost.h"
#include "platform/sdl/sdlview.h"
#include "platform/sdl/settings.h"
#include "onlywindow.h"

namespace {

namespace fs = std::filesystem;
namespace scan = kv::scan;

// Settings for the round trip, with shapes a plain default may lack: a speed left empty, a
// negative place, an action with three keys and one with none. A new field of kv::Settings needs a
// value here and a comparison in ExpectSame, or the round trip does not cover it.
kv::Settings Unusual()
{
    kv::Settings s;
    // Empty means that the file names no speed, which is different from the 33 of a default
    // kv::Settings. It has to come back empty, not as 33.
    s.speed.reset();
    s.window.scale = 5;
    s.window.width = 1100;
    s.window.height = 700;
    // A window may stand partly left of the display, so the sign has to survive writing and
    // reading.
    s.window.x = -20;
    s.window.y = 64;
    s.window.fullscreen = true;
    s.window.aspect = false;
    s.window.scaling = kv::Scaling::Integer;
    s.window.focusPause = false;
    s.window.rawScreenshots = true;
    s.keys[static_cast<std::size_t>(kv::Action::Fire)] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_KP_0, SDL_SCANCODE_SLASH};
    s.keys[static_cast<std::size_t>(kv::Action::Erase)] = {};
    s.pad[static_cast<std::size_t>(kv::Action::Fire)] = {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_LEFTSHOULDER};
    s.world = "http://127.0.0.1:8034";
    s.worldInitials = "K V";
    return s;
}

// Compares field by field with EXPECT, so a failure shows which fields differ and the rest are
// still compared. A field missing from this list can be lost in the file without a failing test.
void ExpectSame(const kv::Settings& a, const kv::Settings& b)
{
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.window.scale, b.window.scale);
    EXPECT_EQ(a.window.width, b.window.width);
    EXPECT_EQ(a.window.height, b.window.height);
    EXPECT_EQ(a.window.x, b.window.x);
    EXPECT_EQ(a.window.y, b.window.y);
    EXPECT_EQ(a.window.fullscreen, b.window.fullscreen);
    EXPECT_EQ(a.window.aspect, b.window.aspect);
    EXPECT_EQ(a.window.scaling, b.window.scaling);
    EXPECT_EQ(a.window.focusPause, b.window.focusPause);
    EXPECT_EQ(a.window.rawScreenshots, b.window.rawScreenshots);
    EXPECT_EQ(a.keys, b.keys);
    EXPECT_EQ(a.pad, b.pad);
    EXPECT_EQ(a.world, b.world);
    EXPECT_EQ(a.worldInitials, b.worldInitials);
}

TEST(Settings, WhatIsWrittenReadsBackTheSame)
{
    for (const kv::Settings& s : {kv::Settings{}, Unusual()}) {
        std::vector<std::string> warnings;
        std::string text = kv::SettingsText(s);
        ExpectSame(kv::ParseSettings(text, "kveltrim.cfg", warnings), s);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        // An action's empty value is written and read as no key at all.
        EXPECT_EQ(text.find(" = \n"), std::string::npos);
    }
    EXPECT_EQ(kv::Settings{}.speed, 33) << "a new file names the designed speed";
}

TEST(Settings, ALineThatCannotBeReadIsNamedAndItsDefaultKept)
{
    std::vector<std::string> warnings;
    kv::Settings s = kv::ParseSettings("# a comment\n"
                                       "scale = 4\n"
                                       "scale = 99\n"
                                       "fullscreen = perhaps\n"
                                       "\n"
                                       "shaders = crt\n"
                                       "just some words\n"
                                       "key_fire = Z\n"
                                       "key_fire = Nonsense Key\n"
                                       "speed = 19\n"
                                       "pad_pause = x\n"
                                       "world = ftp://example.org\n"
                                       "world_initials = abc\n"
                                       "world_initials = AB1\n",
                                       "my.cfg", warnings);
    EXPECT_EQ(s.window.scale, 4);
    EXPECT_FALSE(s.window.fullscreen);
    EXPECT_EQ(s.speed, 33);
    // The first readable key_fire line replaces the default keys instead of adding to them, and
    // the unreadable second one adds nothing, so Z is left alone.
    EXPECT_EQ(s.keys[static_cast<std::size_t>(kv::Action::Fire)], std::vector<int>{SDL_SCANCODE_Z});
    EXPECT_EQ(s.pad[static_cast<std::size_t>(kv::Action::Pause)], std::vector<int>{SDL_CONTROLLER_BUTTON_X});
    // An action the text does not mention keeps its default keys, even though another action's
    // were replaced.
    EXPECT_EQ(s.keys[static_cast<std::size_t>(kv::Action::Left)], kv::DefaultKeys()[0]);
    EXPECT_EQ(s.world, std::nullopt);
    // Small letters are accepted and turned into capitals. The later AB1 is refused for its digit
    // and does not clear the ABC already read.
    EXPECT_EQ(s.worldInitials, "ABC");
    const std::vector<std::string> expected = {
        "my.cfg:3: scale = 99: wants a whole number from 1 to 16; the default kept",
        "my.cfg:4: fullscreen = perhaps: wants yes or no; the default kept",
        "my.cfg:6: no such setting: shaders",
        "my.cfg:7: not a \"name = value\" line: just some words",
        "my.cfg:9: key_fire = Nonsense Key: wants a key as SDL names it (Space, Left, Right Ctrl, Keypad 4, Z...); "
        "the default kept",
        "my.cfg:10: speed = 19: wants a whole number from 20 to 32767, or nothing to give the speed on the command "
        "line; the default kept",
        "my.cfg:12: world = ftp://example.org: wants http:// or https:// and the server, or nothing to send no "
        "games; the default kept",
        "my.cfg:14: world_initials = AB1: wants three letters or spaces, or nothing; the default kept",
    };
    // The list is compared whole, so the order of the lines, the numbers and the exact wording are
    // all fixed here. A reworded message in the parser has to be changed here too.
    EXPECT_EQ(warnings, expected);
}

TEST(Settings, BytesOfALineNeverReachTheConsoleRaw)
{
    // An escape sequence in a line once cleared the screen or set the
    // window title as its warning was printed; a long line came whole.
    std::vector<std::string> warnings;
    kv::ParseSettings("\x1b[2J\x1b]0;title\x07\n"
                      "scale\x1b[31m = 2\n"
                      "scale = \x1b]52;c;aGk=\x07\n" +
                          std::string(100000, 'w') + "\n",
                      "my.cfg", warnings);
    // ASSERT, because the checks below index into the vector. Each of the four lines, the 100000
    // letters included, gives one warning.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0], "my.cfg:1: not a \"name = value\" line: \\x1B[2J\\x1B]0;title\\x07");
    EXPECT_EQ(warnings[1], "my.cfg:2: no such setting: scale\\x1B[31m");
    for (const std::string& w : warnings) {
        // The cast matters where char is signed: a byte of 0x80 or more would be negative there
        // and be counted as a control character.
        EXPECT_EQ(std::count_if(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }), 0)
            << w;
        // The line of 100000 letters has to be cut short in its warning. The bound leaves room for
        // the file name, the line number and the message around the piece shown.
        EXPECT_LT(w.size(), 300u) << w.substr(0, 300);
    }
}

// Runs the arguments through the real option parser. ParseOptions gives a false result when the
// run is to go on, so a true one fails the test and shows what was written to err.
kv::Options Parsed(std::vector<const char*> args)
{
    // The program's name takes the place of argv[0]. It goes in before data() is called below,
    // since an insertion can move the vector's storage.
    args.insert(args.begin(), "kveltrim");
    kv::Options options;
    std::ostringstream out, err;
    EXPECT_FALSE(kv::ParseOptions(static_cast<int>(args.size()), args.data(), options, out, err)) << err.str();
    return options;
}

// A file as Notepad saves it: UTF-8 with its mark, UTF-16 either way round
// with its mark (a name beyond the BMP as a surrogate pair), line ends CR LF.
TEST(Settings, AFileSavedByNotepadIsReadOrRefusedInOneLine)
{
    auto utf16 = [](const std::u16string& text, bool little) {
        std::vector<std::uint8_t> bytes;
        // The mark is put in front and then split like the other units: U+FEFF gives FF FE with
        // the little end first and FE FF with the big end first, which is how a reader tells the
        // two apart.
        for (char16_t c : u"\uFEFF" + text) {
            bytes.push_back(static_cast<std::uint8_t>(little ? c & 0xFF : c >> 8));
            bytes.push_back(static_cast<std::uint8_t>(little ? c >> 8 : c & 0xFF));
        }
        return bytes;
    };
    const std::u16string lines = u"# Spieler \u00C4 \U0001F680\r\nspeed = 40\r\nscale = 2\r\n";
    // The same text as above in UTF-8. The last character is the pair D83D DE80 in UTF-16 and the
    // four bytes F0 9F 9A 80 here, so a converter that took each half by itself would not match.
    const std::string utf8 = "# Spieler \xC3\x84 \xF0\x9F\x9A\x80\r\nspeed = 40\r\nscale = 2\r\n";
    std::vector<std::uint8_t> marked = {0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), utf8.begin(), utf8.end());
    for (const std::vector<std::uint8_t>& bytes :
         {marked, utf16(lines, true), utf16(lines, false), std::vector<std::uint8_t>(utf8.begin(), utf8.end())}) {
        std::string why;
        std::optional<std::string> text = kv::SettingsTextOf(bytes, why);
        ASSERT_TRUE(text) << why;
        // All four forms come out as the same bytes: the mark is gone, and CR LF is still CR LF.
        // Dropping the CR is left to ParseSettings, which reads the numbers below without a
        // warning.
        EXPECT_EQ(*text, utf8);
        std::vector<std::string> warnings;
        kv::Settings s = kv::ParseSettings(*text, "kveltrim.cfg", warnings);
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_EQ(s.speed, 40);
        EXPECT_EQ(s.window.scale, 2);
    }

    std::vector<std::uint8_t> unmarked = utf16(u"speed = 40\r\n", true);
    // Takes off the two bytes of the mark. Without it the text looks like single bytes with a 0
    // after each letter, and that is what the refusal names.
    unmarked.erase(unmarked.begin(), unmarked.begin() + 2);
    std::vector<std::uint8_t> odd = utf16(u"speed = 40", true);
    // One byte added to UTF-16, as by a tool that appends a plain line end: the mark and ten
    // characters make 22 bytes, and this makes 23, which cannot be split into pairs.
    odd.push_back('\n');
    // D800 is the first half of a surrogate pair, but a space follows where the second half
    // belongs, so there is no character to convert.
    std::vector<std::uint8_t> lone = utf16(u"speed = \xD800 40", true);
    struct Refused {
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    for (const Refused& r : {Refused{unmarked, "bytes of value 0"}, Refused{odd, "an odd number of bytes"},
                             Refused{lone, "a broken character"}}) {
        std::string why;
        EXPECT_FALSE(kv::SettingsTextOf(r.bytes, why));
        EXPECT_NE(why.find(r.says), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

TEST(Settings, TheCommandLineGoesOverTheFileForItsOwnOptionsOnly)
{
    kv::WindowOptions file = Unusual().window;
    // The file asks for fullscreen, scale 5 and 1100 x 700. Each option given here replaces its
    // own setting, and --scale also drops the remembered width, which would otherwise decide the
    // size.
    kv::WindowOptions run = kv::OverSettings(Parsed({"--windowed", "--scale=2", "--scaling=nearest", "33"}), file);
    EXPECT_FALSE(run.fullscreen);
    EXPECT_EQ(run.scale, 2);
    EXPECT_EQ(run.width, 0) << "a scale asked for sizes the window, not the size it was left at";
    EXPECT_EQ(run.scaling, kv::Scaling::Nearest);
    EXPECT_FALSE(run.aspect) << "not given: the file's";
    EXPECT_FALSE(run.focusPause);
    run = kv::OverSettings(Parsed({"--aspect", "--focus-pause", "--fullscreen", "33"}), kv::WindowOptions{});
    EXPECT_TRUE(run.fullscreen && run.aspect && run.focusPause);
    // With a speed alone on the command line, the window's settings come through from the file
    // unchanged.
    run = kv::OverSettings(Parsed({"33"}), file);
    EXPECT_EQ(run.width, 1100);
    EXPECT_TRUE(run.fullscreen);
}

// A settings path in a folder of this process's own, so tests run side by side do not meet. The
// folders are removed at both ends and not made here, so a test either writes the file with Spit
// or leaves SettingsFile to create both levels. `file` is built from `dir`, so `dir` has to be
// declared first.
struct TempFile {
    fs::path dir = fs::temp_directory_path() / ("kvsettings-" + std::to_string(::getpid()));
    fs::path file = dir / "sub" / "kveltrim.cfg";
    TempFile() { fs::remove_all(dir); }
    ~TempFile() { fs::remove_all(dir); }
    // Parses what is on disk now, apart from any SettingsFile that is open. A missing file reads
    // as empty text and so gives the defaults, which is why tests check exists() where that
    // matters.
    kv::Settings read() const
    {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> warnings;
        return kv::ParseSettings(text, "", warnings);
    }
};

TEST(Settings, FullscreenToggledAndTheWindowResizedAreRemembered)
{
    TempFile t;
    std::ostringstream err;
    kv::SettingsFile file(t.file, err);
    EXPECT_FALSE(fs::exists(t.file)) << "made once the window has been open";
    kv::WindowOptions started = file.settings().window;
    kv::WindowOptions now = started;
    // Nothing has changed between the two arguments, yet the file is written because it does not
    // exist. That is how a player gets a file to edit after the first run.
    file.remember(started, now, err);
    ASSERT_TRUE(fs::exists(t.file));
    EXPECT_EQ(t.read().speed, 33);

    // F11 during the run, the window resized and moved.
    now.fullscreen = true;
    now.width = 1100;
    now.height = 700;
    now.x = 50;
    now.y = 60;
    file.remember(started, now, err);
    kv::Settings back = t.read();
    EXPECT_TRUE(back.window.fullscreen);
    EXPECT_EQ(back.window.width, 1100);
    EXPECT_EQ(back.window.x, 50);
    EXPECT_TRUE(kv::SettingsFile(t.file, err).settings().window.fullscreen);

    // F11 again: back to windowed, the file's own as it was read.
    kv::SettingsFile again(t.file, err);
    kv::WindowOptions fullscreen = again.settings().window;
    kv::WindowOptions toggled = fullscreen;
    toggled.fullscreen = false;
    // remember() works from the difference between how the run started and how it is now. Here the
    // run started fullscreen from the file and ended windowed, so "no" is written.
    again.remember(fullscreen, toggled, err);
    EXPECT_FALSE(t.read().window.fullscreen);

    // A run started fullscreen from the command line and never toggled
    // leaves the file's windowed as it is.
    kv::SettingsFile run(t.file, err);
    kv::WindowOptions fromCommandLine = run.settings().window;
    fromCommandLine.fullscreen = true;
    // Both arguments say fullscreen while the file says windowed. Comparing the present state with
    // the file instead of with the start would store the command line's choice for good.
    run.remember(fromCommandLine, fromCommandLine, err);
    EXPECT_FALSE(t.read().window.fullscreen);
    EXPECT_EQ(t.read().window.width, 1100);
    EXPECT_EQ(err.str(), "");

    // A folder that cannot be made is named with what stops it.
    fs::create_symlink("nowhere", t.dir / "gone");
    kv::SettingsFile lost(t.dir / "gone" / "kveltrim.cfg", err);
    lost.remember(lost.settings().window, lost.settings().window, err);
    EXPECT_NE(err.str().find("cannot keep the settings in"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("gone is a symbolic link to nowhere, which does not exist"), std::string::npos)
        << err.str();
}

// Binary mode keeps CR LF as two characters, so line ends are compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string Slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes the folders if needed and replaces the whole content. The temporary stream is closed at
// the end of its statement, so the next line already finds the text on disk.
void Spit(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The window as a run left it: moved, sized or toggled from how it started.
kv::WindowOptions Moved(kv::WindowOptions w, int x, int y)
{
    w.x = x;
    w.y = y;
    return w;
}

kv::WindowOptions Toggled(kv::WindowOptions w)
{
    w.fullscreen = !w.fullscreen;
    return w;
}

TEST(Settings, TwoWindowsKeepEachOthersChangesAndThePlayersLines)
{
    TempFile t;
    const std::string players = "# my own note\r\n"
                                "scale = 2\r\n"
                                "shaders = crt\r\n"
                                "focus_pause = perhaps\r\n"
                                "window_x = far left\r\n"
                                "key_fire = Z\r\n";
    Spit(t.file, players);
    std::ostringstream err;
    // Both are opened before either writes, so b's first reading knows nothing of a's change. b
    // has to put its own changes into the file as it stands at the save, or it would undo a's
    // "fullscreen = yes".
    kv::SettingsFile a(t.file, err), b(t.file, err);
    const kv::WindowOptions started = a.settings().window;
    a.remember(started, Toggled(started), err); // F11 in window A
    b.remember(started, Moved(started, 100, 120), err); // window B moved, then closed
    // The unreadable window_x line is kept and the new value goes right below it, where the later
    // line counts. Settings with no line yet are added at the end in the order of the saves,
    // fullscreen by a and then window_y by b, with the file's own CR LF.
    EXPECT_EQ(Slurp(t.file), "# my own note\r\n"
                             "scale = 2\r\n"
                             "shaders = crt\r\n"
                             "focus_pause = perhaps\r\n"
                             "window_x = far left\r\n"
                             "window_x = 100\r\n"
                             "key_fire = Z\r\n"
                             "fullscreen = yes\r\n"
                             "window_y = 120\r\n");
    // F11 again in A: A's own change taken back, B's place kept.
    a.remember(started, started, err);
    kv::Settings back = t.read();
    EXPECT_FALSE(back.window.fullscreen);
    EXPECT_EQ(back.window.x, 100);
    EXPECT_EQ(back.window.y, 120);
    // Looks for a failed save rather than for silence, because the player's text holds lines such
    // as "shaders = crt" that the parser warns about.
    EXPECT_EQ(err.str().find("cannot"), std::string::npos) << err.str();
}

TEST(Settings, AnEditMadeWhileTheWindowIsOpenSurvivesTheNextToggle)
{
    TempFile t;
    std::ostringstream err;
    kv::SettingsFile run(t.file, err);
    const kv::WindowOptions started = run.settings().window;
    run.remember(started, started, err); // the first run makes the file
    ASSERT_TRUE(fs::exists(t.file));
    std::string edited = Slurp(t.file);
    // Nine is the length of "scale = 3", the line a new file holds. If the default scale changed,
    // find() would return npos and replace() would throw.
    edited.replace(edited.find("scale = 3"), 9, "scale = 4");
    edited += "# a note of the player's\nkey_pause = F1\n";
    Spit(t.file, edited);
    run.remember(started, Toggled(started), err);
    std::string after = Slurp(t.file);
    edited.replace(edited.find("fullscreen = no"), 15, "fullscreen = yes");
    // The file is compared whole: one line has changed, and the player's scale, note and key,
    // written after the settings were loaded, are where the player put them.
    EXPECT_EQ(after, edited);
    // Nothing changed since: nothing written, even over a file made anew.
    Spit(t.file, "scale = 5\n");
    // The same toggle has been saved already, so there is nothing to write. The line "scale = 5"
    // put there in between shows whether the file was touched.
    run.remember(started, Toggled(started), err);
    EXPECT_EQ(Slurp(t.file), "scale = 5\n");
}

TEST(Settings, ANotepadFileTakesTheRunsChangesAsUtf8WithItsMark)
{
    // UTF-16 (little end first) as Notepad saves it, then UTF-8 with a
    // mark: F11 writes UTF-8 with the mark, the player's lines kept.
    std::vector<std::uint8_t> utf16 = {0xFF, 0xFE};
    for (char16_t c : std::u16string(u"# Spieler \u00C4\r\nscale = 2\r\n")) {
        utf16.push_back(static_cast<std::uint8_t>(c & 0xFF));
        utf16.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    const std::string utf8 = "\xEF\xBB\xBF# Spieler \xC3\x84\r\nscale = 2\r\n";
    for (const std::vector<std::uint8_t>& bytes : {utf16, std::vector<std::uint8_t>(utf8.begin(), utf8.end())}) {
        TempFile t;
        fs::create_directories(t.file.parent_path());
        std::ofstream(t.file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
        std::ostringstream err;
        kv::SettingsFile run(t.file, err);
        run.remember(run.settings().window, Toggled(run.settings().window), err);
        // Both forms end as the same bytes. The UTF-16 file is rewritten in UTF-8 with the mark
        // kept, and the added line takes the CR LF of the lines before it.
        EXPECT_EQ(Slurp(t.file), utf8 + "fullscreen = yes\r\n");
        EXPECT_EQ(err.str(), "");
        EXPECT_TRUE(kv::SettingsFile(t.file, err).settings().window.fullscreen);
    }
}

TEST(Settings, WithSettingsSetsTheLineThatCountsAndKeepsEveryOther)
{
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> changes;
        const char* expected;
    };
    // The last line that can be read for a name is the one changed. "fullscreen=no  # old" cannot
    // be read, as the note is part of its value, so it stays and a new line follows, as with
    // "wide". A last line without an end gets one before an addition but not when changed in
    // place, and an empty value is written as "window_x =" with no space after it.
    const Case cases[] = {
        {"", {{"fullscreen", "yes"}}, "fullscreen = yes\n"},
        {"scale = 2", {{"fullscreen", "yes"}}, "scale = 2\nfullscreen = yes\n"},
        {"  fullscreen=no  # old\n", {{"fullscreen", "yes"}}, "  fullscreen=no  # old\nfullscreen = yes\n"},
        {"fullscreen = no\nfullscreen = yes\n", {{"fullscreen", "no"}}, "fullscreen = no\nfullscreen = no\n"},
        {"window_x = 5\r\nwindow_y = 6", {{"window_x", ""}, {"window_y", "7"}}, "window_x =\r\nwindow_y = 7"},
        {"window_width = wide\n", {{"window_width", "800"}}, "window_width = wide\nwindow_width = 800\n"},
        {"#fullscreen = no\n", {{"fullscreen", "yes"}}, "#fullscreen = no\nfullscreen = yes\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::WithSettings(c.text, c.changes), c.expected) << c.text;
}

TEST(Settings, AReadOnlyFileIsNeverReplacedAndSaidOnce)
{
    TempFile t;
    const std::string players = "# mine, keep it\nscale = 2\n";
    Spit(t.file, players);
    // Putting a new file in its place by a rename needs rights on the folder, not on the file, so
    // it would succeed here. Root can also write in spite of these bits. The bits themselves have
    // to be looked at for the file to be left alone.
    fs::permissions(t.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::ostringstream err;
    kv::SettingsFile run(t.file, err);
    const kv::WindowOptions started = run.settings().window;
    run.remember(started, Toggled(started), err);
    run.remember(started, Moved(started, 10, 20), err);
    EXPECT_EQ(Slurp(t.file), players);
    EXPECT_EQ(fs::status(t.file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Two different changes were refused, but the text is compared whole, so a second message
    // would fail the test.
    EXPECT_EQ(err.str(), "kveltrim: " + t.file.string() +
                             " is read-only, so the window's changes are not kept in it\n");
}

TEST(Settings, NewFilesLeftByAKilledWriteAreRemovedAtTheNextOneIfOursAndStale)
{
    TempFile t;
    Spit(t.file, "scale = 2\n");
    const fs::path dir = t.file.parent_path();
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    struct Leftover {
        const char* name;
        bool stale;
        bool removed;
    };
    // The names that count are the settings file's name, a dot and exactly six letters or digits.
    // "Ab3xY" is one short, "Ab3x-z" has a hyphen, and the last entry has no dot. Age is checked
    // as well, so the third, written just now, stays although its name fits.
    const Leftover leftovers[] = {
        {"kveltrim.cfg.Ab3xYz", true, true},   // a killed write's
        {"kveltrim.cfg.000000", true, true},
        {"kveltrim.cfg.Qw9rTy", false, false}, // a write still going on beside this one
        {"kveltrim.cfg.Ab3xY", true, false},   // not the unique part of ours
        {"kveltrim.cfg.Ab3x-z", true, false},
        {"kveltrim.cfg.bak", true, false},
        {"other.cfg.Ab3xYz", true, false},
        {"kveltrim.cfgAb3xYzq", true, false},
    };
    for (const Leftover& l : leftovers) {
        Spit(dir / l.name, "half a settings fi");
        if (l.stale)
            fs::last_write_time(dir / l.name, old);
    }
    // "Dir123" and "Link12" below fit the pattern of six characters, so what spares these two is
    // that they are not regular files.
    fs::create_directory(dir / "kveltrim.cfg.Dir123");
    fs::last_write_time(dir / "kveltrim.cfg.Dir123", old);
    // The link points to a regular file set five minutes back. A check that followed the link
    // would take it for a stale leftover.
    fs::create_symlink(dir / "kveltrim.cfg.bak", dir / "kveltrim.cfg.Link12");
    // Only root can give a file to another user, so this case is left out for other users. The
    // name and age both fit, which leaves the owner as the reason to keep it.
    if (::geteuid() == 0) {
        // Another player's, in a shared folder: not this run's to remove.
        Spit(dir / "kveltrim.cfg.Others", "");
        fs::last_write_time(dir / "kveltrim.cfg.Others", old);
        ASSERT_EQ(::chown((dir / "kveltrim.cfg.Others").c_str(), 65534, 65534), 0);
    }
    std::ostringstream err;
    kv::SettingsFile run(t.file, err);
    // The toggle is there to cause a write, since the clearing up happens as part of one.
    run.remember(run.settings().window, Toggled(run.settings().window), err);
    for (const Leftover& l : leftovers)
        EXPECT_EQ(fs::exists(dir / l.name), !l.removed) << l.name;
    EXPECT_TRUE(fs::is_directory(dir / "kveltrim.cfg.Dir123"));
    EXPECT_TRUE(fs::is_symlink(dir / "kveltrim.cfg.Link12"));
    if (::geteuid() == 0) {
        EXPECT_TRUE(fs::exists(dir / "kveltrim.cfg.Others"));
    }
    EXPECT_TRUE(t.read().window.fullscreen);
}

TEST(Settings, AWindowSmallerThanTheScreenIsNeverRemembered)
{
    TempFile t;
    Spit(t.file, "window_width = 800\nwindow_height = 600\n");
    std::ostringstream err;
    kv::SettingsFile run(t.file, err);
    const kv::WindowOptions started = run.settings().window;
    // The least size is 320 x 200. The second pair is too narrow by one and the third too low by
    // one, so each side is checked by itself.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{319, 240}, std::pair{640, 199}}) {
        kv::WindowOptions now = started;
        now.width = w;
        now.height = h;
        run.remember(started, now, err);
        EXPECT_EQ(Slurp(t.file), "window_width = 800\nwindow_height = 600\n") << w << " x " << h;
    }
    kv::WindowOptions now = started;
    now.width = 320;
    now.height = 200;
    // Exactly 320 x 200 is accepted, so the limit itself is a size that can be kept.
    run.remember(started, now, err);
    EXPECT_EQ(t.read().window.width, 320);
}

TEST(Settings, BindingsThatCannotPlayAreSaid)
{
    struct Case {
        const char* text;
        std::vector<std::string> warnings;
    };
    // A key bound twice does the action that comes first in the order of actions, not the one the
    // file names: with "key_fire = Left" the default left still has that key and wins. An empty
    // key_fire followed by "key_fire = Z" leaves Z bound, so the third kind of warning then names
    // quit alone.
    const Case cases[] = {
        {"", {}},
        {"key_left = Space\n", {"f: the key Space is bound to left and to fire; it does left"}},
        {"key_fire = Left\npad_quit = a\n",
         {"f: the key Left is bound to left and to fire; it does left",
          "f: the pad button a is bound to fire and to quit; it does fire"}},
        {"key_fire =\n", {"f: no key is bound to fire, so the keyboard alone cannot play a game through"}},
        {"key_fire =\nkey_pause =\nkey_quit =\n",
         {"f: no key is bound to fire, pause or quit, so the keyboard alone cannot play a game through"}},
        {"key_fire =\nkey_fire = Z\nkey_quit =\n",
         {"f: no key is bound to quit, so the keyboard alone cannot play a game through"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        // These warnings are about the bindings as a whole once the text is read, so they carry
        // the file's name without a line number.
        kv::ParseSettings(c.text, "f", warnings);
        EXPECT_EQ(warnings, c.warnings) << c.text;
    }
}

// SDL reads the variable when its video part starts, so a Dummy has to exist before the host or
// view that starts it.
struct Dummy {
    Dummy() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    ~Dummy() { unsetenv("SDL_VIDEODRIVER"); }
};

// What the game gets from `keys` tapped in turn under the settings `text`:
// the port's bytes (`count` reads, each showing the next event) and the
// characters typed.
struct Taken {
    std::vector<std::uint8_t> reads;
    std::string typed;
};

Taken TakenFrom(const char* text, std::initializer_list<SDL_Scancode> keys, int count)
{
    Dummy dummy;
    std::vector<std::string> warnings;
    kv::SdlHost host(kv::ParseSettings(text, "", warnings), {});
    std::string error;
    EXPECT_TRUE(host.ok(error)) << error;
    kv::Machine m(host, 1);
    auto push = [](SDL_Scancode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = key;
        event.key.keysym.sym = SDL_GetKeyFromScancode(key);
        SDL_PushEvent(&event);
    };
    // All the presses and releases are queued before the host looks, so a tap whose two halves
    // arrive together must still reach the game as two codes.
    for (SDL_Scancode key : keys) {
        push(key, true);
        push(key, false);
    }
    // The host takes the events; each read of the port shows the next.
    Taken taken;
    for (int i = 0; i < count; ++i) {
        // A wait until the present moment does not delay, but it gives the host its turn to take
        // events and show the next one at the port.
        host.sleepUntil(host.nowUs());
        // The byte is noted before port60() reads it. If `count` is larger than the number of
        // events, the last byte is seen again.
        taken.reads.push_back(m.portByte());
        m.port60();
    }
    while (m.kbhit())
        taken.typed += static_cast<char>(m.getch());
    return taken;
}

std::uint8_t Up(std::uint8_t make)
{
    return static_cast<std::uint8_t>(make | scan::BREAK);
}

TEST(Settings, BoundKeysReachTheGameAsTheKeysItKnows)
{
    // Six keys are tapped and ten reads expected: five of them give a press and a release, and
    // comma gives no code.
    Taken taken = TakenFrom("key_fire = Z\nkey_fire = Left Ctrl\nkey_left = A\n",
                            {SDL_SCANCODE_Z, SDL_SCANCODE_LCTRL, SDL_SCANCODE_A, SDL_SCANCODE_LEFT,
                             SDL_SCANCODE_COMMA, SDL_SCANCODE_RIGHT},
                            10);
    constexpr std::uint8_t LEFT_ARROW = 0x4B; // bound to nothing now: its own code
    // Comma, the game's own key for left, steers no more once left is A's.
    EXPECT_EQ(taken.reads, (std::vector<std::uint8_t>{scan::SPACE, Up(scan::SPACE), scan::SPACE, Up(scan::SPACE),
                                                      scan::COMMA, Up(scan::COMMA), LEFT_ARROW, Up(LEFT_ARROW),
                                                      scan::PERIOD, Up(scan::PERIOD)}));
    // The characters typed: a letter its own (for the initials), a key
    // typing none its action's.
    EXPECT_EQ(taken.typed, "z a.");
}

TEST(Settings, AnActionBoundToNothingOrElsewhereIsNotDoneByTheGamesOwnKey)
{
    // Fire left with no key: Space gives nothing. Pause on F1: P pauses no
    // more, but still types its letter for the initials.
    Taken taken = TakenFrom("key_fire =\nkey_pause = F1\n", {SDL_SCANCODE_SPACE, SDL_SCANCODE_P, SDL_SCANCODE_F1}, 4);
    // The one press and release come from F1. The third and fourth reads repeat the last byte,
    // which shows that Space and P put no codes of their own in the port.
    EXPECT_EQ(taken.reads, (std::vector<std::uint8_t>{scan::P, Up(scan::P), Up(scan::P), Up(scan::P)}));
    // The first p is the P key typing its letter, the second is F1 typing the character of pause.
    EXPECT_EQ(taken.typed, "pp");
}

// A window of these settings on SDL's dummy driver, open and showing the
// machine's screen; SDL itself started and ended by the host.
struct ShownView {
    explicit ShownView(const kv::Settings& s) : host(s, {}), m(host, 1), view(s.window)
    {
        // Stops at the first step that fails, so the view is not opened without a working host.
        // `error` is filled by the host alone and may be empty when the view fails.
        ok = host.ok(error) && view.open() && view.show(m, 0);
    }
    // Members are built in this order and destroyed in reverse. The variable is set before the
    // host starts SDL, the machine is given a host that exists, and the view goes before the host
    // ends SDL.
    Dummy dummy;
    kv::SdlHost host;
    kv::Machine m;
    kv::SdlView view;
    std::string error;
    bool ok = false;
};

TEST(Settings, OnlyASizeThePlayerGaveTheWindowIsKeptToBeRemembered)
{
    // A window manager tells a new window its size as it shows: that is the
    // scale's (here one from the command line), which stays its run's own.
    kv::Settings s;
    s.window.scale = 2;
    ShownView shown(s);
    kv::SdlView& view = shown.view;
    ASSERT_TRUE(shown.ok) << shown.error;
    view.windowChanged();
    // Zeros stand for no size given by the player. Scale 2 makes the window 640 x 480, and being
    // told of that size does not count as a choice.
    EXPECT_EQ(std::make_pair(view.state().width, view.state().height), std::make_pair(0, 0));
    SDL_SetWindowSize(OnlyWindow(), 700, 500);
    view.windowChanged();
    EXPECT_EQ(std::make_pair(view.state().width, view.state().height), std::make_pair(700, 500));
    // Back at exactly the size that scale 2 gives, the window has no size of its own to remember,
    // so the 700 x 500 is dropped again.
    SDL_SetWindowSize(OnlyWindow(), 640, 480);
    view.windowChanged();
    EXPECT_EQ(std::make_pair(view.state().width, view.state().height), std::make_pair(0, 0));
}

TEST(Settings, FullscreenOnTheDummyDriverFillsTheDisplayAndTogglesBack)
{
    kv::Settings s;
    ShownView shown(s);
    kv::SdlView& view = shown.view;
    kv::Machine& m = shown.m;
    ASSERT_TRUE(shown.ok) << shown.error;
    SDL_Window* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(view.path(), "surface"); // the dummy driver's renderer is SDL's software one
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // The default scale is 3: 320 x 3 is 960 and 240 x 3 is 720, the 200 rows of the screen being
    // stretched to 240 for the aspect.
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(960, 720));

    view.toggleFullscreen();
    // A frame has to be shown after the toggle before the surface is looked at, since that is when
    // the picture is drawn at the new size.
    ASSERT_TRUE(view.show(m, 0));
    SDL_GetWindowSize(window, &w, &h);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(display.w, display.h));
    EXPECT_EQ(std::make_pair(surface->w, surface->h), std::make_pair(display.w, display.h))
        << "the picture is drawn for the window as it is";
    EXPECT_TRUE(view.state().fullscreen);

    view.toggleFullscreen();
    ASSERT_TRUE(view.show(m, 0));
    SDL_GetWindowSize(window, &w, &h);
    // Fetched again because SDL drops a window's surface when the window changes size, so the
    // earlier pointer must not be used after the toggle.
    surface = SDL_GetWindowSurface(window);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(960, 720));
    EXPECT_EQ(std::make_pair(surface->w, surface->h), std::make_pair(960, 720));
    EXPECT_FALSE(view.state().fullscreen);
}

} // namespace
