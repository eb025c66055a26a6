#pragma once
// The window host: the screen in an SDL2 window, 4:3 and nearest-neighbour
// scaled, presented at the display's refresh from inside the game's own
// waits and polls; the keyboard as set-1 scan codes. The process sleeps
// whenever the game waits.

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/host.h"
#include "platform/sdl/windowoptions.h"

namespace kv {

class SdlHost : public Host {
public:
    SdlHost(WindowOptions options, RunLimits limits);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // False (with the reason) when SDL's video could not start.
    bool ok(std::string& error) const;

    void attach(Machine& machine) override { m = &machine; }
    std::int64_t nowUs() override;
    void sleepUntil(std::int64_t us) override;
    void frameBegins(std::uint32_t frame) override;
    void graphicsMode(bool on) override;
    bool quitRequested() override;

private:
    void pumpEvents();
    void handleKey(const SDL_KeyboardEvent& key, bool down);
    void present();
    void screenshot();
    void setFullscreen(bool on);

    Machine* m = nullptr;
    WindowOptions options;
    RunLimits limits;
    std::string startError;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::int64_t presentPeriodUs = 1'000'000 / 60;
    std::int64_t nextPresentUs = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool shown = false;
    bool stale = true;      // the window needs the picture again
    bool graphics = false;
    bool quit = false;
    int shots = 0;
    std::array<std::uint32_t, 64000> pixels{};
    std::array<std::uint8_t, 64000> shownVram{};
    std::array<std::array<std::uint8_t, 3>, 256> shownDac{};
};

} // namespace kv
