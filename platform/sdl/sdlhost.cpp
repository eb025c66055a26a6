#include "platform/sdl/sdlhost.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <thread>

#include "machine/machine.h"
#include "platform/pngwrite.h"
#include "platform/signals.h"

namespace kv {

namespace {

// Set-1 make codes of the keys of a PC keyboard (the extended keys give the
// code that follows their E0 prefix, which is what the port shows last).
struct KeyCode { SDL_Scancode sdl; std::uint8_t make; };
constexpr KeyCode kKeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x1C}, {SDL_SCANCODE_RCTRL, 0x1D}, {SDL_SCANCODE_KP_DIVIDE, 0x35},
    {SDL_SCANCODE_RALT, 0x38}, {SDL_SCANCODE_HOME, 0x47}, {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_PAGEUP, 0x49}, {SDL_SCANCODE_LEFT, 0x4B}, {SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_END, 0x4F}, {SDL_SCANCODE_DOWN, 0x50}, {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_INSERT, 0x52}, {SDL_SCANCODE_DELETE, 0x53},
};

std::uint8_t MakeCode(SDL_Scancode sdl)
{
    for (const KeyCode& k : kKeyCodes)
        if (k.sdl == sdl)
            return k.make;
    return 0;
}

// Keys typed on the main block give their character; the keypad's do not.
bool TypesCharacter(SDL_Scancode sdl)
{
    return sdl < SDL_SCANCODE_CAPSLOCK;
}

} // namespace

SdlHost::SdlHost(WindowOptions options_, RunLimits limits_) : options(options_), limits(limits_)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        startError = SDL_GetError();
        return;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        presentPeriodUs = 1'000'000 / mode.refresh_rate;
}

SdlHost::~SdlHost()
{
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
}

bool SdlHost::ok(std::string& error) const
{
    error = startError;
    return startError.empty();
}

std::int64_t SdlHost::nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start).count();
}

bool SdlHost::quitRequested()
{
    if (limits.maxMs && nowUs() >= *limits.maxMs * 1000)
        quit = true;
    return quit || QuitSignalled();
}

void SdlHost::frameBegins(std::uint32_t frame)
{
    if (limits.maxFrames && frame > *limits.maxFrames)
        quit = true;
}

void SdlHost::graphicsMode(bool on)
{
    graphics = on;
    if (on && !window) {
        // The window appears with its first picture, so a start that ends at
        // once with a command-line message never opens one.
        int w = 320 * options.scale;
        int h = (options.aspect ? 240 : 200) * options.scale;
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window = SDL_CreateWindow("KVELTRIM", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (window)
            renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H);
        }
        if (!texture) {
            std::cerr << "kveltrim: cannot open the game window: " << SDL_GetError() << "\n";
            quit = true;
        }
    }
    if (!on && window && shown) {
        SDL_HideWindow(window);
        shown = false;
    }
}

void SdlHost::sleepUntil(std::int64_t us)
{
    for (;;) {
        pumpEvents();
        std::int64_t now = nowUs();
        if (graphics && now >= nextPresentUs) {
            present();
            nextPresentUs = std::max(nextPresentUs + presentPeriodUs, now);
        }
        if (now >= us || quitRequested())
            return;
        std::int64_t until = graphics ? std::min(us, nextPresentUs) : us;
        std::this_thread::sleep_for(std::chrono::microseconds(until - now));
    }
}

void SdlHost::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_KEYDOWN:
            handleKey(event.key, true);
            break;
        case SDL_KEYUP:
            handleKey(event.key, false);
            break;
        case SDL_WINDOWEVENT:
            // Exposed or resized: the picture must be sent again.
            stale = true;
            break;
        default:
            break;
        }
    }
}

void SdlHost::handleKey(const SDL_KeyboardEvent& key, bool down)
{
    SDL_Scancode sdl = key.keysym.scancode;
    // The window's own keys, not seen by the game.
    bool altEnter = sdl == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT);
    if (sdl == SDL_SCANCODE_F11 || altEnter) {
        if (down && !key.repeat)
            setFullscreen(!options.fullscreen);
        return;
    }
    if (sdl == SDL_SCANCODE_F12) {
        if (down && !key.repeat)
            screenshot();
        return;
    }
    std::uint8_t make = MakeCode(sdl);
    if (make == 0 || !m)
        return;
    if (down)
        m->keyDown(make, TypesCharacter(sdl) ? static_cast<std::uint8_t>(scan::charOf(make)) : 0);
    else
        m->keyUp(make);
}

void SdlHost::present()
{
    if (!texture || !m)
        return;
    // An unchanged picture is not sent again: a still screen costs nothing.
    if (shown && !stale && m->vram == shownVram && m->dac == shownDac)
        return;
    stale = false;
    shownVram = m->vram;
    shownDac = m->dac;
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0xFF000000u | (std::uint32_t{DacTo8(m->dac[i][0])} << 16) |
                     (std::uint32_t{DacTo8(m->dac[i][1])} << 8) | DacTo8(m->dac[i][2]);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = colours[m->vram[i]];
    SDL_UpdateTexture(texture, nullptr, pixels.data(), SCREEN_W * 4);

    // The largest 4:3 (or 16:10) picture the window holds, centred.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    int aspectH = options.aspect ? 240 : 200;
    int w = outW, h = outW * aspectH / 320;
    if (h > outH) {
        h = outH;
        w = outH * 320 / aspectH;
    }
    SDL_Rect dst{(outW - w) / 2, (outH - h) / 2, w, h};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &dst);
    SDL_RenderPresent(renderer);
    if (!shown) {
        SDL_ShowWindow(window);
        if (options.fullscreen)
            setFullscreen(true);
        shown = true;
    }
}

void SdlHost::setFullscreen(bool on)
{
    if (!window)
        return;
    options.fullscreen = on;
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // No mouse pointer over the game in fullscreen.
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    stale = true;
}

void SdlHost::screenshot()
{
    if (!m)
        return;
    // The next name not yet taken, so no earlier screenshot is overwritten.
    std::string name;
    do
        name = "kveltrim-" + std::to_string(++shots) + ".png";
    while (std::filesystem::exists(name));
    std::string error;
    if (!WriteIndexedPng(name, m->vram.data(), SCREEN_W, SCREEN_H, m->dac, error))
        std::cerr << "kveltrim: " << error << "\n";
    else
        std::cerr << "kveltrim: screenshot " << name << "\n";
}

} // namespace kv
