#pragma once
// The picture as every host sends it: the palette's 6-bit components as the
// display shows them (v * 255 / 63), the colours in the pixel formats hosts
// use, and whether the picture changed since the one last shown, so a still
// screen costs nothing to show again.

#include <array>
#include <cstdint>

namespace kv {

class Machine;

// The 6-bit DAC component as the display shows it.
constexpr std::uint8_t DacTo8(std::uint8_t v)
{
    return static_cast<std::uint8_t>((v & 63) * 255 / 63);
}

using Dac = std::array<std::array<std::uint8_t, 3>, 256>;

// Each palette entry as 0xFFRRGGBB (XRGB8888 with the unused byte set).
std::array<std::uint32_t, 256> Xrgb8888(const Dac& dac);
// Each palette entry as RGB565, the top bits of each 8-bit component.
std::array<std::uint16_t, 256> Rgb565(const Dac& dac);

// The screen's 320 x 200 indices through `colours` into rows `pitch`
// pixels apart.
template <class Pixel>
void ConvertPicture(const std::uint8_t* indices, const std::array<Pixel, 256>& colours, Pixel* out,
                    std::size_t pitch);

// Remembers the picture last shown.
class PictureWatch {
public:
    // The machine's picture (video memory or palette) differs from the one
    // last shown, or none was shown yet.
    bool changed(const Machine& m) const;
    void shown(const Machine& m);
    // The next picture is shown whatever it holds (a window exposed again).
    void forget() { any = false; }

private:
    bool any = false;
    std::array<std::uint8_t, 64000> vram{};
    Dac dac{};
};

} // namespace kv
