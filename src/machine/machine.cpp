#include "machine/machine.h"

#include <cstdio>
#include <string>

#include "machine/cellfont.h"
#include "machine/host.h"

namespace kv {

Machine::Machine(Host& host_, std::uint64_t seed) : rng(seed), host(host_)
{
    host.attach(*this);
}

void Machine::clear(std::int32_t from, std::int32_t count, std::uint8_t colour)
{
    for (std::int32_t i = 0; i < count; ++i)
        put(from + i, colour);
}

void Machine::setDac(int index, int red, int green, int blue)
{
    auto& entry = dac[static_cast<std::uint8_t>(index)];
    entry = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
             static_cast<std::uint8_t>(blue)};
}

void Machine::enterGraphics()
{
    vram.fill(0);
    host.graphicsMode(true);
}

void Machine::leaveGraphics()
{
    host.graphicsMode(false);
}

void Machine::consoleWrite(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// --- text cells

void Machine::gotoxy(int col, int row)
{
    cursorCol = col;
    cursorRow = row;
}

void Machine::cputc(std::uint8_t ch)
{
    // Like BIOS teletype output: the cursor wraps to the next row at column 40.
    if (cursorCol > TEXT_COLS) {
        cursorCol = 1;
        ++cursorRow;
    }
    if (cursorCol >= 1 && cursorRow >= 1 && cursorRow <= TEXT_ROWS) {
        const auto& glyph = cellfont[ch];
        int x0 = (cursorCol - 1) * 8;
        int y0 = (cursorRow - 1) * 8;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                put(x0 + c, y0 + r, (glyph[r] & (0x80 >> c)) ? TEXT_COLOUR : 0);
    }
    ++cursorCol;
}

void Machine::cputs(std::string_view text)
{
    for (char ch : text)
        cputc(static_cast<std::uint8_t>(ch));
}

void Machine::cprint(std::int32_t number)
{
    cputs(std::to_string(number));
}

// --- keyboard

void Machine::queueChar(std::uint8_t ch)
{
    // The BIOS buffer holds 15 characters; further ones are lost.
    if (ch != 0 && !held && keyQueue.size() < 15)
        keyQueue.push_back(ch);
}

void Machine::keyDown(std::uint8_t make, std::uint8_t ch)
{
    make &= 0x7F;
    rawByte = make;
    // A key that goes down while input is held off stays unseen by play, its
    // repeats and characters included, until it is let go. A key already
    // down only repeats, so one held since before the screen is still seen.
    if (held && !down[make])
        pressedWhileHeld[make] = true;
    down[make] = true;
    if (!pressedWhileHeld[make])
        eventByte = make;
    typeChar(make, ch);
}

void Machine::typeChar(std::uint8_t make, std::uint8_t ch)
{
    if (!pressedWhileHeld[make & 0x7F])
        queueChar(ch);
}

void Machine::keyUp(std::uint8_t make)
{
    make &= 0x7F;
    rawByte = static_cast<std::uint8_t>(make | scan::BREAK);
    // Releases are always seen, so play never keeps a key it thinks is down.
    down[make] = false;
    pressedWhileHeld[make] = false;
    eventByte = rawByte;
}

void Machine::holdInput(bool on)
{
    held = on;
}

std::uint8_t Machine::port60()
{
    sleepUntil(nowUs() + POLL_COST_US);
    ++portReadCount;
    return through(InputTap::Read::Port, eventByte);
}

std::uint8_t Machine::rawPort60()
{
    if (!leaving) {
        host.awaitKey(nowUs() + POLL_COST_US);
        checkQuit();
    }
    ++portReadCount;
    return through(InputTap::Read::RawPort, rawByte);
}

bool Machine::kbhit()
{
    sleepUntil(nowUs() + POLL_COST_US);
    return through(InputTap::Read::KeyWaiting, keyQueue.empty() ? 0 : 1) != 0;
}

std::uint8_t Machine::getch()
{
    if (tap && tap->answers())
        return tap->read(InputTap::Read::Key, 0);
    // The game asks only once kbhit() said a character is waiting, so this
    // never waits in play (a demo counts on the waits being the game's own).
    while (keyQueue.empty()) {
        if (leaving)
            return through(InputTap::Read::Key, 27);
        sleepUntil(nowUs() + POLL_COST_US);
    }
    std::uint8_t ch = keyQueue.front();
    keyQueue.pop_front();
    return through(InputTap::Read::Key, ch);
}

void Machine::flushKeys()
{
    keyQueue.clear();
}

// --- timer

std::int64_t Machine::nowUs()
{
    return host.nowUs();
}

void Machine::checkQuit()
{
    if (leaving)
        return;
    // The tap counts every check, so it is asked first.
    bool tapEnds = tap && tap->endsRun();
    if (tapEnds || host.quitRequested()) {
        leaving = true;
        throw QuitRequest{};
    }
}

void Machine::sleepUntil(std::int64_t us)
{
    if (leaving)
        return;
    host.sleepUntil(us);
    checkQuit();
}

void Machine::delay(int ms)
{
    sleepUntil(nowUs() + static_cast<std::int64_t>(ms) * 1000);
}

void Machine::waitRetrace()
{
    // Ticks of the 70 Hz clock fall at t = n * 1e6 / 70 microseconds.
    std::int64_t n = nowUs() * 70 / 1'000'000 + 1;
    sleepUntil((n * 1'000'000 + 69) / 70);
}

void Machine::beginFrame()
{
    ++frames;
    frameStart = nowUs();
    if (tap)
        tap->frameBegins(frames);
    host.frameBegins(frames);
    checkQuit();
}

void Machine::runEnds()
{
    if (tap)
        tap->runEnds(leaving);
}

} // namespace kv
