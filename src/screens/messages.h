#pragma once
// screens/: message screens, title sequence, initials entry and table page;
// stands on shared/ and below, the stages never call it.
//
// The captions and message screens drawn with the letter bitmaps. The
// blocking ones hold off input while they run.

#include "game/game.h"

namespace kv {

// READY over the play field at a respawn; the screen under it is restored.
void GetReady(Game& g);
// PAUSE until P is pressed again; the screen under it is restored.
void GamePaused(Game& g);
// The GAME OVER caption.
void GameOver(Game& g);
// The BONUS LEVEL caption before a wave level.
void BonusLevel(Game& g);
// Counts the bonus of a wave level up on screen and returns it.
i16 CalcBonus(Game& g, i16 hits);
// Draws INSERT COIN in the caller's `color` (0 erases it), then flips the
// colour: nonzero becomes 0, 0 becomes 80, so successive calls blink it.
void InsertCoin(Game& g, u8& color);
// The fortress announcement in colour `col` (0 erases its ink), then 50 ms.
void SkullMessage(Game& g, i16 col);
// The closing message of a won game.
void EndMessage(Game& g);

} // namespace kv
