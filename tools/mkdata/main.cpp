// mkdata: writes the game's data files (sprites.dat, alfa.dat, scenes.dat,
// kv1.pal, kv2.pal) from the art in this folder, and the desktop icon.
//
//   mkdata --out=DIR [--preview=FILE.png] [--icons=DIR]
//   mkdata --enlarge SHOT.png OUT.png    a screen dump at twice its size
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/datafiles.h"
#include "icon.h"
#include "letters.h"
#include "pngfile.h"
#include "preview.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns false after a message on stderr if the size is wrong or the file cannot be written.
bool write_file(const std::filesystem::path& path, const Bytes& bytes, std::size_t expected_size)
{
    // Checked before the file is opened, because opening truncates: data of the wrong size leaves
    // an existing file as it was.
    if (bytes.size() != expected_size) {
        std::fprintf(stderr, "mkdata: %s would be %zu bytes, the game reads %zu\n", path.string().c_str(),
                     bytes.size(), expected_size);
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test comes after it; a failed open, write or
    // flush all show up in that one test.
    file.close();
    if (!file) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// Appends one byte per pixel, row by row and without any header. The cast keeps the low eight
// bits, so indices 0 to 255 survive but TRANSPARENT would turn into 255.
void append_picture(Bytes& out, const mkdata::Image& picture)
{
    for (std::int16_t v : picture.pixels)
        out.push_back(static_cast<std::uint8_t>(v));
}

void usage()
{
    std::fprintf(stderr, "usage: mkdata --out=DIR [--preview=FILE.png] [--icons=DIR]\n"
                         "       mkdata --enlarge SHOT.png OUT.png\n");
}

// Screenshots for the documentation: a 320 x 200 screen dump shown at twice
// its size, every pixel a hard-edged square as on a VGA monitor.
int enlarge_shot(const std::string& in, const std::string& out)
{
    std::optional<mkdata::Pixels> shot = mkdata::read_png_rgb(in);
    // If the dump could not be read, the && stops before anything is written and the exit code is
    // 1.
    return shot && mkdata::write_png(mkdata::enlarge(*shot, 2), out) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // With any other number of arguments, --enlarge falls through to the option loop, which
    // rejects it with the usage text.
    if (argc == 4 && std::string_view(argv[1]) == "--enlarge")
        return enlarge_shot(argv[2], argv[3]);
    std::string out_dir;
    std::string preview_path;
    std::string icons_dir;
    // The numbers given to substr are the lengths of the prefixes, so "--out=data" leaves "data".
    // If an option is repeated, the last one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--out="))
            out_dir = arg.substr(6);
        else if (arg.starts_with("--preview="))
            preview_path = arg.substr(10);
        else if (arg.starts_with("--icons="))
            icons_dir = arg.substr(8);
        else {
            usage();
            return 2;
        }
    }
    // An empty "--out=" counts as missing too. Exit code 2 means a wrong command line, 1 a failure
    // while working.
    if (out_dir.empty()) {
        usage();
        return 2;
    }

    // The values are matched by position, and the two palettes share one type, so swapping them
    // would still compile.
    mkdata::Artwork art{mkdata::make_sprites(),        mkdata::title_picture(),  mkdata::fortress_picture(),
                        mkdata::ending_picture(),      mkdata::game_palette(),   mkdata::ending_palette()};

    // The three pictures lie end to end in this order. The size check in write_file sees only the
    // total, so it would not notice a changed order.
    Bytes scenes;
    append_picture(scenes, art.title);
    append_picture(scenes, art.fortress);
    append_picture(scenes, art.ending);

    std::error_code error;
    // A directory that already exists is not an error here, and missing parents are created as
    // well.
    std::filesystem::create_directories(out_dir, error);
    if (error) {
        std::fprintf(stderr, "mkdata: cannot create %s: %s\n", out_dir.c_str(), error.message().c_str());
        return 1;
    }
    const std::filesystem::path dir = out_dir;
    bool ok = write_file(dir / "sprites.dat", mkdata::sprites_dat(art.sprites), kv::SPRITES_SIZE);
    // The call stands before "&& ok" so that it runs even after an earlier failure: every file is
    // attempted, and one failure is enough to make the exit code 1.
    ok = write_file(dir / "alfa.dat", mkdata::alfa_dat(), kv::ALFA_SIZE) && ok;
    ok = write_file(dir / "scenes.dat", scenes, kv::SCENES_SIZE) && ok;
    ok = write_file(dir / "kv1.pal", mkdata::kv1_pal_bytes(art.game), kv::KV1_PAL_SIZE) && ok;
    ok = write_file(dir / "kv2.pal", mkdata::kv2_pal_bytes(art.ending_colours), kv::KV2_PAL_SIZE) && ok;
    if (!preview_path.empty())
        ok = mkdata::write_preview(art, preview_path) && ok;
    if (!icons_dir.empty())
        ok = mkdata::write_icons(mkdata::icon_picture(art.sprites), art.game, icons_dir) && ok;
    return ok ? 0 : 1;
}
