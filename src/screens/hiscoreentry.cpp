#include "screens/hiscoreentry.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "shared/stars.h"

namespace kv {

namespace {

// Takes letters, spaces and backspaces until the third character is in.
void TypeInitials(Game& g, std::array<char, 4>& initials)
{
    Machine& m = g.m;
    // Polls without waiting; the stars move on every 50th pass, so their
    // pace follows the polling loop's.
    i16 pos = 19;
    i16 b = 0;
    while (pos < 22) {
        u8 ch = m.kbhit() ? m.getch() : u8{0};
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<u8>(ch - 'a' + 'A');
        if (ch == ' ') {
            m.gotoxy(pos, 13);
            m.cputs(" ");
            initials[static_cast<std::size_t>(pos - 19)] = ' ';
            ++pos;
        } else if (ch == 8 && pos > 19) {
            --pos;
            m.gotoxy(pos, 13);
            m.cputs("-");
            initials[static_cast<std::size_t>(pos - 19)] = ' ';
        }
        if (ch >= 'A' && ch <= 'Z') {
            m.gotoxy(pos, 13);
            m.cputc(ch);
            initials[static_cast<std::size_t>(pos - 19)] = static_cast<char>(ch);
            ++pos;
        }
        if (++b == 50) {
            UpdateStarfield(g);
            b = 0;
        }
        if (g.openEntry)
            g.openEntry->init = initials;
    }
}

// What the table took from HI.TBL since it held `held` goes through the
// machine's input path, so a demo's replay takes the same entries.
void Took(Game& g, const std::vector<std::uint8_t>& held)
{
    std::vector<std::uint8_t> found = g.HSLIST.Bytes();
    std::vector<std::uint8_t> kept = g.m.takeTable(held, found);
    if (kept != found)
        g.HSLIST.Take(kept);
}

} // namespace

void Update_HighScores(Game& g, i32 score)
{
    // The same test as the table's own: every score that opens the entry
    // screen goes into the table.
    if (score <= g.HSLIST.GetLowestScore())
        return;

    std::array<char, 4> initials{}; // three characters and a terminating zero
    // The entry stays open while it is typed, so a run ended meanwhile can
    // keep it.
    g.openEntry = HSNewEntry{score, {}};
    Machine& m = g.m;
    m.clear(0, VRAM_SIZE);
    m.gotoxy(8, 10);
    m.cputs("YOU'VE GOT A NEW HIGHSCORE!");
    m.gotoxy(11, 11);
    m.cputs("ENTER YOUR INITIALS:");
    for (int col = 19; col <= 21; ++col) {
        m.gotoxy(col, 13);
        m.cputs("-");
    }
    m.flushKeys();

    try {
        TypeInitials(g, initials);
        // The third character stays in sight a moment.
        m.delay(1000);
    } catch (const QuitRequest&) {
        // The window was closed during the entry: the score still goes into
        // the table, with what was typed so far, before the run ends.
        KeepOpenEntry(g);
        throw;
    }
    // An entry kept meanwhile from outside (a page left) is in already.
    if (g.openEntry) {
        g.openEntry.reset();
        g.HSLIST.Insert(score, initials.data());
        // Saved at once, not only at exit, so a run that is killed later (its
        // window destroyed, its display gone) keeps the new entry.
        SaveTable(g);
    }
    m.clear(0, VRAM_SIZE);
}

void KeepOpenEntry(Game& g)
{
    if (!g.openEntry)
        return;
    std::array<char, 4>& initials = g.openEntry->init;
    for (std::size_t i = 0; i < 3; ++i)
        if (initials[i] == 0)
            initials[i] = ' ';
    g.HSLIST.Insert(g.openEntry->sc, initials.data());
    g.openEntry.reset();
    SaveTable(g);
}

void SaveTable(Game& g)
{
    std::vector<std::uint8_t> held = g.HSLIST.Bytes();
    g.HSLIST.Save();
    Took(g, held);
}

void TakeStoredTable(Game& g)
{
    std::vector<std::uint8_t> held = g.HSLIST.Bytes();
    g.HSLIST.TakeStored();
    Took(g, held);
}

void SkrivUt_HighScores(Game& g)
{
    int n = 0;
    for (const HSEntry* entry : g.HSLIST.Entries()) {
        if (++n > HS_ENTRIES)
            break;
        g.m.gotoxy(15, 9 + n);
        g.m.cputs(std::string_view(entry->init.data(), strnlen(entry->init.data(), 3)));
        g.m.gotoxy(21, 9 + n);
        g.m.cprint(entry->sc);
    }
}

} // namespace kv
