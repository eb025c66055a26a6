/*
 * Turns palette and screen indices into pixels and tells whether either has changed. The colour
 * tables are built first and ConvertPicture then looks each index up, so the 6-bit scaling is done
 * per palette entry, not per pixel.
 */
#include "platform/hostkit/picture.h"

#include "machine/machine.h"

namespace kv {

std::array<std::uint32_t, 256> Xrgb8888(const Dac& dac)
{
    std::array<std::uint32_t, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0xFF000000u | (std::uint32_t{DacTo8(dac[i][0])} << 16) |
                     (std::uint32_t{DacTo8(dac[i][1])} << 8) | DacTo8(dac[i][2]);
    return colours;
}

std::array<std::uint16_t, 256> Rgb565(const Dac& dac)
{
    std::array<std::uint16_t, 256> colours{};
    // A component of 32 becomes 129 in 8 bits, then 16 as red or blue (>> 3) and 32 as green (>>
    // 2).
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<std::uint16_t>(((DacTo8(dac[i][0]) >> 3) << 11) | ((DacTo8(dac[i][1]) >> 2) << 5) |
                                                (DacTo8(dac[i][2]) >> 3));
    return colours;
}

template <class Pixel>
void ConvertPicture(const std::uint8_t* indices, const std::array<Pixel, 256>& colours, Pixel* out,
                    std::size_t pitch)
{
    for (int y = 0; y < SCREEN_H; ++y, out += pitch, indices += SCREEN_W)
        for (int x = 0; x < SCREEN_W; ++x)
            out[x] = colours[indices[x]];
}
// The template's body is visible only here, so each pixel type used elsewhere needs its
// instantiation.
template void ConvertPicture(const std::uint8_t*, const std::array<std::uint32_t, 256>&, std::uint32_t*, std::size_t);
template void ConvertPicture(const std::uint8_t*, const std::array<std::uint16_t, 256>&, std::uint16_t*, std::size_t);

bool PictureWatch::changed(const Machine& m) const
{
    return !any || m.vram != vram || m.dac != dac;
}

void PictureWatch::shown(const Machine& m)
{
    any = true;
    vram = m.vram;
    dac = m.dac;
}

} // namespace kv
