#pragma once
// HI.TBL's format, encoded and decoded here alone: ten records of three
// initials bytes and a little-endian signed 32-bit score, best first, 70
// bytes in all. The table, the demos that carry it, the fuzz target and
// --print-table all go through these.

#include <array>
#include <cstdint>
#include <vector>

namespace kv {

constexpr int HS_ENTRIES = 10;
constexpr int HS_RECORD = 7;
constexpr int HS_FILE_SIZE = HS_ENTRIES * HS_RECORD;

// One record: the initials as their three bytes, the score.
struct TableRow {
    std::array<char, 3> initials{};
    std::int32_t score = 0;
    bool operator==(const TableRow&) const = default;
};
using TableRows = std::array<TableRow, HS_ENTRIES>;

// The table written when HI.TBL is missing: nine ZOK from 20000 down by
// 2000, then "D U" at 2000.
TableRows DefaultTableRows();

// The rows the bytes of a HI.TBL give: its whole records, front to back (at
// most ten; a byte after the last whole record is not read), over the
// default table's.
TableRows DecodeTable(const std::vector<std::uint8_t>& bytes);

// The 70 bytes of HI.TBL for `rows`.
std::array<std::uint8_t, HS_FILE_SIZE> EncodeTable(const TableRows& rows);

} // namespace kv
