/*
 * Loads a libretro core into the test's process, looks up its entry points by name and hands it
 * plain functions that pass each call on to the one live Frontend. The test's calls go into the
 * core through the Api table. While they run, the core calls back into environment, video and
 * input, which answer from the Frontend's fields and leave there what the test checks. The
 * constructor must have bound and registered everything before any other call, and the library
 * stays loaded until the core has shut down.
 */
#include "retrofront.h"

#include <libretro.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kvretro {

namespace {

// libretro's callbacks carry no user pointer, so they find their object here.
Frontend* live = nullptr;

bool RETRO_CALLCONV Environment(unsigned cmd, void* data)
{
    return live->environment(cmd, data);
}

void RETRO_CALLCONV Video(const void* data, unsigned w, unsigned h, size_t pitch)
{
    live->video(data, w, h, pitch);
}

// Nothing to gather: input reads pad and stickX when asked, so what the test sets before runFrame
// holds for that whole frame.
void RETRO_CALLCONV Poll() {}

std::int16_t RETRO_CALLCONV Input(unsigned port, unsigned device, unsigned index, unsigned id)
{
    return live->input(port, device, index, id);
}

void RETRO_CALLCONV Sample(std::int16_t, std::int16_t) {}
// Claims all the sound as taken, so a core that resends what is left over has nothing to resend.
size_t RETRO_CALLCONV Batch(const std::int16_t*, size_t frames)
{
    return frames;
}

void RETRO_CALLCONV Log(retro_log_level, const char* format, ...)
{
    // A message longer than 1023 characters is cut; vsnprintf still ends it with a null.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    live->log += line;
    std::fputs(line, stderr);
}

} // namespace

// Bind casts to these types unchecked, so each must match its libretro.h declaration. The last is
// the core's own export, not libretro's, so a core without it does not load.
struct Frontend::Api {
    void (*init)();
    void (*deinit)();
    void (*setEnvironment)(retro_environment_t);
    void (*setVideo)(retro_video_refresh_t);
    void (*setSample)(retro_audio_sample_t);
    void (*setBatch)(retro_audio_sample_batch_t);
    void (*setPoll)(retro_input_poll_t);
    void (*setInput)(retro_input_state_t);
    void (*avInfo)(retro_system_av_info*);
    bool (*load)(const retro_game_info*);
    void (*unload)();
    void (*run)();
    size_t (*stateSize)();
    bool (*serialize)(void*, size_t);
    bool (*unserialize)(const void*, size_t);
    std::uint64_t (*stateHash)();
};

namespace {

void* Symbol(void* handle, const char* name)
{
#ifdef _WIN32
    void* p = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    void* p = dlsym(handle, name);
#endif
    // Throwing here means that no member of Api is null once the constructor is through.
    if (!p)
        throw std::runtime_error(std::string("the core has no ") + name);
    return p;
}

// F is deduced from the member, so the cast takes that member's own type.
template <class F>
void Bind(void* handle, F& f, const char* name)
{
    f = reinterpret_cast<F>(Symbol(handle, name));
}

} // namespace

Frontend::Frontend(const std::string& library, const std::string& saveDir_, bool refuseXrgb_)
    : api(new Api{}), saveDir(saveDir_), refuseXrgb(refuseXrgb_)
{
#ifdef _WIN32
    handle = LoadLibraryA(library.c_str());
#else
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a test; RTLD_LOCAL
    // keeps the core's symbols from resolving those of libraries loaded later.
    handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (!handle)
        throw std::runtime_error("cannot load the core " + library);
    Bind(handle, api->init, "retro_init");
    Bind(handle, api->deinit, "retro_deinit");
    Bind(handle, api->setEnvironment, "retro_set_environment");
    Bind(handle, api->setVideo, "retro_set_video_refresh");
    Bind(handle, api->setSample, "retro_set_audio_sample");
    Bind(handle, api->setBatch, "retro_set_audio_sample_batch");
    Bind(handle, api->setPoll, "retro_set_input_poll");
    Bind(handle, api->setInput, "retro_set_input_state");
    Bind(handle, api->avInfo, "retro_get_system_av_info");
    Bind(handle, api->load, "retro_load_game");
    Bind(handle, api->unload, "retro_unload_game");
    Bind(handle, api->run, "retro_run");
    Bind(handle, api->stateSize, "retro_serialize_size");
    Bind(handle, api->serialize, "retro_serialize");
    Bind(handle, api->unserialize, "retro_unserialize");
    Bind(handle, api->stateHash, "kveltrim_libretro_state_hash");
    // Set before the callbacks are registered: a core may make environment calls from within
    // retro_set_environment, and those go through this pointer.
    live = this;
    api->setEnvironment(Environment);
    api->setVideo(Video);
    api->setSample(Sample);
    api->setBatch(Batch);
    api->setPoll(Poll);
    api->setInput(Input);
    api->init();
}

Frontend::~Frontend()
{
    // The core may still log or ask something while it shuts down, so live is cleared after this
    // call, and the library that holds its code goes later still. retro_unload_game is not called
    // here; a test that wants it calls unloadGame first.
    api->deinit();
    live = nullptr;
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
    delete api;
}

bool Frontend::loadGame()
{
    retro_system_av_info info{};
    api->avInfo(&info);
    // Rounds to the nearest whole rate: 59.94 gives 60, where plain truncation would give 59.
    fps = static_cast<unsigned>(info.timing.fps + 0.5);
    width = info.geometry.base_width;
    height = info.geometry.base_height;
    aspect = info.geometry.aspect_ratio;
    return api->load(nullptr);
}

void Frontend::unloadGame()
{
    api->unload();
}

void Frontend::runFrame()
{
    api->run();
}

void Frontend::key(unsigned keycode, bool down)
{
    // Keys are dropped until the core has registered its callback. Keycodes below 128 are ASCII,
    // so RETROK_q also goes as the character 'q'; higher ones send no character. No modifiers are
    // reported.
    if (keyboard)
        reinterpret_cast<retro_keyboard_event_t>(keyboard)(down, keycode, keycode < 128 ? keycode : 0, 0);
}

void Frontend::setOption(const std::string& key, const std::string& value)
{
    options[key] = value;
    optionsUpdated = true;
}

std::vector<std::uint8_t> Frontend::serialize()
{
    std::vector<std::uint8_t> state(api->stateSize());
    // An empty vector is how the caller learns that saving failed.
    if (!api->serialize(state.data(), state.size()))
        state.clear();
    return state;
}

bool Frontend::unserialize(const std::vector<std::uint8_t>& state)
{
    return api->unserialize(state.data(), state.size());
}

std::uint64_t Frontend::stateHash()
{
    return api->stateHash();
}

// The type behind data depends on cmd. False tells the core that a request is not supported or was
// refused.
bool Frontend::environment(unsigned cmd, void* data)
{
    switch (cmd) {
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
        noGame = *static_cast<bool*>(data);
        return true;
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
        *static_cast<unsigned*>(data) = 2;
        return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2: {
        auto* v2 = static_cast<const retro_core_options_v2*>(data);
        // An entry with a null key ends the list.
        for (const retro_core_option_v2_definition* d = v2->definitions; d->key; ++d) {
            defaults[d->key] = d->default_value;
            // emplace leaves an existing value alone, so declaring the options again does not undo
            // a setOption.
            options.emplace(d->key, d->default_value);
        }
        return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* var = static_cast<retro_variable*>(data);
        auto it = options.find(var->key);
        // The pointer leads into the map's own string, good until that option is set again.
        var->value = it == options.end() ? nullptr : it->second.c_str();
        return it != options.end();
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = optionsUpdated;
        // Asking clears the flag, so several changes between two questions are reported as one.
        optionsUpdated = false;
        return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: {
        auto format = *static_cast<const retro_pixel_format*>(data);
        // Refused before rgb565 is touched; the core may then ask for another format.
        if (format == RETRO_PIXEL_FORMAT_XRGB8888 && refuseXrgb)
            return false;
        rgb565 = format == RETRO_PIXEL_FORMAT_RGB565;
        return format == RETRO_PIXEL_FORMAT_XRGB8888 || rgb565;
    }
    case RETRO_ENVIRONMENT_GET_CAN_DUPE:
        *static_cast<bool*>(data) = true;
        return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
        for (auto* d = static_cast<const retro_input_descriptor*>(data); d->description; ++d)
            ++inputDescriptors;
        return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
        keyboard = reinterpret_cast<void*>(static_cast<const retro_keyboard_callback*>(data)->callback);
        return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = saveDir.c_str();
        return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = Log;
        return true;
    case RETRO_ENVIRONMENT_SHUTDOWN:
        shutdownAsked = true;
        return true;
    default:
        return false;
    }
}

void Frontend::video(const void* data, unsigned w, unsigned h, std::size_t pitch)
{
    // A null picture means "same as before", which GET_CAN_DUPE allowed; picture keeps the last
    // one.
    if (!data) {
        ++dupes;
        return;
    }
    ++pictures;
    // picture has room for exactly 320 x 200, and another size would write past it or misplace
    // rows.
    if (w != 320 || h != 200)
        throw std::runtime_error("a picture of another size");
    if (!keepPictures)
        return;
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // pitch is in bytes and may exceed the visible width, so rows are found by it and not
            // by w.
            const auto* row = static_cast<const std::uint8_t*>(data) + y * pitch;
            std::uint32_t p;
            if (rgb565) {
                std::uint16_t v;
                // The low bits stay zero: 0xFFFF becomes 0xF8FCF8, the mask the options check puts
                // on the XRGB8888 picture before comparing.
                std::memcpy(&v, row + x * 2, 2);
                // The 5 and 6 bits back to 8, as the top bits of the colour.
                p = (std::uint32_t{static_cast<std::uint8_t>((v >> 11) << 3)} << 16) |
                    (std::uint32_t{static_cast<std::uint8_t>(((v >> 5) & 63) << 2)} << 8) |
                    static_cast<std::uint8_t>((v & 31) << 3);
            } else {
                std::memcpy(&p, row + x * 4, 4);
                // The top byte of XRGB8888 carries no colour; cleared, it cannot make equal
                // pictures differ.
                p &= 0xFFFFFF;
            }
            picture[y * w + x] = p;
        }
}

std::int16_t Frontend::input(unsigned port, unsigned device, unsigned index, unsigned id) const
{
    if (port != 0)
        return 0;
    // One bit for each button id: with pad at 0x40, id 6 (left) reads 1 and the others 0.
    if (device == RETRO_DEVICE_JOYPAD)
        return (pad >> id) & 1 ? 1 : 0;
    // stickX must lie within -32768 to 32767 to survive the cast. The other axes read as centred.
    if (device == RETRO_DEVICE_ANALOG && index == RETRO_DEVICE_INDEX_ANALOG_LEFT && id == RETRO_DEVICE_ID_ANALOG_X)
        return static_cast<std::int16_t>(stickX);
    return 0;
}

} // namespace kvretro
