#include "platform/sdl/settings.h"

#include <charconv>
#include <ostream>
#include <sstream>

#include "files/regularfile.h"
#include "files/replacefile.h"
#include "platform/options.h"
#include "platform/places.h"
#include "platform/world/board.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

// A settings file is a few kilobytes; a larger one is not ours.
constexpr std::size_t MAX_SETTINGS_BYTES = 64 * 1024;
constexpr int MAX_WINDOW_SIDE = 16384;

std::string Trim(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<int> Whole(const std::string& text, int least, int most)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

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
    if (name.rfind(prefix, 0) != 0)
        return std::nullopt;
    for (std::size_t a = 0; a < ACTIONS; ++a)
        if (name.substr(prefix.size()) == ACTION_NAMES[a])
            return a;
    return std::nullopt;
}

// Reads one "name = value" into `s`; false with `why` when it cannot.
bool ReadSetting(const std::string& name, const std::string& value, Settings& s, std::array<bool, ACTIONS>& keysSeen,
                 std::array<bool, ACTIONS>& padSeen, std::string& why)
{
    WindowOptions& w = s.window;
    auto whole = [&](int& field, int least, int most) {
        std::optional<int> v = Whole(value, least, most);
        if (v)
            field = *v;
        else
            why = "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
        return v.has_value();
    };
    auto yesNo = [&](bool& field) {
        std::optional<bool> v = YesNo(value);
        if (v)
            field = *v;
        else
            why = "yes or no";
        return v.has_value();
    };
    auto position = [&](std::optional<int>& field) {
        if (value.empty()) {
            field.reset();
            return true;
        }
        int v = 0;
        if (!whole(v, -MAX_WINDOW_SIDE, MAX_WINDOW_SIDE)) {
            why += ", or nothing to centre the window";
            return false;
        }
        field = v;
        return true;
    };
    if (name == "speed") {
        if (value.empty()) {
            s.speed.reset();
            return true;
        }
        int speed = 0;
        if (!whole(speed, 20, 32767)) {
            why += ", or nothing to give the speed on the command line";
            return false;
        }
        s.speed = speed;
        return true;
    }
    if (name == "scale")
        return whole(w.scale, 1, MAX_SCALE);
    if (name == "window_width")
        return whole(w.width, 0, MAX_WINDOW_SIDE);
    if (name == "window_height")
        return whole(w.height, 0, MAX_WINDOW_SIDE);
    if (name == "window_x")
        return position(w.x);
    if (name == "window_y")
        return position(w.y);
    if (name == "fullscreen")
        return yesNo(w.fullscreen);
    if (name == "focus_pause")
        return yesNo(w.focusPause);
    if (name == "aspect") {
        if (value != "4:3" && value != "square") {
            why = "4:3 or square";
            return false;
        }
        w.aspect = value == "4:3";
        return true;
    }
    if (name == "scaling") {
        std::optional<Scaling> scaling = ScalingNamed(value);
        if (scaling)
            w.scaling = *scaling;
        else
            why = "sharp, integer or nearest";
        return scaling.has_value();
    }
    if (name == "screenshot") {
        if (value != "4:3" && value != "raw") {
            why = "4:3 or raw";
            return false;
        }
        w.rawScreenshots = value == "raw";
        return true;
    }
    if (name == "world") {
        if (!value.empty() && !WorldUrl(value)) {
            why = "http:// or https:// and the server, or nothing to send no games";
            return false;
        }
        s.world = value.empty() ? std::nullopt : std::optional<std::string>(value);
        return true;
    }
    if (name == "world_initials") {
        std::optional<std::string> initials = GameInitials(value);
        if (!value.empty() && !initials) {
            why = "three letters or spaces, or nothing";
            return false;
        }
        s.worldInitials = initials;
        return true;
    }
    for (bool pad : {false, true}) {
        std::optional<std::size_t> action = ActionOf(name, pad ? "pad_" : "key_");
        if (!action)
            continue;
        std::optional<int> code = value.empty() ? std::nullopt : pad ? ButtonNamed(value) : KeyNamed(value);
        if (!value.empty() && !code) {
            why = pad ? "a pad button as SDL names it (a, b, x, y, back, start, dpleft, leftshoulder...)"
                      : "a key as SDL names it (Space, Left, Right Ctrl, Keypad 4, Z...)";
            return false;
        }
        // The first line for an action replaces its keys, each further line adds one.
        std::array<bool, ACTIONS>& seen = pad ? padSeen : keysSeen;
        std::vector<int>& codes = (pad ? s.pad : s.keys)[*action];
        if (!seen[*action])
            codes.clear();
        seen[*action] = true;
        if (code)
            codes.push_back(*code);
        return true;
    }
    why = "no such setting";
    return false;
}

} // namespace

Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings)
{
    Settings s;
    std::array<bool, ACTIONS> keysSeen{}, padSeen{};
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string content = Trim(line);
        if (content.empty() || content[0] == '#')
            continue;
        std::size_t equals = content.find('=');
        std::string where = fileName + ":" + std::to_string(number) + ": ";
        if (equals == std::string::npos) {
            warnings.push_back(where + "not a \"name = value\" line: " + content);
            continue;
        }
        std::string name = Trim(content.substr(0, equals));
        std::string value = Trim(content.substr(equals + 1));
        // A bad value leaves the setting as it was.
        Settings before = s;
        std::string why;
        if (!ReadSetting(name, value, s, keysSeen, padSeen, why)) {
            s = before;
            warnings.push_back(where + (why == "no such setting" ? "no such setting: " + name
                                                                 : name + " = " + value + ": wants " + why +
                                                                       "; the default kept"));
        }
    }
    return s;
}

std::string SettingsText(const Settings& s)
{
    const WindowOptions& w = s.window;
    std::ostringstream out;
    auto position = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); };
    out << "# KVELTRIM's settings: \"name = value\" lines; a line that starts with # is a comment.\n"
           "# The game writes this file again when fullscreen is toggled or the window resized\n"
           "# or moved; the command line's options count for their run only.\n"
           "\n"
           "# The speed a run starts at when none is given (20 to 32767; 33 is the designed\n"
           "# pace, a higher number a slower game). Empty: the game asks for one.\n"
        << "speed = " << (s.speed ? std::to_string(*s.speed) : "") << "\n"
        << "\n"
           "# The window: scale times 320 x 240 (1 to 16), unless a size is remembered\n"
           "# (window_width and window_height, 0 for none); its place on the screen\n"
           "# (window_x and window_y, empty to centre it).\n"
        << "scale = " << w.scale << "\n"
        << "window_width = " << w.width << "\n"
        << "window_height = " << w.height << "\n"
        << "window_x = " << position(w.x) << "\n"
        << "window_y = " << position(w.y) << "\n"
        << "# Start in fullscreen (yes or no); F11 or Alt+Enter toggles it.\n"
        << "fullscreen = " << YesNoText(w.fullscreen) << "\n"
        << "# 4:3 as a VGA monitor showed the screen, or square pixels.\n"
        << "aspect = " << (w.aspect ? "4:3" : "square") << "\n"
        << "# sharp: whole multiples, then a smooth fit to the window; integer: whole\n"
           "# multiples only, black bars around; nearest: nearest neighbour to the window.\n"
        << "scaling = " << ScalingName(w.scaling) << "\n"
        << "# Pause the game when the window loses focus during play (yes or no).\n"
        << "focus_pause = " << YesNoText(w.focusPause) << "\n"
        << "# F12's screenshot: 4:3 (1280 x 960, sharp) or raw (the 320 x 200 frame).\n"
        << "screenshot = " << (w.rawScreenshots ? "raw" : "4:3") << "\n"
        << "\n"
           "# The world table: the server's address (http://HOST:PORT) to play each run on\n"
           "# it, seeded by the table, every game sent with its demo as it ends; empty: none.\n"
           "# world_initials: the initials sent for a game the local table asked none for\n"
           "# (empty: such a game is not sent).\n"
        << "world = " << s.world.value_or("") << "\n"
        << "world_initials = " << s.worldInitials.value_or("") << "\n"
        << "\n"
           "# Keys by their SDL names, one a line; a second line for an action adds a key\n"
           "# (an action with no line keeps its default; an empty value leaves it none).\n"
           "# The game sees a bound key as the key it knows the action by.\n";
    auto bindings = [&](const Bindings& b, const char* prefix, std::string (*name)(int)) {
        for (std::size_t a = 0; a < ACTIONS; ++a) {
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
    for (std::size_t at; (at = text.find(" = \n")) != std::string::npos;)
        text.replace(at, 4, " =\n");
    return text;
}

SettingsFile::SettingsFile(const fs::path& file_, std::ostream& err) : file(file_)
{
    FileRead read = ReadRegularFile(*file, MAX_SETTINGS_BYTES + 1);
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
    std::vector<std::string> warnings;
    saved = ParseSettings(std::string(read.bytes.begin(), read.bytes.end()), file->string(), warnings);
    for (const std::string& warning : warnings)
        err << "kveltrim: " << warning << "\n";
    fileFullscreen = saved.window.fullscreen;
}

void SettingsFile::remember(const WindowOptions& startedAs, const WindowOptions& now, std::ostream& err)
{
    WindowOptions w = saved.window;
    // Toggled back to how the run started, it is the file's own again.
    w.fullscreen = now.fullscreen != startedAs.fullscreen ? now.fullscreen : fileFullscreen;
    if (now.width > 0 && now.height > 0 && (now.width != startedAs.width || now.height != startedAs.height)) {
        w.width = now.width;
        w.height = now.height;
    }
    if (now.x && now.y) {
        w.x = now.x;
        w.y = now.y;
    }
    if (!unsaved && w.fullscreen == saved.window.fullscreen && w.width == saved.window.width &&
        w.height == saved.window.height && w.x == saved.window.x && w.y == saved.window.y)
        return;
    saved.window = w;
    save(err);
}

void SettingsFile::save(std::ostream& err)
{
    if (!file)
        return;
    if (file->has_parent_path())
        if (std::optional<std::string> fault = MakeDirectory(file->parent_path())) {
            err << "kveltrim: cannot keep the settings in " << file->parent_path().string() << ": " << *fault << "\n";
            return;
        }
    std::string text = SettingsText(saved);
    if (std::optional<std::string> error = ReplaceFile(*file, std::vector<std::uint8_t>(text.begin(), text.end())))
        err << "kveltrim: " << *error << "\n";
    else
        unsaved = false;
}

} // namespace kv
