// The five data files as the game finds them in data/: the size check at
// start-up, then every loader and every drawing that reads what it loaded.

#include <array>
#include <memory>

#include "assets/letters.h"
#include "assets/scenes.h"
#include "assets/sprites.h"
#include "balls/balls.h"
#include "display/video.h"
#include "driver/run.h"
#include "fortress/skulls.h"
#include "fuzz/entries.h"
#include "fuzz/scratch.h"
#include "game/datafiles.h"
#include "platform/headless/headless.h"
#include "screens/messages.h"

namespace kvfuzz {

namespace {

namespace fs = std::filesystem;

struct DataFile {
    const char* name;
    std::size_t size;
    std::vector<std::uint8_t> kv::DataFiles::*bytes;
};
constexpr std::array<DataFile, 5> FILES = {{
    {"sprites.dat", kv::SPRITES_SIZE, &kv::DataFiles::sprites},
    {"alfa.dat", kv::ALFA_SIZE, &kv::DataFiles::alfa},
    {"scenes.dat", kv::SCENES_SIZE, &kv::DataFiles::scenes},
    {"kv1.pal", kv::KV1_PAL_SIZE, &kv::DataFiles::kv1},
    {"kv2.pal", kv::KV2_PAL_SIZE, &kv::DataFiles::kv2},
}};
enum { SPRITES, ALFA, SCENES, KV1, KV2 };

// data/ in the scratch directory: file `which` holds the bytes, the others
// are blank and of the right size.
std::optional<std::string> LoadWith(std::size_t which, const std::uint8_t* data, std::size_t size,
                                    kv::DataFiles& files)
{
    static std::size_t written = FILES.size(); // the file last given other bytes
    const fs::path dir = ScratchDir() / "data";
    if (written == FILES.size()) {
        fs::create_directories(dir);
        for (const DataFile& f : FILES) {
            std::vector<std::uint8_t> blank(f.size, 0);
            WriteFile(dir / f.name, blank.data(), blank.size());
        }
    } else if (written != which) {
        std::vector<std::uint8_t> blank(FILES[written].size, 0);
        WriteFile(dir / FILES[written].name, blank.data(), blank.size());
    }
    written = which;
    WriteFile(dir / FILES[which].name, data, size);
    return kv::LoadDataFiles({dir}, files);
}

// The check every data file passes: refused when short, else cut to its size.
Problem SizeChecked(std::size_t which, const std::uint8_t* data, std::size_t size,
                    const std::optional<std::string>& error, const kv::DataFiles& files)
{
    const DataFile& f = FILES[which];
    if (size < f.size) {
        if (!error || error->find(f.name) == std::string::npos)
            return std::string("a short ") + f.name + " was not refused by name";
        return std::nullopt;
    }
    if (error)
        return std::string("a long enough ") + f.name + " was refused: " + *error;
    const std::vector<std::uint8_t>& bytes = files.*f.bytes;
    if (bytes.size() != f.size || !std::equal(bytes.begin(), bytes.end(), data))
        return std::string(f.name) + " was not kept as its first bytes";
    return std::nullopt;
}

// A game on a headless machine over the loaded files, started as a run
// starts (the banks loaded).
struct Loaded {
    explicit Loaded(const kv::DataFiles& files)
        : host({}, {.maxFrames = INT64_MAX, .maxMs = std::nullopt}), m(host, 1),
          hs(ScratchDir() / "HI.TBL"), g(std::make_unique<kv::Game>(m, hs, files))
    {
        kv::StartRun(*g, {"33"});
    }
    kv::HeadlessHost host;
    kv::Machine m;
    kv::HighScore hs;
    std::unique_ptr<kv::Game> g;
};

// Runs `draw` over freshly loaded files if the bytes pass the size check.
template <typename Draw>
Problem LoadAndDraw(std::size_t which, const std::uint8_t* data, std::size_t size, Draw draw)
{
    kv::DataFiles files;
    auto error = LoadWith(which, data, size, files);
    if (Problem p = SizeChecked(which, data, size, error, files))
        return p;
    if (error)
        return std::nullopt;
    Loaded run(files);
    draw(*run.g);
    return std::nullopt;
}

// Places that reach every edge of the screen and beyond it.
constexpr std::array<std::array<kv::i16, 2>, 6> PLACES = {{
    {0, 0}, {300, 180}, {-20, -20}, {319, 199}, {150, 90}, {-32768, 32767}}};

} // namespace

Problem Datafiles(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return std::nullopt;
    std::size_t which = data[0] % FILES.size();
    kv::DataFiles files;
    auto error = LoadWith(which, data + 1, size - 1, files);
    return SizeChecked(which, data + 1, size - 1, error, files);
}

Problem Sprites(const std::uint8_t* data, std::size_t size)
{
    return LoadAndDraw(SPRITES, data, size, [](kv::Game& g) {
        for (auto [x, y] : PLACES) {
            kv::drawship(g, 0, x, y);
            kv::drawship(g, 1, x, y);
            for (int frame = 0; frame < 12; ++frame)
                kv::drawexplframe(g, frame, x, y);
            kv::drawball(g, x, y, 8);
            kv::drawball(g, x, y, 56);
            kv::drawhitball(g, x, y);
            kv::eraseball(g, x, y);
            kv::drawskull(g, x, y);
            kv::drawskullsilhouette(g, x, y, 4);
            kv::drawbitmap(g, g.s.sprites.sm_ship.data(), 9, 8, x, y);
        }
    });
}

Problem Letters(const std::uint8_t* data, std::size_t size)
{
    return LoadAndDraw(ALFA, data, size, [](kv::Game& g) {
        const kv::Letters& l = g.letters;
        for (auto [x, y] : PLACES)
            for (const kv::Letter* letter : {&l.A, &l.G, &l.Z, &l.W})
                kv::drawdoubleletter(g, x, y, *letter);
        kv::GameOver(g);
        kv::BonusLevel(g);
        kv::SkullMessage(g, 20);
        kv::EndMessage(g);
    });
}

Problem Scenes(const std::uint8_t* data, std::size_t size)
{
    return LoadAndDraw(SCENES, data, size, [](kv::Game& g) {
        kv::DrawTitlePicture(g);
        kv::DrawTitleLower(g);
        kv::DrawFortressPicture(g);
        kv::DrawEndingPicture(g);
    });
}

Problem Palettes(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return std::nullopt;
    return LoadAndDraw(data[0] % 2 ? KV2 : KV1, data + 1, size - 1, [](kv::Game& g) {
        kv::setpal(g);
        kv::readendpal(g);
    });
}

} // namespace kvfuzz
