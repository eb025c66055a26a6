/*
 * Writes pixel buffers through kv's PNG writers, reads PNG files with libpng's simplified API and
 * enlarges pictures by repeating pixels. The functions share no state, only the Pixels layout of
 * packed rows without padding.
 */
#include "pngfile.h"

#include <png.h>

#include <cstdio>

#include "platform/pngwrite.h"

namespace mkdata {

bool write_png(const Pixels& pixels, const std::string& path)
{
    std::string error; // the path is all mkdata reports
    // Any channel count other than 4 is taken as RGB.
    const bool written = pixels.channels == 4
        ? kv::WriteRgbaPng(path, pixels.bytes.data(), pixels.width, pixels.height, error)
        : kv::WriteRgbPng(path, pixels.bytes.data(), pixels.width, pixels.height, error);
    if (!written)
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
    return written;
}

std::optional<Pixels> read_png_rgb(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Pixels pixels;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
        // The format has to be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
        image.format = PNG_FORMAT_RGB;
        pixels.width = static_cast<int>(image.width);
        pixels.height = static_cast<int>(image.height);
        pixels.bytes.resize(PNG_IMAGE_SIZE(image));
        // The row stride of 0 asks for packed rows, top first.
        if (png_image_finish_read(&image, nullptr, pixels.bytes.data(), 0, nullptr))
            return pixels;
    }
    std::fprintf(stderr, "mkdata: cannot read %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return std::nullopt;
}

Pixels enlarge(const Pixels& pixels, int scale)
{
    Pixels big{pixels.width * scale, pixels.height * scale, pixels.channels, {}};
    big.bytes.reserve(static_cast<std::size_t>(big.width * big.height * big.channels));
    // Integer division repeats the source pixels: at scale 3, columns 6, 7 and 8 all read source
    // column 2.
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            for (int c = 0; c < pixels.channels; ++c)
                big.bytes.push_back(
                    pixels.bytes[static_cast<std::size_t>(((y / scale) * pixels.width + x / scale) * pixels.channels + c)]);
    return big;
}

} // namespace mkdata
