#include "demo/demo.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>
#include <sstream>
#include <string_view>

#include "files/regularfile.h"
#include "files/replacefile.h"
#include "hiscore/highscore.h"

namespace kv {

namespace {

constexpr const char* MAGIC = "KVELTRIM-DEMO";

char KindLetter(InputTap::Read kind)
{
    switch (kind) {
    case InputTap::Read::Port: return 'p';
    case InputTap::Read::RawPort: return 'w';
    case InputTap::Read::KeyWaiting: return 'k';
    case InputTap::Read::Key: return 'g';
    }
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
    for (unsigned char c : arg) {
        if (c > ' ' && c < 0x7F && c != '%') {
            word += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            word += hex;
        }
    }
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
        if (i + 2 >= word.size())
            return std::nullopt;
        auto [end, ec] = std::from_chars(word.data() + i + 1, word.data() + i + 3, value, 16);
        if (ec != std::errc() || end != word.data() + i + 3)
            return std::nullopt;
        arg += static_cast<char>(value);
        i += 2;
    }
    return arg;
}

// The words of a line, split at blanks as a stream's >> splits them.
class Words {
public:
    void start(const std::string& text)
    {
        line = text;
        at = 0;
    }
    bool next(std::string& word)
    {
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

template <typename Number>
bool Parse(const std::string& word, Number& value, int base = 10)
{
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    return ec == std::errc() && end == word.data() + word.size() && !word.empty();
}

std::string Hex(std::uint64_t value, int digits)
{
    char text[20];
    std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// A check: its frame, reads and whole-state hash, then `field:hash` for each
// field whose hash differs from the check before (`before`; all fields for
// the first check).
void WriteCheck(std::ostream& out, const char* tag, const DemoCheck& check, std::vector<std::uint16_t>& before)
{
    out << tag << ' ' << check.frame << ' ' << check.reads << ' ' << Hex(check.state, 16);
    for (std::size_t i = 0; i < check.fieldHashes.size(); ++i)
        if (i >= before.size() || before[i] != check.fieldHashes[i])
            out << ' ' << i << ':' << Hex(check.fieldHashes[i], 4);
    out << '\n';
    before = check.fieldHashes;
}

bool ReadCheck(Words& line, std::size_t fields, DemoCheck& check, std::vector<std::uint16_t>& before)
{
    std::string frame, reads, state;
    if (!line.next(frame) || !line.next(reads) || !line.next(state) || !Parse(frame, check.frame) || !Parse(reads, check.reads) ||
        !Parse(state, check.state, 16))
        return false;
    bool first = before.empty();
    before.resize(fields);
    std::vector<bool> given(fields, !first);
    std::string word;
    while (line.next(word)) {
        std::size_t colon = word.find(':');
        std::size_t field = 0;
        std::uint16_t h = 0;
        if (colon == std::string::npos || !Parse(word.substr(0, colon), field) || field >= fields ||
            !Parse(word.substr(colon + 1), h, 16))
            return false;
        before[field] = h;
        given[field] = true;
    }
    check.fieldHashes = before;
    return std::find(given.begin(), given.end(), false) == given.end();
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
        for (std::uint8_t b : *demo.table)
            out << Hex(b, 2);
        if (demo.table->empty())
            out << "empty";
    } else {
        out << "none";
    }
    out << "\nevery " << demo.every << "\nfields";
    for (const std::string& name : demo.fields)
        out << ' ' << name;
    out << '\n';
    // Reads and checks in the order they happened: a check at frame F comes
    // after the reads of the frames before it.
    std::size_t c = 0;
    std::vector<std::uint16_t> before;
    std::uint64_t lastRead = 0;
    for (std::size_t i = 0; i < demo.reads.size();) {
        for (; c < demo.checks.size() && demo.checks[c].reads < demo.reads[i].index; ++c)
            WriteCheck(out, "c", demo.checks[c], before);
        std::uint32_t frame = demo.reads[i].frame;
        out << "r " << frame;
        for (; i < demo.reads.size() && demo.reads[i].frame == frame; ++i) {
            const DemoRead& r = demo.reads[i];
            out << ' ' << r.index - lastRead << KindLetter(r.kind) << int{r.value};
            lastRead = r.index;
        }
        out << '\n';
    }
    for (; c < demo.checks.size(); ++c)
        WriteCheck(out, "c", demo.checks[c], before);
    if (demo.quitAtWait)
        out << "quit " << *demo.quitAtWait << '\n';
    if (demo.end)
        WriteCheck(out, "end", *demo.end, before);
    return out.str();
}

std::optional<Demo> ParseDemo(const std::string& text, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fault = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };

    std::getline(in, line);
    ++number;
    std::istringstream first(line);
    std::string magic, version;
    first >> magic >> version;
    if (magic != MAGIC)
        return fault("not a KVELTRIM demo");
    int v = 0;
    if (!Parse(version, v))
        return fault("no format version");
    if (v != DEMO_VERSION) {
        error = "this demo is of format version " + version + "; this build plays version " +
                std::to_string(DEMO_VERSION) + " only";
        return std::nullopt;
    }

    Demo demo;
    bool seen[4] = {}; // args, seed, table, fields
    std::set<std::string> headerLines;
    bool inBody = false; // a read, check or quit line came
    std::uint64_t lastRead = 0;
    std::vector<std::uint16_t> before; // the field hashes of the check before
    Words words;
    while (std::getline(in, line)) {
        ++number;
        words.start(line);
        std::string tag;
        if (!words.next(tag))
            continue;
        if (demo.end)
            return fault("after the end");
        // The header comes once, before the reads and checks: the checks
        // hash as many fields as the fields line named when they were read.
        const bool header =
            tag == "args" || tag == "seed" || tag == "table" || tag == "every" || tag == "fields";
        if (header && (inBody || !headerLines.insert(tag).second))
            return fault(tag + " line out of place: the header comes once, before the reads and checks");
        if (!header)
            inBody = true;
        std::string word;
        if (tag == "args") {
            seen[0] = true;
            while (words.next(word)) {
                auto arg = DecodeArg(word);
                if (!arg)
                    return fault("bad argument " + word);
                demo.args.push_back(*arg);
            }
        } else if (tag == "seed") {
            seen[1] = true;
            if (!words.next(word) || !Parse(word, demo.seed))
                return fault("bad seed");
        } else if (tag == "table") {
            seen[2] = true;
            if (!words.next(word))
                return fault("bad table");
            if (word == "empty") {
                demo.table.emplace();
            } else if (word != "none") {
                if (word.size() % 2 != 0 || word.size() > 2 * HS_FILE_SIZE)
                    return fault("bad table");
                demo.table.emplace();
                for (std::size_t i = 0; i < word.size(); i += 2) {
                    std::uint8_t b = 0;
                    if (!Parse(word.substr(i, 2), b, 16))
                        return fault("bad table");
                    demo.table->push_back(b);
                }
            }
        } else if (tag == "every") {
            if (!words.next(word) || !Parse(word, demo.every) || demo.every == 0)
                return fault("bad check interval");
        } else if (tag == "fields") {
            seen[3] = true;
            while (words.next(word))
                demo.fields.push_back(word);
        } else if (tag == "r") {
            std::string frame;
            DemoRead r;
            if (!words.next(frame) || !Parse(frame, r.frame) || !words.next(word))
                return fault("bad read");
            do {
                // <reads since the one before><kind><value>, as 3p57
                std::size_t letter = word.find_first_not_of("0123456789");
                std::uint64_t step = 0;
                unsigned value = 0;
                if (letter == std::string::npos || !Parse(word.substr(0, letter), step) || step == 0 ||
                    !KindOf(word.substr(letter, 1)) || !Parse(word.substr(letter + 1), value) || value > 255)
                    return fault("bad read " + word);
                r.index = lastRead += step;
                r.kind = *KindOf(word.substr(letter, 1));
                r.value = static_cast<std::uint8_t>(value);
                demo.reads.push_back(r);
            } while (words.next(word));
        } else if (tag == "c" || tag == "end") {
            DemoCheck check;
            if (demo.fields.empty() || !ReadCheck(words, demo.fields.size(), check, before))
                return fault("bad check");
            if (tag == "end")
                demo.end = check;
            else if (!demo.checks.empty() && check.frame <= demo.checks.back().frame)
                return fault("checks out of order");
            else
                demo.checks.push_back(check);
        } else if (tag == "quit") {
            std::uint64_t wait = 0;
            if (!words.next(word) || !Parse(word, wait))
                return fault("bad quit");
            demo.quitAtWait = wait;
        } else {
            return fault("unknown line " + tag);
        }
    }
    if (!seen[0] || !seen[1] || !seen[2] || !seen[3])
        return fault("the header is incomplete (args, seed, table and fields are needed)");
    if (!demo.end)
        return fault("no end line: the demo is cut short");
    return demo;
}

std::optional<Demo> LoadDemo(const std::filesystem::path& file, std::string& error)
{
    std::optional<std::string> text = ReadTextFile(file, MAX_DEMO_BYTES, "demo", error);
    if (!text)
        return std::nullopt;
    auto demo = ParseDemo(*text, error);
    if (!demo)
        error = file.string() + ": " + error;
    return demo;
}

bool SaveDemo(const Demo& demo, const std::filesystem::path& file, std::string& error)
{
    std::string text = DemoText(demo);
    if (auto failed = ReplaceFile(file, std::vector<std::uint8_t>(text.begin(), text.end()))) {
        error = "cannot write demo: " + *failed;
        return false;
    }
    return true;
}

} // namespace kv
