#pragma once
// HI.TBL as text, for scripts: --print-table prints a table, --write-table
// makes one, so no script encodes the 70 bytes by hand. One entry a line,
// best first: its three initials, a tab, its score.
//
//   ZOK<TAB>20000

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "hiscore/tablefile.h"

namespace kv {

// The rows as text: initials that are not printable come out escaped (\xNN).
std::string TableText(const TableRows& rows);

// At most ten lines of three initials bytes, a tab and a score (-2147483648
// to 2147483647), over the default table's rows; none, with the line that
// is wrong in `error`, for anything else.
std::optional<TableRows> ParseTableText(const std::string& text, std::string& error);

// --print-table: the table `file` holds as the game reads it (a missing file
// gives the default table) on `out`; 0, or EXIT_TABLE_NOT_SAVED with a
// message on `err` when it is there but cannot be read.
int PrintTable(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

// --write-table: `file` made from the text on `in`, through a new file
// renamed over the old; 0, EXIT_BAD_INPUT for text that is no table, or
// EXIT_TABLE_NOT_SAVED when it cannot be written (a read-only table).
int WriteTable(const std::filesystem::path& file, std::istream& in, std::ostream& err);

} // namespace kv
