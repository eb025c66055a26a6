// What comes from outside the game: script files, data files, dump paths
// and the numbers of the command line and the script. Each case here once
// hung the run, ate all memory, overflowed, or failed and said nothing.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "program.h"

#include "driver/run.h"
#include "demo/demo.h"
#include "files/regularfile.h"
#include "platform/headless/script.h"
#include "platform/options.h"
#include "text/text.h"

namespace {

namespace fs = std::filesystem;

using kvtest::ReadBytes;
using kvtest::Result;
using kvtest::RunProgram;
using kvtest::TempDir;
using kvtest::WriteBytes;
using kvtest::Has;
using kvtest::WriteText;

// A file of `size` bytes that takes no room on the disk.
void MakeSparse(const fs::path& file, off_t size)
{
    // truncate() does not create a file, so an empty one has to be there first. It then sets the
    // length only, and the bytes up to `size` read as zeros.
    WriteText(file, "");
    ASSERT_EQ(::truncate(file.c_str(), size), 0);
}

TEST(OutsideInput, OutsideTextIsQuotedWithItsControlBytesEscapedAndCut)
{
    // `most` bounds the bytes taken from the text, not the quoted result: with 8, the long text
    // keeps eight x's, and the note after the closing quote gives the full length.
    struct Case { std::string text; std::size_t most; std::string quoted; };
    // The C1 case is written as two literals because a hex escape takes every hex digit after it:
    // "\x9b2J" would be read as \x9b2, which does not fit a char.
    const Case cases[] = {
        {"plain words", 80, "\"plain words\""},
        {"\x1b]52;c;aGk=\x07", 80, "\"\\x1B]52;c;aGk=\\x07\""},
        {"tab\tnew\nline\r\x7f", 80, "\"tab\\x09new\\x0Aline\\x0D\\x7F\""},
        {"a \"quote\" and \\", 80, "\"a \\\"quote\\\" and \\\\\""},
        {"Spieler-\xc3\x84\xc3\x96-\xe5\x90\x8d", 80, "\"Spieler-\xc3\x84\xc3\x96-\xe5\x90\x8d\""}, // UTF-8 kept
        {"\xc2\x9b" "2J", 80, "\"\\xC2\\x9B2J\""},                        // a C1 control (CSI) escaped
        {"\xff\xc3", 80, "\"\\xFF\\xC3\""},                                // no UTF-8
        {std::string(62400171, 'x'), 8, "\"xxxxxxxx\" (cut: 62400171 bytes in all)"},
    };
    // The message shows 40 bytes at most, or a failure of the last case would print all 62 MB.
    for (const Case& c : cases)
        EXPECT_EQ(kv::Quoted(c.text, c.most), c.quoted) << c.text.substr(0, 40);

    // A script's unknown key or action, and its time word.
    for (const std::string& line : {std::string("f1 press \x1b]0;x\x07\n"), std::string("f1 \x1b[2J\n"),
                                    std::string("\x1b[2J press P\n"), "f1 press " + std::string(1 << 20, 'K') + "\n"}) {
        // Whichever word of the line is at fault, the message must hold no raw ESC. The last line
        // has a key name of 1,048,576 bytes, so the bound of 200 holds only if the quoted word is
        // cut.
        std::string error;
        ASSERT_FALSE(kv::ParseScript(line, error));
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u);
    }
    // A demo's unknown line, its version word.
    for (const std::string& text : {std::string("KVELTRIM-DEMO 1\n\x1b]0;x\x07 1\n"), std::string("KVELTRIM-DEMO \x1b[2J\n")}) {
        std::string error;
        ASSERT_FALSE(kv::ParseDemo(text, error));
        EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    }
}

// Collects each "--name" out of the help text and feeds it back to ParseOptions, so an option that
// is in the help but unknown to the parser fails here. The opposite, an option the help leaves
// out, is not noticed.
TEST(OutsideInput, EveryOptionTheHelpNamesIsOneTheCommandLineTakes)
{
    // The names are one list; the help is written beside it.
    std::ostringstream help, err;
    kv::Options shown;
    const char* ask[] = {"kveltrim", "--help"};
    // ParseOptions returns a status when the program should end at once, here 0 for the help, and
    // nothing when the run may go on.
    ASSERT_EQ(kv::ParseOptions(2, ask, shown, help, err), 0);
    std::set<std::string> names;
    const std::string text = help.str();
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
        // A name ends at the first character that is neither a lower-case letter nor a dash, so
        // "--max-ms=N" gives "--max-ms". At the very end of the text `end` is npos, and substr
        // then takes what is left.
        std::size_t end = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        names.insert(text.substr(at, end - at));
    }
    // A floor, so that a help text that came out empty or a scan that found nothing cannot pass
    // with an empty loop below.
    EXPECT_GE(names.size(), 25u);
    for (const std::string& name : names) {
        kv::Options options;
        std::ostringstream out, said;
        const char* argv[] = {"kveltrim", name.c_str()};
        // The name goes in bare, so an option that needs a value may well be refused. That is why
        // the status is ignored and only the words "unknown option" count as a failure.
        kv::ParseOptions(2, argv, options, out, said);
        EXPECT_EQ(said.str().find("unknown option"), std::string::npos) << name;
    }
}

TEST(OutsideInput, ScriptThatIsNotARegularFileOfBoundedSizeIsRefused)
{
    // /dev/zero once grew without end, a FIFO blocked, a directory ran as an
    // empty script.
    struct Case { const char* what; std::string script; void (*make)(const TempDir& dir); };
    // The `make` functions capture nothing, which is what lets them convert to plain function
    // pointers. An ASSERT inside one leaves only that function, and the case then runs on with its
    // file missing.
    for (const Case& c : {Case{"a directory", "scripts", [](const TempDir& dir) {
                                   fs::create_directory(dir / "scripts");
                               }},
                          Case{"a device without end", "/dev/zero", [](const TempDir&) {}},
                          Case{"a FIFO", "fifo.txt", [](const TempDir& dir) {
                                   ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
                               }},
                          Case{"65 MB", "long.txt", [](const TempDir& dir) {
                                   // 65 << 20 is 68,157,440 bytes, one megabyte over the limit.
                                   MakeSparse(dir / "long.txt", 65 << 20);
                               }}}) {
        TempDir dir;
        c.make(dir);
        Result r = RunProgram(dir, "--script=" + c.script + " 33");
        EXPECT_EQ(r.status, kv::EXIT_BAD_INPUT) << c.what << ": " << r.out;
        EXPECT_TRUE(Has(r.out, c.script)) << c.what << ": " << r.out;
        // The first three cases are refused for their kind and the last for its length, so either
        // reason will do here. The script's name must be in the output in all four.
        EXPECT_TRUE(Has(r.out, "not a regular file") || Has(r.out, "longer than 64 MB")) << c.what << ": " << r.out;
    }
    // 64 MB is still taken (one long comment).
    TempDir dir;
    // One '#' and 67,108,863 spaces make exactly 64 << 20 bytes, so this checks that the limit
    // itself is still allowed. The script has no events, and that must count as a success too.
    WriteText(dir / "blank.txt", "#" + std::string((64 << 20) - 1, ' '));
    std::string error;
    EXPECT_TRUE(kv::LoadScript(dir / "blank.txt", error)) << error;
}

// Loads one text through LoadScript, which reads the file in pieces, and through ParseScript,
// which gets it whole, and compares the results event by event. The text is laid out to the byte
// so that the piece boundary falls inside an event.
TEST(OutsideInput, ScriptFileReadInPiecesMeansWhatItsWholeTextMeans)
{
    // CR LF lines, an event cut across the first 64 KB boundary, a comment
    // longer than a piece, and a last line without its newline.
    std::string text;
    std::size_t events = 0;
    auto add = [&](const std::string& line, bool event) {
        text += line + "\r\n";
        events += event;
    };
    // Stops at 65,436 bytes or just above. A line here is at most 19 bytes, so there is still room
    // for the padding comment that follows.
    for (int frame = 1; text.size() < (64u << 10) - 100; ++frame)
        add("f" + std::to_string(frame) + " press SPACE", true);
    // Pads to exactly five bytes before the boundary: the 3 taken off are the '#' and the CR LF
    // that add() appends. With 65,440 bytes so far it writes 88 dashes, and 65,440 + 91 = 65,531.
    add("#" + std::string((64u << 10) - 5 - text.size() - 3, '-'), false);
    const std::size_t cutAt = text.size();
    // The first piece ends after "t7 ty" and the next begins with "pe across the cut", so the
    // reader has to carry the unfinished line over.
    add("t7 type across the cut", true);
    add("# " + std::string(100 << 10, '-'), false);
    for (int frame = 1; text.size() < (200u << 10); ++frame)
        add("t" + std::to_string(frame) + " down COMMA # held", true);
    // Added by hand, not with add(), because this line must have no line end. The event is
    // therefore counted by hand as well.
    text += "f9 type the end";
    ++events;
    // Guards the layout: if the lines above change and the padding no longer fits, the test would
    // still pass without cutting any event.
    ASSERT_EQ(cutAt, (64u << 10) - 5);

    TempDir dir;
    WriteText(dir / "pieces.txt", text);
    std::string error;
    auto read = kv::LoadScript(dir / "pieces.txt", error);
    ASSERT_TRUE(read) << error;
    auto whole = kv::ParseScript(text, error);
    ASSERT_TRUE(whole) << error;
    // Both counts are checked with ASSERT because the loop below indexes both lists up to
    // `events`.
    ASSERT_EQ(read->size(), events);
    ASSERT_EQ(whole->size(), events);
    for (std::size_t i = 0; i < events; ++i) {
        const kv::ScriptEvent &a = (*read)[i], &b = (*whole)[i];
        // Comparing `line` as well shows that line numbers go on counting from one piece to the
        // next.
        EXPECT_TRUE(a.at == b.at && a.line == b.line && a.when == b.when && a.action == b.action &&
                    a.make == b.make && a.text.str() == b.text.str())
            << "event " << i << " on line " << a.line;
    }
    // Two events are due at t7, the typed text and a later "down COMMA". The search gives the
    // first, so this relies on the events being kept in the order of the file.
    auto across = std::find_if(read->begin(), read->end(), [](const kv::ScriptEvent& e) {
        return e.at == 7 && e.when == kv::ScriptEvent::When::Time;
    });
    ASSERT_NE(across, read->end());
    EXPECT_EQ(across->text, "across the cut");
    EXPECT_EQ(read->back().text, "the end");
    // The last line has no newline of its own, so its number is the count of newlines plus one. CR
    // LF counts once.
    EXPECT_EQ(read->back().line, static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1);

    // A fault beyond the first pieces names its line as the whole text does;
    // one in a file over the limit gives way to the limit, as before.
    WriteText(dir / "fault.txt", text + "\nf10 jump\n");
    std::string wholeError;
    ASSERT_FALSE(kv::ParseScript(text + "\nf10 jump\n", wholeError));
    ASSERT_FALSE(kv::LoadScript(dir / "fault.txt", error));
    // LoadScript puts the path and a comma before the very message ParseScript gives, so equal
    // strings also mean equal line numbers.
    EXPECT_EQ(error, (dir / "fault.txt").string() + ", " + wholeError);
    EXPECT_TRUE(Has(wholeError, "unknown action")) << wholeError;
    WriteText(dir / "long.txt", "f1 jump\n");
    ASSERT_EQ(::truncate((dir / "long.txt").c_str(), kv::MAX_SCRIPT_BYTES + 1), 0);
    ASSERT_FALSE(kv::LoadScript(dir / "long.txt", error));
    EXPECT_TRUE(Has(error, "longer than 64 MB")) << error;
}

TEST(OutsideInput, ScriptThatGrowsWhileReadStopsAtTheLimit)
{
    // Each piece read brings another 64 KB of events onto the file's end: it
    // never ends, and is read no further than one byte beyond the limit.
    TempDir dir;
    const fs::path file = dir / "growing.txt";
    // "f1 up P\n" is 8 bytes, so 8,192 lines make exactly 65,536 bytes, as much as one piece.
    const std::string more = [] {
        std::string lines;
        while (lines.size() < (64u << 10))
            lines += "f1 up P\n";
        return lines;
    }();
    WriteText(file, more);
    std::size_t taken = 0;
    std::string error;
    // The file starts one block long and gains another on each call, so the reader always finds
    // more to read. Only the limit can end this loop.
    bool read = kv::ReadTextFileInPieces(file, kv::MAX_SCRIPT_BYTES, "script", error, [&](std::string_view piece) {
        taken += piece.size();
        // Opened for appending, so what is already there stays. It is closed again before the
        // callback returns, which flushes the block for the next read to find.
        std::FILE* out = std::fopen(file.c_str(), "ab");
        ASSERT_NE(out, nullptr);
        std::fwrite(more.data(), 1, more.size(), out);
        std::fclose(out);
    });
    EXPECT_FALSE(read);
    // The one byte beyond the limit is what tells a file that is too long from one that just fits.
    EXPECT_EQ(taken, kv::MAX_SCRIPT_BYTES + 1);
    EXPECT_EQ(error, "script " + file.string() + " is longer than 64 MB");
    // Shows that the file really did outgrow the limit, so that the refusal was not for some other
    // reason.
    EXPECT_GT(fs::file_size(file), kv::MAX_SCRIPT_BYTES);
}

TEST(OutsideInput, DataFileThatIsNotRegularIsRefusedAndAnOversizedOneIsReadOnlyAsFarAsUsed)
{
    const fs::path built = fs::path(KV_DATA_DIR);
    // Copies the data files into a fresh root, leaving out `except` so that a case can put
    // something else in its place.
    auto copyData = [&](const TempDir& root, const char* except) {
        fs::create_directories(root / "data");
        for (const char* name : {"sprites.dat", "alfa.dat", "scenes.dat", "kv1.pal", "kv2.pal"})
            if (std::string(name) != except)
                fs::copy_file(built / name, root / "data" / name);
    };
    {
        TempDir root;
        copyData(root, "sprites.dat");
        ASSERT_EQ(::mkfifo((root / "data" / "sprites.dat").c_str(), 0644), 0);
        kv::DataFiles files;
        // LoadDataFiles returns the error text, so an empty result means success.
        std::optional<std::string> error = kv::LoadDataFiles({root / "data"}, files);
        ASSERT_TRUE(error);
        EXPECT_TRUE(Has(*error, "sprites.dat") && Has(*error, "not a regular file")) << *error;
    }
    {
        // 3 GB with the real scene file at its front: once read whole (21 s, 4.2 GB).
        TempDir root;
        copyData(root, "");
        // Lengthening keeps the real bytes in front and adds zeros behind them. The LL is needed,
        // as 3 << 30 does not fit a 32-bit int.
        ASSERT_EQ(::truncate((root / "data" / "scenes.dat").c_str(), 3LL << 30), 0);
        kv::DataFiles files;
        std::optional<std::string> error = kv::LoadDataFiles({root / "data"}, files);
        ASSERT_FALSE(error) << *error;
        std::vector<std::uint8_t> real = ReadBytes(built / "scenes.dat");
        // Equal to the real file in length too: none of the zeros behind it may end up in
        // `scenes`.
        EXPECT_EQ(files.scenes, real);
    }
}

TEST(OutsideInput, DumpsThatCannotBeWrittenFailTheRunAndLeaveNoCutOffFile)
{
    struct Case { const char* what; const char* before; void (*make)(const TempDir& dir); };
    // `before` is shell text put in front of the program's command. "ulimit -f 0" stands in for a
    // full disk: the program inherits a file size limit of zero, so no regular file can grow.
    for (const Case& c : {Case{"FIFOs at the dump paths", "", [](const TempDir& dir) {
                                   ASSERT_EQ(::mkfifo((dir / "s.json").c_str(), 0644), 0);
                                   ASSERT_EQ(::mkfifo((dir / "s.png").c_str(), 0644), 0);
                               }},
                          Case{"directories at the dump paths", "", [](const TempDir& dir) {
                                   fs::create_directory(dir / "s.json");
                                   fs::create_directory(dir / "s.png");
                               }},
                          Case{"a full disk", "ulimit -f 0 &&", [](const TempDir&) {}}}) {
        TempDir dir;
        c.make(dir);
        // Frame events come due only once a game is running, so SPACE has to start one before f10
        // can ask for the two dumps.
        WriteText(dir / "script.txt", "t100 press SPACE\nf10 state s.json\nf10 shot s.png\n");
        Result r = RunProgram(dir, "--script=script.txt 33", c.before);
        EXPECT_EQ(r.status, kv::EXIT_DUMP_FAILED) << c.what << ": " << r.out;
        EXPECT_TRUE(Has(r.out, "cannot write state dump")) << c.what << ": " << r.out;
        EXPECT_TRUE(Has(r.out, "cannot write screen dump")) << c.what << ": " << r.out;
        // Holds for a path with nothing at it and also for the FIFO or directory put there, so one
        // check serves all three cases.
        EXPECT_FALSE(fs::is_regular_file(dir / "s.json")) << c.what;
        EXPECT_FALSE(fs::is_regular_file(dir / "s.png")) << c.what;
        // Looks for leftovers under a longer name, such as "s.json." with something after it. The
        // final dot keeps the FIFO or directory "s.json" itself from matching.
        for (const auto& entry : fs::directory_iterator(dir.path))
            EXPECT_FALSE(Has(entry.path().filename().string(), "s.json.") ||
                         Has(entry.path().filename().string(), "s.png."))
                << c.what << ": left behind " << entry.path();
    }
}

TEST(OutsideInput, DemoFilesThatAreNotRegularAreRefusedWithoutWaiting)
{
    // A FIFO to replay, to record into or at HI.TBL while recording would
    // each block the run for good; /dev/zero would be read without end.
    struct Case { const char* what; std::string args; int status; const char* says; };
    for (const Case& c : {Case{"a FIFO to replay", "--play=fifo", kv::EXIT_BAD_INPUT, "cannot read demo"},
                          Case{"a device without end to replay", "--play=/dev/zero", kv::EXIT_BAD_INPUT,
                               "cannot read demo"},
                          Case{"a directory to replay", "--play=scripts", kv::EXIT_BAD_INPUT, "cannot read demo"},
                          Case{"a FIFO to record into", "--script=script.txt --record=fifo 33", kv::EXIT_BAD_INPUT,
                               "cannot record a demo"},
                          Case{"a FIFO at HI.TBL while recording", "--script=script.txt --record=new.dem 33",
                               kv::EXIT_TABLE_NOT_SAVED, "cannot read the high-score table"}}) {
        TempDir dir;
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
        fs::create_directory(dir / "scripts");
        // The case's description decides whether the FIFO is made, so rewording `what` without
        // "HI.TBL" would quietly take away the very thing that case tests.
        if (Has(c.what, "HI.TBL")) {
            ASSERT_EQ(::mkfifo((dir / "HI.TBL").c_str(), 0644), 0);
        }
        WriteText(dir / "script.txt", "t100 press SPACE\nt200 press ESC\nt300 press ESC\n");
        Result r = RunProgram(dir, c.args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.out;
        // Two parts are asked for: `says` tells which file was being opened for what, and the
        // other the reason, which is the same for all cases.
        EXPECT_TRUE(Has(r.out, c.says) && Has(r.out, "not a regular file")) << c.what << ": " << r.out;
    }
}

TEST(OutsideInput, NumbersBeyondWhatTheRunCanReachAreRefused)
{
    // Once t9223372036854776 overflowed the microsecond clock (UBSan), and
    // t18446744073709552 fired at 1,000 ms; f4294967297 never matched the
    // 32-bit frame counter and the run spun for good.
    struct ScriptCase { const char* line; bool ok; };
    // Times are in milliseconds and the clock in microseconds: 9223372036854776 * 1000 is 193 more
    // than a signed 64-bit number holds. The largest time taken, 10^12 ms, is 10^15 microseconds
    // and leaves ample room. Frames stop at 4294967295, the largest 32-bit value.
    for (ScriptCase c : {ScriptCase{"t9223372036854776 quit", false}, ScriptCase{"t18446744073709552 quit", false},
                         ScriptCase{"t1000000000001 quit", false}, ScriptCase{"t1000000000000 quit", true},
                         ScriptCase{"f4294967297 quit", false}, ScriptCase{"f4294967296 quit", false},
                         ScriptCase{"f4294967295 quit", true}, ScriptCase{"t-1 quit", false}}) {
        std::string error;
        EXPECT_EQ(kv::ParseScript(c.line, error).has_value(), c.ok) << c.line << ": " << error;
        if (!c.ok) {
            EXPECT_TRUE(Has(error, "line 1")) << error;
        }
    }
    struct OptionCase { const char* option; bool ok; };
    // Each limit is tried at its last good value and just beyond. --seed takes all 64 bits, so
    // 2^64 - 1 passes and 2^64 does not; -1 must be refused, not wrapped to the largest seed.
    // --scale=4294967299 is 2^32 + 3, which would pass as 3 if it were cut to 32 bits.
    for (OptionCase c : {OptionCase{"--max-ms=9223372036854775807", false}, OptionCase{"--max-ms=1000000000001", false},
                         OptionCase{"--max-ms=1000000000000", true}, OptionCase{"--max-frames=4294967296", false},
                         OptionCase{"--max-frames=4294967295", true}, OptionCase{"--max-frames=-1", false},
                         OptionCase{"--seed=18446744073709551616", false}, OptionCase{"--seed=-1", false},
                         OptionCase{"--seed=18446744073709551615", true}, OptionCase{"--scale=4294967299", false}}) {
        const char* argv[] = {"kveltrim", "--headless", c.option, "33"};
        kv::Options options;
        std::ostringstream out, err;
        std::optional<int> status = kv::ParseOptions(4, argv, options, out, err);
        // No status means the options were accepted and the run may go on.
        EXPECT_EQ(!status.has_value(), c.ok) << c.option << ": " << err.str();
        if (!c.ok) {
            EXPECT_EQ(status, 2) << c.option;
            EXPECT_TRUE(Has(err.str(), c.option)) << err.str();
        }
    }
}

// A limit that was reached is a wanted end and gives status 0, even with events left over. Ending
// with events still waiting, or with a frame limit that no game ever got near, gives
// EXIT_UNFINISHED.
TEST(OutsideInput, HeadlessRunsAlwaysEndAndSayWhenTheirScriptWasNotDone)
{
    // Each of these once spun at the title at full speed for ever, or ended
    // with status 0 and events dropped.
    struct Case { const char* what; const char* script; const char* options; int status; const char* says; };
    constexpr int UNFINISHED = kv::EXIT_UNFINISHED;
    // The two frame limits show the difference: 50 is reached in a running game and cuts off the
    // event at f100 with status 0, while 1000 with no game started is never reached and is
    // reported.
    for (Case c : {Case{"frame events and no game started", "f1 state f1.json\n", "", UNFINISHED, "never came due"},
                   Case{"the game over before the frame event", "t100 press SPACE\nf999999 quit\n", "", UNFINISHED,
                        "without a frame"},
                   Case{"a frame limit and no game", "", "--max-frames=1000", UNFINISHED,
                        "frame limit 1000 was never reached"},
                   Case{"events after a quit", "t1000 quit\nt2000 state late.json\n", "", UNFINISHED, "line 2"},
                   Case{"Esc at the title before the last event", "t100 press ESC\nf5 state late.json\n", "", UNFINISHED,
                        "1 script event that never came due"},
                   Case{"a frame limit cuts the script short on purpose", "t100 press SPACE\nf100 state late.json\n",
                        "--max-frames=50", 0, ""},
                   Case{"a time limit ends the wait at the title", "f1 state f1.json\n", "--max-ms=60000", 0, ""},
                   // The largest moments go through the clock's arithmetic without overflow.
                   Case{"the last moments there are", "t100 quit\nt1000000000000 quit\nf4294967295 quit\n",
                        "--max-ms=1000000000000 --max-frames=4294967295", UNFINISHED,
                        "2 script events that never came due"}}) {
        TempDir dir;
        WriteText(dir / "script.txt", c.script);
        // A case without script text runs with no --script option at all, which is not the same as
        // running an empty script.
        std::string options = std::string(c.options) + (*c.script ? " --script=script.txt" : "");
        Result r = RunProgram(dir, options + " 33");
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.out;
        EXPECT_TRUE(Has(r.out, c.says)) << c.what << ": " << r.out;
        // The high-score table is written in full even when the run is reported as unfinished.
        EXPECT_EQ(ReadBytes(dir / "HI.TBL").size(), 70u) << c.what;
        // No event dropped by a quit or a limit may still be carried out at the end of the run.
        EXPECT_FALSE(fs::exists(dir / "late.json")) << c.what;
    }
}

TEST(OutsideInput, TableThatCannotBeSavedFailsTheRun)
{
    // A directory in place of HI.TBL, and a full disk: the run once ended
    // with status 0.
    {
        TempDir dir;
        fs::create_directory(dir / "HI.TBL");
        Result r = RunProgram(dir, "33");
        EXPECT_EQ(r.status, kv::EXIT_TABLE_NOT_SAVED) << r.out;
        EXPECT_TRUE(Has(r.out, "not a regular file") && Has(r.out, "left as it is")) << r.out;
        // Refusing to save must not remove or replace what stands in the table's place.
        EXPECT_TRUE(fs::is_directory(dir / "HI.TBL"));
    }
    {
        // A FIFO once blocked the run at start for good, deaf to TERM and INT.
        TempDir dir;
        ASSERT_EQ(::mkfifo((dir / "HI.TBL").c_str(), 0644), 0);
        Result r = RunProgram(dir, "33");
        EXPECT_EQ(r.status, kv::EXIT_TABLE_NOT_SAVED) << r.out;
        EXPECT_TRUE(Has(r.out, "not a regular file") && Has(r.out, "left as it is")) << r.out;
        struct stat st {};
        // stat() has to come first in the && because it fills in `st`.
        EXPECT_TRUE(::stat((dir / "HI.TBL").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    }
    {
        // A full disk keeps the old table (one record, so the run must write).
        TempDir dir;
        // Seven bytes, while the table a run leaves behind has 70, so unchanged contents can be
        // told from any new table.
        const std::vector<std::uint8_t> old = {'O', 'L', 'D', 0x10, 0x27, 0, 0};
        WriteBytes(dir / "HI.TBL", old);
        Result r = RunProgram(dir, "33", "ulimit -f 0 &&");
        EXPECT_EQ(r.status, kv::EXIT_TABLE_NOT_SAVED) << r.out;
        EXPECT_TRUE(Has(r.out, "could not save the high-score table") && Has(r.out, "left as it was")) << r.out;
        EXPECT_EQ(ReadBytes(dir / "HI.TBL"), old);
        // Only HI.TBL itself may be in the directory, so a save that fails halfway must clear away
        // whatever it had begun.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1) << "a new file was left";
    }
    {
        // The command-line error keeps its own status.
        TempDir dir;
        fs::create_directory(dir / "HI.TBL");
        // "19" is refused as an argument, and that status must win although the directory at
        // HI.TBL would fail the run as well.
        EXPECT_EQ(RunProgram(dir, "19").status, kv::EXIT_USAGE);
    }
}

} // namespace
