#pragma once
// The game's window and how the picture gets into it: 4:3 (or square
// pixels), centred, scaled sharp, by whole multiples or nearest neighbour
// (platform/sdl/picture.h). On a real GPU through SDL's accelerated
// renderer, in step with the display's refresh; where that renderer is only
// a software rasteriser (llvmpipe, softpipe, swrast: a display without a
// GPU, a virtual machine) straight into the window's surface with our own
// scaling, which costs a fraction of it. SDL_RENDER_DRIVER, when set, picks
// SDL's renderer instead.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/sdl/windowoptions.h"

namespace kv {

class Machine;

class SdlView {
public:
    explicit SdlView(WindowOptions options) : options(options) {}
    ~SdlView();
    SdlView(const SdlView&) = delete;
    SdlView& operator=(const SdlView&) = delete;

    // Opens the window (hidden until its first picture); false with a message
    // on standard error when it cannot be opened.
    bool open();
    bool isOpen() const { return window != nullptr; }

    // Sends the screen if it changed since the last time it was sent, with
    // the pad's letter picker drawn over it when `letter` is not 0. True when
    // a picture was sent.
    bool show(const Machine& m, char letter);
    void hide();
    // The window was exposed or resized: the next show sends the picture.
    void invalidate() { stale = true; }
    void toggleFullscreen() { setFullscreen(!options.fullscreen); }
    // The window moved or was resized: kept to be remembered (not in fullscreen).
    void windowChanged();
    // The window as it is now: fullscreen or not, its size and place.
    const WindowOptions& state() const { return options; }
    void setTitle(const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); }

    // How the picture is sent: the renderer's name, or "surface".
    std::string path() const;

private:
    void chooseRenderer();
    void setFullscreen(bool on);
    void keepFrameOnDisplay();
    void drawThroughRenderer(char letter);
    bool drawIntoSurface(char letter);


    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* scaledUp = nullptr;  // sharp: the picture at whole multiples, then smoothed
    int scaledUpW = 0, scaledUpH = 0;
    bool managed = true;              // a window manager carries out fullscreen
    SDL_Rect windowed{};              // the window's place before fullscreen
    SDL_Point openedAs{};             // the width and height options it was opened with (0: from the scale)
    SDL_Point openedSize{};           // the size it was opened at
    bool shown = false;
    bool frameKept = false;           // the window manager's frame was brought inside the display
    bool stale = true;
    bool paletteChanged = true;
    bool fullPicture = true;                   // the whole picture to be drawn, not its changed rows
    std::array<bool, 200> changedRows{};
    int surfaceW = 0, surfaceH = 0;            // the surface the picture was drawn into
    void* surfacePixels = nullptr;
    std::array<std::uint32_t, 256> colours{}; // the palette as pixels of the picture's format
    Uint32 colourFormat = 0;                   // the surface format they were made for
    std::array<std::uint32_t, 64000> pixels{};
    std::array<std::uint8_t, 64000> shownVram{};
    std::array<std::array<std::uint8_t, 3>, 256> shownDac{};
    char shownLetter = 0;
};

} // namespace kv
