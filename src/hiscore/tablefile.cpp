/*
 * Converts between the file's bytes and rows of initials and score, and supplies the default rows.
 * Decoding lays whole records over those defaults, so it yields a full table for input of any
 * length. Row order is kept as given and not checked.
 */
#include "hiscore/tablefile.h"

#include <algorithm>

namespace kv {

TableRows DefaultTableRows()
{
    TableRows rows{};
    for (int n = 0; n < HS_ENTRIES; ++n) {
        const char* initials = n < 9 ? "ZOK" : "D U";
        rows[static_cast<std::size_t>(n)] = {{initials[0], initials[1], initials[2]}, 20000 - 2000 * n};
    }
    return rows;
}

TableRows DecodeTable(const std::vector<std::uint8_t>& bytes)
{
    TableRows rows = DefaultTableRows();
    // Twenty bytes hold two whole records; the other six bytes are ignored and rows 2 to 9 stay
    // default.
    const std::size_t whole = std::min<std::size_t>(bytes.size() / HS_RECORD, HS_ENTRIES);
    for (std::size_t n = 0; n < whole; ++n) {
        const std::uint8_t* record = &bytes[n * HS_RECORD];
        std::uint32_t score = 0;
        for (int i = 0; i < 4; ++i)
            score |= static_cast<std::uint32_t>(record[3 + i]) << (8 * i);
        rows[n] = {{static_cast<char>(record[0]), static_cast<char>(record[1]), static_cast<char>(record[2])},
                   static_cast<std::int32_t>(score)};
    }
    return rows;
}

std::array<std::uint8_t, HS_FILE_SIZE> EncodeTable(const TableRows& rows)
{
    std::array<std::uint8_t, HS_FILE_SIZE> bytes{};
    for (std::size_t n = 0; n < rows.size(); ++n) {
        std::uint8_t* record = &bytes[n * HS_RECORD];
        for (int i = 0; i < 3; ++i)
            record[i] = static_cast<std::uint8_t>(rows[n].initials[static_cast<std::size_t>(i)]);
        // Lowest byte first, shifted as unsigned so negative scores keep their bits: 20000 is
        // 0x4E20, stored as 20 4E 00 00.
        for (int i = 0; i < 4; ++i)
            record[3 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(rows[n].score) >> (8 * i));
    }
    return bytes;
}

} // namespace kv
