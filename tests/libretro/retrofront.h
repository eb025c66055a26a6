#pragma once
// A small libretro frontend of our own for the core's tests: it loads the
// core as a frontend does (dlopen, or LoadLibrary in the Windows build),
// answers its environment calls (no content, options v2, the save folder,
// the pixel format, the keyboard callback), and drives retro_run with a
// pad and a keyboard the test holds. Only one is alive at a time: the
// core's callbacks are plain functions.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvretro {

class Frontend {
public:
    // Loads the core and calls retro_init; `refuseXrgb` makes it refuse
    // XRGB8888 so the core falls back on RGB565.
    Frontend(const std::string& library, const std::string& saveDir, bool refuseXrgb = false);
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    bool loadGame();   // retro_load_game with no content
    void unloadGame();
    void runFrame();   // one retro_run, the picture kept

    // The RetroPad held now (RETRO_DEVICE_ID_JOYPAD_* bits), its left stick's x.
    std::uint32_t pad = 0;
    int stickX = 0;
    // A key of the keyboard, through the core's keyboard callback.
    void key(unsigned keycode, bool down);
    // Sets an option; the core is told at its next retro_run.
    void setOption(const std::string& key, const std::string& value);

    std::vector<std::uint8_t> serialize();
    bool unserialize(const std::vector<std::uint8_t>& state);
    std::uint64_t stateHash();

    // The last picture as 0xRRGGBB pixels, 320 x 200, whatever format the
    // core sent it in; pictures sent and "same as before" frames seen.
    std::vector<std::uint32_t> picture = std::vector<std::uint32_t>(320 * 200);
    int pictures = 0;
    int dupes = 0;
    bool rgb565 = false;
    bool keepPictures = true; // false: pictures are counted, not copied (the benchmark)
    bool shutdownAsked = false;
    bool noGame = false;                        // the core asked to run without content
    std::map<std::string, std::string> options; // declared keys, with their values now
    std::map<std::string, std::string> defaults;
    int inputDescriptors = 0;
    unsigned fps = 0, width = 0, height = 0;
    float aspect = 0;
    std::string log;

    // Called by the callbacks.
    bool environment(unsigned cmd, void* data);
    void video(const void* data, unsigned w, unsigned h, std::size_t pitch);
    std::int16_t input(unsigned port, unsigned device, unsigned index, unsigned id) const;

private:
    struct Api;
    void* handle = nullptr;
    Api* api;
    std::string saveDir;
    bool refuseXrgb;
    bool optionsUpdated = false;
    void* keyboard = nullptr;
};

// The moment display frame n of the core ends, in milliseconds, where that
// is a whole number (frames that are multiples of 3).
constexpr std::int64_t FrameMs(std::uint64_t n)
{
    return static_cast<std::int64_t>(n * 1000 / 60);
}

} // namespace kvretro
