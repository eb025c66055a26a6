// The libretro entry points: a frontend (RetroArch and the others) drives
// the core through these, once a display frame. They only translate: the
// frontend's options, pad and keyboard in, the picture out; core.h holds
// the host itself.

#include <libretro.h>

#include <array>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/say.h"
#include "files/utf8path.h"
#include "machine/cellfont.h"
#include "platform/hostkit/padfeed.h"
#include "platform/hostkit/picture.h"
#include "platform/libretro/core.h"

#ifndef KVELTRIM_VERSION
#define KVELTRIM_VERSION "0"
#endif

namespace {

using namespace kv;

// Set by retro_set_environment and used from there on; the code that can run without it tests it
// first.
retro_environment_t environ_cb;
retro_video_refresh_t video_cb;
retro_input_poll_t input_poll_cb;
retro_input_state_t input_state_cb;
// Null when the frontend offers no log; Log then writes to stderr.
retro_log_printf_t log_cb;

// Exists from retro_load_game until retro_unload_game or retro_deinit. Entry points that may be
// called without a game test it first.
std::unique_ptr<Core> core;
bool xrgb = true;       // XRGB8888, else RGB565
bool canDupe = false;   // the frontend shows the last picture again for none
std::vector<std::uint32_t> frame32(SCREEN_W * SCREEN_H);
std::vector<std::uint16_t> frame16(SCREEN_W * SCREEN_H);
// What was last sent to the frontend, together with shownLetter; Present compares both to see
// whether a new picture is due.
PictureWatch shown;
char shownLetter = 0;
// The stick's way at the last frame, handed back to StickWay with each new reading.
int stickWay = 0;

// The options: speed, start level, the 7-shot code and the demo.
constexpr const char* OPT_SPEED = "kveltrim_speed";
constexpr const char* OPT_LEVEL = "kveltrim_start_level";
constexpr const char* OPT_SHOTS = "kveltrim_seven_shots";
constexpr const char* OPT_DEMO = "kveltrim_record_demo";

// Serves both ways of declaring options. A null key ends the list and a null value ends each
// option's choices; the loops in DeclareOptions rely on both.
retro_core_option_v2_definition optionDefinitions[] = {
    {OPT_SPEED, "Speed (MHz)", nullptr,
     "The speed of the DOS PC of the time that the game paces itself for: 33 is the designed pace, a higher number a "
     "slower game. Takes effect at the next game.",
     nullptr, nullptr,
     {{"33", "33 (the designed pace)"}, {"40", nullptr}, {"60", nullptr}, {"80", nullptr}, {"100", nullptr},
      {nullptr, nullptr}},
     "33"},
    {OPT_LEVEL, "Start level", nullptr, "The level every game starts at. Takes effect at the next game.", nullptr,
     nullptr,
     {{"1", nullptr}, {"2", nullptr}, {"3", nullptr}, {"4", nullptr}, {"5", nullptr}, {"6", nullptr},
      {"7", nullptr}, {"8", nullptr}, {"9", nullptr}, {"10", nullptr}, {"11", nullptr}, {"12", nullptr},
      {"13", nullptr}, {"14", nullptr}, {"15", nullptr}, {nullptr, nullptr}},
     "1"},
    {OPT_SHOTS, "7 shots (the K# code)", nullptr,
     "Lets 7 shots fly at once instead of 3. Takes effect at the next game.", nullptr, nullptr,
     {{"disabled", nullptr}, {"enabled", nullptr}, {nullptr, nullptr}}, "disabled"},
    {OPT_DEMO, "Record demos", nullptr,
     "Records each run as a .dem file in the save folder (written as the run ends), which kveltrim --play "
     "replays. Takes effect at the next game.",
     nullptr, nullptr, {{"disabled", nullptr}, {"enabled", nullptr}, {nullptr, nullptr}}, "disabled"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
};

void Log(retro_log_level level, const std::string& line)
{
    // The line is passed as an argument and not as the format, so a percent sign in a path is
    // printed as it stands.
    if (log_cb)
        log_cb(level, "%s\n", line.c_str());
    else
        std::fprintf(stderr, "kveltrim: %s\n", line.c_str());
}

// Gives the frontend's value as a copy, or nothing when it has none, so a caller can keep its own
// default.
std::optional<std::string> Variable(const char* key)
{
    retro_variable var{key, nullptr};
    if (environ_cb && environ_cb(RETRO_ENVIRONMENT_GET_VARIABLE, &var) && var.value)
        return std::string(var.value);
    return std::nullopt;
}

CoreOptions ReadOptions()
{
    CoreOptions options;
    if (auto speed = Variable(OPT_SPEED))
        options.speed = std::atoi(speed->c_str());
    if (auto level = Variable(OPT_LEVEL))
        options.startLevel = std::atoi(level->c_str());
    // An option the frontend does not know compares unequal to the text and so counts as off.
    options.sevenShots = Variable(OPT_SHOTS) == "enabled";
    options.recordDemo = Variable(OPT_DEMO) == "enabled";
    // Text that is no number comes out of atoi as 0 and lands here too, so it gives the designed
    // pace of 33.
    if (options.speed < 20)
        options.speed = 33;
    if (options.startLevel < 1 || options.startLevel > 15)
        options.startLevel = 1;
    return options;
}

void DeclareOptions()
{
    // Stays 0 if the frontend does not answer, which leads to the plain variables below.
    unsigned version = 0;
    if (environ_cb(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version) && version >= 2) {
        retro_core_options_v2 options{nullptr, optionDefinitions};
        environ_cb(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &options);
        return;
    }
    // An older frontend: the same options as plain variables.
    static std::vector<std::string> texts;
    // Static because its entries point into texts, and the frontend may read them after this
    // function returns.
    static std::vector<retro_variable> variables;
    // Both lists are emptied first, so a second call does not declare the options twice.
    texts.clear();
    variables.clear();
    for (const retro_core_option_v2_definition* d = optionDefinitions; d->key; ++d) {
        // The old form is a title, a semicolon and the choices, the first being the default. The
        // default is therefore put in front and left out of the loop: Record demos;
        // disabled|enabled.
        std::string text = std::string(d->desc) + "; " + d->default_value;
        for (const retro_core_option_value* v = d->values; v->value; ++v)
            if (std::strcmp(v->value, d->default_value) != 0)
                text += std::string("|") + v->value;
        texts.push_back(text);
    }
    // A loop of its own, once texts is complete: a growing vector moves its strings, and pointers
    // taken earlier could then be stale.
    for (std::size_t i = 0; i < texts.size(); ++i)
        variables.push_back({optionDefinitions[i].key, texts[i].c_str()});
    variables.push_back({nullptr, nullptr});
    environ_cb(RETRO_ENVIRONMENT_SET_VARIABLES, variables.data());
}

void DeclareInputs()
{
    // The entry with a null description ends the list. These are only labels for the frontend;
    // PadNow does the actual mapping, so the two have to be changed together.
    static const retro_input_descriptor descriptors[] = {
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Steer left"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Steer right"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Fire"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Fire"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Pause"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Esc (end the game; at the title, quit)"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Initials: next letter"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Initials: letter before"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_Y, "Initials: take a letter back"},
        {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X, "Steer"},
        {0, 0, 0, 0, nullptr},
    };
    environ_cb(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(descriptors));
}

// Only the key code is used; the character and the modifiers the frontend sends are ignored. The
// key waits in the core until the next frame.
void RETRO_CALLCONV KeyboardEvent(bool down, unsigned keycode, std::uint32_t, std::uint16_t)
{
    if (core)
        core->key(keycode, down);
}

// Must come after input_poll_cb in the same frame, as the states read here are those of the last
// poll.
std::uint16_t PadNow()
{
    auto held = [](unsigned id) { return input_state_cb(0, RETRO_DEVICE_JOYPAD, 0, id) != 0; };
    std::uint16_t pad = 0;
    struct Button {
        unsigned id;
        std::uint16_t bit;
    };
    static constexpr Button buttons[] = {
        {RETRO_DEVICE_ID_JOYPAD_LEFT, PAD_LEFT},   {RETRO_DEVICE_ID_JOYPAD_RIGHT, PAD_RIGHT},
        {RETRO_DEVICE_ID_JOYPAD_UP, PAD_UP},       {RETRO_DEVICE_ID_JOYPAD_DOWN, PAD_DOWN},
        {RETRO_DEVICE_ID_JOYPAD_B, PAD_FIRE},      {RETRO_DEVICE_ID_JOYPAD_A, PAD_FIRE},
        {RETRO_DEVICE_ID_JOYPAD_START, PAD_PAUSE}, {RETRO_DEVICE_ID_JOYPAD_SELECT, PAD_QUIT},
        {RETRO_DEVICE_ID_JOYPAD_Y, PAD_ERASE},
    };
    // Two buttons share the Fire bit, so going from B to A without a gap is one long press, and
    // Fire ends when both are up.
    for (const Button& b : buttons)
        if (held(b.id))
            pad |= b.bit;
    int x = input_state_cb(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X);
    stickWay = PadFeed::StickWay(x, stickWay);
    // The stick has bits of its own, apart from the pad's Left and Right, so applyInput can tell
    // the two apart.
    if (stickWay < 0)
        pad |= PAD_STICK_LEFT;
    if (stickWay > 0)
        pad |= PAD_STICK_RIGHT;
    return pad;
}

// The picker's letter in its box over the picture, as the window draws it.
template <class Pixel>
void DrawPicker(Pixel* out, char letter, Pixel box, Pixel ink)
{
    // The box is filled first and the letter is inked over it, so nothing of the game's picture
    // shows through between the strokes.
    for (int y = 0; y < PICKER_SIZE; ++y)
        for (int x = 0; x < PICKER_SIZE; ++x)
            out[(PICKER_TOP + y) * SCREEN_W + PICKER_LEFT + x] = box;
    // char may be signed, so the cast keeps the index from going negative.
    const auto& glyph = cellfont[static_cast<std::uint8_t>(letter)];
    // The top bit is the leftmost pixel: a row of 0x81 inks columns 0 and 7.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (glyph[static_cast<std::size_t>(r)] & (0x80 >> c))
                out[(PICKER_TOP + PICKER_INSET + r) * SCREEN_W + PICKER_LEFT + PICKER_INSET + c] = ink;
}

void Present()
{
    const Machine& m = core->machine();
    char letter = core->pickerLetter();
    // The letter is compared as well, because it is drawn over the picture and is not in the
    // machine's own memory. Without canDupe a full picture goes out every time.
    if (!shown.changed(m) && letter == shownLetter && canDupe) {
        // A null picture tells the frontend to show the last one again.
        video_cb(nullptr, SCREEN_W, SCREEN_H, 0);
        return;
    }
    shown.shown(m);
    shownLetter = letter;
    if (xrgb) {
        // The whole picture is converted afresh, which also wipes the picker's box once it has
        // closed.
        ConvertPicture(m.vram.data(), Xrgb8888(m.dac), frame32.data(), SCREEN_W);
        if (letter)
            DrawPicker<std::uint32_t>(frame32.data(), letter, 0xFF0000AAu, 0xFFFFFFFFu);
        // The last argument is the length of a row in bytes, not in pixels.
        video_cb(frame32.data(), SCREEN_W, SCREEN_H, SCREEN_W * sizeof(std::uint32_t));
    } else {
        ConvertPicture(m.vram.data(), Rgb565(m.dac), frame16.data(), SCREEN_W);
        // The same blue as in the other format: 0xAA is 170, and cut to 5 bits 170 >> 3 is 21, or
        // 0x15.
        if (letter)
            DrawPicker<std::uint16_t>(frame16.data(), letter, 0x0015, 0xFFFF);
        video_cb(frame16.data(), SCREEN_W, SCREEN_H, SCREEN_W * sizeof(std::uint16_t));
    }
}

std::uint64_t RunSeed()
{
    // KVELTRIM_SEED=N seeds the runs as --seed=N does (for tests).
    if (const char* asked = std::getenv("KVELTRIM_SEED"))
        return std::strtoull(asked, nullptr, 10);
    // Read once for each loaded game, so a reset starts again from the same seed.
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

} // namespace

extern "C" {

// Tells the frontend that the core starts without a game file and declares the options, so they
// are known before any game is loaded.
RETRO_API void retro_set_environment(retro_environment_t cb)
{
    environ_cb = cb;
    bool noGame = true;
    cb(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
    DeclareOptions();
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) { video_cb = cb; }
// Neither audio callback is kept, since no samples are sent.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t) {}
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) { input_poll_cb = cb; }
RETRO_API void retro_set_input_state(retro_input_state_t cb) { input_state_cb = cb; }

RETRO_API void retro_init(void)
{
    retro_log_callback logging{};
    log_cb = environ_cb && environ_cb(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr;
    // From here on what the host says, such as a demo's file and length, goes to the frontend's
    // log.
    SetMessageSink([](const std::string& line) { Log(RETRO_LOG_INFO, line); });
}

RETRO_API void retro_deinit(void)
{
    // The core goes before the sink, because ending its run can still say something about the
    // demo.
    core.reset();
    SetMessageSink(nullptr);
}

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_get_system_info(retro_system_info* info)
{
    *info = {};
    info->library_name = "KVELTRIM";
    info->library_version = KVELTRIM_VERSION;
    info->valid_extensions = "";
    info->need_fullpath = false;
    info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info)
{
    *info = {};
    // The largest size equals the base size, as the picture does not change its size. The shape is
    // given as 4:3 whatever the pixel counts are.
    info->geometry = {SCREEN_W, SCREEN_H, SCREEN_W, SCREEN_H, 4.0f / 3.0f};
    // One run is one display frame of the 60 Hz most displays refresh at,
    // so a frontend in step with its display plays the game at its pace;
    // the game's own 70 Hz retrace and its frames run inside, on the clock.
    info->timing = {static_cast<double>(CORE_FPS), 44100.0};
}

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_reset(void)
{
    if (core)
        core->reset();
}

RETRO_API void retro_run(void)
{
    // New options are handed over before the frame is run, so a title that begins within this
    // frame already sees them.
    bool updated = false;
    if (environ_cb(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated)
        core->setOptions(ReadOptions());
    input_poll_cb();
    core->runFrame(PadNow());
    if (core->quitByGame()) {
        // Esc at the title: the game is over, as the program ends elsewhere.
        environ_cb(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
        // Leaves before Present: the run is gone and there is no machine to draw from.
        return;
    }
    Present();
}

// One fixed size for every state, however long the run is.
RETRO_API size_t retro_serialize_size(void) { return Core::STATE_SIZE; }

RETRO_API bool retro_serialize(void* data, size_t size)
{
    return core && core->serialize(static_cast<std::uint8_t*>(data), size);
}

RETRO_API bool retro_unserialize(const void* data, size_t size)
{
    auto start = std::chrono::steady_clock::now();
    if (!core || !core->unserialize(static_cast<const std::uint8_t*>(data), size))
        return false;
    // The loaded moment may show a picture unlike the last one sent, so the next Present sends a
    // full picture whatever it holds.
    shown.forget();
    // In the frontend's debug log: how far back a state (or a rewind step)
    // went, and what playing the run again to there took.
    if (log_cb)
        log_cb(RETRO_LOG_DEBUG, "KVELTRIM: state loaded at frame %llu in %.1f ms\n",
               static_cast<unsigned long long>(core->frames()),
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return true;
}

RETRO_API void retro_cheat_reset(void) {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}

RETRO_API bool retro_load_game(const retro_game_info*)
{
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    // The answer is kept, as Present picks its buffer and conversion by it.
    xrgb = environ_cb(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format);
    if (!xrgb) {
        format = RETRO_PIXEL_FORMAT_RGB565;
        if (!environ_cb(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
            Log(RETRO_LOG_ERROR, "the frontend takes neither XRGB8888 nor RGB565 pictures");
            return false;
        }
    }
    bool dupe = false;
    // Both the answer and the value must be true: a frontend that does not know the question
    // leaves dupe false.
    canDupe = environ_cb(RETRO_ENVIRONMENT_GET_CAN_DUPE, &dupe) && dupe;
    DeclareInputs();
    retro_keyboard_callback keyboard{KeyboardEvent};
    environ_cb(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &keyboard);
    const char* dir = nullptr;
    std::optional<std::filesystem::path> saveDir;
    // An empty path counts as no folder, and the game then still plays, without HI.TBL or demos.
    if (environ_cb(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &dir) && dir && *dir)
        saveDir = Utf8Path(dir);
    else
        Log(RETRO_LOG_WARN, "the frontend gives no save folder: the high scores are kept for this run only");
    core = std::make_unique<Core>(saveDir, ReadOptions(), RunSeed());
    // Nothing has been sent for this game yet, so the first Present must not take its picture for
    // a repeat.
    shown.forget();
    stickWay = 0;
    return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game(void)
{
    // Destroying the core ends its run with everything kept, so a demo still being recorded is
    // written here.
    core.reset();
}

// For the core's own tests: the hash of the game's whole state, as demos
// check it (0 before the game has started).
RETRO_API std::uint64_t kveltrim_libretro_state_hash(void)
{
    return core ? core->stateHash() : 0;
}

// Goes with the 60 frames a second given in the timing.
RETRO_API unsigned retro_get_region(void) { return RETRO_REGION_NTSC; }
// No memory is offered to the frontend: the core writes HI.TBL into the save folder itself.
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

} // extern "C"
