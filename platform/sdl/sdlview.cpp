#include "platform/sdl/sdlview.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

#include "machine/cellfont.h"
#include "machine/machine.h"
#include "platform/pngwrite.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/x11errors.h"

namespace kv {

namespace {

// The GL renderer strings of Mesa's software rasterisers.
bool IsSoftwareRasteriser(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    if (std::strcmp(info.name, "software") == 0)
        return true;
    if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER = 0x1F01;
    const char* name = glGetString ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    if (!name)
        return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(name, soft))
            return true;
    return false;
}

// The picker's letter in a box at the top right, in picture pixels.
std::vector<SDL_Rect> LetterRects(char letter, const SDL_Rect& dst, SDL_Rect& box)
{
    auto x = [&](int px) { return dst.x + px * dst.w / SCREEN_W; };
    auto y = [&](int py) { return dst.y + py * dst.h / SCREEN_H; };
    constexpr int left = 300, top = 4;
    box = {x(left), y(top), x(left + 12) - x(left), y(top + 12) - y(top)};
    std::vector<SDL_Rect> ink;
    const auto& glyph = cellfont[static_cast<std::uint8_t>(letter)];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (glyph[static_cast<std::size_t>(r)] & (0x80 >> c)) {
                int px = left + 2 + c, py = top + 2 + r;
                ink.push_back({x(px), y(py), x(px + 1) - x(px), y(py + 1) - y(py)});
            }
    return ink;
}

} // namespace

SdlView::~SdlView()
{
    if (DisplayLost())
        return; // nothing left to destroy
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
}

bool SdlView::open()
{
    // No larger than the usable part of the display, so the window is never
    // partly off the screen.
    int aspectH = options.aspect ? 240 : 200;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        options.scale = std::clamp(std::min(usable.w / 320, usable.h / aspectH), 1, options.scale);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window = SDL_CreateWindow("KVELTRIM", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              320 * options.scale, aspectH * options.scale, flags);
    if (window)
        chooseRenderer();
    if (!window || (!texture && !SDL_GetWindowSurface(window))) {
        std::cerr << "kveltrim: cannot open the game window: " << SDL_GetError() << "\n";
        return false;
    }
    return true;
}

void SdlView::chooseRenderer()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    bool driverChosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && !driverChosen && IsSoftwareRasteriser(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        // The window's own surface, not one SDL would keep in a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface && surface->format->BytesPerPixel == 4)
            return;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    SCREEN_W, SCREEN_H);
}

std::string SdlView::path() const
{
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        return info.name;
    return "surface";
}

SDL_Rect SdlView::pictureRect(int outW, int outH) const
{
    // The largest 4:3 (or 16:10) picture the window holds, centred.
    int aspectH = options.aspect ? 240 : 200;
    int w = outW, h = outW * aspectH / 320;
    if (h > outH) {
        h = outH;
        w = outH * 320 / aspectH;
    }
    return {(outW - w) / 2, (outH - h) / 2, w, h};
}

bool SdlView::show(const Machine& m, char letter)
{
    if (!window)
        return false;
    // An unchanged picture is not sent again: a still screen costs nothing.
    if (shown && !stale && letter == shownLetter && m.vram == shownVram && m.dac == shownDac)
        return false;
    // The palette's pixels are worked out again only when it changed (or
    // the window's surface may have).
    bool paletteChanged = stale || !shown || m.dac != shownDac;
    stale = false;
    shownVram = m.vram;
    shownDac = m.dac;
    shownLetter = letter;

    SDL_Rect box{};
    if (renderer) {
        if (paletteChanged)
            for (std::size_t i = 0; i < colours.size(); ++i)
                colours[i] = 0xFF000000u | (std::uint32_t{DacTo8(m.dac[i][0])} << 16) |
                             (std::uint32_t{DacTo8(m.dac[i][1])} << 8) | DacTo8(m.dac[i][2]);
        DrawPicture(shownVram.data(), colours, reinterpret_cast<std::uint8_t*>(pixels.data()), SCREEN_W * 4,
                    SCREEN_W, SCREEN_H, {0, 0, SCREEN_W, SCREEN_H});
        SDL_UpdateTexture(texture, nullptr, pixels.data(), SCREEN_W * 4);
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        SDL_Rect dst = pictureRect(outW, outH);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        if (letter) {
            std::vector<SDL_Rect> ink = LetterRects(letter, dst, box);
            SDL_SetRenderDrawColor(renderer, 0, 0, 170, 255);
            SDL_RenderFillRect(renderer, &box);
            SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
            SDL_RenderFillRects(renderer, ink.data(), static_cast<int>(ink.size()));
        }
        SDL_RenderPresent(renderer);
    } else {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface)
            return false;
        SDL_Rect dst = pictureRect(surface->w, surface->h);
        if (paletteChanged || surface->format->format != colourFormat)
            for (std::size_t i = 0; i < colours.size(); ++i)
                colours[i] = SDL_MapRGB(surface->format, DacTo8(m.dac[i][0]), DacTo8(m.dac[i][1]),
                                        DacTo8(m.dac[i][2]));
        colourFormat = surface->format->format;
        if (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0) {
            DrawPicture(shownVram.data(), colours, static_cast<std::uint8_t*>(surface->pixels), surface->pitch,
                        surface->w, surface->h, {dst.x, dst.y, dst.w, dst.h});
            if (SDL_MUSTLOCK(surface))
                SDL_UnlockSurface(surface);
        }
        if (letter) {
            std::vector<SDL_Rect> ink = LetterRects(letter, dst, box);
            SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, 0, 0, 170));
            SDL_FillRects(surface, ink.data(), static_cast<int>(ink.size()),
                          SDL_MapRGB(surface->format, 255, 255, 255));
        }
        SDL_UpdateWindowSurface(window);
    }
    if (!shown) {
        SDL_ShowWindow(window);
        if (options.fullscreen)
            setFullscreen(true);
        shown = true;
    }
    return true;
}

void SdlView::hide()
{
    if (window && shown) {
        SDL_HideWindow(window);
        shown = false;
    }
}

void SdlView::setFullscreen(bool on)
{
    if (!window)
        return;
    options.fullscreen = on;
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // No mouse pointer over the game in fullscreen.
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    stale = true;
}

} // namespace kv
