/*
 * Turns the high-score table into lines of text and back. Printing goes from the file's bytes
 * through decoded rows to text; writing goes the other way and touches the file only once the
 * whole input has parsed and the file has passed its checks. Failures become a message on `err`
 * and an exit status.
 */
#include "platform/tabletext.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "driver/run.h"
#include "files/regularfile.h"
#include "files/replacefile.h"
#include "files/sharedfile.h"
#include "text/text.h"

namespace kv {

std::string TableText(const TableRows& rows)
{
    std::string text;
    for (const TableRow& row : rows)
        text += Printable({row.initials.data(), row.initials.size()}) + "\t" + std::to_string(row.score) + "\n";
    return text;
}

std::optional<TableRows> ParseTableText(const std::string& text, std::string& error)
{
    // Lines given replace rows from the top, so two lines leave the other default rows in place
    // and empty text gives the whole default table.
    TableRows rows = DefaultTableRows();
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); ++n) {
        // A last line without its newline ends at the text's end; a final newline starts no
        // further line.
        std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = std::string_view(text).substr(at, end - at);
        at = end + 1;
        std::int32_t score = 0;
        // The order matters: the row count keeps rows[n] in range, and the length guards line[3].
        // In "ZOK<TAB>20000" the tab is at index 3 and the score starts at 4.
        if (n == rows.size() || line.size() < 5 || line[3] != '\t' || !ParseNumber(line.substr(4), score)) {
            error = "line " + std::to_string(n + 1) + ": " +
                    (n == rows.size() ? "a table holds ten entries" : "not three initials, a tab and a score: " + Quoted(line));
            return std::nullopt;
        }
        rows[n] = {{line[0], line[1], line[2]}, score};
    }
    return rows;
}

int PrintTable(const std::filesystem::path& file, std::ostream& out, std::ostream& err)
{
    FileRead read = ReadRegularFile(file, HS_FILE_SIZE);
    if (read.status == FileRead::Status::Refused) {
        err << "kveltrim: cannot read the high-score table: " << read.error << "\n";
        return EXIT_TABLE_NOT_SAVED;
    }
    out << TableText(DecodeTable(read.bytes));
    return 0;
}

int WriteTable(const std::filesystem::path& file, std::istream& in, std::ostream& err)
{
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<TableRows> rows = ParseTableText(text, error);
    if (!rows) {
        err << "kveltrim: --write-table: " << error << "\n";
        return EXIT_BAD_INPUT;
    }
    if (std::optional<std::string> why = LinkNotFollowed(file, {0, HS_FILE_SIZE})) {
        err << "kveltrim: " << *why << ", not a high-score table; it is left untouched\n";
        return EXIT_TABLE_NOT_SAVED;
    }
    // Asked before replacing, since a rename over a read-only file can succeed on POSIX systems.
    if (ReadOnlyFile(file)) {
        err << "kveltrim: the high-score table " << file.string() << " is read-only, so it is left as it is\n";
        return EXIT_TABLE_NOT_SAVED;
    }
    const auto bytes = EncodeTable(*rows);
    if (auto failed = ReplaceFile(file, {bytes.begin(), bytes.end()})) {
        err << "kveltrim: " << *failed << "\n";
        return EXIT_TABLE_NOT_SAVED;
    }
    return 0;
}

} // namespace kv
