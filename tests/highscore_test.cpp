// The high-score table and its file HI.TBL.

#include "rig.h"

#include <cctype>
#include <ostream>
#include <string>

#include "hiscore/highscore.h"

namespace {

using kvtest::ReadBytes;
using kvtest::TempDir;
using kvtest::WriteBytes;

struct Row {
    std::string init;
    std::int32_t sc;
};

std::vector<Row> Rows(const kv::HighScore& hs)
{
    std::vector<Row> rows;
    for (const kv::HSEntry* e = hs.Lizt.get(); e; e = e->next.get())
        rows.push_back({std::string(e->init.data(), 3), e->sc});
    return rows;
}

TEST(HighScore, MissingFileGivesTheDefaultTableAndWritesIt)
{
    TempDir dir;
    {
        kv::HighScore hs(dir / "HI.TBL");
        std::vector<Row> rows = Rows(hs);
        ASSERT_EQ(rows.size(), 10u);
        for (int n = 0; n < 9; ++n) {
            EXPECT_EQ(rows[n].init, "ZOK");
            EXPECT_EQ(rows[n].sc, 20000 - 2000 * n);
        }
        EXPECT_EQ(rows[9].init, "D U");
        EXPECT_EQ(rows[9].sc, 2000);
        EXPECT_EQ(hs.GetLowestScore(), 2000);
    }
    std::vector<std::uint8_t> bytes = ReadBytes(dir / "HI.TBL");
    ASSERT_EQ(bytes.size(), 70u);
    auto expected = kv::DefaultHighScoreFile();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin()));
    // Record 1: "ZOK" then 20000 = 0x4E20 little-endian.
    EXPECT_EQ(bytes[0], 'Z');
    EXPECT_EQ(bytes[3], 0x20);
    EXPECT_EQ(bytes[4], 0x4E);
    EXPECT_EQ(bytes[5], 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "HI.TBL.new"));
}

struct InsertCase {
    const char* what;
    std::int32_t score;
    int inserted;
    int place;           // 0-based place of the new entry, -1 when not inserted
    std::int32_t lowest; // lowest score afterwards
};

// A failing case prints what it means, not its bytes.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.what; }

// The case's meaning as a test name: "a tie with the first" -> ATieWithTheFirst.
std::string CaseName(const ::testing::TestParamInfo<InsertCase>& info)
{
    std::string name;
    bool word_start = true;
    for (const char* p = info.param.what; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (!std::isalnum(ch)) {
            word_start = true;
            continue;
        }
        name += word_start ? static_cast<char>(std::toupper(ch)) : static_cast<char>(ch);
        word_start = false;
    }
    return name;
}

class HighScoreInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(HighScoreInsert, IntoTheDefaultTable)
{
    const InsertCase& c = GetParam();
    TempDir dir;
    kv::HighScore hs(dir / "HI.TBL");
    EXPECT_EQ(hs.Insert(c.score, "NEW"), c.inserted) << c.what;
    std::vector<Row> rows = Rows(hs);
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t n = 0; n < rows.size(); ++n)
        EXPECT_EQ(rows[n].init == "NEW", static_cast<int>(n) == c.place) << c.what << " place " << n;
    if (c.place >= 0) {
        EXPECT_EQ(rows[static_cast<std::size_t>(c.place)].sc, c.score);
    }
    EXPECT_EQ(hs.GetLowestScore(), c.lowest) << c.what;
    for (std::size_t n = 1; n < rows.size(); ++n)
        EXPECT_GE(rows[n - 1].sc, rows[n].sc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreInsert,
    ::testing::Values(InsertCase{"equal to the lowest does not qualify", 2000, 0, -1, 2000},
                      InsertCase{"a tie with the first goes after it", 20000, 1, 1, 4000},
                      InsertCase{"above the first becomes the first", 20001, 1, 0, 4000},
                      InsertCase{"ninth place pushes out D U", 5000, 1, 8, 4000},
                      InsertCase{"a tie with the ninth goes tenth", 4000, 1, 9, 4000},
                      InsertCase{"one above the lowest", 2001, 1, 9, 2001}),
    CaseName);

TEST(HighScore, SignedScoresCompareAsSigned)
{
    TempDir dir;
    std::vector<std::uint8_t> bytes(70);
    for (int n = 0; n < 10; ++n) {
        std::int32_t sc = -10 * (n + 1);
        for (int i = 0; i < 3; ++i)
            bytes[static_cast<std::size_t>(n * 7 + i)] = 'A';
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(n * 7 + 3 + i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(sc) >> (8 * i));
    }
    WriteBytes(dir / "HI.TBL", bytes);
    kv::HighScore hs(dir / "HI.TBL");
    EXPECT_EQ(hs.GetLowestScore(), -100);
    EXPECT_EQ(hs.Insert(0, "ZER"), 1);
    EXPECT_EQ(Rows(hs)[0].init, "ZER");
}

TEST(HighScore, FileRoundTripsByteForByte)
{
    TempDir dir;
    // Negative scores, initials that are not letters, a zero byte, high bytes.
    std::vector<std::uint8_t> bytes(70);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 200);
    bytes[0] = 0;
    bytes[6] = 0xFF; // first score negative
    WriteBytes(dir / "HI.TBL", bytes);
    {
        kv::HighScore hs(dir / "HI.TBL");
        EXPECT_LT(hs.Lizt->sc, 0);
        EXPECT_EQ(hs.Lizt->init[0], 0);
    }
    EXPECT_EQ(ReadBytes(dir / "HI.TBL"), bytes);
}

TEST(HighScore, ShortFileKeepsItsWholeRecordsAndTakesTheRestFromTheDefault)
{
    TempDir dir;
    std::vector<std::uint8_t> bytes = {'A', 'B', 'C', 0x10, 0x27, 0, 0, // ABC 10000
                                       'X', 'Y', 'Z', 0x01};            // a torn record
    WriteBytes(dir / "HI.TBL", bytes);
    {
        kv::HighScore hs(dir / "HI.TBL");
        std::vector<Row> rows = Rows(hs);
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(rows[0].init, "ABC");
        EXPECT_EQ(rows[0].sc, 10000);
        EXPECT_EQ(rows[1].init, "ZOK");
        EXPECT_EQ(rows[1].sc, 18000);
        EXPECT_EQ(rows[9].init, "D U");
    }
    EXPECT_EQ(ReadBytes(dir / "HI.TBL").size(), 70u);
}

TEST(HighScore, UnwritableDirectoryIsReportedAndNothingBreaks)
{
    // The table's directory is a plain file: no write can succeed there, also as root.
    TempDir dir;
    kvtest::WriteBytes(dir / "not-a-directory", {1});
    ::testing::internal::CaptureStderr();
    {
        kv::HighScore hs(dir / "not-a-directory" / "HI.TBL");
        EXPECT_EQ(hs.Insert(30000, "NEW"), 1);
        EXPECT_FALSE(hs.Save());
    }
    std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("could not write the high-score table"), std::string::npos) << messages;
    EXPECT_EQ(kvtest::ReadBytes(dir / "not-a-directory"), std::vector<std::uint8_t>{1});
}

TEST(HighScore, FailedWriteLeavesTheOldFile)
{
    // A directory in the way of the new file makes the write fail, also as root.
    TempDir dir;
    std::vector<std::uint8_t> old(70, 'Q');
    WriteBytes(dir / "HI.TBL", old);
    std::filesystem::create_directory(dir / "HI.TBL.new");
    WriteBytes(dir / "HI.TBL.new" / "in-the-way", {1});
    ::testing::internal::CaptureStderr();
    {
        kv::HighScore hs(dir / "HI.TBL");
        hs.Insert(1 << 30, "NEW");
        EXPECT_FALSE(hs.Save());
    } // the destructor tries once more
    std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("HI.TBL"), std::string::npos);
    EXPECT_EQ(ReadBytes(dir / "HI.TBL"), old);
}

} // namespace
