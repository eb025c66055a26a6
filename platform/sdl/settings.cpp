/*
 * Turns the player's settings file into a Settings value and back, and keeps the window's changes
 * in it. One table, SETTING_KINDS, holds each plain setting's name, reader and writer, so reading,
 * writing a new file and editing an old one all agree. ParseSettings builds a Settings from text
 * decoded by SettingsTextOf, SettingsText writes a whole new file, and WithSettings changes single
 * lines of an existing one. SettingsFile ties them together: its constructor reads the file,
 * remember() works out what the run changed, and save() reads the file afresh under a lock and
 * writes it. The constructor drops its path when the file can't be used, which turns later saves
 * into nothing.
 */
#include "platform/sdl/settings.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "files/regularfile.h"
#include "files/replacefile.h"
#include "files/sharedfile.h"
#include "platform/options.h"
#include "platform/places.h"
#include "platform/world/board.h"
#include "text/text.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

// A settings file is a few kilobytes; a larger one is not ours.
constexpr std::size_t MAX_SETTINGS_BYTES = 64 * 1024;
// Bounds the remembered width and height (0 to this) and, with either sign, the window's position.
constexpr int MAX_WINDOW_SIDE = 16384;
// How long a window waits for another run that holds the file's lock.
constexpr int LOCK_WAIT_MS = 2000;
// A new file of this name older than this was left by a run killed while it
// wrote (a write takes well under a second).
constexpr int STALE_NEW_FILE_SECONDS = 60;

// Strips the carriage return too, so a line from a CRLF file read by getline loses it. It does not
// strip "\n": callers that hold a whole line with its ending must cut that off first.
std::string Trim(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Both bounds are accepted values: with 1 and 16, "16" is read and "17" gives nothing.
std::optional<int> Whole(const std::string& text, int least, int most)
{
    int value = 0;
    if (!ParseNumber(text, value) || value < least || value > most)
        return std::nullopt;
    return value;
}

// Only these exact lower-case words count; "Yes" gives nothing and so ends as a warning.
std::optional<bool> YesNo(const std::string& text)
{
    if (text == "yes" || text == "on" || text == "true" || text == "1")
        return true;
    if (text == "no" || text == "off" || text == "false" || text == "0")
        return false;
    return std::nullopt;
}

const char* YesNoText(bool on) { return on ? "yes" : "no"; }

// The action of "key_fire" or "pad_fire" after its prefix.
std::optional<std::size_t> ActionOf(const std::string& name, const std::string& prefix)
{
    // rfind from position 0 can only match at the start, so this asks whether the name begins with
    // the prefix.
    if (name.rfind(prefix, 0) != 0)
        return std::nullopt;
    for (std::size_t a = 0; a < ACTIONS; ++a)
        if (name.substr(prefix.size()) == ACTION_NAMES[a])
            return a;
    return std::nullopt;
}

// An unset value becomes an empty string, which the readers of the same settings take as unset
// again. The speed is written through it as well as the window's place.
std::string Position(const std::optional<int>& v)
{
    return v ? std::to_string(*v) : std::string();
}

// Reads a whole number into `field`; false with `why` when it is not one.
bool ReadWhole(const std::string& value, int& field, int least, int most, std::string& why)
{
    // The field is written only on success; on failure `why` gets the phrase that ParseSettings
    // puts after "wants".
    std::optional<int> v = Whole(value, least, most);
    if (v)
        field = *v;
    else
        why = "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    return v.has_value();
}

bool ReadYesNo(const std::string& value, bool& field, std::string& why)
{
    std::optional<bool> v = YesNo(value);
    if (v)
        field = *v;
    else
        why = "yes or no";
    return v.has_value();
}

// One of two words: `yes` sets the field, `no` clears it.
bool ReadEither(const std::string& value, bool& field, const char* yes, const char* no, std::string& why)
{
    if (value != yes && value != no) {
        why = std::string(yes) + " or " + no;
        return false;
    }
    field = value == yes;
    return true;
}

bool ReadPosition(const std::string& value, std::optional<int>& field, std::string& why)
{
    // An empty value is valid here and clears the field, unlike in ReadWhole, which has no way to
    // say "none".
    if (value.empty()) {
        field.reset();
        return true;
    }
    // Read into a plain int first, because ReadWhole cannot fill an optional; `field` stays as it
    // was when the number is bad.
    int v = 0;
    if (!ReadWhole(value, v, -MAX_WINDOW_SIDE, MAX_WINDOW_SIDE, why)) {
        why += ", or nothing to centre the window";
        return false;
    }
    field = v;
    return true;
}

// The settings of the file other than the bindings, in the file's order.
enum class Setting { Speed, Scale, WindowWidth, WindowHeight, WindowX, WindowY, Fullscreen, Aspect, Scaling,
                     FocusPause, Screenshot, World, WorldInitials };
// Must equal both the enumerators of Setting and the rows of SETTING_KINDS. A row too few would
// still compile and leave an entry with a null name, which KindNamed would then compare against.
constexpr std::size_t SETTINGS = 13;

// One setting of the file: its name, how its value is read and written, and
// the comment a new file gives it. The bindings follow them (key_ and pad_
// with each of ACTION_NAMES).
struct SettingKind {
    const char* name;
    const char* comment; // the lines above it in a new file, "" for none
    // Returns false with `why` set when the value is refused. WithSettings also calls it on a
    // throwaway Settings just to learn whether a value can be read, so it must do nothing beyond
    // filling `s`.
    bool (*read)(const std::string& value, Settings& s, std::string& why);
    // Gives text that `read` has to accept again; it goes into new files and, through remember(),
    // into single lines of existing ones.
    std::string (*write)(const Settings& s);
};

// The names of the settings, in the order of Setting.
const std::array<SettingKind, SETTINGS> SETTING_KINDS = {{
    {"speed",
     "\n# The speed a run starts at when none is given (20 to 32767; 33 is the designed\n"
     "# pace, a higher number a slower game). Empty: none, so a run needs the speed\n"
     "# on its command line.\n",
     [](const std::string& value, Settings& s, std::string& why) {
         // No speed is a state of its own, kept as an empty optional and not as 0, which lies
         // outside the accepted range.
         if (value.empty()) {
             s.speed.reset();
             return true;
         }
         int speed = 0;
         if (!ReadWhole(value, speed, 20, 32767, why)) {
             why += ", or nothing to give the speed on the command line";
             return false;
         }
         s.speed = speed;
         return true;
     },
     [](const Settings& s) { return Position(s.speed); }},
    {"scale",
     "\n# The window: scale times 320 x 240 (1 to 16), unless a size is remembered\n"
     "# (window_width and window_height, 0 for none; at least 320 x 200); its place\n"
     "# on the screen (window_x and window_y, empty to centre it). A window opens\n"
     "# inside the display it opens on, made smaller if it does not fit.\n",
     [](const std::string& value, Settings& s, std::string& why) {
         return ReadWhole(value, s.window.scale, 1, MAX_SCALE, why);
     },
     [](const Settings& s) { return std::to_string(s.window.scale); }},
    {"window_width", "",
     [](const std::string& value, Settings& s, std::string& why) {
         return ReadWhole(value, s.window.width, 0, MAX_WINDOW_SIDE, why);
     },
     [](const Settings& s) { return std::to_string(s.window.width); }},
    {"window_height", "",
     [](const std::string& value, Settings& s, std::string& why) {
         return ReadWhole(value, s.window.height, 0, MAX_WINDOW_SIDE, why);
     },
     [](const Settings& s) { return std::to_string(s.window.height); }},
    {"window_x", "",
     [](const std::string& value, Settings& s, std::string& why) { return ReadPosition(value, s.window.x, why); },
     [](const Settings& s) { return Position(s.window.x); }},
    {"window_y", "",
     [](const std::string& value, Settings& s, std::string& why) { return ReadPosition(value, s.window.y, why); },
     [](const Settings& s) { return Position(s.window.y); }},
    {"fullscreen", "# Start in fullscreen (yes or no); F11 or Alt+Enter toggles it.\n",
     [](const std::string& value, Settings& s, std::string& why) {
         return ReadYesNo(value, s.window.fullscreen, why);
     },
     [](const Settings& s) { return std::string(YesNoText(s.window.fullscreen)); }},
    {"aspect", "# 4:3 as a VGA monitor showed the screen, or square pixels.\n",
     [](const std::string& value, Settings& s, std::string& why) {
         // The first word is the one that sets the field, so `aspect` is true for 4:3 and false
         // for square.
         return ReadEither(value, s.window.aspect, "4:3", "square", why);
     },
     [](const Settings& s) { return std::string(s.window.aspect ? "4:3" : "square"); }},
    {"scaling",
     "# sharp: whole multiples, then a smooth fit to the window; integer: whole\n"
     "# multiples only, black bars around; nearest: nearest neighbour to the window.\n",
     [](const std::string& value, Settings& s, std::string& why) {
         std::optional<Scaling> scaling = ScalingNamed(value);
         if (scaling)
             s.window.scaling = *scaling;
         else
             why = "sharp, integer or nearest";
         return scaling.has_value();
     },
     [](const Settings& s) { return std::string(ScalingName(s.window.scaling)); }},
    {"focus_pause", "# Pause the game when the window loses focus during play (yes or no).\n",
     [](const std::string& value, Settings& s, std::string& why) {
         return ReadYesNo(value, s.window.focusPause, why);
     },
     [](const Settings& s) { return std::string(YesNoText(s.window.focusPause)); }},
    {"screenshot", "# F12's screenshot: 4:3 (1280 x 960, sharp) or raw (the 320 x 200 frame).\n",
     [](const std::string& value, Settings& s, std::string& why) {
         // The field says whether screenshots are raw, so here "raw" comes first and "4:3" clears
         // it.
         return ReadEither(value, s.window.rawScreenshots, "raw", "4:3", why);
     },
     [](const Settings& s) { return std::string(s.window.rawScreenshots ? "raw" : "4:3"); }},
    {"world",
     "\n# The world table: the server's address (http://HOST:PORT) to play each run on\n"
     "# it, seeded by the table, every game sent with its demo as it ends; empty: none.\n",
     [](const std::string& value, Settings& s, std::string& why) {
         // WorldUrl only decides whether the text is acceptable; what is stored is the text as the
         // player typed it.
         if (!value.empty() && !WorldUrl(value)) {
             why = "http:// or https:// and the server, or nothing to send no games";
             return false;
         }
         s.world = value.empty() ? std::nullopt : std::optional<std::string>(value);
         return true;
     },
     [](const Settings& s) { return s.world.value_or(""); }},
    {"world_initials",
     "# The initials sent for a game the local table asked none for (empty: such a\n"
     "# game is not sent).\n",
     [](const std::string& value, Settings& s, std::string& why) {
         // What GameInitials returns is stored, not the typed text. A failed reading is an error
         // only when the value was not empty.
         std::optional<std::string> initials = GameInitials(value);
         if (!value.empty() && !initials) {
             why = "three letters or spaces, or nothing";
             return false;
         }
         s.worldInitials = initials;
         return true;
     },
     [](const Settings& s) { return s.worldInitials.value_or(""); }},
}};

// Indexes the table by the enumerator's number, so the rows and Setting must be kept in the same
// order; a swapped pair would write one setting under another's name.
const SettingKind& Kind(Setting setting)
{
    return SETTING_KINDS[static_cast<std::size_t>(setting)];
}

// Gives null for any name not in the table, the key_ and pad_ bindings among them; ReadSetting
// counts on that to go on to the bindings.
const SettingKind* KindNamed(const std::string& name)
{
    for (const SettingKind& kind : SETTING_KINDS)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// Reads one "name = value" into `s`; false with `why` when it cannot.
bool ReadSetting(const std::string& name, const std::string& value, Settings& s, std::array<bool, ACTIONS>& keysSeen,
                 std::array<bool, ACTIONS>& padSeen, std::string& why)
{
    if (const SettingKind* kind = KindNamed(name))
        return kind->read(value, s, why);
    for (bool pad : {false, true}) {
        std::optional<std::size_t> action = ActionOf(name, pad ? "pad_" : "key_");
        if (!action)
            continue;
        // An empty value leaves `code` empty without being an error: it means the action is to
        // have no key or button.
        std::optional<int> code = value.empty() ? std::nullopt : pad ? ButtonNamed(value) : KeyNamed(value);
        if (!value.empty() && !code) {
            why = pad ? "a pad button as SDL names it (a, b, x, y, back, start, dpleft, leftshoulder...)"
                      : "a key as SDL names it (Space, Left, Right Ctrl, Keypad 4, Z...)";
            return false;
        }
        // The first line for an action replaces its keys, each further line adds one.
        std::array<bool, ACTIONS>& seen = pad ? padSeen : keysSeen;
        // Refers to the list inside `s`, so the clear and push_back below change the settings
        // directly.
        std::vector<int>& codes = (pad ? s.pad : s.keys)[*action];
        if (!seen[*action])
            codes.clear();
        // Marked for an empty value too, so "key_fire =" takes the default keys away and a later
        // "key_fire = Z" adds to the empty list. A refused value returned earlier, before this
        // mark, so the next good line still replaces the defaults.
        seen[*action] = true;
        // The same code given twice is kept once; otherwise a new file written from these settings
        // would repeat its line.
        if (code && std::find(codes.begin(), codes.end(), *code) == codes.end())
            codes.push_back(*code);
        return true;
    }
    // ParseSettings compares `why` with this exact text to choose its message, so the two must
    // change together.
    why = "no such setting";
    return false;
}

// Appends one code point as one to four bytes of UTF-8. It does not check for surrogates or for
// values above 0x10FFFF; SettingsTextOf, which calls it, produces neither.
void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example 0x20AC: the top four bits give 0xE2, the middle six 0x82 and the low six
        // 0xAC.
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// What the player should hear of a set of bindings: a key or button bound
// to two actions (it does the first of them), and, for the keys, the game's
// actions no key gives, without which a game cannot be played through.
void BindingWarnings(const Bindings& b, bool pad, const std::string& fileName, std::vector<std::string>& warnings)
{
    const char* what = pad ? "pad button" : "key";
    // `later` starts after `a`, so a pair of actions sharing a code is reported once and not again
    // the other way round.
    for (std::size_t a = 0; a < ACTIONS; ++a)
        for (int code : b[a])
            for (std::size_t later = a + 1; later < ACTIONS; ++later)
                if (std::find(b[later].begin(), b[later].end(), code) != b[later].end())
                    warnings.push_back(fileName + ": the " + what + " " + (pad ? ButtonName(code) : KeyName(code)) +
                                       " is bound to " + ACTION_NAMES[a] + " and to " + ACTION_NAMES[later] +
                                       "; it does " + ACTION_NAMES[a]);
    if (pad)
        return;
    std::vector<std::string> missing;
    for (Action needed : {Action::Fire, Action::Pause, Action::Quit})
        if (b[static_cast<std::size_t>(needed)].empty())
            missing.push_back(ACTION_NAMES[static_cast<std::size_t>(needed)]);
    if (missing.empty())
        return;
    // Joins the names for a sentence: one stays "A", two become "A or B", three "A, B or C". The
    // early return above guarantees that missing[0] exists.
    std::string list = missing[0];
    for (std::size_t i = 1; i < missing.size(); ++i)
        list += (i + 1 == missing.size() ? " or " : ", ") + missing[i];
    warnings.push_back(fileName + ": no key is bound to " + list + ", so the keyboard alone cannot play a game through");
}

} // namespace

// Decodes by the byte order mark: a UTF-8 mark is dropped, UTF-16 of either byte order is
// converted, and bytes without a mark pass through unchanged unless one of them is 0. On failure
// `why` is worded to follow the file's name in a message.
std::optional<std::string> SettingsTextOf(const std::vector<std::uint8_t>& bytes, std::string& why)
{
    // The length is compared first, so a file shorter than the mark is not read past its end; an
    // empty file matches no mark and comes out as empty text.
    auto starts = [&](std::initializer_list<std::uint8_t> mark) {
        return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
    };
    if (starts({0xEF, 0xBB, 0xBF}))
        return std::string(bytes.begin() + 3, bytes.end());
    bool little = starts({0xFF, 0xFE});
    if (!little && !starts({0xFE, 0xFF})) {
        if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) {
            why = "holds bytes of value 0, as UTF-16 without its byte order mark does: save it as UTF-8";
            return std::nullopt;
        }
        return std::string(bytes.begin(), bytes.end());
    }
    // With the size known to be even, unit(at) in the loop below can always read its second byte.
    if (bytes.size() % 2 != 0) {
        why = "is UTF-16 with an odd number of bytes: save it again as UTF-8";
        return std::nullopt;
    }
    std::string text;
    auto unit = [&](std::size_t at) {
        // The bytes 41 00 in little-endian order and 00 41 in big-endian order both give 0x41.
        return static_cast<std::uint32_t>(little ? bytes[at] | bytes[at + 1] << 8 : bytes[at] << 8 | bytes[at + 1]);
    };
    // Starts at 2 to skip the byte order mark, which would otherwise become the first character of
    // the first line.
    for (std::size_t at = 2; at < bytes.size(); at += 2) {
        std::uint32_t c = unit(at);
        // A high surrogate counts only with a low one right after it; the test on at + 3 makes
        // sure that second unit lies inside the file before it is read.
        if (c >= 0xD800 && c < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) < 0xE000) {
            // For example D83D DE00: 0x3D shifted left by 10 is 0xF400, the low half is 0x200, and
            // with 0x10000 added that makes 0x1F600. The extra step of 2 passes over the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            // Reached by a high surrogate without its partner and by a low one on its own. The
            // whole file is then refused, not just the one character.
            why = "is UTF-16 with a broken character: save it again as UTF-8";
            return std::nullopt;
        }
        AppendUtf8(text, c);
    }
    return text;
}

// Never fails as a whole: it starts from a default Settings, applies the lines in order, and turns
// each line it cannot use into a warning. For a plain setting given twice, the later good line
// wins.
Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings)
{
    Settings s;
    std::array<bool, ACTIONS> keysSeen{}, padSeen{};
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a warning is the line an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string content = Trim(line);
        // A # begins a comment only at the start of a line; after a value it is part of that
        // value.
        if (content.empty() || content[0] == '#')
            continue;
        // Splits at the first "=", so a value may itself contain one.
        std::size_t equals = content.find('=');
        std::string where = fileName + ":" + std::to_string(number) + ": ";
        if (equals == std::string::npos) {
            warnings.push_back(where + "not a \"name = value\" line: " + Printable(content));
            continue;
        }
        std::string name = Trim(content.substr(0, equals));
        std::string value = Trim(content.substr(equals + 1));
        // A bad value leaves the setting as it was.
        Settings before = s;
        std::string why;
        // The seen marks live outside the loop because what a binding line does depends on whether
        // an earlier line bound the same action.
        if (!ReadSetting(name, value, s, keysSeen, padSeen, why)) {
            s = before;
            warnings.push_back(where + (why == "no such setting" ? "no such setting: " + Printable(name)
                                                                 : Printable(name) + " = " + Printable(value) + ": wants " + why +
                                                                       "; the default kept"));
        }
    }
    // Checked only after the last line, since a binding from the file can clash with a default
    // that no line replaced.
    BindingWarnings(s.keys, false, fileName, warnings);
    BindingWarnings(s.pad, true, fileName, warnings);
    return s;
}

// Writes every setting with its comment, and the bindings after them, in a form ParseSettings
// reads back.
std::string SettingsText(const Settings& s)
{
    std::ostringstream out;
    out << "# KVELTRIM's settings: \"name = value\" lines; a line that starts with # is a comment.\n"
           "# When fullscreen is toggled or the window resized or moved, the game writes\n"
           "# those settings alone into this file, leaving the rest of it as it is; the\n"
           "# command line's options count for their run only.\n";
    for (const SettingKind& kind : SETTING_KINDS)
        out << kind.comment << kind.name << " = " << kind.write(s) << "\n";
    out << "\n"
           "# Keys by their SDL names, one a line; a second line for an action adds a key\n"
           "# (an action with no line keeps its default; an empty value leaves it none).\n"
           "# The game sees a bound key as the key it knows the action by. Its own keys\n"
           "# (comma, full stop, Space, P, Esc, Backspace) do their action only while\n"
           "# bound to it (a letter still types itself at the initials); a key bound to\n"
           "# two actions does the first, and is named on the console.\n";
    auto bindings = [&](const Bindings& b, const char* prefix, std::string (*name)(int)) {
        for (std::size_t a = 0; a < ACTIONS; ++a) {
            // An action without keys still gets its line: left out, it would get its default keys
            // back at the next read.
            if (b[a].empty())
                out << prefix << ACTION_NAMES[a] << " =\n";
            for (int code : b[a])
                out << prefix << ACTION_NAMES[a] << " = " << name(code) << "\n";
        }
    };
    bindings(s.keys, "key_", KeyName);
    out << "\n"
           "# The game controller's buttons by their SDL names (a, b, x, y, back, start,\n"
           "# dpup, dpdown, dpleft, dpright, leftshoulder, ...); the left stick steers too,\n"
           "# and at the initials d-pad up and down pick a letter, fire types it.\n";
    bindings(s.pad, "pad_", ButtonName);
    // An empty value without the blank after its "=".
    std::string text = out.str();
    // "speed = " and a newline becomes "speed =" and a newline, the same form WithSettings writes.
    // Each replacement removes a match, so the loop ends.
    for (std::size_t at; (at = text.find(" = \n")) != std::string::npos;)
        text.replace(at, 4, " =\n");
    return text;
}

// Edits the text line by line and leaves every line that no change names as it is: comments,
// order, spacing and unknown settings. Names in `changes` must not be empty, because nameOf gives
// an empty name for lines that set nothing.
std::string WithSettings(const std::string& text, const std::vector<std::pair<std::string, std::string>>& changes)
{
    // The file's lines, each with its own ending kept.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        // `end` is one past the newline, so each piece includes its ending and is never empty;
        // only the last can lack a newline.
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    // One CRLF anywhere makes added lines end in CRLF; a replaced line keeps the ending it had.
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    auto nameOf = [](const std::string& line) {
        std::string content = Trim(line.substr(0, line.find('\n')));
        std::size_t equals = content.find('=');
        if (content.empty() || content[0] == '#' || equals == std::string::npos)
            return std::string();
        return Trim(content.substr(0, equals));
    };
    for (const auto& [name, value] : changes) {
        const std::string written = value.empty() ? name + " =" : name + " = " + value;
        // lines.size() stands for "not found". The search runs on to the last match, because that
        // is the line whose value counts when the file is read.
        std::size_t last = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (nameOf(lines[i]) == name)
                last = i;
        if (last == lines.size()) {
            // Without this, a file whose last line has no newline would get the new setting glued
            // onto that line.
            if (!lines.empty() && lines.back().back() != '\n')
                lines.back() += eol;
            lines.push_back(written + eol);
            continue;
        }
        // The line that counts takes the new value, unless it cannot be
        // read: the player's text stays, and the new line after it counts.
        const std::string& line = lines[last];
        std::string ending = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0 ? "\r\n"
                             : !line.empty() && line.back() == '\n'                            ? "\n"
                                                                                               : "";
        std::string content = Trim(line.substr(0, line.size() - ending.size()));
        Settings scratch;
        std::string why;
        const SettingKind* kind = KindNamed(name);
        // With "window_x = abc" in the file and 40 to be written, abc cannot be read, so it stays
        // and "window_x = 40" goes below it. If that old line ended the file without a newline,
        // the new one brings the line break in front and has none at its end.
        if (kind && kind->read(Trim(content.substr(content.find('=') + 1)), scratch, why))
            lines[last] = written + ending;
        else
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1,
                         (ending.empty() ? eol : "") + written + (ending.empty() ? "" : ending));
    }
    std::string result;
    for (const std::string& line : lines)
        result += line;
    return result;
}

// Whatever happens, the object is usable afterwards, with default settings if nothing could be
// read. Bad lines only give warnings and leave the file open to later saves; a file that is
// refused, too long or undecodable gives up the path.
SettingsFile::SettingsFile(const fs::path& file_, std::ostream& err) : file(file_)
{
    // Asking for one byte more than is accepted lets the size check below tell a file of exactly
    // the limit from a longer one.
    FileRead read = ReadRegularFile(*file, MAX_SETTINGS_BYTES + 1);
    // A missing file is no error: the path is kept, and `unsaved` makes remember() save even when
    // the run changed nothing.
    if (read.status == FileRead::Status::Missing) {
        // The first run that opens the window makes a file with every
        // setting to edit.
        unsaved = true;
        return;
    }
    if (read.status == FileRead::Status::Refused || read.size > MAX_SETTINGS_BYTES) {
        err << "kveltrim: " << (read.error.empty() ? file->string() + " is too long for a settings file"
                                                   : read.error)
            << "; the defaults used\n";
        file.reset(); // not ours to write over
        return;
    }
    std::string why;
    std::optional<std::string> text = SettingsTextOf(read.bytes, why);
    if (!text) {
        err << "kveltrim: " << file->string() << " " << why << "; the defaults used\n";
        file.reset(); // not ours to write over
        return;
    }
    std::vector<std::string> warnings;
    saved = ParseSettings(*text, file->string(), warnings);
    for (const std::string& warning : warnings)
        err << "kveltrim: " << warning << "\n";
    // The window part as the file had it at the start. `saved` moves on with every save but this
    // does not, so remember() can return to the file's own fullscreen value.
    fileWindow = saved.window;
}

void SettingsFile::remember(const WindowOptions& startedAs, const WindowOptions& now, std::ostream& err)
{
    // Each setting the run changed, against what it last knew of the file
    // (as it read it, or as it wrote it since): another window's changes
    // and the player's edits stay where this run did not change the same.
    Settings wanted = saved;
    WindowOptions& w = wanted.window;
    std::vector<Setting> changed;
    // Toggled back to how the run started, it is the file's own again.
    w.fullscreen = now.fullscreen != startedAs.fullscreen ? now.fullscreen : fileWindow.fullscreen;
    // If the file says no and the command line starts in fullscreen, nothing is written while it
    // stays so. If the run started windowed, toggling on writes yes, and toggling back writes the
    // file's no again.
    if (w.fullscreen != saved.window.fullscreen)
        changed.push_back(Setting::Fullscreen);
    // A size the player gave the window; a window too small to play in is
    // not one to come back to.
    bool sized = now.width >= MIN_WINDOW_W && now.height >= MIN_WINDOW_H;
    // The size must differ from the one the run started with, so a size given only for this run is
    // not recorded, and also from the one already saved, so it is not written twice.
    if (sized && (now.width != startedAs.width || now.height != startedAs.height) &&
        (now.width != saved.window.width || now.height != saved.window.height)) {
        // Width and height are always written together, even if only one changed, so the file
        // never pairs a new width with an old height.
        w.width = now.width;
        w.height = now.height;
        changed.insert(changed.end(), {Setting::WindowWidth, Setting::WindowHeight});
    }
    // Needs both coordinates. They are compared with the saved place alone; an empty saved
    // coordinate differs from any number, so the first known place is written.
    if (now.x && now.y && (now.x != saved.window.x || now.y != saved.window.y)) {
        w.x = now.x;
        w.y = now.y;
        changed.insert(changed.end(), {Setting::WindowX, Setting::WindowY});
    }
    std::vector<std::pair<std::string, std::string>> changes;
    // Only the settings in `changed` reach an existing file; the values come from the same writers
    // a new file uses.
    for (Setting setting : changed)
        changes.emplace_back(Kind(setting).name, Kind(setting).write(wanted));
    // Returns before any lock is taken or file touched, so calls with nothing new cost little.
    if (changes.empty() && !unsaved)
        return;
    // `saved` moves on only after a successful write; after a failed one the same differences are
    // found and tried again at the next call.
    if (save(wanted, changes, err))
        saved = wanted;
}

// Returns true only when the file has been written. Faults that set notKept are reported once and
// end saving for this run; a lock not obtained or a failed write leaves it clear, so a later call
// tries again.
bool SettingsFile::save(const Settings& wanted, const std::vector<std::pair<std::string, std::string>>& changes,
                        std::ostream& err)
{
    // `file` is empty when the constructor turned the file down, and its message has already been
    // given there.
    if (!file || notKept)
        return false;
    if (file->has_parent_path())
        if (std::optional<std::string> fault = MakeDirectory(file->parent_path())) {
            err << "kveltrim: cannot keep the settings in " << file->parent_path().string() << ": " << *fault << "\n";
            notKept = true;
            return false;
        }
    // Under the lock the high-score table takes, so that two windows
    // writing at once each write into what the other wrote.
    std::string error;
    // Held until the function returns, so the read, the edit and the write below form one step to
    // other runs that take the same lock.
    std::optional<SharedFileLock> lock = SharedFileLock::Take(*file, LOCK_WAIT_MS, error);
    if (!lock) {
        err << "kveltrim: the window's settings are not kept: " << error << "\n";
        return false;
    }
    if (ReadOnlyFile(*file)) {
        err << "kveltrim: " << file->string() << " is read-only, so the window's changes are not kept in it\n";
        notKept = true;
        return false;
    }
    // Reads the file again instead of using what the run read at its start, so edits made by the
    // player or another window since then survive.
    FileRead read = ReadRegularFile(*file, MAX_SETTINGS_BYTES + 1);
    std::string text;
    // Also the case when the file was deleted during the run: it is made anew in full, with the
    // bindings and other settings this run holds.
    if (read.status == FileRead::Status::Missing)
        text = SettingsText(wanted);
    else if (read.status == FileRead::Status::Read && read.size <= MAX_SETTINGS_BYTES) {
        // Read as at the start (a byte order mark, UTF-16); written back
        // as UTF-8, with the mark when the file had one, so that an editor
        // that wrote it still knows it for Unicode.
        std::string why;
        std::optional<std::string> decoded = SettingsTextOf(read.bytes, why);
        if (!decoded) {
            err << "kveltrim: the window's settings are not kept: " << file->string() << " " << why << "\n";
            notKept = true;
            return false;
        }
        // Decoding changes the bytes exactly when there was a mark, dropped from UTF-8 or
        // converted with the rest of UTF-16, so a difference means the file had one. Plain text
        // compares equal and gets no mark.
        bool marked = std::string(read.bytes.begin(), read.bytes.end()) != *decoded;
        text = (marked ? "\xEF\xBB\xBF" : "") + WithSettings(*decoded, changes);
    } else {
        err << "kveltrim: the window's settings are not kept: "
            << (read.error.empty() ? file->string() + " is too long for a settings file" : read.error) << "\n";
        notKept = true;
        return false;
    }
    // New files of runs killed while they wrote this one.
    RemoveStaleNewFiles(*file, STALE_NEW_FILE_SECONDS);
    if (std::optional<std::string> failed = WriteSharedFile(*file, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        err << "kveltrim: " << *failed << "\n";
        return false;
    }
    // The file now exists, so later calls write only when something has changed.
    unsaved = false;
    return true;
}

} // namespace kv
