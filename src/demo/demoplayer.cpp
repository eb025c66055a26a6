#include "demo/demoplayer.h"

#include <algorithm>

#include "game/game.h"
#include "text/text.h"

namespace kv {

namespace {

const char* KindName(InputTap::Read kind)
{
    switch (kind) {
    case InputTap::Read::Port: return "port";
    case InputTap::Read::RawPort: return "raw port";
    case InputTap::Read::KeyWaiting: return "key-waiting";
    case InputTap::Read::Key: return "key";
    }
    return "?";
}

// The fields whose hash in `want` differs from `got` (or that `got` does
// not have).
std::vector<std::string> DifferingFields(const std::vector<std::string>& fields,
                                         const std::vector<std::uint16_t>& want, const StateHashes& got)
{
    std::vector<std::string> differ;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The same build has the same fields in the same order.
        auto at = i < got.fields.size() && got.fields[i] == fields[i]
                      ? got.fields.begin() + static_cast<std::ptrdiff_t>(i)
                      : std::find(got.fields.begin(), got.fields.end(), fields[i]);
        if (at == got.fields.end() || got.hashes[static_cast<std::size_t>(at - got.fields.begin())] != want[i])
            differ.push_back(fields[i]);
    }
    return differ;
}

} // namespace

DemoPlayer::DemoPlayer(Machine& m_, const Demo& demo_) : m(m_), demo(demo_)
{
    m.tap = this;
}

DemoPlayer::~DemoPlayer()
{
    if (m.tap == this)
        m.tap = nullptr;
}

void DemoPlayer::Drift(const std::string& what)
{
    if (fault.empty())
        fault = "demo out of sync at frame " + std::to_string(frame) + ": " + what + " (the last check in sync: " +
                (inSyncAt ? "frame " + std::to_string(inSyncAt) : std::string("none yet")) + ")";
}

std::uint8_t DemoPlayer::read(Read kind, std::uint8_t)
{
    ++reads;
    if (nextRead < demo.reads.size() && demo.reads[nextRead].index == reads) {
        const DemoRead& r = demo.reads[nextRead++];
        if (r.kind != kind || r.frame != frame)
            Drift("read " + std::to_string(reads) + " is a " + KindName(kind) + " read here, a " +
                  KindName(r.kind) + " read in frame " + std::to_string(r.frame) + " in the demo");
        last[static_cast<std::size_t>(r.kind)] = r.value;
    } else if (demo.end && reads > demo.end->reads) {
        Drift("the game reads on past the end of the demo");
    }
    return last[static_cast<std::size_t>(kind)];
}

void DemoPlayer::Compare(const DemoCheck& want, const char* where)
{
    StateHashes now = game ? HashState(*game, &memo) : StateHashes{};
    // A check gives the hashes that changed since the one before.
    expected.resize(demo.fields.size());
    for (const FieldHash& given : want.changed)
        if (given.field < expected.size())
            expected[given.field] = given.hash;
    std::vector<std::string> differ = DifferingFields(demo.fields, expected, now);
    // A build whose record has other fields checks the fields both know;
    // with the same fields the whole state must match as well.
    bool sameFields = now.fields == demo.fields;
    bool whole = !sameFields || now.state == want.state;
    wholeChecked = sameFields;
    fieldsKnown = now.fields.size();
    fieldsChecked = static_cast<std::size_t>(std::count_if(now.fields.begin(), now.fields.end(), [&](const std::string& f) {
        return std::find(demo.fields.begin(), demo.fields.end(), f) != demo.fields.end();
    }));
    if (differ.empty() && whole && want.frame == frame && want.reads == reads) {
        inSyncAt = frame;
        state = now.state;
        return;
    }
    std::string what = where;
    if (differ.empty() && !whole)
        what += (what.empty() ? "" : ", ") + std::string("the state differs");
    if (want.frame != frame)
        what += ", which the demo reached at frame " + std::to_string(want.frame);
    if (!differ.empty()) {
        what += (what.empty() ? "" : ", ") + std::string("fields differ:");
        for (std::size_t i = 0; i < differ.size() && i < 16; ++i)
            what += " " + Printable(differ[i], 40);
        if (differ.size() > 16)
            what += " and " + std::to_string(differ.size() - 16) + " more";
    }
    if (want.reads != reads)
        what += (what.empty() ? "" : "; ") + std::to_string(reads) + " reads here, " + std::to_string(want.reads) + " in the demo";
    Drift(what);
}

std::vector<std::uint8_t> DemoPlayer::tableTaken(const std::vector<std::uint8_t>&, std::vector<std::uint8_t> taken)
{
    // The replay's table is its own, in memory: what the run found in
    // HI.TBL at this moment comes from the demo.
    if (fault.empty() && nextTable < demo.tables.size() && demo.tables[nextTable].wait == waits) {
        const DemoTable& found = demo.tables[nextTable++];
        if (found.frame != frame)
            Drift("the demo took a high-score table at frame " + std::to_string(found.frame) + ", the replay here");
        return found.bytes;
    }
    return taken;
}

// A table the run took before this moment that the replay did not take.
void DemoPlayer::MissedTable(std::uint64_t before)
{
    if (nextTable < demo.tables.size() && demo.tables[nextTable].wait < before)
        Drift("the demo took a high-score table at frame " + std::to_string(demo.tables[nextTable].frame) +
              " that the replay did not");
}

void DemoPlayer::frameBegins(std::uint32_t f)
{
    frame = f;
    if (!fault.empty())
        return;
    // Asked before the host's own limits, so a game that plays on past the
    // demo's end is out of sync, not merely stopped.
    if (demo.end && frame > demo.end->frame)
        Drift("the game plays on past the end of the demo (frame " + std::to_string(demo.end->frame) + ")");
    else if (nextCheck < demo.checks.size() && demo.checks[nextCheck].frame == frame)
        Compare(demo.checks[nextCheck++], "");
}

bool DemoPlayer::endsRun()
{
    ++waits;
    MissedTable(waits);
    return !fault.empty() || (demo.quitAtWait && waits == *demo.quitAtWait);
}

void DemoPlayer::runEnds(bool quit)
{
    if (!fault.empty())
        return;
    if (quit && !(demo.quitAtWait && waits == *demo.quitAtWait)) {
        stopped = true; // closed from outside: nothing to compare
        return;
    }
    MissedTable(waits + 1);
    if (!fault.empty())
        return;
    finished = true;
    if (demo.end)
        Compare(*demo.end, "the end of the run");
    // A demo that names other fields than this build's (some of them, say)
    // checked only those, and never the whole state: that is no proof of
    // a replay in sync, however far its fields matched.
    if (fault.empty() && !wholeChecked)
        fault = "the demo checked " + std::to_string(fieldsChecked) + " of this build's " +
                std::to_string(fieldsKnown) + " fields to its end (frame " + std::to_string(frame) +
                "), and not the whole state: it is not known to be in sync";
}

} // namespace kv
