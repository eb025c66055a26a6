#pragma once
// The initials entry after a qualifying game, and the table page of the title.

#include "game/game.h"

namespace kv {

// Asks for three initials if `score` beats the lowest entry, then inserts it.
void Update_HighScores(Game& g, i32 score);
// A run ended during the initials entry (the window closed, the page left):
// the open entry goes into the table with what was typed so far, blanks for
// the rest, and the table is saved. Nothing outside the entry.
void KeepOpenEntry(Game& g);
// Saves the table, taking in what other runs saved meanwhile (HighScore::Save).
void SaveTable(Game& g);
// Takes the table as HI.TBL holds it now, as the title's table page is
// shown, so the page shows the entries other runs saved meanwhile
// (HighScore::TakeStored).
void TakeStoredTable(Game& g);
// Prints the ten entries: initials at column 15, scores at column 21, rows 10..19.
void SkrivUt_HighScores(Game& g);

} // namespace kv
