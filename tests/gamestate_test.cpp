// The game state record: its one list of fields, and the new-game reset
// that puts back the start values written in the record.

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "demo/statehash.h"
#include "driver/statedump.h"
#include "rig.h"

namespace {

struct FieldPlace {
    std::string name;
    std::size_t offset, size, align;
};

std::vector<FieldPlace> Places(kv::GameState& s)
{
    std::vector<FieldPlace> out;
    const auto* base = reinterpret_cast<const unsigned char*>(&s);
    kv::ForEachField(s, [&](const char* name, auto& field, kv::Dumped) {
        using Field = std::remove_reference_t<decltype(field)>;
        const auto* at = reinterpret_cast<const unsigned char*>(&field);
        out.push_back({name, static_cast<std::size_t>(at - base), sizeof(Field), alignof(Field)});
    });
    return out;
}

std::size_t RoundUp(std::size_t n, std::size_t align)
{
    return (n + align - 1) / align * align;
}

// Taken in the order they lie in memory (the record's sections keep the
// list's order only within each), each field follows the one before it with
// no more than the padding its alignment needs, and the last one ends the
// record: a field missing from the list leaves a gap and is found.
TEST(GameState, TheFieldListCoversTheWholeRecord)
{
    kv::GameState s;
    std::vector<FieldPlace> places = Places(s);
    ASSERT_FALSE(places.empty());
    std::sort(places.begin(), places.end(),
              [](const FieldPlace& a, const FieldPlace& b) { return a.offset < b.offset; });
    std::size_t end = 0;
    std::set<std::string> names;
    for (const FieldPlace& p : places) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name << " is listed twice";
        EXPECT_EQ(p.offset, RoundUp(end, p.align)) << p.name << " does not follow the field before it";
        end = p.offset + p.size;
    }
    EXPECT_EQ(sizeof(kv::GameState), RoundUp(end, alignof(kv::GameState))) << "a field after " << places.back().name;
}

std::map<std::string, std::vector<unsigned char>> Bytes(kv::GameState& s)
{
    std::map<std::string, std::vector<unsigned char>> out;
    kv::ForEachField(s, [&](const char* name, auto& field, kv::Dumped) {
        const auto* at = reinterpret_cast<const unsigned char*>(&field);
        out[name].assign(at, at + sizeof field);
    });
    return out;
}

// Whatever the last game left, the reset puts back the record's start
// values, keeps what start-up set and the few fields each use sets first,
// and draws or builds the balls and the wave paths anew.
TEST(GameState, TheNewGameResetPutsBackTheStartValues)
{
    kvtest::Rig rig;
    kv::Game& g = *rig.g;
    g.STARTLEVEL = 9;
    g.STARTSHOTS = 7;
    // Every byte of every field scribbled over, typed fields too.
    kv::ForEachField(g.s, [](const char*, auto& field, kv::Dumped) { std::memset(static_cast<void*>(&field), 0x5A, sizeof field); });
    const auto before = Bytes(g.s);
    kv::NewGameReset(g);

    kv::GameState start;
    const auto want = Bytes(start);
    const auto got = Bytes(g.s);
    const std::set<std::string> kept = {"MHz", "s1", "s2", "s3", "s4", "explmaps", "ship", "shot",
                                        "bomb_bmp", "extr_ship", "extr_shot", "sm_ship", "ball_hit",
                                        "bombx", "bomby", "exply", "explbmp", "old_cannons"};
    const std::set<std::string> made = {"x", "y", "xp", "yp", "wav", "des", "level", "MAX_SHOTS", "WAIT"};
    for (const auto& [name, bytes] : got) {
        if (kept.count(name)) {
            EXPECT_EQ(bytes, before.at(name)) << name;
        } else if (!made.count(name)) {
            EXPECT_EQ(bytes, want.at(name)) << name;
        }
    }
    EXPECT_EQ(g.s.progress.level, 9);
    EXPECT_EQ(g.s.shots.MAX_SHOTS, 7);
    EXPECT_EQ(g.s.run.WAIT, g.s.run.s1);
    for (std::size_t i = 0; i < kv::NUM_BALLS; ++i)
        EXPECT_EQ(g.s.balls.y[i], 10 + 7 * static_cast<int>(i));
}

// The demo checks hash every value the state dump shows, under the same
// names and in the same order, but the moment (frame, time) and the
// keyboard port, which a replay feeds anew.
TEST(GameState, TheDemoChecksHashWhatTheDumpShows)
{
    kvtest::Rig rig;
    const nlohmann::ordered_json dump = nlohmann::ordered_json::parse(kv::StateJson(*rig.g));
    std::vector<std::string> shown;
    for (const auto& item : dump.items())
        if (item.key() != "frame" && item.key() != "time_ms" && item.key() != "port")
            shown.push_back(item.key());
    ASSERT_GT(shown.size(), 100u);
    EXPECT_EQ(kv::HashState(*rig.g).fields, shown);
}

} // namespace
