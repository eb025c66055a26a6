// The built fortress picture (picture 2 of data/scenes.dat) against the
// geometry the game works on: the game opens the doors
// by blacking their rows, blacks a destroyed cannon's area, moves the skulls
// through their columns and draws and erases the beams below the cannons,
// all over this picture. A failure lists the pixels at fault, row by row.

#include <sstream>

#include "rig.h"

namespace {

using kv::u8;

struct Box {
    int x0, x1, y0, y1; // inclusive
};

// Door k, rows 52..64.
constexpr Box kDoors[] = {{29, 78, 52, 64}, {102, 148, 52, 64}, {170, 218, 52, 64}, {240, 291, 52, 64}};
// Cannon n's area, cleared when it is destroyed: rows 65..81.
constexpr Box kCannons[] = {{82, 99, 65, 81}, {151, 168, 65, 81}, {221, 238, 65, 81}};
// The skulls: 25 wide from skullposx 41, 113, 183, 254; skullposy runs over
// 17..121 and a skull is 26 rows high, so its rows are 17..146. Rows 52..64
// are the doors, which the game blacks before the skulls first move.
constexpr int kSkullX[] = {41, 113, 183, 254};
constexpr int kSkullTop = 17, kSkullBottom = 121 + 25;
// Beam columns; the beams run over rows 81..175, row 81 is the cannon's own.
constexpr int kBeamX[] = {90, 91, 159, 160, 229, 230};
constexpr int kBeamTop = 82, kBeamBottom = 175;
// The ship's rows (150..171) and everything below: the picture is drawn
// over the play screen skipping 0 bytes, so any other byte would show there.
constexpr int kFirstEmptyRow = 150;

u8 Fortress(int x, int y)
{
    return kvtest::BuiltData().scenes[static_cast<std::size_t>(64000 + y * 320 + x)];
}

// The pixels of the box for which `bad` holds, as "row y: x a..b, c" lines.
std::string Faults(const Box& b, bool (*bad)(u8), std::size_t& count)
{
    std::ostringstream out;
    count = 0;
    for (int y = b.y0; y <= b.y1; ++y) {
        std::ostringstream row;
        int runStart = -1;
        auto close = [&](int x) {
            if (runStart < 0)
                return;
            row << (row.tellp() > 0 ? ", " : "") << runStart;
            if (x - 1 > runStart)
                row << ".." << x - 1;
            runStart = -1;
        };
        for (int x = b.x0; x <= b.x1; ++x) {
            if (bad(Fortress(x, y))) {
                ++count;
                if (runStart < 0)
                    runStart = x;
            } else {
                close(x);
            }
        }
        close(b.x1 + 1);
        if (row.tellp() > 0)
            out << "\n  row " << y << ": x " << row.str();
    }
    return out.str();
}

bool IsZero(u8 v) { return v == 0; }
bool IsSet(u8 v) { return v != 0; }

std::string Name(const Box& b)
{
    return "x " + std::to_string(b.x0) + ".." + std::to_string(b.x1) + ", rows " + std::to_string(b.y0) +
           ".." + std::to_string(b.y1);
}

TEST(FortressPicture, DoorsFillTheirFourRanges)
{
    ASSERT_EQ(kvtest::BuiltData().scenes.size(), kv::SCENES_SIZE);
    for (int k = 0; k < 4; ++k) {
        std::size_t n = 0;
        std::string faults = Faults(kDoors[k], IsZero, n);
        EXPECT_EQ(n, 0u) << "door " << k << " (" << Name(kDoors[k]) << ") has " << n << " pixels of colour 0:" << faults;
    }
}

TEST(FortressPicture, EachCannonStandsInItsAreaOnEveryRow)
{
    for (int c = 0; c < 3; ++c) {
        const Box& b = kCannons[c];
        std::string emptyRows;
        for (int y = b.y0; y <= b.y1; ++y) {
            std::size_t n = 0;
            Faults({b.x0, b.x1, y, y}, IsSet, n);
            if (n == 0)
                emptyRows += " " + std::to_string(y);
        }
        EXPECT_EQ(emptyRows, "") << "cannon " << c + 1 << " (" << Name(b) << "): rows all colour 0:" << emptyRows;
    }
}

TEST(FortressPicture, SkullPathsAreEmpty)
{
    for (int k = 0; k < 4; ++k)
        for (Box b : {Box{kSkullX[k], kSkullX[k] + 24, kSkullTop, 51}, Box{kSkullX[k], kSkullX[k] + 24, 65, kSkullBottom}}) {
            std::size_t n = 0;
            std::string faults = Faults(b, IsSet, n);
            EXPECT_EQ(n, 0u) << "skull " << k << "'s path (" << Name(b) << ") has " << n << " pixels not 0:" << faults;
        }
}

TEST(FortressPicture, BeamColumnsBelowTheCannonsAreEmpty)
{
    for (int x : kBeamX) {
        Box b{x, x, kBeamTop, kBeamBottom};
        std::size_t n = 0;
        std::string faults = Faults(b, IsSet, n);
        EXPECT_EQ(n, 0u) << "beam column " << Name(b) << " has " << n << " pixels not 0:" << faults;
    }
}

TEST(FortressPicture, NothingFromRow150Down)
{
    Box b{0, 319, kFirstEmptyRow, 199};
    std::size_t n = 0;
    std::string faults = Faults(b, IsSet, n);
    EXPECT_EQ(n, 0u) << Name(b) << " has " << n << " pixels not 0:" << faults;
}

} // namespace
