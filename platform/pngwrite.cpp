/*
 * Encodes pixel arrays as PNG in memory, then puts the finished bytes on disk in one step. The
 * three public writers differ only in colour type, bytes per pixel and palette, and all go through
 * WritePng, which calls PngBytes and hands the result to ReplaceFile. Encoding ends before the
 * target is touched, so a failed encode leaves an old picture as it was.
 */
#include "platform/pngwrite.h"

#include <png.h>

#include <optional>
#include <vector>

#include "files/replacefile.h"

namespace kv {

namespace {

extern "C" void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// libpng's default flush would treat the io pointer as a FILE*, but here it is a vector, so this
// empty one must be passed.
extern "C" void NoFlush(png_structp) {}

// The PNG file's bytes for w x h pixels of `bytes_per_pixel` bytes, row by
// row, in the given PNG colour type; `palette` (256 colours) only for a
// palette picture. nullopt when libpng fails (out of memory).
std::optional<std::vector<std::uint8_t>> PngBytes(const std::uint8_t* pixels, int w, int h, int color_type,
                                                  int bytes_per_pixel, const png_color* palette)
{
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers both failures: without a png struct, info is null too, and the destroy call accepts a
    // null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    // libpng reports errors by jumping back here, so the calls below have no results to check.
    // This must stay ahead of them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::nullopt;
    }
    png_set_write_fn(png, &bytes, AppendToVector, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, color_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, which writes it out ahead of the pixels.
    if (palette)
        png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    // Rows are packed without padding: 1280 RGB pixels take 3840 bytes.
    const std::ptrdiff_t row_bytes = static_cast<std::ptrdiff_t>(w) * bytes_per_pixel;
    for (int row = 0; row < h; ++row)
        png_write_row(png, pixels + row * row_bytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Writes the picture as a whole: a new file renamed over the old one.
bool WritePng(const std::filesystem::path& file, const std::uint8_t* pixels, int w, int h, int color_type,
              int bytes_per_pixel, const png_color* palette, std::string& error)
{
    std::optional<std::vector<std::uint8_t>> png = PngBytes(pixels, w, h, color_type, bytes_per_pixel, palette);
    if (!png) {
        error = "out of memory writing " + file.string();
        return false;
    }
    if (auto failed = ReplaceFile(file, *png)) {
        error = *failed;
        return false;
    }
    return true;
}

} // namespace

bool WriteIndexedPng(const std::filesystem::path& file, const std::uint8_t* pixels, int w, int h,
                     const std::array<std::array<std::uint8_t, 3>, 256>& dac, std::string& error)
{
    std::array<png_color, 256> palette{};
    // Scales each component from 0..63 to 0..255, so 32 becomes 129 and 63 becomes 255.
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {DacTo8(dac[i][0]), DacTo8(dac[i][1]), DacTo8(dac[i][2])};
    return WritePng(file, pixels, w, h, PNG_COLOR_TYPE_PALETTE, 1, palette.data(), error);
}

bool WriteRgbPng(const std::filesystem::path& file, const std::uint8_t* rgb, int w, int h, std::string& error)
{
    return WritePng(file, rgb, w, h, PNG_COLOR_TYPE_RGB, 3, nullptr, error);
}

bool WriteRgbaPng(const std::filesystem::path& file, const std::uint8_t* rgba, int w, int h, std::string& error)
{
    return WritePng(file, rgba, w, h, PNG_COLOR_TYPE_RGB_ALPHA, 4, nullptr, error);
}

} // namespace kv
