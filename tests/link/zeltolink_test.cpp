// zeltolink end to end: the built program talks through a real
// pseudo-terminal to the KIM-1 model, which keeps the board's timing.

#include "formats/hextext.h"
#include "formats/papertape/tapewriter.h"
#include "kim1board.h"
#include "oneblock.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

namespace zelto {
namespace {

using test::Kim1Board;
using test::Kim1BoardOptions;

// What one run left behind. status is the exit code, or -1 where the process did not exit by
// itself. out and err are whole copies of the two output files, so a later run that overwrites
// those files does not change an earlier Result.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// Shared ground of the tests here: it runs the built programs through the shell in a folder of the
// test's own and keeps the bytes that the board or a file is expected to hold. GoogleTest makes a
// new fixture for each test, so neither files nor image carry over.
class ZeltolinkTest : public ::testing::Test {
protected:
    // Runs zeltolink with the arguments, each quoted for the shell.
    Result Run(const std::vector<std::string>& arguments)
    {
        // The last argument is the stem of the output files, so it has to match the two names read
        // back below.
        const int status = Start(ZELTOLINK_PATH, arguments, "zeltolink");
        // std::system returned only after the shell had ended, so both files are complete here.
        return {status, test::ReadFile(folder.Path("zeltolink.out")), test::ReadFile(folder.Path("zeltolink.err"))};
    }

    // zeltoconv, for tapes to send and to check what was received.
    int Zeltoconv(const std::vector<std::string>& arguments) { return Start(ZELTOCONV_PATH, arguments, "zeltoconv"); }

    // Builds one shell line, runs it to its end and returns the exit code. name is the stem of the
    // .out and .err files in the folder. A run cut off by timeout comes back as 124, timeout's own
    // code, which none of the tests expects.
    int Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& name)
    {
        // A run that hangs (a file read twice from a pipe) fails instead.
        std::string command = "timeout 120 '" + program + "'";
        // Single quotes keep the shell from reading an address as a variable: an unquoted $0300
        // would become the shell's $0 followed by 300. They keep an empty argument as an argument
        // too. An argument must not contain a single quote itself, as that would end the quoting.
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        // The redirections truncate both files, so what is read afterwards comes from this run
        // alone, even if the program wrote nothing.
        command += " >'" + folder.Path(name + ".out") + "' 2>'" + folder.Path(name + ".err") + "'";
        // std::system returns a wait status, not the exit code: the code has to be taken out of it
        // with the macros below.
        const int status = std::system(command.c_str());
        // Exit codes run from 0 to 255, so -1 cannot be mistaken for one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // An image of size varied bytes, as prog.bin.
    std::string Image(std::size_t size)
    {
        // The bytes stay in the member, for the test to compare the board's memory with after the
        // run. Another call replaces them.
        image = test::CountingBytes(size);
        // The path is the same for each call: a second Image in one test overwrites the first
        // file, so a path got earlier then leads to the new bytes.
        const std::string path = folder.Path("prog.bin");
        test::WriteFile(path, image);
        return path;
    }

    // Turns the board's memory into the type that ReadFile and CountingBytes give, so that they
    // compare directly. Zero bytes are kept, as the length comes from the iterators.
    static std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // Also takes the output files of each run, so a test that lists the folder finds zeltolink.out
    // and zeltolink.err in it.
    test::TempFolder folder;
    // What the last call of Image wrote: the bytes themselves, not the path.
    std::string image;
};

// One send: what kind of file goes to the board, with which options, and what must be seen
// afterwards.
struct SendCase {
    const char* name;
    // True sends a paper tape made for $0300, false the raw binary, which goes to $0200 as no case
    // gives --start.
    bool tapeFile;
    // Put between the port and the file on the command line, an option and its value as separate
    // strings.
    std::vector<std::string> options;
    // Where the board must have started a program. Empty means that it must not have started any.
    std::optional<std::uint16_t> startedAt;
    // Whether the log must report a matching read-back. False demands that the report is absent.
    bool readBack;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its
// messages, instead of the raw bytes of the struct.
void PrintTo(const SendCase& c, std::ostream* out)
{
    *out << c.name;
}


// The fixture's helpers together with one SendCase for each run of the test body.
class SendTest : public ZeltolinkTest, public ::testing::WithParamInterface<SendCase> {};

// Sends 100 bytes and compares the board's memory with them. The board's own counts of misread
// characters and ERRs are checked too, since correct memory alone would not show a character that
// went wrong on the way.
TEST_P(SendTest, LoadsWithoutAMisread)
{
    const SendCase& c = GetParam();
    // The board comes first, as its port's name is needed for the arguments. It has to live until
    // the last check on its memory.
    Kim1Board board;
    std::string file = Image(100);
    if (c.tapeFile) {
        // A tape at $0300 from zeltoconv's engine, loaded at its own address.
        const std::string tape = folder.Path("prog.pap");
        // $0300 is stored in the tape here. The send below is given no address and has to take it
        // from the tape.
        ASSERT_EQ(Zeltoconv({"--start", "$0300", file, tape}), 0);
        file = tape;
    }
    // The file goes last, after the case's options, so that an option's value is not taken for the
    // file.
    std::vector<std::string> arguments = {"send", "--port", board.PortName()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(file);
    const Result result = Run(arguments);
    // A failed send ends the test here, with the program's own message: comparing memory after it
    // would only add noise.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // 100 bytes are 64 in hexadecimal, so the range checked is $0200-$0263 for the binary and
    // $0300-$0363 for the tape.
    const std::uint16_t start = c.tapeFile ? 0x0300 : 0x0200;
    EXPECT_EQ(Bytes(board.Memory(start, image.size())), image);
    EXPECT_EQ(board.MisreadCount(), 0u);
    EXPECT_EQ(board.ErrCount(), 0u);
    // Both sides are optionals, so one comparison covers both kinds of case: no start where none
    // was asked for, and the exact address where --go was given.
    EXPECT_EQ(board.StartedAt(), c.startedAt);
    // Compares found with expected, so a read-back that is reported in spite of --no-verify fails
    // just as a missing one does.
    EXPECT_EQ(result.out.find("Read-back matches") != std::string::npos, c.readBack) << result.out;
    EXPECT_NE(result.out.find("into the board\n"), std::string::npos) << result.out;
}

// The cases vary one thing or two at a time: binary or tape, with or without --go and --no-verify,
// and a slower line with a pause between characters. The addresses for --go come once with $ and
// once with 0x. The tape's 0x310 lies inside its $0300-$0363.
INSTANTIATE_TEST_SUITE_P(
    Zeltolink, SendTest,
    ::testing::Values(SendCase{"BinaryVerified", false, {}, std::nullopt, true},
                      SendCase{"BinaryGo", false, {"--go", "$0200"}, 0x0200, true},
                      SendCase{"BinaryUnverified", false, {"--no-verify"}, std::nullopt, false},
                      SendCase{"TapeVerifiedGo", true, {"--go", "0x310"}, 0x0310, true},
                      SendCase{"TapeUnverified", true, {"--no-verify"}, std::nullopt, false},
                      SendCase{"At4800WithCharDelay", false, {"--baud", "4800", "--char-delay", "0.5"}, std::nullopt, true}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

// 5/5 comes from records of 24 bytes: 100 bytes make four full records, 96 bytes, and a last one
// of 4. The carriage return before the bar puts it at the start of the line, over the bar drawn
// before.
TEST_F(ZeltolinkTest, ShowsItsProgressOnATerminal)
{
    // script gives zeltolink a terminal for its standard error and keeps
    // what was shown there; the log still goes to a file.
    const struct {
        // Ready shell text, with its own single quotes. It ends up inside double quotes, where $
        // would be expanded, so the addresses are written without it.
        std::string arguments;
        std::string bar;
        std::string logged;
    } cases[] = {
        {"send '" + Image(100) + "'", "\r[##############################] 5/5 records", "Loaded $0200-$0263 into the board\n"},
        {"receive --from 0200 --to 0263 '" + folder.Path("back.bin") + "'", "\r[##############################] 5/5 records",
         "Reading $0200-$0263, about 1 s at 9600 baud\n"},
    };
    // A board for each case: the receive reads memory that no send has touched, and counts only
    // matter within one run.
    for (const auto& c : cases) {
        Kim1Board board;
        const std::string out = folder.Path("out");
        const std::string shown = folder.Path("terminal");
        // script takes the command as one argument in double quotes. -e hands on the command's
        // exit status, without which a failed run would look like a good one. The log's
        // redirection is inside that argument, so zeltolink's standard output is a file while its
        // standard error is the terminal.
        const std::string command = "script -qec \"'" + std::string(ZELTOLINK_PATH) + "' --port '" + board.PortName() +
                                    "' " + c.arguments + " >'" + out + "'\" '" + shown + "' </dev/null >/dev/null";
        const int status = std::system(command.c_str());
        ASSERT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << test::ReadFile(shown);
        const std::string terminal = test::ReadFile(shown);
        EXPECT_NE(terminal.find(c.bar), std::string::npos) << terminal;
        // Qt prints this text when an exception escapes from an event handler. It could stand
        // beside a complete bar, so finding the bar is not enough.
        EXPECT_EQ(terminal.find("Qt has caught"), std::string::npos) << terminal;
        EXPECT_NE(test::ReadFile(out).find(c.logged), std::string::npos) << test::ReadFile(out);
    }
}

// A program of two blocks, code and the interrupt vectors, in each kind
// that holds blocks, and one of one block in each that holds one run: each
// reaches the board, each block at its own address; --start moves none of
// them.
TEST_F(ZeltolinkTest, EveryKindReachesTheBoard)
{
    // 40 bytes from $0200 end at $0227, the range that the read-back message below names.
    const std::string code = test::CountingBytes(40);
    // The length has to be given: taken as a C string the literal would end at its first byte,
    // which is zero.
    const std::string vectors("\x00\x1C\x00\x02\x00\x1C", 6);
    MemoryImage program = test::OneBlock(code, 0x0200);
    // Add returns its failure as an optional message, so nullopt means that the block was taken.
    ASSERT_EQ(program.Add(0x17FA, reinterpret_cast<const std::uint8_t*>(vectors.data()), vectors.size(), "vectors"),
              std::nullopt);
    std::string tape;
    std::string failure;
    // The tape is made in this process and serves as the source from which zeltoconv makes the
    // other kinds with two blocks.
    ASSERT_TRUE(WritePaperTapeText(program, "two.pap", tape, failure)) << failure;
    test::WriteFile(folder.Path("two.pap"), tape);
    struct Case {
        const char* file;
        bool twoBlocks;
    };
    // The three kinds of the second sort hold a single run of bytes, so they get the code alone,
    // at $0300. two.pap needs no order here, as it was written before the loop.
    for (const Case& c : {Case{"two.pap", true}, Case{"two.hex", true}, Case{"two.srec", true}, Case{"two.wav", true},
                          Case{"one.prg", false}, Case{"one.kim", false}}) {
        // Adds the file's name to each failure inside the loop, which would otherwise not tell
        // which kind it was.
        SCOPED_TRACE(c.file);
        const std::string path = folder.Path(c.file);
        // two.pap exists already. Converting it would make it the source and the target of one
        // run.
        if (c.twoBlocks && path != folder.Path("two.pap")) {
            ASSERT_EQ(Zeltoconv({folder.Path("two.pap"), path}), 0) << test::ReadFile(folder.Path("zeltoconv.err"));
        }
        // A raw binary carries no address, so --start gives one, which then travels inside the
        // .prg or .kim file.
        if (!c.twoBlocks) {
            test::WriteFile(folder.Path("one.bin"), code);
            ASSERT_EQ(Zeltoconv({"--start", "$0300", folder.Path("one.bin"), path}), 0);
        }
        Kim1Board board;
        // $0400 is none of the addresses stored in the files. Each of these kinds carries its own,
        // so the option must leave the blocks where they belong.
        const Result result = Run({"send", "--port", board.PortName(), "--start", "$0400", path});
        ASSERT_EQ(result.status, 0) << result.err;
        // $0200-$0227 and $17FA-$17FF are far apart. Both must be right, and one message must name
        // both, which shows that the read-back did not stop after the first block.
        if (c.twoBlocks) {
            EXPECT_EQ(Bytes(board.Memory(0x0200, code.size())), code);
            EXPECT_EQ(Bytes(board.Memory(0x17FA, vectors.size())), vectors);
            EXPECT_NE(result.out.find("Read-back matches $0200-$0227 and $17FA-$17FF\n"), std::string::npos)
                << result.out;
        } else {
            EXPECT_EQ(Bytes(board.Memory(0x0300, code.size())), code);
            EXPECT_NE(result.out.find("Read-back matches $0300-$0327\n"), std::string::npos) << result.out;
        }
        // $0400 is where --start would have put the data. The cell must still hold zero.
        EXPECT_EQ(Bytes(board.Memory(0x0400, 1)), std::string(1, '\0'));
        EXPECT_EQ(board.MisreadCount(), 0u);
    }
}

// A Go outside everything loaded is carried out, with a note: it may be meant.
TEST_F(ZeltolinkTest, AGoOutsideTheLoadIsNoted)
{
    Kim1Board board;
    // Eight bytes from the default $0200 end at $0207, so 0300 is clearly outside. The address is
    // typed without a prefix and comes back in the note as $0300.
    const Result result = Run({"send", "--port", board.PortName(), "--no-verify", "--go", "0300", Image(8)});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Note: Go $0300 lies outside $0200-$0207, the memory to be loaded\n"), std::string::npos)
        << result.out;
    // The note must not keep the start from happening.
    EXPECT_EQ(board.StartedAt(), 0x0300);
}

// What the board holds comes back in any kind, several ranges as blocks.
TEST_F(ZeltolinkTest, AReceiveWritesEveryKind)
{
    Kim1Board board;
    const std::vector<std::uint8_t> code{0xA9, 0x41, 0x20, 0xA0, 0x1E, 0x4C, 0x4F, 0x1C};
    // Memory is filled before the run, since the receive reads whatever the board holds at that
    // time.
    board.SetMemory(0x0200, code);
    board.SetMemory(0x17FA, {0x00, 0x1C, 0x00, 0x02, 0x00, 0x1C});
    // The options are paired by their order: the first --to belongs to the first --from, the
    // second to the second. Each pair becomes a block of its own.
    const Result result = Run({"receive", "--port", board.PortName(), "--from", "0200", "--to", "0207", "--from",
                               "17FA", "--to", "17FF", folder.Path("back.wav")});
    ASSERT_EQ(result.status, 0) << result.err;
    // zeltoconv reads the recording back, so what is checked is the file itself and not the log of
    // the receive.
    ASSERT_EQ(Zeltoconv({"--list", folder.Path("back.wav")}), 0);
    const std::string listed = test::ReadFile(folder.Path("zeltoconv.out"));
    // The blocks get the IDs 01 and 02 in the order of the ranges. $0200 to $0207 are 8 bytes, as
    // both ends count.
    EXPECT_NE(listed.find("ID 01, $0200-$0207, 8 bytes"), std::string::npos) << listed;
    EXPECT_NE(listed.find("ID 02, $17FA-$17FF, 6 bytes"), std::string::npos) << listed;
    ASSERT_EQ(Zeltoconv({folder.Path("back.wav"), folder.Path("back.pap")}), 0);
    // A record is its byte count, address, data and a checksum over all of them. For the first, 08
    // + 02 + 00 + A9 + 41 + 20 + A0 + 1E + 4C + 4F + 1C gives 0289. The last record has the count
    // 00, then the number of records, 0002, and the checksum of that. No line end follows it.
    EXPECT_EQ(test::ReadFile(folder.Path("back.pap")),
              ";080200A94120A01E4C4F1C0289\r\n;0617FA001C0002001C0151\r\n;0000020002");
}

// A raw binary comes through a FIFO too, read once to its end.
TEST_F(ZeltolinkTest, ABinaryImageComesThroughAFifo)
{
    Kim1Board board;
    const std::string bytes = test::CountingBytes(40);
    const std::string fifo = folder.Path("prog.bin");
    // The FIFO has to exist before the writer starts: WriteFile would otherwise create an ordinary
    // file of that name.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until someone opens it for reading. On this thread it
    // would wait for a reader that the next line has not started yet.
    std::thread writer([&] { test::WriteFile(fifo, bytes); });
    const Result result = Run({"send", "--port", board.PortName(), "--start", "0300", fifo});
    // The thread uses fifo and bytes by reference, so it must have ended before they go. Joining
    // before the assertion below also matters: leaving the test with a joinable thread would end
    // the whole program.
    writer.join();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Bytes(board.Memory(0x0300, bytes.size())), bytes);
}

TEST_F(ZeltolinkTest, StartForATapeGetsANoteOnWhereItLoadsAndTheTapeIsReadOnce)
{
    // 30 bytes from $0300 end at $031D, the range in the note and in the log.
    ASSERT_EQ(Zeltoconv({"--start", "$0300", Image(30), folder.Path("made.pap")}), 0);
    // Kept in memory so that both passes write the same tape under a name of their own.
    const std::string made = test::ReadFile(folder.Path("made.pap"));
    // A FIFO can be read once only: a second reading would wait for ever.
    for (const bool fifo : {false, true}) {
        Kim1Board board;
        const std::string tape = folder.Path(fifo ? "fifo.pap" : "file.pap");
        // Stays without a thread in the pass with the ordinary file, which is why the join below
        // asks first.
        std::thread writer;
        if (fifo) {
            ASSERT_EQ(mkfifo(tape.c_str(), 0600), 0);
            // The writer needs its own thread, as opening the FIFO waits for zeltolink to open the
            // other end.
            writer = std::thread([&] { test::WriteFile(tape, made); });
        } else {
            test::WriteFile(tape, made);
        }
        const Result result = Run({"send", "--port", board.PortName(), "--no-verify", "--start", "0400", tape});
        if (writer.joinable())
            writer.join();
        ASSERT_EQ(result.status, 0) << result.err;
        // The whole of standard error is compared, so the note must come exactly once, and it must
        // name the tape's address and not the 0400 that was asked for. It is no failure: the
        // status is 0.
        EXPECT_EQ(result.err,
                  "zeltolink: note: --start is not used for KIM-1 paper tape; " + tape + " loads at $0300-$031D\n");
        EXPECT_EQ(Bytes(board.Memory(0x0300, image.size())), image);
        EXPECT_NE(result.out.find("Loaded $0300-$031D into the board\n"), std::string::npos) << result.out;
    }
}

TEST_F(ZeltolinkTest, ADamagedTapeIsRefusedWithNothingSent)
{
    Kim1Board board;
    const std::string tape = folder.Path("bad.pap");
    // The first record's bytes 03 + 02 + 00 + A9 + 00 + 60 add up to 010E, but the tape says 010F.
    // The form is right otherwise, so the checksum alone is the reason for the refusal.
    test::WriteFile(tape, ";030200A90060010F\r\n;0000010001");
    const Result result = Run({"send", "--port", board.PortName(), tape});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Checksum error in " + tape + "\n");
    // Not even a character to wake the board: the tape is checked before anything goes out on the
    // line.
    EXPECT_EQ(board.ReceivedCount(), 0u);
}

TEST_F(ZeltolinkTest, ALoadOverTheMonitorsCellsIsRefusedBeforeThePortUnlessAnyMemory)
{
    Kim1Board board;
    const std::string file = Image(16);
    // 16 bytes from 00F0 end at 00FF, wholly inside the monitor's 00EF-00FF. The message names
    // both ranges.
    const Result refused = Run({"send", "--port", board.PortName(), "--start", "00F0", file});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "the load into $00F0-$00FF would write over the monitor's zero page cells $00EF-$00FF, "
                           "which the board needs while it loads\n");
    // Nothing has reached the board, so it can serve the next run as if it were new.
    EXPECT_EQ(board.ReceivedCount(), 0u);

    // The same load with the one option added: it must go through, and the bytes must be in the
    // very cells that were refused before.
    const Result forced = Run({"send", "--port", board.PortName(), "--start", "00F0", "--any-memory", file});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(Bytes(board.Memory(0x00F0, image.size())), image);
}

// One range to read and the file it goes into.
struct ReceiveCase {
    const char* name;
    // Both ends belong to the range: 0200 to 0263 are 64 in hexadecimal, 100 bytes.
    std::uint16_t from;
    std::uint16_t to;
    // The extension decides the kind of file that zeltolink writes, and with it how the test reads
    // the result.
    const char* output;
};

void PrintTo(const ReceiveCase& c, std::ostream* out)
{
    *out << c.name;
}


class ReceiveTest : public ZeltolinkTest, public ::testing::WithParamInterface<ReceiveCase> {};

// The memory is set before the run, and the file must give back exactly those bytes: a byte too
// many or too few at either end makes the strings differ.
TEST_P(ReceiveTest, WritesExactlyTheRange)
{
    const ReceiveCase& c = GetParam();
    Kim1Board board;
    // One is added since the last address counts too. The sum is made in size_t, as a range over
    // the whole memory would be 65536 bytes, more than 16 bits hold.
    const std::size_t count = static_cast<std::size_t>(c.to - c.from) + 1;
    const std::string bytes = test::CountingBytes(count);
    board.SetMemory(c.from, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // Known values in two of the monitor's cells, outside the range read. The check after the run
    // demands them back unchanged.
    board.SetMemory(0x17F7, {0x34, 0x12});
    const std::string output = folder.Path(c.output);
    // The $ reaches zeltolink as it is because Run puts each argument in single quotes.
    const Result result = Run({"receive", "--port", board.PortName(), "--from", "$" + Hex4Text(c.from), "--to",
                               "$" + Hex4Text(c.to), output});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(board.MisreadCount(), 0u);
    EXPECT_EQ(board.Memory(0x17F7, 2), (std::vector<std::uint8_t>{0x34, 0x12}));
    std::string got = test::ReadFile(output);
    // A tape is text, so it cannot be compared with the bytes directly. zeltoconv turns it back
    // into a binary, and its output tells the start address that the tape carries.
    if (std::string(c.output).ends_with(".pap")) {
        // Our own tape at from: zeltoconv reads it back.
        const std::string back = folder.Path("back.bin");
        ASSERT_EQ(Zeltoconv({output, back}), 0);
        EXPECT_NE(test::ReadFile(folder.Path("zeltoconv.out")).find(" is " + Hex4Text(c.from)), std::string::npos);
        got = test::ReadFile(back);
    }
    EXPECT_EQ(got, bytes);
}

// Both cases read the same range, so a difference between them comes from the kind of file.
INSTANTIATE_TEST_SUITE_P(Zeltolink, ReceiveTest,
                         ::testing::Values(ReceiveCase{"Binary", 0x0200, 0x0263, "memory.bin"},
                                           ReceiveCase{"Tape", 0x0200, 0x0263, "memory.pap"}),
                         [](const ::testing::TestParamInfo<ReceiveCase>& info) { return std::string(info.param.name); });

// Each command reaches standard output in another way, and the same 100 bytes must arrive each
// time with nothing of the log among them.
TEST_F(ZeltolinkTest, AnOutputToStandardOutputGetsTheDataAloneAndTheLogGoesToStandardError)
{
    Kim1Board board;
    const std::string bytes = test::CountingBytes(0x64);
    board.SetMemory(0x0200, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const std::string data = folder.Path("data.bin");
    const std::string err = folder.Path("err");
    // The addresses have no $, as this text is later placed in double quotes, where the shell
    // would expand it.
    const std::string receive = "'" + std::string(ZELTOLINK_PATH) + "' receive --port '" + board.PortName() +
                                "' --from 200 --to 263 ";
    // The standard output by its names, by the name of the file it was sent
    // to, and through a pipe.
    for (const std::string& command : {receive + "/dev/stdout >'" + data + "'", receive + "/dev/fd/1 >'" + data + "'",
                                       receive + "'" + data + "' >'" + data + "'",
                                       receive + "/dev/stdout 2>'" + err + "' | cat >'" + data + "'"}) {
        // The command with the pipe has its 2> already, in front of the pipe. Added at the end it
        // would catch the standard error of cat instead of zeltolink's.
        const std::string line = command.find(" | ") == std::string::npos ? command + " 2>'" + err + "'" : command;
        // An inner shell is started so that the time limit covers the whole pipeline and not just
        // its first program.
        const int status = std::system(("timeout 60 sh -c \"" + line + "\"").c_str());
        // For the pipeline this is the status of cat, so there it is the comparison of the data
        // that proves the receive.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << command;
        // An exact comparison: one line of the log in the data would make it longer.
        EXPECT_EQ(test::ReadFile(data), bytes) << command;
        const std::string log = test::ReadFile(err);
        // rfind with position 0 can match at the very start only, so this asks whether the log
        // begins with the text.
        EXPECT_EQ(log.rfind("Waking the board on ", 0), 0u) << log;
        EXPECT_NE(log.find("\nWrote $0200-$0263 to "), std::string::npos) << log;
    }
}

TEST_F(ZeltolinkTest, AnOutputThatCannotBeCreatedIsRefusedBeforeTheBoardIsWoken)
{
    Kim1Board board;
    // An ordinary file in the place of a folder, which makes the system refuse plain/x.bin with
    // error 20, not a directory.
    test::WriteFile(folder.Path("plain"), "x");
    // A folder with the name of the output gives error 21, is a directory. Error 2 is a missing
    // folder and 13 a refused permission.
    std::filesystem::create_directory(folder.Path("dump.bin"));
    const struct {
        std::string output;
        std::string message;
    } cases[] = {
        {folder.Path("nodir/x.bin"), "Error 2 opening file " + folder.Path("nodir/x.bin")},
        {folder.Path("dump.bin"), "Error 21 opening file " + folder.Path("dump.bin")},
        {folder.Path("plain/x.bin"), "Error 20 opening file " + folder.Path("plain/x.bin")},
        {folder.Path("newdir/"), "Error 21 opening file " + folder.Path("newdir/")},
        // A tape's message says why too.
        {folder.Path("nodir/x.pap"), "Error opening file " + folder.Path("nodir/x.pap") + ": No such file or directory"},
        {folder.Path("plain/x.pap"), "Error opening file " + folder.Path("plain/x.pap") + ": Not a directory"},
        // A folder that is there but takes no new file, even for root.
        {"/sys/zeltolink-test.bin", "Error 13 opening file /sys/zeltolink-test.bin"},
        {"/sys/zeltolink-test.pap", "Error opening file /sys/zeltolink-test.pap: Permission denied"},
    };
    // One board serves all the cases: its count at the end must still be zero, so a single
    // character sent in any of them is noticed.
    for (const auto& c : cases) {
        const Result result = Run({"receive", "--port", board.PortName(), "--from", "$0200", "--to", "$0203", c.output});
        EXPECT_EQ(result.status, 1) << c.output;
        // The whole text must match, which also rules out a second message about the port or the
        // board.
        EXPECT_EQ(result.err, c.message + "\n");
        EXPECT_EQ(result.out, "") << c.output;
    }
    EXPECT_EQ(board.ReceivedCount(), 0u);
    // A missing folder must be reported and not created on the way.
    EXPECT_FALSE(test::FileExists(folder.Path("nodir")));
    EXPECT_FALSE(test::FileExists(folder.Path("newdir")));
}

// A file-size limit is a failed write, told as one, not a signal that
// ends the program without a word; the old output stays.
TEST_F(ZeltolinkTest, AFileSizeLimitIsAWriteThatFailed)
{
    Kim1Board board;
    const std::string output = folder.Path("k.hex");
    // The old content shows whether the failed write touched the output.
    test::WriteFile(output, "OLD");
    // Room for the port's lock file, not for the memory's records.
    const int status = Start("prlimit", {"--fsize=200", ZELTOLINK_PATH, "receive", "--port", board.PortName(), "--from",
                                         "0200", "--to", "02FF", output},
                             "zeltolink");
    // Writing past the limit raises SIGXFSZ, which ends a process by default. Status 1 shows that
    // the program went on to report the failure itself. The 256 bytes need at least 512
    // hexadecimal digits, well over the limit of 200 bytes.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test::ReadFile(folder.Path("zeltolink.err")), "Error writing to file " + output + "\n");
    EXPECT_EQ(test::ReadFile(output), "OLD");
    // Names the whole content of the folder, so a partly written file left under another name
    // would be found as well.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"k.hex", "zeltolink.err", "zeltolink.out"}));
}

TEST_F(ZeltolinkTest, AnExistingOutputStaysAsItWasWhenTheReceiveFails)
{
    Kim1BoardOptions options;
    options.silent = true;
    Kim1Board board(options);
    // Once for a binary and once for a tape, since each kind must keep the old file.
    for (const char* name : {"kept.bin", "kept.pap"}) {
        const std::string output = folder.Path(name);
        test::WriteFile(output, "as it was");
        // The addresses may be short: 0 to 10 is hexadecimal and means 17 bytes.
        const Result result = Run({"receive", "--port", board.PortName(), "--from", "0", "--to", "10", output});
        EXPECT_EQ(result.status, 1) << name;
        // The start of the message is enough here, to tell that the receive failed for the silence
        // and not for the file.
        EXPECT_EQ(result.err.rfind("no answer from the board on ", 0), 0u) << result.err;
        EXPECT_EQ(test::ReadFile(output), "as it was") << name;
    }
}

TEST_F(ZeltolinkTest, ALateEchoOnAPseudoTerminalGetsNoAdviceForAUsbAdapter)
{
    // The model's adapter delay behind a pty, which the system does not
    // report as a USB device.
    Kim1Board board({}, test::AdapterDelay{16000});
    const Result result = Run({"send", "--port", board.PortName(), "--no-verify", Image(24)});
    ASSERT_EQ(result.status, 0) << result.err;
    // The late echo is still reported, so the missing advice below is not just the result of a
    // delay that went unnoticed.
    EXPECT_NE(result.out.find("The board's echo takes "), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("To lower it"), std::string::npos) << result.out;
}

TEST_F(ZeltolinkTest, ASilentPortIsNoAnswer)
{
    Kim1BoardOptions options;
    options.silent = true;
    Kim1Board board(options);
    const Result result = Run({"send", "--port", board.PortName(), Image(10)});
    EXPECT_EQ(result.status, 1);
    // The message has to name the port and tell what to do. Nothing else may be on standard error.
    EXPECT_EQ(result.err, "no answer from the board on " + board.PortName() + ": reset it in TTY mode, then try again\n");
}

TEST_F(ZeltolinkTest, AMissingPortCannotBeOpened)
{
    const std::string port = folder.Path("ttyNone");
    const Result result = Run({"receive", "--port", port, "--from", "0", "--to", "10", folder.Path("out.bin")});
    EXPECT_EQ(result.status, 1);
    // The system's reason follows the colon and is left out of the comparison.
    EXPECT_EQ(result.err.rfind("cannot open " + port + ": ", 0), 0u) << result.err;
    // The receive failed before there was data, so no empty output may be left behind.
    EXPECT_FALSE(test::FileExists(folder.Path("out.bin")));
}

TEST_F(ZeltolinkTest, APortThatIsNoneIsCalledWhatItIs)
{
    const std::string file = folder.Path("ttyKIM");
    // The file exists and can be opened, so a check on the kind of file has to find that it is no
    // port.
    test::WriteFile(file, "");
    const Result result = Run({"receive", "--port", file, "--from", "0", "--to", "10", folder.Path("out.bin")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "cannot open " + file + ": it is a regular file, not a serial port\n");
}

TEST_F(ZeltolinkTest, APortThatTheUserMayNotOpenNamesItsGroupAndHowToJoinIt)
{
    const group* dialout = getgrnam("dialout");
    // Changing the port's owner and running a program as another user both need root. The cheap
    // checks come first, so runuser is tried only where it could work.
    if (geteuid() != 0 || dialout == nullptr || std::system("runuser -u nobody true") != 0)
        GTEST_SKIP() << "needs root, runuser and the group dialout";
    Kim1Board board;
    // As a serial port is on Debian.
    ASSERT_EQ(chown(board.PortName().c_str(), 0, dialout->gr_gid), 0);
    // Read and write for the owner and the group, nothing for others: nobody is neither, so
    // opening the port fails for lack of permission.
    ASSERT_EQ(chmod(board.PortName().c_str(), 0660), 0);
    const std::string err = folder.Path("err");
    // The redirections are opened by the outer shell, as root, so nobody needs no right to write
    // into the folder. The time limit ends a terminal that did open the port against expectation.
    const int status = std::system(("runuser -u nobody -- timeout 60 '" + std::string(ZELTOLINK_PATH) + "' term --port '" +
                                    board.PortName() + "' </dev/null >/dev/null 2>'" + err + "'")
                                       .c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(test::ReadFile(err), "cannot open " + board.PortName() +
                                       ": Permission denied: the port is for the group dialout; join it with sudo "
                                       "usermod -aG dialout $USER, then log in again\n");
}

// Every address takes zeltoconv's note on a decimal address with a leading
// zero, and is still read as decimal: the run goes on (here to a port that
// is not there).
TEST_F(ZeltolinkTest, AddressesAreHexadecimalAsTheBoardShowsThem)
{
    Kim1Board board;
    const std::string file = Image(32);
    // One address is written plainly and one with 0x, and both mean $0300. Read as decimal, 0300
    // would be $012C, and the bytes would be missing from the cells checked below.
    const Result sent = Run({"send", "--port", board.PortName(), "--no-verify", "--start", "0300", "--go", "0x0300", file});
    ASSERT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.err, "");
    EXPECT_EQ(Bytes(board.Memory(0x0300, image.size())), image);
    EXPECT_EQ(board.StartedAt(), std::optional<std::uint16_t>(0x0300));

    // The program runs now; another board is read.
    Kim1Board other;
    // The other board starts with the bytes that the first one was sent, so the same image serves
    // as the expected result.
    other.SetMemory(0x0300, std::vector<std::uint8_t>(image.begin(), image.end()));
    const std::string output = folder.Path("back.bin");
    // Small letters are taken in an address as well: 0300 to 031f are the 32 bytes of the image.
    const Result received = Run({"receive", "--port", other.PortName(), "--from", "0300", "--to", "031f", output});
    ASSERT_EQ(received.status, 0) << received.err;
    EXPECT_EQ(received.err, "");
    EXPECT_EQ(test::ReadFile(output), image);
}

TEST_F(ZeltolinkTest, APortThatDisappearsMidSendEndsIt)
{
    Kim1Board board;
    const std::string file = Image(240);
    // Written by the sending thread and read here only after the join, so it needs no lock.
    Result result{};
    // Set after result is filled. It lets the wait below end early when zeltolink stops before 200
    // characters have gone out.
    std::atomic<bool> ended{false};
    std::thread send([&] {
        result = Run({"send", "--port", board.PortName(), file});
        ended = true;
    });
    // Mid-send, unless zeltolink ends or stalls before that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Ends on the first of three: enough characters received, the program gone, or 30 seconds
    // over.
    while (board.ReceivedCount() < 200 && !ended && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Taken before the port goes away, to prove afterwards that the send was under way at that
    // moment.
    const std::size_t received = board.ReceivedCount();
    board.Disconnect();
    // Comes before the assertions: one that fails leaves the function, and a thread still joinable
    // there would end the whole test program.
    send.join();
    ASSERT_GE(received, 200u) << "zeltolink ended or stalled first, status " << result.status << ": " << result.err;
    EXPECT_EQ(result.status, 1);
    // No system error text: what the system said last is about something else.
    EXPECT_EQ(result.err, "lost the connection to the board on " + board.PortName() + ": the port closed or went away\n");
}

// One signal during one kind of run.
struct StopCase {
    const char* name;
    // As kill takes it after the dash, without SIG in front.
    const char* signal;
    bool send;  // or else a receive
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

class StopSignalTest : public ZeltolinkTest, public ::testing::WithParamInterface<StopCase> {};

// Stops a long run from outside and checks three things: the user is told once, the board's cells
// and the output are as they should be, and the same board takes another send straight away.
TEST_P(StopSignalTest, EndsTheRunAsACancelAndLeavesTheBoardAtItsPrompt)
{
    const StopCase& c = GetParam();
    Kim1Board board;
    // Known values, to be found again after the stop. A cancelled run has to leave these cells as
    // a finished one does.
    board.SetMemory(0x17F7, {0x34, 0x12});
    // A load of 60 records, or a receive of 128 in parts of 42, stopped a
    // tenth of a second into it: on a busy machine the stop may come seconds
    // later, and the run is still going then.
    const std::string file = Image(24 * 60);
    // Only the receive would write it. It must not exist afterwards, not even with the part
    // already read.
    const std::string output = folder.Path("memory.bin");
    // The monitor's path, whose stop is told record by record; the fast
    // loader's has its own test.
    const std::string arguments = c.send ? "send --monitor --port '" + board.PortName() + "' '" + file + "'"
                                         : "receive --monitor --port '" + board.PortName() + "' --from '$0200' --to '$0DFF' '" +
                                               output + "'";
    // The shell watches this file while the program writes it, to learn when the transfer has
    // begun.
    const std::string out = folder.Path("out");
    // The program runs in the background so that the shell can signal it by $!. grep is tried
    // every 10 ms, at most 1000 times, about 10 seconds, so a run that never begins does not hang
    // the loop. wait then gives the program's own exit status. A shell without job control starts
    // background commands with SIGINT ignored, so the INT cases also need the program to set its
    // own handler.
    const std::string command = "'" + std::string(ZELTOLINK_PATH) + "' " + arguments + " >'" + out + "' 2>'" +
                                folder.Path("err") + "' & n=0; until grep -q '" + (c.send ? "Loading" : "Reading") +
                                "' '" + out + "' || [ $n -ge 1000 ]; do sleep 0.01; n=$((n + 1)); done; sleep 0.1; kill -" +
                                c.signal + " $!; wait $!";
    const int status = std::system(command.c_str());
    // A process ended by the signal itself would give 128 plus its number. 1 means that the
    // program handled it and left in order.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    const std::string err = test::ReadFile(folder.Path("err"));
    // The load's message goes on with a record number that depends on the moment of the stop, so
    // just its beginning is compared.
    const std::string cancelled = c.send ? "The load was cancelled at record " : "The receive was cancelled\n";
    // Told once: on standard error, not in the log as well.
    EXPECT_EQ(err.rfind(cancelled, 0), 0u) << err;
    // The first line end is the last character, so the message is a single line.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(test::ReadFile(out).find("cancelled"), std::string::npos) << test::ReadFile(out);
    EXPECT_EQ(board.Memory(0x17F7, 2), (std::vector<std::uint8_t>{0x34, 0x12}));
    EXPECT_FALSE(test::FileExists(output));
    if (c.send) {
        // The bad end record makes the monitor answer ERR and leave its loader, which would
        // otherwise take what comes next as part of the tape.
        EXPECT_GE(board.ErrCount(), 1u) << "a load ends with a bad end record";
    }
    // The board takes the next send without a reset: two records of other
    // bytes over the same cells.
    const std::string other(48, '\xA5');
    const std::string otherFile = folder.Path("other.bin");
    test::WriteFile(otherFile, other);
    // 48 bytes of A5 are the two records, over $0200-$022F, where the first load had begun. Their
    // arrival shows that the board was listening for commands again.
    const Result again = Run({"send", "--port", board.PortName(), "--no-verify", otherFile});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Bytes(board.Memory(0x0200, other.size())), other);
}

// The hang-up is tried on a send, while the other two signals are tried both ways.
INSTANTIATE_TEST_SUITE_P(Zeltolink, StopSignalTest,
                         ::testing::Values(StopCase{"CtrlCSend", "INT", true}, StopCase{"TermSend", "TERM", true},
                                           StopCase{"HangUpSend", "HUP", true},
                                           StopCase{"CtrlCReceive", "INT", false},
                                           StopCase{"TermReceive", "TERM", false}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(ZeltolinkTest, ASecondStopOfAnyKindEndsItAtOnce)
{
    Kim1Board board;
    // 60 records keep the send busy long enough for both signals to reach it while it runs.
    const std::string file = Image(24 * 60);
    const std::string out = folder.Path("out");
    // A hang-up, then a SIGTERM while the send stops: the second ends it
    // by its own default action, so that the shell sees the signal.
    const std::string command = "'" + std::string(ZELTOLINK_PATH) + "' send --port '" + board.PortName() +
                                "' '" + file + "' >'" + out + "' 2>/dev/null & n=0; until grep -q Loading '" + out +
                                "' || [ $n -ge 1000 ]; do sleep 0.01; n=$((n + 1)); done; sleep 0.1; kill -HUP $!; "
                                "kill -TERM $!; wait $!";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // The shell reports a process killed by a signal as 128 plus the number, here 128 + 15 = 143.
    // Had the first stop been carried out to its end, the status would be 1.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

// A board still running a program that greets 30 times a second, or an
// adapter that delivers a stream of NULs: the line never goes quiet.
const Kim1BoardOptions::Chatter Chatters[] = {{"HELLO WORLD\r\n", 1e6 / 30}, {std::string(1, '\0'), 1200}};

// The line never falls quiet, so each command has to give up its wait and say why. The port is
// added to the arguments inside the loop, since each case gets a board of its own.
TEST_F(ZeltolinkTest, ABoardThatKeepsSendingEndsSendReceiveAndTypeWithTheMessageThatSaysSo)
{
    const std::string output = folder.Path("memory.bin");
    // Typed (nothing, here), type waits for the board to end.
    const std::string text = folder.Path("text.txt");
    test::WriteFile(text, "");
    // The path of the file. The name hides the fixture's image, which holds the bytes.
    const std::string image = Image(48);
    // Each wait takes some seconds: the stream of NULs for the send alone.
    const struct {
        // A reference to an element of Chatters, which lives as long as the program. It is copied
        // into the options of each case's board.
        const Kim1BoardOptions::Chatter& chatter;
        std::vector<std::string> arguments;
    } cases[] = {
        {Chatters[0], {"send", image}},
        {Chatters[0], {"receive", "--from", "200", "--to", "2FF", output}},
        {Chatters[0], {"type", text}},
        {Chatters[1], {"send", image}},
    };
    for (const auto& c : cases) {
        Kim1BoardOptions options;
        options.chatter = c.chatter;
        Kim1Board board(options);
        std::vector<std::string> arguments = c.arguments;
        // Right after the command's name, so the rest keeps its order and the file stays last.
        arguments.insert(arguments.begin() + 1, {"--port", board.PortName()});
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 1) << arguments[0];
        // type ends the board's last line first.
        EXPECT_EQ(result.err.substr(arguments[0] == "type" ? 1 : 0),
                  "the board on " + board.PortName() +
                      " keeps sending: is a program running? reset it in TTY mode, then try again\n");
        EXPECT_FALSE(test::FileExists(output));
    }
}

// Tells a stop by the user from a wait that ran out: the message begins with Cancelled here, and
// with the board that keeps sending where nobody stopped the run.
TEST_F(ZeltolinkTest, AStopWhileTheBoardKeepsSendingEndsTheRunAtOnce)
{
    for (const char* command : {"send", "receive"}) {
        Kim1BoardOptions options;
        options.chatter = Chatters[0];
        Kim1Board board(options);
        const std::string out = folder.Path("out");
        // The addresses stand without $, as they are not quoted here. command is turned into a
        // string first, since comparing two pointers would not compare the text.
        const std::string arguments = std::string(command) == "send"
                                          ? "send --port '" + board.PortName() + "' '" + Image(48) + "'"
                                          : "receive --port '" + board.PortName() + "' --from 200 --to 2FF '" +
                                                folder.Path("memory.bin") + "'";
        // A second's wait, then the stop: a run that waits for the quiet
        // line to the end says the board keeps sending instead.
        const std::string line = "timeout 60 '" + std::string(ZELTOLINK_PATH) + "' " + arguments + " >'" + out +
                                 "' 2>'" + folder.Path("err") + "' & n=0; until grep -q Waking '" + out +
                                 "' || [ $n -ge 1000 ]; do sleep 0.01; n=$((n + 1)); done; sleep 1; kill -INT $!; "
                                 "wait $!";
        // $! is the process of timeout, which passes the signal on to zeltolink and returns its
        // exit status.
        const int status = std::system(line.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << command;
        EXPECT_EQ(test::ReadFile(folder.Path("err")),
                  "Cancelled while the board on " + board.PortName() +
                      " kept sending: is a program running? reset it in TTY mode, then try again\n")
            << command;
    }
}

// Arguments that must be refused, with the exit status and the first line on standard error.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // Includes its line end. What follows on further lines is not compared.
    std::string message;
};

// The refusal of text given to option as an address.
std::string NotAnAddress(const std::string& option, const std::string& text)
{
    // The text is repeated as it was given, between quotes, so that an empty one or a blank can be
    // seen in the message.
    return "zeltolink: " + option + " takes a hexadecimal address from 0000 to FFFF (0200, $0200 or 0x0200), not '" +
           text + "'\n";
}

void PrintTo(const UsageCase& c, std::ostream* out)
{
    *out << c.name;
}


class UsageTest : public ZeltolinkTest, public ::testing::WithParamInterface<UsageCase> {};

// The cases that name a port use /dev/null, which exists but is no serial line. A port that cannot
// be opened ends with status 1, so status 2 shows that the arguments were refused first.
TEST_P(UsageTest, IsRefusedBeforeAnyPortIsOpened)
{
    const Result result = Run(GetParam().arguments);
    EXPECT_EQ(result.status, GetParam().status);
    // Cuts after the first line end. If there is none, npos + 1 wraps round to 0 and the text
    // compared is empty, so the check fails and does not pass by chance.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), GetParam().message);
}

// Most cases change a single argument of an otherwise complete command, so the message can be
// about that argument alone. In the overlap case $0000-$0010 and $0008-$0020 share $0008-$0010. An
// empty value is given in two ways, as an argument of its own and as --go= with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Zeltolink, UsageTest,
    ::testing::Values(
        UsageCase{"NoCommand", {}, 2, "zeltolink: expected send, receive, term, type or ports\n"},
        UsageCase{"TermTakesNoFile", {"term", "--port", "/dev/null", "t.txt"}, 2, "zeltolink: term takes no file\n"},
        UsageCase{"TypeNeedsAFile", {"type", "--port", "/dev/null"}, 2, "zeltolink: expected one FILE\n"},
        UsageCase{"LineWaitNotANumber", {"type", "--port", "/dev/null", "--line-wait", "soon", "t.txt"}, 2,
                  "zeltolink: --line-wait takes milliseconds from 0 to 60000, not soon\n"},
        UsageCase{"LineWaitIsForType", {"term", "--port", "/dev/null", "--line-wait", "5"}, 2,
                  "zeltolink: term takes no --line-wait\n"},
        UsageCase{"WakeIsForTheTerminal", {"receive", "--wake", "--from", "0", "--to", "1", "o.bin"}, 2,
                  "zeltolink: receive takes no --wake\n"},
        UsageCase{"CaptureOnlyWithTerm", {"send", "--port", "/dev/null", "--capture", "c.txt", "p.bin"}, 2,
                  "zeltolink: send takes --capture only with --term\n"},
        UsageCase{"FromAboveTo", {"receive", "--port", "/dev/null", "--from", "$0300", "--to", "$02FF", "o.bin"}, 2,
                  "zeltolink: --from must not lie above --to\n"},
        UsageCase{"BadAddress", {"send", "--port", "/dev/null", "--start", "$12G4", "p.bin"}, 2,
                  NotAnAddress("--start", "$12G4")},
        UsageCase{"AddressTooHigh", {"send", "--port", "/dev/null", "--go", "$10000", "p.bin"}, 2,
                  NotAnAddress("--go", "$10000")},
        UsageCase{"OctalNotation", {"send", "--port", "/dev/null", "--go", "&1000", "p.bin"}, 2,
                  NotAnAddress("--go", "&1000")},
        UsageCase{"EmptyStart", {"send", "--port", "/dev/null", "--start", "", "p.bin"}, 2,
                  NotAnAddress("--start", "")},
        UsageCase{"EmptyGo", {"send", "--port", "/dev/null", "--go=", "p.bin"}, 2,
                  NotAnAddress("--go", "")},
        UsageCase{"EmptyFrom", {"receive", "--port", "/dev/null", "--from", "", "--to", "0300", "o.bin"}, 2,
                  NotAnAddress("--from", "")},
        UsageCase{"EmptyTo", {"receive", "--port", "/dev/null", "--from", "0300", "--to", " ", "o.bin"}, 2,
                  NotAnAddress("--to", " ")},
        UsageCase{"FromAboveToInHex", {"receive", "--port", "/dev/null", "--from", "0300", "--to", "0299", "o.bin"}, 2,
                  "zeltolink: --from must not lie above --to\n"},
        UsageCase{"CharDelayNaN", {"send", "--port", "/dev/null", "--char-delay", "nan", "p.bin"}, 2,
                  "zeltolink: --char-delay takes milliseconds from 0 to 1000, not nan\n"},
        UsageCase{"CharDelayInfinite", {"send", "--port", "/dev/null", "--char-delay", "inf", "p.bin"}, 2,
                  "zeltolink: --char-delay takes milliseconds from 0 to 1000, not inf\n"},
        UsageCase{"ReceiveWithoutTo", {"receive", "--port", "/dev/null", "--from", "0", "o.bin"}, 2,
                  "zeltolink: receive needs --from and --to, a --to for each --from\n"},
        UsageCase{"ReceiveRangesUnpaired",
                  {"receive", "--port", "/dev/null", "--from", "0", "--to", "10", "--from", "20", "o.pap"}, 2,
                  "zeltolink: receive needs --from and --to, a --to for each --from\n"},
        UsageCase{"ReceiveRangesOverlap",
                  {"receive", "--port", "/dev/null", "--from", "0", "--to", "10", "--from", "8", "--to", "20", "o.pap"}, 2,
                  "zeltolink: the ranges $0000-$0010 and $0008-$0020 overlap\n"},
        UsageCase{"ReceiveRangesIntoABinary",
                  {"receive", "--port", "/dev/null", "--from", "0", "--to", "10", "--from", "20", "--to", "30", "o.bin"}, 2,
                  "zeltolink: o.bin is a raw binary, which holds one range, not 2: write a kind that holds blocks "
                  "(.pap, .hex, .srec or .wav)\n"},
        UsageCase{"OptionOfTheOtherCommand", {"receive", "--port", "/dev/null", "--go", "0", "o.bin"}, 2,
                  "zeltolink: receive takes no --go\n"},
        UsageCase{"AnyMemoryForAReceive", {"receive", "--port", "/dev/null", "--from", "0", "--to", "1", "--any-memory", "o.bin"},
                  2, "zeltolink: receive takes no --any-memory\n"},
        UsageCase{"BadBaud", {"send", "--port", "/dev/null", "--baud", "fast", "p.bin"}, 2,
                  "zeltolink: --baud takes a rate from 50 to 115200, not fast\n"},
        UsageCase{"BadCharDelay", {"send", "--port", "/dev/null", "--char-delay", "-1", "p.bin"}, 2,
                  "zeltolink: --char-delay takes milliseconds from 0 to 1000, not -1\n"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// Whether this test may hide the machine's serial ports from a program:
// as root, in a mount namespace of its own, with the tty class emptied.
bool CanHidePorts()
{
    // Tried once and kept, as the answer is asked for twice. The trial mounts in a namespace of
    // its own that ends with its shell, so the machine's /sys stays as it is.
    static const bool can =
        std::system("unshare -m sh -c 'mount -t tmpfs none /sys/class/tty' >/dev/null 2>&1") == 0;
    return can;
}

// Runs the command that follows with the serial ports hidden.
const std::string HidingPorts = "unshare -m sh -c 'mount -t tmpfs none /sys/class/tty && exec \"$0\" \"$@\"' ";

TEST_F(ZeltolinkTest, UsageErrorsWithoutAPortStayUsageErrors)
{
    // With no port named, a bad argument is a usage error however many
    // ports there are: run with the machine's own and, where they can be
    // hidden, with none (no port found is a failure of its own, status 1).
    const struct {
        // None of these has a --port, so the program could also complain about the missing port.
        // The bad argument must win.
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"send", "--baud", "fast", "p.bin"}, "zeltolink: --baud takes a rate from 50 to 115200, not fast\n"},
        {{"send", "--go", "$12G4", "p.bin"},
         NotAnAddress("--go", "$12G4")},
        {{"send", "--char-delay", "-1", "p.bin"}, "zeltolink: --char-delay takes milliseconds from 0 to 1000, not -1\n"},
        {{"receive", "--from", "300", "--to", "200", "o.bin"}, "zeltolink: --from must not lie above --to\n"},
        {{"receive", "--from", "0", "--to", "", "o.bin"},
         NotAnAddress("--to", "")},
    };
    // The empty prefix runs the command as it is, with whatever ports the machine has.
    std::vector<std::string> hiding = {""};
    if (CanHidePorts())
        hiding.push_back(HidingPorts);
    for (const std::string& prefix : hiding) {
        for (const auto& c : cases) {
            // Behind the hiding prefix the program's path becomes $0 of the inner shell and the
            // arguments become $@, so exec runs them unchanged. That works because the prefix ends
            // with a blank and the arguments follow in their own quotes.
            std::string command = prefix + "'" + std::string(ZELTOLINK_PATH) + "'";
            for (const std::string& argument : c.arguments)
                command += " '" + argument + "'";
            command += " >/dev/null 2>'" + folder.Path("err") + "'";
            const int status = std::system(command.c_str());
            // With no port to be found the program would end with status 1, so 2 shows that the
            // arguments were judged before the search.
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << command;
            const std::string err = test::ReadFile(folder.Path("err"));
            EXPECT_EQ(err.substr(0, err.find('\n') + 1), c.message) << command;
        }
    }
    // Without this check the second pass could succeed with the ports still visible and prove
    // nothing.
    if (CanHidePorts()) {
        // The ports were hidden indeed.
        const int status =
            std::system((HidingPorts + "'" + ZELTOLINK_PATH + "' ports >'" + folder.Path("ports") + "'").c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        // Listing no ports is a good answer to this command, hence the status 0, unlike a send
        // that finds none.
        EXPECT_EQ(test::ReadFile(folder.Path("ports")), "No serial ports found\n");
    }
}

}  // namespace
}  // namespace zelto
