#pragma once
// What the web host asks of the page, in webpage.js.

#include <cstdint>

extern "C" {

// Draws 320 x 200 RGBA pixels on the canvas; `lit` when any is not black.
void kv_page_present(const std::uint8_t* rgba, int lit);
// The picture changed: at the next animation frame the page calls the
// exported kv_show, which draws the newest one.
void kv_page_want_picture();
// The game entered (1) or left (0) its graphics screen.
void kv_page_graphics(int on);
// The high-score table kept in the browser's storage: its bytes (up to
// `max`) and their count, 0 when none is kept or it cannot be read.
int kv_page_load_table(std::uint8_t* bytes, int max);
// Keeps the table's bytes; 0 (reported on the page) when the storage is full
// or refused.
int kv_page_store_table(const std::uint8_t* bytes, int count);
// The game began (1) or ended (0) asking for initials.
void kv_page_initials(int open);
// A title sequence of a run played live began (1) or ended (0): meanwhile
// the page tells a touch player how to start and what its buttons do.
void kv_page_title(int shown);
// A line for the player beside the game; empty clears it.
void kv_page_notice(const char* text);
// The game's arguments the page asks for, blank-separated ("33 5 K#"), into
// `text` of `max` bytes.
void kv_page_args(char* text, int max);
// A demo file chosen on the page to be played, as text the caller frees,
// or null; and its name.
char* kv_page_take_demo();
void kv_page_demo_name(char* text, int max);
// A game played live is over, or the run has ended (`wholeRun`), with
// `frames` frames recorded: the page offers to save its demo (the exported
// kv_demo_text).
void kv_page_demo_recorded(int frames, int wholeRun);
// A replay ended before its run did (out of sync, or where its run was
// ended from outside): the page says so, and plays live again on a key.
void kv_page_replay_over(const char* text);
// The seed the page asks for (?seed=N), or -1 for one from the clock.
double kv_page_seed();
// Sleeps `ms` milliseconds, or less when the page has something for the game
// before then (a key, a pad, the focus, a table another tab stored).
void kv_page_idle(unsigned ms);
// Starts passing the page's key events to the exported kv_key.
void kv_page_listen();

// The world table (web/world.js). A run about to start on this board: 1
// when the page has a world table and asks it for the run's session, 0 when
// it has none (the run plays as ever).
int kv_page_world_open(int mhz, int level, const char* code);
// The session's seed as decimal digits into `text` of `max` bytes: 1 once
// it came, -1 while it is on its way, 0 when none will come (the page says
// why).
int kv_page_world_seed(char* text, int max);
// The run waited long enough: it plays without the table.
void kv_page_world_give_up();
// A game of the run on the session is over: its score, the initials
// entered for it (empty when it asked none) and the run's demo up to it;
// the page offers to send it.
void kv_page_world_game(const char* demo, int score, const char* initials);

}
