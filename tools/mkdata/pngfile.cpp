#include "pngfile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace mkdata {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

} // namespace

bool write_png(const Pixels& pixels, const std::string& path)
{
    const File file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
        return false;
    }
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> bytes = pixels.bytes;
    for (int y = 0; y < pixels.height; ++y)
        rows.push_back(bytes.data() + static_cast<std::size_t>(y * pixels.width * pixels.channels));

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 pixels.channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file.get()) != 0) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::optional<Pixels> read_png_rgb(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Pixels pixels;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
        image.format = PNG_FORMAT_RGB;
        pixels.width = static_cast<int>(image.width);
        pixels.height = static_cast<int>(image.height);
        pixels.bytes.resize(PNG_IMAGE_SIZE(image));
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
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            for (int c = 0; c < pixels.channels; ++c)
                big.bytes.push_back(
                    pixels.bytes[static_cast<std::size_t>(((y / scale) * pixels.width + x / scale) * pixels.channels + c)]);
    return big;
}

} // namespace mkdata
