/*
 * Turns a recorded run into line-based text and back again, keeping its reads packed in memory.
 * Writing merges three ordered lists, the reads, the checks and the taken tables, into one
 * sequence of lines, then adds the quit and end lines. Reading goes line by line: the first word
 * picks a reader from a table, and that reader fills a shared working state or returns the fault
 * it found. Order matters when reading, because checks are judged against the field list of the
 * header, and each read's index is built on the one before it.
 */
#include "demo/demo.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string_view>

#include "files/regularfile.h"
#include "files/replacefile.h"
#include "hiscore/highscore.h"
#include "text/text.h"

namespace kv {

DemoReads::DemoReads(std::initializer_list<DemoRead> reads)
{
    for (const DemoRead& read : reads)
        push_back(read);
}

// The caller must hand reads over in order of index, since nothing is sorted here and operator[]
// relies on the runs of frames lying in the order they were added.
void DemoReads::push_back(const DemoRead& read)
{
    // Only a change of frame opens a new entry, so reads of one frame in a row share it.
    // packed.size() is taken before the read is added and is therefore that read's own position.
    if (frames.empty() || frames.back().frame != read.frame)
        frames.push_back({packed.size(), read.frame});
    // The low 8 bits hold the value, the next 2 the kind and the upper 54 the index. An index
    // above MAX_DEMO_READ_INDEX would lose its top bits in the shift.
    packed.push_back(read.index << 10 | static_cast<std::uint64_t>(read.kind) << 8 | read.value);
}

// The position i must be below size(); it is not checked. Though const, the call moves lastFrame,
// so threads sharing one object would need a lock around it.
DemoRead DemoReads::operator[](std::size_t i) const
{
    // A replay asks in order: the frame of the read asked last, or the
    // next, is found at once; any other by a search.
    auto holds = [&](std::size_t f) {
        return f < frames.size() && frames[f].first <= i && (f + 1 == frames.size() || i < frames[f + 1].first);
    };
    // The second test steps lastFrame on even when it fails. That does no harm, as holds() checks
    // the range and the search below sets lastFrame afresh.
    if (!holds(lastFrame) && !holds(++lastFrame)) {
        // Finds the first run that starts after i; the one before it holds i. With runs starting
        // at 0, 3 and 7, i = 5 finds the run at 7 and steps back to the one at 3. The first run
        // starts at 0, so there is one to step back to.
        auto after = std::upper_bound(frames.begin(), frames.end(), i,
                                      [](std::size_t at, const FrameStart& start) { return at < start.first; });
        lastFrame = static_cast<std::size_t>(after - frames.begin()) - 1;
    }
    const std::uint64_t bits = packed[i];
    return {bits >> 10, frames[lastFrame].frame, static_cast<InputTap::Read>(bits >> 8 & 3),
            static_cast<std::uint8_t>(bits & 0xFF)};
}

namespace {

constexpr const char* MAGIC = "KVELTRIM-DEMO";

// The letters must match those of KindOf, or a written demo could not be read back.
char KindLetter(InputTap::Read kind)
{
    switch (kind) {
    case InputTap::Read::Port: return 'p';
    case InputTap::Read::RawPort: return 'w';
    case InputTap::Read::KeyWaiting: return 'k';
    case InputTap::Read::Key: return 'g';
    }
    // Reached only by a value outside the four kinds. KindOf refuses this letter, so such a read
    // would not parse.
    return '?';
}

std::optional<InputTap::Read> KindOf(const std::string& letter)
{
    if (letter == "p") return InputTap::Read::Port;
    if (letter == "w") return InputTap::Read::RawPort;
    if (letter == "k") return InputTap::Read::KeyWaiting;
    if (letter == "g") return InputTap::Read::Key;
    return std::nullopt;
}

// An argument as one word: bytes outside printable ASCII, blanks and '%'
// as %XX.
std::string EncodeArg(const std::string& arg)
{
    std::string word;
    // The unsigned type keeps bytes from 0x80 up positive, so they print as two hex digits and fit
    // the four chars of hex with the % and the closing zero. For example, "a b%" becomes
    // "a%20b%25".
    for (unsigned char c : arg) {
        if (c > ' ' && c < 0x7F && c != '%') {
            word += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            word += hex;
        }
    }
    // This cannot clash with an argument that is a single percent sign, which is written %25.
    return word.empty() ? "%" : word; // a lone % is the empty argument
}

std::optional<std::string> DecodeArg(const std::string& word)
{
    if (word == "%")
        return std::string();
    std::string arg;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            arg += word[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must lie inside the word: for "%4" i + 2 is 2 and equals the size, so it is
        // refused, while "%41" has size 3 and passes.
        if (i + 2 >= word.size() || !ParseNumber(std::string_view(word).substr(i + 1, 2), value, 16))
            return std::nullopt;
        arg += static_cast<char>(value);
        // Skips the two digits; the loop's own step skips the percent sign.
        i += 2;
    }
    return arg;
}

// The words of a line, split at blanks as a stream's >> splits them.
class Words {
public:
    // Keeps a view, not a copy, so the text must stay alive and unchanged while its words are
    // taken.
    void start(std::string_view text)
    {
        line = text;
        at = 0;
    }
    // At the end of the line it returns false and leaves `word` as it was, so callers must test
    // the result before using the word.
    bool next(std::string& word)
    {
        // The range from tab to carriage return counts as blank, so a line ending in CR LF gives
        // the same words as one ending in LF.
        auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (at < line.size() && blank(line[at]))
            ++at;
        if (at == line.size())
            return false;
        std::size_t from = at;
        while (at < line.size() && !blank(line[at]))
            ++at;
        word.assign(line, from, at - from);
        return true;
    }

private:
    std::string_view line;
    std::size_t at = 0;
};

// A check: its frame, reads and whole-state hash, then `field:hash` for each
// field it gives.
void WriteCheck(std::ostream& out, const char* tag, const DemoCheck& check)
{
    out << tag << ' ' << check.frame << ' ' << check.reads << ' ' << Hex(check.state, 16);
    for (const FieldHash& given : check.changed)
        out << ' ' << given.field << ':' << Hex(given.hash, 4);
    out << '\n';
}

// A demo as it is read, line by line: each kind of line has its reader,
// which gives the fault it finds, if any.
struct Reading {
    Demo demo;
    Words words;
    // Starts at 0, so the first step of a demo is itself the first read's index.
    std::uint64_t lastRead = 0; // the index of the read before
    bool checked = false;       // a check came: the first gives every field
};

using Fault = std::optional<std::string>;

Fault ReadArgs(Reading& in)
{
    std::string word;
    while (in.words.next(word)) {
        auto arg = DecodeArg(word);
        if (!arg)
            return "bad argument " + Printable(word, 40);
        // The length is measured after decoding, so a byte written as %XX counts once, not three
        // times.
        if (in.demo.args.size() == MAX_DEMO_ARGS || arg->size() > MAX_DEMO_ARG_BYTES)
            return "too many or too long arguments: a demo carries at most " + std::to_string(MAX_DEMO_ARGS) +
                   " of at most " + std::to_string(MAX_DEMO_ARG_BYTES) + " bytes";
        in.demo.args.push_back(*arg);
    }
    return std::nullopt;
}

Fault ReadSeed(Reading& in)
{
    std::string word;
    if (!in.words.next(word) || !ParseNumber(word, in.demo.seed))
        return "bad seed";
    return std::nullopt;
}

// Bytes as two hex digits each, into `bytes`; false if a digit is wrong.
bool HexBytes(const std::string& word, std::vector<std::uint8_t>& bytes)
{
    if (word.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < word.size(); i += 2) {
        std::uint8_t b = 0;
        if (!ParseNumber(word.substr(i, 2), b, 16))
            return false;
        bytes.push_back(b);
    }
    return true;
}

void WriteHex(std::ostream& out, const std::vector<std::uint8_t>& bytes)
{
    for (std::uint8_t b : bytes)
        out << Hex(b, 2);
}

Fault ReadTable(Reading& in)
{
    std::string word;
    if (!in.words.next(word))
        return "bad table";
    if (word == "none")
        return std::nullopt;
    // The table exists from here on, so "empty" gives a table of no bytes, which differs from
    // "none", where there was no file.
    in.demo.table.emplace();
    if (word == "empty")
        return std::nullopt;
    // Bounds the size before decoding. A shorter table is accepted here, unlike in a `t` line, as
    // the run may have found a file of another length.
    if (word.size() > 2 * HS_FILE_SIZE || !HexBytes(word, *in.demo.table))
        return "bad table";
    return std::nullopt;
}

// A table taken from HI.TBL during the run: always a whole one.
Fault ReadTakenTable(Reading& in)
{
    std::string frame, wait, word;
    DemoTable taken;
    // The length test makes sure that HS_FILE_SIZE bytes come out, and the last call to next must
    // fail, so that extra words on the line are a fault.
    if (!in.words.next(frame) || !ParseNumber(frame, taken.frame) || !in.words.next(wait) ||
        !ParseNumber(wait, taken.wait) || !in.words.next(word) || word.size() != 2 * HS_FILE_SIZE ||
        !HexBytes(word, taken.bytes) || in.words.next(word))
        return "bad taken table";
    // Waits must rise strictly; two tables at the same wait are refused.
    if (!in.demo.tables.empty() && taken.wait <= in.demo.tables.back().wait)
        return "taken tables out of order";
    in.demo.tables.push_back(std::move(taken));
    return std::nullopt;
}

Fault ReadEvery(Reading& in)
{
    std::string word;
    if (!in.words.next(word) || !ParseNumber(word, in.demo.every) || in.demo.every == 0)
        return "bad check interval";
    return std::nullopt;
}

Fault ReadFields(Reading& in)
{
    std::string word;
    while (in.words.next(word)) {
        if (in.demo.fields.size() == MAX_DEMO_FIELDS)
            return "more than " + std::to_string(MAX_DEMO_FIELDS) + " fields";
        // The position in this list is the number by which the checks name the field.
        in.demo.fields.push_back(word);
    }
    return std::nullopt;
}

Fault ReadReads(Reading& in)
{
    std::string frame, word;
    DemoRead r;
    if (!in.words.next(frame) || !ParseNumber(frame, r.frame) || !in.words.next(word))
        return "bad read";
    // The body runs before the test because the first word is already in hand; a line with a frame
    // and no reads was refused above.
    do {
        // <reads since the one before><kind><value>, as 3p57
        std::size_t letter = word.find_first_not_of("0123456789");
        std::uint64_t step = 0;
        unsigned value = 0;
        // A step of 0 would give two reads the same index. The limit is tested by subtraction,
        // which cannot wrap because lastRead never passes the maximum, whereas adding first could.
        // The value is parsed as unsigned and held to 255 before it is narrowed to a byte.
        if (letter == std::string::npos || !ParseNumber(word.substr(0, letter), step) || step == 0 ||
            step > MAX_DEMO_READ_INDEX - in.lastRead || !KindOf(word.substr(letter, 1)) ||
            !ParseNumber(word.substr(letter + 1), value) || value > 255)
            return "bad read " + Printable(word, 40);
        // Steps add up across lines: with lastRead at 10, the word 3p57 gives index 13 and leaves
        // lastRead at 13 for the next word.
        r.index = in.lastRead += step;
        r.kind = *KindOf(word.substr(letter, 1));
        r.value = static_cast<std::uint8_t>(value);
        in.demo.reads.push_back(r);
    } while (in.words.next(word));
    return std::nullopt;
}

// A `c` or `end` line into `check`: the first check must give every field.
Fault ReadCheckLine(Reading& in, DemoCheck& check)
{
    std::string frame, reads, state, word;
    const std::size_t fields = in.demo.fields.size();
    // Without a fields line before it no check can be read, as its field numbers would have
    // nothing to refer to.
    if (fields == 0 || !in.words.next(frame) || !in.words.next(reads) || !in.words.next(state) ||
        !ParseNumber(frame, check.frame) || !ParseNumber(reads, check.reads) || !ParseNumber(state, check.state, 16))
        return "bad check";
    while (in.words.next(word)) {
        std::size_t colon = word.find(':');
        FieldHash given;
        // A field number must be below the count of named fields; this also keeps the marking of
        // `given` below within its bounds.
        if (colon == std::string::npos || !ParseNumber(word.substr(0, colon), given.field) || given.field >= fields ||
            !ParseNumber(word.substr(colon + 1), given.hash, 16))
            return "bad check";
        check.changed.push_back(given);
    }
    if (!in.checked) {
        // Marks each field the check gives, so one given twice counts once. With three fields, a
        // first check giving 0 and 2 leaves field 1 unmarked and is refused.
        std::vector<bool> given(fields, false);
        for (const FieldHash& h : check.changed)
            given[h.field] = true;
        if (std::find(given.begin(), given.end(), false) != given.end())
            return "bad check: the first check gives every field";
    }
    // Set by an `end` line too, so in a demo without `c` lines the end check is the first and must
    // give every field.
    in.checked = true;
    return std::nullopt;
}

Fault ReadCheck(Reading& in)
{
    DemoCheck check;
    if (Fault fault = ReadCheckLine(in, check))
        return fault;
    // Frames count from 1: a check at frame 0 could never be compared.
    if (check.frame == 0)
        return "bad check: at frame 0";
    // Frames must rise strictly from check to check, so there is at most one check for a frame.
    if (!in.demo.checks.empty() && check.frame <= in.demo.checks.back().frame)
        return "checks out of order";
    in.demo.checks.push_back(std::move(check));
    return std::nullopt;
}

// The tests of frame 0 and of rising frames belong to ReadCheck and do not apply here. Once `end`
// is set, ParseDemo refuses further lines that are not blank.
Fault ReadEnd(Reading& in)
{
    DemoCheck check;
    if (Fault fault = ReadCheckLine(in, check))
        return fault;
    in.demo.end = std::move(check);
    return std::nullopt;
}

Fault ReadQuit(Reading& in)
{
    std::string word;
    std::uint64_t wait = 0;
    if (!in.words.next(word) || !ParseNumber(word, wait))
        return "bad quit";
    in.demo.quitAtWait = wait;
    return std::nullopt;
}

// One row per kind of line. The reader gets the line with its tag already taken.
struct LineKind {
    const char* tag;
    Fault (*read)(Reading&);
    bool header;   // comes once, before the reads and checks
    bool required; // the header needs it
};

// A new kind of line needs a row here and its writing in DemoText. `every` may be left out, and
// the demo then keeps the default interval.
constexpr LineKind LINE_KINDS[] = {
    {"args", ReadArgs, true, true},     {"seed", ReadSeed, true, true},   {"table", ReadTable, true, true},
    {"every", ReadEvery, true, false},  {"fields", ReadFields, true, true}, {"r", ReadReads, false, false},
    {"c", ReadCheck, false, false},     {"end", ReadEnd, false, false},   {"quit", ReadQuit, false, false},
    {"t", ReadTakenTable, false, false},
};

// How many reads the `r` lines of a demo's text give: the words after
// each line's tag and frame.
std::size_t ReadsIn(std::string_view text)
{
    std::size_t reads = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        Words words;
        words.start(text.substr(at, end - at));
        std::string word;
        // The second call to next takes the frame, so only the reads after it are counted.
        if (words.next(word) && word == "r" && words.next(word))
            while (words.next(word))
                ++reads;
        at = end + 1;
    }
    return reads;
}

} // namespace

std::string DemoText(const Demo& demo)
{
    std::ostringstream out;
    out << MAGIC << ' ' << DEMO_VERSION << '\n';
    out << "args";
    for (const std::string& arg : demo.args)
        out << ' ' << EncodeArg(arg);
    out << "\nseed " << demo.seed << "\ntable ";
    if (demo.table) {
        WriteHex(out, *demo.table);
        if (demo.table->empty())
            out << "empty";
    } else {
        out << "none";
    }
    out << "\nevery " << demo.every << "\nfields";
    for (const std::string& name : demo.fields)
        out << ' ' << name;
    out << '\n';
    // Reads, checks and taken tables in the order they happened: a check at
    // frame F comes after the reads of the frames before it, a table taken
    // in frame F after the reads and check of F.
    std::size_t c = 0, t = 0;
    // Writes the tables of frames before `frame` and leaves t at the first one not written, so
    // each goes out once. A table of frame 4 waits until something of frame 5 or later is due.
    auto tablesBefore = [&](std::uint64_t frame) {
        for (; t < demo.tables.size() && demo.tables[t].frame < frame; ++t) {
            const DemoTable& taken = demo.tables[t];
            out << "t " << taken.frame << ' ' << taken.wait << ' ';
            WriteHex(out, taken.bytes);
            out << '\n';
        }
    };
    std::uint64_t lastRead = 0;
    for (std::size_t i = 0; i < demo.reads.size();) {
        // A check that counts 10 reads goes before read 11 and after read 10. Checks are placed
        // only between `r` lines, never inside one.
        for (; c < demo.checks.size() && demo.checks[c].reads < demo.reads[i].index; ++c) {
            tablesBefore(demo.checks[c].frame);
            WriteCheck(out, "c", demo.checks[c]);
        }
        std::uint32_t frame = demo.reads[i].frame;
        tablesBefore(frame);
        out << "r " << frame;
        for (; i < demo.reads.size() && demo.reads[i].frame == frame; ++i) {
            const DemoRead& r = demo.reads[i];
            // The step is unsigned, so indexes must rise or it would wrap. int{} makes the value
            // print as a number, not as a character.
            out << ' ' << r.index - lastRead << KindLetter(r.kind) << int{r.value};
            lastRead = r.index;
        }
        out << '\n';
    }
    for (; c < demo.checks.size(); ++c) {
        tablesBefore(demo.checks[c].frame);
        WriteCheck(out, "c", demo.checks[c]);
    }
    // Frames have 32 bits, so this bound lies above every one of them.
    tablesBefore(std::uint64_t{1} << 32); // the rest
    if (demo.quitAtWait)
        out << "quit " << *demo.quitAtWait << '\n';
    // Must come last, because ParseDemo takes nothing but blank lines after it.
    if (demo.end)
        WriteCheck(out, "end", *demo.end);
    return out.str();
}

std::optional<Demo> ParseDemo(const std::string& source, std::string& error, bool needEnd)
{
    // The lines of the text, each without its newline.
    std::size_t at = 0;
    auto nextLine = [&](std::string_view& line) {
        // After the last line `at` may stand one past the size, hence >=. A newline at the end of
        // the text gives no extra empty line.
        if (at >= source.size())
            return false;
        std::size_t end = std::min(source.find('\n', at), source.size());
        line = std::string_view(source).substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string_view line;
    int number = 0;
    // Holds `number` by reference, so the message names the line being read at the time of the
    // fault. It returns nullopt so that callers can set the error and leave in one statement.
    auto fault = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };

    // For an empty text this fails and leaves `line` empty, which the test of the first word then
    // refuses.
    nextLine(line);
    ++number;
    Words first;
    first.start(line);
    std::string magic, version;
    if (first.next(magic))
        first.next(version);
    if (magic != MAGIC)
        return fault("not a KVELTRIM demo");
    int v = 0;
    if (!ParseNumber(version, v))
        return fault("no format version");
    // Checked before any other line is read, as another version may have lines with other
    // meanings.
    if (v != DEMO_VERSION) {
        error = "this demo is of format version " + Printable(version, 20) + "; this build plays version " +
                std::to_string(DEMO_VERSION) + " only";
        return std::nullopt;
    }

    Reading in;
    std::set<std::string> headerLines;
    bool inBody = false; // a read, check or quit line came
    in.demo.reads.reserve(ReadsIn(source));
    while (nextLine(line)) {
        ++number;
        in.words.start(line);
        std::string tag;
        if (!in.words.next(tag))
            continue;
        // Stands after the skipping of blank lines, so those may still follow the end.
        if (in.demo.end)
            return fault("after the end");
        const LineKind* kind = std::find_if(std::begin(LINE_KINDS), std::end(LINE_KINDS),
                                            [&tag](const LineKind& k) { return tag == k.tag; });
        if (kind == std::end(LINE_KINDS))
            return fault("unknown line " + Printable(tag, 40));
        // The header comes once, before the reads and checks: the checks
        // hash as many fields as the fields line named when they were read.
        if (kind->header && (inBody || !headerLines.insert(tag).second))
            return fault(tag + " line out of place: the header comes once, before the reads and checks");
        inBody = inBody || !kind->header;
        if (Fault what = kind->read(in))
            return fault(*what);
    }
    // Can only be known once all lines are read, so the line number in this fault is that of the
    // last line.
    for (const LineKind& kind : LINE_KINDS)
        if (kind.required && !headerLines.count(kind.tag))
            return fault("the header is incomplete (args, seed, table and fields are needed)");
    if (needEnd && !in.demo.end)
        return fault("no end line: the demo is cut short");
    // The move is needed because a member of a local is not moved by itself; without it all reads
    // and checks would be copied.
    return std::move(in.demo);
}

// Missing fields are reported ahead of a missing end. Fields that the demo names and `known` lacks
// are not reported.
std::optional<std::string> UnprovenPart(const Demo& demo, const std::vector<std::string>& known)
{
    std::string missing;
    for (const std::string& field : known)
        if (std::find(demo.fields.begin(), demo.fields.end(), field) == demo.fields.end())
            missing += " " + field;
    if (!missing.empty())
        return "its checks leave out fields this build knows:" + missing;
    if (!demo.end)
        return "it has no end check";
    return std::nullopt;
}

std::optional<Demo> LoadDemo(const std::filesystem::path& file, std::string& error)
{
    std::optional<std::string> text = ReadTextFile(file, MAX_DEMO_BYTES, "demo", error);
    if (!text)
        return std::nullopt;
    // The end line is required here, as needEnd keeps its default.
    auto demo = ParseDemo(*text, error);
    // Only a parse fault gets the file's name put before it here; an error from ReadTextFile is
    // passed on as it came.
    if (!demo)
        error = file.string() + ": " + error;
    return demo;
}

bool SaveDemo(const Demo& demo, const std::filesystem::path& file, std::string& error)
{
    // The whole text is built in memory before the file is touched. `error` is set only on
    // failure.
    std::string text = DemoText(demo);
    if (auto failed = ReplaceFile(file, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        error = "cannot write demo: " + *failed;
        return false;
    }
    return true;
}

} // namespace kv
