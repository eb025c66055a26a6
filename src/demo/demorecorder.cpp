/*
 * Logs a run as a sparse demo, storing input values and field hashes only where they change.
 * Running counts of reads and waits, with the frame number, place each entry. DemoPlayer keeps the
 * same counts to replay them at the same points.
 */
#include "demo/demorecorder.h"

#include "game/game.h"

namespace kv {

DemoRecorder::DemoRecorder(Machine& m_, Demo header) : m(m_), recorded(std::move(header))
{
    m.tap = this;
}

DemoRecorder::~DemoRecorder()
{
    // Another tap may have taken the slot since; that one stays.
    if (m.tap == this)
        m.tap = nullptr;
}

std::uint8_t DemoRecorder::read(Read kind, std::uint8_t value)
{
    ++reads;
    std::uint8_t& before = last[static_cast<std::size_t>(kind)];
    // Recorder and player both start from zero, so port reads 0, 0, 5, 5 store one entry: index 3,
    // value 5.
    if (value != before) {
        recorded.reads.push_back({reads, frame, kind, value});
        before = value;
    }
    return value;
}

std::vector<std::uint8_t> DemoRecorder::tableTaken(const std::vector<std::uint8_t>& held,
                                                   std::vector<std::uint8_t> taken)
{
    // Only what came from outside: a table as the run itself left it needs
    // no line.
    if (taken != held)
        recorded.tables.push_back({frame, waits, taken});
    return taken;
}

DemoCheck DemoRecorder::Check(bool keep)
{
    StateHashes now = game ? HashState(*game, &memo) : StateHashes{};
    if (recorded.fields.empty())
        recorded.fields = now.fields;
    DemoCheck check{frame, reads, now.state, {}};
    // With lastHashes still empty, the first check lists every field.
    for (std::size_t i = 0; i < now.hashes.size(); ++i)
        if (i >= lastHashes.size() || lastHashes[i] != now.hashes[i])
            check.changed.push_back({static_cast<std::uint32_t>(i), now.hashes[i]});
    if (keep)
        lastHashes = now.hashes;
    return check;
}

void DemoRecorder::frameBegins(std::uint32_t f)
{
    frame = f;
    // The interval must not be zero.
    if (frame % recorded.every == 0)
        recorded.checks.push_back(Check());
}

bool DemoRecorder::endsRun()
{
    ++waits;
    if (soFarTaker) {
        Demo soFar = recorded;
        soFar.quitAtWait = waits;
        // Not kept, so the next recorded check still builds on the last recorded one.
        soFar.end = Check(false);
        std::function<void(Demo)> take = std::move(soFarTaker);
        // Emptied before the call, so the callback can ask again.
        soFarTaker = nullptr;
        take(std::move(soFar));
    }
    return false;
}

void DemoRecorder::runEnds(bool quit)
{
    if (quit)
        recorded.quitAtWait = waits;
    recorded.end = Check();
}

} // namespace kv
