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
    if (scaledUp)
        SDL_DestroyTexture(scaledUp);
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
}

bool SdlView::open()
{
    // The display it opens on: the one its remembered place is on, else the
    // first. A remembered size smaller than the game's screen is none.
    int aspectH = options.aspect ? 240 : 200;
    bool sized = options.width >= MIN_WINDOW_W && options.height >= MIN_WINDOW_H;
    int w = sized ? options.width : 320 * options.scale;
    int h = sized ? options.height : aspectH * options.scale;
    int display = 0;
    bool placed = false;
    if (options.x && options.y) {
        SDL_Point corner{*options.x, *options.y};
        for (int d = 0; d < SDL_GetNumVideoDisplays() && !placed; ++d) {
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) {
                display = d;
                placed = true;
            }
        }
    }
    // No larger than the usable part of that display, and inside it, so the
    // window is never partly off the screen (a place remembered from a
    // larger display included).
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    int y = x;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        if (sized) {
            w = std::min(w, usable.w);
            h = std::min(h, usable.h);
        } else {
            int fits = std::clamp(std::min(usable.w / 320, usable.h / aspectH), 1, options.scale);
            if (fits < options.scale)
                std::cerr << "kveltrim: scale " << options.scale << " is reduced to " << fits << " to fit the display ("
                          << usable.w << " x " << usable.h << ")\n";
            w = 320 * fits;
            h = aspectH * fits;
        }
        if (placed) {
            x = std::clamp(*options.x, usable.x, std::max(usable.x, usable.x + usable.w - w));
            y = std::clamp(*options.y, usable.y, std::max(usable.y, usable.y + usable.h - h));
        }
    } else if (placed) {
        x = *options.x;
        y = *options.y;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window = SDL_CreateWindow("KVELTRIM", x, y, w, h, flags);
    openedAs = {options.width, options.height};
    openedSize = {w, h};
    if (window)
        chooseRenderer();
    if (!window || (!texture && !SDL_GetWindowSurface(window))) {
        std::cerr << "kveltrim: cannot open the game window: " << SDL_GetError() << "\n";
        return false;
    }
    managed = WindowManagerRuns(window);
    return true;
}

void SdlView::chooseRenderer()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    bool driverChosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    // In step with the display's refresh where the driver can be.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer)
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

bool SdlView::show(const Machine& m, char letter)
{
    if (!window)
        return false;
    // An unchanged picture is not sent again: a still screen costs nothing.
    if (shown && !stale && letter == shownLetter && m.vram == shownVram && m.dac == shownDac)
        return false;
    // The palette's pixels are worked out again only when it changed (or
    // the window's surface may have); with the same palette and letter only
    // the rows that changed need drawing again.
    paletteChanged = stale || !shown || m.dac != shownDac;
    fullPicture = paletteChanged || letter != 0 || shownLetter != 0;
    for (int y = 0; y < SCREEN_H; ++y) {
        auto at = static_cast<std::ptrdiff_t>(y * SCREEN_W);
        changedRows[static_cast<std::size_t>(y)] =
            !std::equal(m.vram.begin() + at, m.vram.begin() + at + SCREEN_W, shownVram.begin() + at);
    }
    stale = false;
    shownVram = m.vram;
    shownDac = m.dac;
    shownLetter = letter;
    if (renderer)
        drawThroughRenderer(letter);
    else if (!drawIntoSurface(letter))
        return false;
    if (!shown) {
        SDL_ShowWindow(window);
        if (options.fullscreen)
            setFullscreen(true);
        shown = true;
    }
    return true;
}

void SdlView::keepFrameOnDisplay()
{
    // A window manager's frame (the title bar, the borders) is known once
    // it has framed the window: then, once, the frame too goes inside the
    // usable part of the display, the window made smaller if it must.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (frameKept || SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        return;
    frameKept = true;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &usable) != 0 || usable.w <= 0 ||
        usable.h <= 0)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    int fitW = std::min(w, usable.w - left - right), fitH = std::min(h, usable.h - top - bottom);
    int fitX = std::clamp(x, usable.x + left, std::max(usable.x + left, usable.x + usable.w - right - fitW));
    int fitY = std::clamp(y, usable.y + top, std::max(usable.y + top, usable.y + usable.h - bottom - fitH));
    if (fitW < MIN_WINDOW_W || fitH < MIN_WINDOW_H)
        return; // a display too small for the frame: left as the window manager put it
    if (fitW != w || fitH != h) {
        // Made smaller by the game, not by the player: the size remembered stays.
        if (w == openedSize.x && h == openedSize.y)
            openedSize = {fitW, fitH};
        SDL_SetWindowSize(window, fitW, fitH);
    }
    if (fitX != x || fitY != y)
        SDL_SetWindowPosition(window, fitX, fitY);
}

void SdlView::drawThroughRenderer(char letter)
{
    if (paletteChanged)
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = 0xFF000000u | (std::uint32_t{DacTo8(shownDac[i][0])} << 16) |
                         (std::uint32_t{DacTo8(shownDac[i][1])} << 8) | DacTo8(shownDac[i][2]);
    DrawPicture(shownVram.data(), colours, reinterpret_cast<std::uint8_t*>(pixels.data()), SCREEN_W * 4, SCREEN_W,
                SCREEN_H, {0, 0, SCREEN_W, SCREEN_H});
    SDL_UpdateTexture(texture, nullptr, pixels.data(), SCREEN_W * 4);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    PictureRect fit = PictureFit(options.scaling, options.aspect, outW, outH);
    SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
    SDL_Texture* source = texture;
    if (options.scaling == Scaling::Sharp) {
        // Whole multiples by nearest neighbour into a texture of its own,
        // which is then smoothed to the window.
        int w = SCREEN_W * WholeMultiple(dst.w, SCREEN_W), h = SCREEN_H * WholeMultiple(dst.h, SCREEN_H);
        if (!scaledUp || w != scaledUpW || h != scaledUpH) {
            if (scaledUp)
                SDL_DestroyTexture(scaledUp);
            scaledUp = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            if (scaledUp)
                SDL_SetTextureScaleMode(scaledUp, SDL_ScaleModeLinear);
            scaledUpW = w;
            scaledUpH = h;
        }
        if (scaledUp && SDL_SetRenderTarget(renderer, scaledUp) == 0) {
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            source = scaledUp;
        }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, source, nullptr, &dst);
    if (letter) {
        SDL_Rect box{};
        std::vector<SDL_Rect> ink = LetterRects(letter, dst, box);
        SDL_SetRenderDrawColor(renderer, 0, 0, 170, 255);
        SDL_RenderFillRect(renderer, &box);
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderFillRects(renderer, ink.data(), static_cast<int>(ink.size()));
    }
    SDL_RenderPresent(renderer);
}

bool SdlView::drawIntoSurface(char letter)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return false;
    PictureRect fit = PictureFit(options.scaling, options.aspect, surface->w, surface->h);
    bool sameSurface = surface->format->format == colourFormat && surface->w == surfaceW && surface->h == surfaceH &&
                       surface->pixels == surfacePixels;
    if (paletteChanged || !sameSurface)
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = SDL_MapRGB(surface->format, DacTo8(shownDac[i][0]), DacTo8(shownDac[i][1]),
                                    DacTo8(shownDac[i][2]));
    colourFormat = surface->format->format;
    surfaceW = surface->w;
    surfaceH = surface->h;
    surfacePixels = surface->pixels;
    std::vector<RowRun> rows;
    if (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0) {
        auto* pixels_ = static_cast<std::uint8_t*>(surface->pixels);
        if (fullPicture || !sameSurface)
            DrawPicture(shownVram.data(), colours, pixels_, surface->pitch, surface->w, surface->h, fit,
                        options.scaling);
        else
            rows = RedrawPictureRows(shownVram.data(), colours, pixels_, surface->pitch, fit, options.scaling,
                                     changedRows);
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
    }
    if (!fullPicture && sameSurface && !letter) {
        // Only the rows drawn again go to the display.
        std::vector<SDL_Rect> rects;
        for (const RowRun& run : rows)
            rects.push_back({fit.x, run.first, fit.w, run.last - run.first});
        if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
        return true;
    }
    if (letter) {
        SDL_Rect box{};
        std::vector<SDL_Rect> ink = LetterRects(letter, {fit.x, fit.y, fit.w, fit.h}, box);
        SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, 0, 0, 170));
        SDL_FillRects(surface, ink.data(), static_cast<int>(ink.size()), SDL_MapRGB(surface->format, 255, 255, 255));
    }
    SDL_UpdateWindowSurface(window);
    return true;
}

void SdlView::hide()
{
    if (window && shown) {
        SDL_HideWindow(window);
        shown = false;
    }
}

void SdlView::windowChanged()
{
    stale = true;
    if (!window || options.fullscreen || !shown)
        return;
    keepFrameOnDisplay();
    // The size it was opened at (a window manager tells it as the window
    // first shows) is the scale's or the one remembered, not one the player
    // gave it: a scale from the command line stays its run's own.
    SDL_Point size{};
    SDL_GetWindowSize(window, &size.x, &size.y);
    bool opened = size.x == openedSize.x && size.y == openedSize.y;
    options.width = opened ? openedAs.x : size.x;
    options.height = opened ? openedAs.y : size.y;
    // The place a window asked for there opens at. On X11 that is its
    // frame's, as a window manager puts a new window's frame where it is
    // asked for, the window itself inside the frame's borders; on Windows it
    // is the window's own, as SDL puts the frame around it: taking the
    // borders off there moved the window up and left by them on every run.
    int x = 0, y = 0, top = 0, left = 0;
    SDL_GetWindowPosition(window, &x, &y);
#ifndef _WIN32
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0)
        top = left = 0;
#endif
    options.x = x - left;
    options.y = y - top;
}

void SdlView::setFullscreen(bool on)
{
    if (!window)
        return;
    options.fullscreen = on;
    if (on) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    }
    if (managed) {
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (on) {
        // Nobody carries out the request: the window covers the display
        // itself, borderless.
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &bounds);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_RaiseWindow(window);
    } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
    }
    // Back in the window, at the size and place it had (not every video
    // driver puts it back itself).
    if (!on && windowed.w > 0) {
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
    // No mouse pointer over the game in fullscreen.
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    stale = true;
}

} // namespace kv
