// Runs the built zeltoconv on real files, as a script would.

#include "testfiles.h"
#include "zeltoconvrun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace zelto {
namespace {

using test::ReadFile;
using test::WriteFile;

// End-to-end checks of the command line: a typical test puts input files into the fixture's
// folder, starts the program through Run, and compares exit status, standard output, standard
// error and the files left behind. Status 0 stands for success, 1 for a conversion that failed,
// and 2 for a command line that was refused. Log and messages are mostly compared as whole
// strings, so a changed character in the program's wording shows up here. The tests from the
// full-disk one on need Linux devices, permissions and shell features, and some of them build
// their own shell command where Run's capture would get in the way.
const std::string WorkedTape = ";030200A90060010E\r\n;0000010001";
// The image that WorkedTape holds at $0200. The length is given because the middle byte is zero
// and a plain literal would end there. The tape's checksum is the sum of count, address and data
// bytes: 03+02+00+A9+00+60 = $010E. Its last record has count 00, then the number of data records,
// 0001, and their sum 0001.
const std::string WorkedBytes("\xA9\x00\x60", 3);

// Converts an image to a tape and that tape back to a third file, so that the source and the
// result can both be compared with the same bytes.
TEST_F(ZeltoconvTest, RoundTripPrintsTheWindowsLogLines)
{
    const std::string bin = folder.Path("prog.bin");
    const std::string pap = folder.Path("prog.pap");
    const std::string back = folder.Path("back.bin");
    WriteFile(bin, WorkedBytes);

    const Result written = Run({"--start", "$0300", bin, pap});
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(written.out, "Input file is " + bin + "\nInput type set to Binary\nOutput file" + pap +
                               "\nOutput type set to Papertape\nStart address set to $0300\n"
                               "Converting to papertape\nConverting to papertape finished\n");
    // Moving the block from $0200 to $0300 raises one address byte by one, so the checksum goes
    // from 010E to 010F.
    EXPECT_EQ(ReadFile(pap), ";030300A90060010F\r\n;0000010001");

    // No --start is given here: the address comes from the tape, and the log names it as read from
    // there.
    const Result read = Run({pap, back});
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, "Input file is " + pap + "\nInput type set to Papertape\nOutput file" + back +
                            "\nOutput type set to Binary\nStart address in " + pap +
                            " is 0300\nConverting to binary finished\n");
    EXPECT_EQ(ReadFile(back), WorkedBytes);
    // The input of the first run must come through both conversions unchanged.
    EXPECT_EQ(ReadFile(bin), WorkedBytes);
}

// A tape of two blocks stays refused as a raw binary, unless its gap is
// to be filled; a file of a kind with addresses and no data is told so.
TEST_F(ZeltoconvTest, ATapeOfTwoBlocksBecomesABinaryOnlyWithAFill)
{
    const std::string pap = folder.Path("two.pap");
    const std::string bin = folder.Path("two.bin");
    // Two bytes at $0200-$0201 and one at $0204 leave a gap of two bytes, $0202-$0203. Both
    // checksums are right (00AE and 00F1), so only the gap can be the reason for a refusal.
    WriteFile(pap, ";020200A90100AE\r\n;010204EA00F1\r\n;0000020002");
    const Result refused = Run({pap, bin});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "No continous start address in line 1\n");
    const Result filled = Run({"--fill", "$FF", pap, bin});
    // ASSERT, because the checks below read the output, which means nothing if this run failed.
    ASSERT_EQ(filled.status, 0) << filled.err;
    // Five bytes, $0200 to $0204: the two data bytes, two of fill, then EA. None is zero, so a
    // plain literal can be compared.
    EXPECT_EQ(ReadFile(bin), "\xA9\x01\xFF\xFF\xEA");
    EXPECT_NE(filled.out.find("Block $0200-$0201, 2 bytes\nBlock $0204-$0204, 1 byte\nGaps filled with $FF\n"),
              std::string::npos)
        << filled.out;

    const std::string hex = folder.Path("none.hex");
    // A lone Intel HEX end-of-file record: the file is well formed, yet carries no data bytes.
    WriteFile(hex, ":00000001FF\n");
    const Result empty = Run({hex, folder.Path("none.pap")});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, hex + " holds no data, nothing to convert\n");
    // The refusal must not leave an empty output behind.
    EXPECT_FALSE(test::FileExists(folder.Path("none.pap")));
}

// What a file of a kind with addresses says of itself reaches the log: its
// header, blocks and start under --list, a --start it does not use, and a
// raw binary that is S-records in disguise; blocks that overlap are refused.
TEST_F(ZeltoconvTest, KindsWithAddressesTellWhatTheyHold)
{
    const std::string srec = folder.Path("prog.s19");
    // The S0 record spells HDR (48 44 52), the two S1 records hold three bytes each at $0200 and
    // $17FA, S5 counts those two, and S9 names the start, 0200. A record's count takes in address,
    // data and checksum, so 06 means 2+3+1. The checksum is the complement of the low byte of the
    // sum: for the first S1 record 06+02+00+A9+01+60 = $112, and the complement of $12 is ED.
    const std::string records = "S00600004844521B\nS1060200A90160ED\nS10617FA000200E6\nS5030002FA\nS9030200FA\n";
    WriteFile(srec, records);
    // With --list a single name is enough; no output is asked for.
    const Result listed = Run({"--list", srec});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, srec + ": S-records\nHeader of " + srec + ": HDR\nBlock $0200-$0202, 3 bytes\n" +
                              "Block $17FA-$17FC, 3 bytes\nStart address named in " + srec + " is 0200\n");

    // An unused --start is no error: the run succeeds and says so in the log.
    const Result moved = Run({"--start", "$0300", srec, folder.Path("prog.pap")});
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_NE(moved.out.find("The start address is not used: " + srec + " carries its own addresses\n"),
              std::string::npos)
        << moved.out;
    EXPECT_TRUE(ReadFile(folder.Path("prog.pap")).starts_with(";030200")) << "the block stays at its own address";

    const std::string disguised = folder.Path("prog.bin");
    // The same text under a .bin name is taken as plain bytes, so the extension decides the kind
    // and the content only earns a note.
    WriteFile(disguised, records);
    const Result noted = Run({disguised, folder.Path("disguised.pap")});
    const std::string note = disguised + " looks like Motorola S-records; name it " + folder.Path("prog.srec") +
                             " to read it so\n";
    EXPECT_EQ(noted.status, 0) << noted.err;
    EXPECT_NE(noted.out.find(note), std::string::npos) << noted.out;
    // The note goes to both streams: it is found in the log and is all that standard error holds.
    EXPECT_EQ(noted.err, note);

    const std::string overlapping = folder.Path("over.pap");
    // The first block covers $0200-$0201 and the second is the one byte at $0201, so they share
    // exactly that address. The checksums and the record count are right, which leaves the overlap
    // as the only fault.
    WriteFile(overlapping, ";020200A90100AE\r\n;010201EA00EE\r\n;0000020002");
    const Result refused = Run({overlapping, folder.Path("over.hex")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "$0201-$0201 from " + overlapping + " record 2 overlaps $0200-$0201 from " + overlapping +
                               " record 1\n");
    EXPECT_FALSE(test::FileExists(folder.Path("over.hex")));
}

// The default address is applied silently: the tape starts at $0200, but the log mentions a start
// address only when the user gave one.
TEST_F(ZeltoconvTest, WithoutStartTheAddressIs0200AndNotLogged)
{
    WriteFile(folder.Path("a.bin"), WorkedBytes);
    const Result result = Run({folder.Path("a.bin"), folder.Path("a.pap")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.find("Start address"), std::string::npos);
    EXPECT_EQ(ReadFile(folder.Path("a.pap")), WorkedTape);
    EXPECT_EQ(ReadFile(folder.Path("a.bin")), WorkedBytes);
}

// Names without a folder resolve inside the fixture's folder, which is where Run starts the
// program; the checks afterwards read the same files by full path.
TEST_F(ZeltoconvTest, RelativeNamesAndOptionSpellings)
{
    WriteFile(folder.Path("-prog.bin"), WorkedBytes);
    // The -- is needed because the input's name starts with a dash and would otherwise be read as
    // an option. 512 is decimal for $0200, hence the worked tape again.
    const Result result = Run({"--start=512", "--", "-prog.bin", "prog.pap"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Input file is -prog.bin\nInput type set to Binary\nOutput fileprog.pap\n"
                          "Output type set to Papertape\nStart address set to $0200\n"
                          "Converting to papertape\nConverting to papertape finished\n");
    EXPECT_EQ(ReadFile(folder.Path("prog.pap")), WorkedTape);
    EXPECT_EQ(ReadFile(folder.Path("-prog.bin")), WorkedBytes);
}

// Help and version succeed with status 0, while a wrong command line gives status 2 and prints the
// usage text on standard error only.
TEST_F(ZeltoconvTest, UsageAndInformation)
{
    const Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: zeltoconv [--start ADDR] [--fill BYTE] [--id ID] [--speed 1|2|3] [--] INPUT OUTPUT"),
              std::string::npos);
    EXPECT_NE(help.out.find("--start=ADDR"), std::string::npos);
    EXPECT_NE(help.out.find("\n  --                ends the options"), std::string::npos);

    const Result version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "ZELTO, V1.3\n");

    // In turn: no names, one name, three names, an unknown option, and --start as the last word
    // with no value after it. The first element spells out its type because the braced ones after
    // it give the compiler nothing to deduce the list's type from.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"only.bin"}, {"a.bin", "b.pap", "c"}, {"--bogus", "a.bin", "b.pap"},
          {"a.bin", "b.pap", "--start"}}) {
        const Result result = Run(wrong);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("Usage:"), std::string::npos);
    }
}

// A leading zero does not make a number hex; the note says so and changes
// nothing else: the same log, tape and exit status.
TEST_F(ZeltoconvTest, DecimalStartWithLeadingZeroGetsOneNote)
{
    WriteFile(folder.Path("a.bin"), WorkedBytes);
    // Each row holds the text given to --start, the address expected in log and tape as four hex
    // digits, and the whole of standard error, empty where no note is due. For example 0300 is
    // decimal 300, which is $012C. The note for " +010" quotes the number without its blank and
    // sign.
    const struct {
        const char* start;
        const char* address;
        std::string note;
    } cases[] = {
        {"0300", "012C", "zeltoconv: note: 0300 is decimal, $012C; write $0300 for hex\n"},
        {" +010", "000A", "zeltoconv: note: 010 is decimal, $000A; write $010 for hex\n"},
        {"0009", "0009", ""},    // both readings are the same address
        {"065535", "FFFF", ""},  // the hex reading is out of range
        {"300", "012C", ""},
        {"$0300", "0300", ""},
        {"0x0300", "0300", ""},
        {"0", "0000", ""},
    };
    for (const auto& c : cases) {
        // The rows share one output name, so from the second row on a run also replaces an
        // existing tape.
        const Result result = Run({"--start", c.start, "a.bin", "a.pap"});
        EXPECT_EQ(result.status, 0) << c.start;
        EXPECT_EQ(result.err, c.note) << c.start;
        EXPECT_EQ(result.out, "Input file is a.bin\nInput type set to Binary\nOutput filea.pap\n"
                              "Output type set to Papertape\nStart address set to $" +
                                  std::string(c.address) +
                                  "\nConverting to papertape\nConverting to papertape finished\n")
            << c.start;
        // The tape begins with a semicolon and two count digits, so the four address digits start
        // at index 3. This shows that the address logged is also the one written.
        EXPECT_EQ(ReadFile(folder.Path("a.pap")).substr(3, 4), c.address) << c.start;
    }
}

// A bad address counts as a wrong command line, not as a failed conversion: status 2, and no
// output is created.
TEST_F(ZeltoconvTest, RejectedStartExitsWithTwoBeforeConverting)
{
    WriteFile(folder.Path("a.bin"), WorkedBytes);
    // $10000 is 65536, one above the highest address. 20O ends in the letter O, not in a zero.
    for (const auto& [text, message] : {std::pair{"$10000", "Number out of range, maximum 65535\n"},
                                        {"20O", "Not a valid number, hex or decimal expected\n"}}) {
        const Result result = Run({"--start", text, folder.Path("a.bin"), folder.Path("a.pap")});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, message);
        EXPECT_FALSE(test::FileExists(folder.Path("a.pap")));
    }
    EXPECT_EQ(ReadFile(folder.Path("a.bin")), WorkedBytes);
}

// Failures of the conversion itself give status 1 and exactly one line on standard error, and the
// log must not claim that anything finished.
TEST_F(ZeltoconvTest, MessagesGoToStandardErrorWithStatusOne)
{
    const std::string bin = folder.Path("a.bin");
    WriteFile(bin, "");
    std::filesystem::create_directory(folder.Path("dir.bin"));
    // The bytes add up to $010E but the record says 010F, so the tape is damaged by one in its
    // checksum.
    WriteFile(folder.Path("bad.pap"), ";030200A90060010F\r\n;0000010001");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Some rows also fix which check comes first. The empty a.bin is reported for its kinds when
    // the output is .bin or has no extension, and as empty only when the pair is valid. The
    // damaged tape with an output in a folder that does not exist gives error 2, no such file or
    // directory, and not the checksum error.
    for (const Case& c : {Case{{bin, folder.Path("b.bin")}, "Input and output tyep should be different, nothing to convert"},
                          Case{{bin, folder.Path("b")}, "Please select input and output files"},
                          Case{{bin, folder.Path("a.pap")}, "Empty  BIN file, nothing to convert"},
                          Case{{folder.Path("bad.pap"), folder.Path("bad.bin")},
                               "Checksum error in " + folder.Path("bad.pap")},
                          Case{{folder.Path("dir.bin"), folder.Path("x.pap")}, "Error opening file " + folder.Path("dir.bin")},
                          Case{{folder.Path("bad.pap"), folder.Path("missing/x.bin")},
                               "Error 2 opening file " + folder.Path("missing/x.bin")}}) {
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_EQ(result.err, c.message + "\n");
        EXPECT_EQ(result.out.find("finished"), std::string::npos) << c.message;
    }
    EXPECT_EQ(ReadFile(folder.Path("bad.pap")), ";030200A90060010F\r\n;0000010001");
}

#ifdef __linux__
TEST_F(ZeltoconvTest, FullDiskIsReportedAndNeverFinishes)
{
    WriteFile(folder.Path("a.bin"), WorkedBytes);
    std::filesystem::create_symlink("/dev/full", folder.Path("full.pap"));
    const Result result = Run({folder.Path("a.bin"), folder.Path("full.pap")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error writing to file " + folder.Path("full.pap") + "\n");
    EXPECT_EQ(result.out.find("finished"), std::string::npos);
    EXPECT_EQ(ReadFile(folder.Path("a.bin")), WorkedBytes);
}

// A failed run leaves an existing output as it was, so that a Makefile
// never takes a partial or an emptied one for up to date: a bad tape, an
// empty image, and a write that the file-size limit stops half-way, the
// limit's signal ignored or not.
TEST_F(ZeltoconvTest, FailedRunLeavesTheOldOutput)
{
    // Old content that differs from anything these runs would write, so a truncated or partly
    // replaced output cannot pass for it.
    const std::string old = test::CountingBytes(65536);
    WriteFile(folder.Path("bad.pap"), ";030200A90060010F\r\n;0000010001");
    WriteFile(folder.Path("empty.bin"), "");
    WriteFile(folder.Path("big.bin"), test::CountingBytes(200000));
    struct Case {
        std::string input;
        std::string output;
        std::string message;
        std::string prefix;
    };
    // The prefix runs in the shell before the program. Two hex digits per input byte make the big
    // tape over 400000 characters, far above 100 blocks of 512 or 1024 bytes. An ignored signal
    // stays ignored in the started program, so the write then returns an error. Without the trap
    // the signal's default action would kill the program, yet status 1 and the message are
    // expected there too.
    for (const Case& c : {Case{"bad.pap", "keep.bin", "Checksum error in bad.pap", ""},
                          Case{"empty.bin", "victim.pap", "Empty  BIN file, nothing to convert", ""},
                          Case{"big.bin", "big.pap", "Error writing to file big.pap", "trap '' XFSZ; ulimit -f 100; "},
                          Case{"big.bin", "big.pap", "Error writing to file big.pap", "ulimit -f 100; "}}) {
        WriteFile(folder.Path(c.output), old);
        const Result result = Run({c.input, c.output}, "", c.prefix);
        EXPECT_EQ(result.status, 1) << c.input;
        EXPECT_EQ(result.err, c.message + "\n");
        EXPECT_EQ(ReadFile(folder.Path(c.output)), old) << c.input;
    }
    // The complete listing shows that no helper file stays behind after a failure; stderr and
    // stdout are where Run captures the streams.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"bad.pap", "big.bin", "big.pap", "empty.bin", "keep.bin",
                                                        "stderr", "stdout", "victim.pap"}));
}

// /dev/stdout or /dev/fd/1 (through a link that gives it an extension) is
// the stream zeltoconv would print its log on: the output goes into it in
// place, the file the shell opened for it stays that file, and the log goes
// to standard error, so that the bytes are the output's alone.
TEST_F(ZeltoconvTest, StandardOutputAsOutputGetsTheBytesAndTheLogGoesToStandardError)
{
    WriteFile(folder.Path("good.pap"), WorkedTape);
    WriteFile(folder.Path("good.bin"), WorkedBytes);
    // The links are there for their extensions, which pick the output's kind; the device names
    // have none.
    std::filesystem::create_symlink("/dev/stdout", folder.Path("out.bin"));
    std::filesystem::create_symlink("/dev/fd/1", folder.Path("out.pap"));
    for (const auto& [input, output, bytes, finished] :
         {std::tuple{"good.pap", "out.bin", WorkedBytes, "Converting to binary finished\n"},
          std::tuple{"good.bin", "out.pap", WorkedTape, "Converting to papertape finished\n"}}) {
        const Result result = Run({input, output});
        EXPECT_EQ(result.status, 0) << output;
        // Equality, not a search: a single log line mixed into the stream would spoil the output
        // for whoever reads it.
        EXPECT_EQ(result.out, bytes) << output;
        EXPECT_NE(result.err.find(std::string("Input file is ") + input + "\n"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(finished), std::string::npos) << result.err;
    }
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"good.bin", "good.pap", "out.bin", "out.pap", "stderr", "stdout"}));
}

// An output that may be written, in a folder that takes no new file, is
// written in place, as a program that writes in place would, with a note
// that its old content is not kept apart. Root may make files anywhere: as
// root the run is nobody's, in a folder of root's.
TEST_F(ZeltoconvTest, WritableOutputInAFolderThatIsNotIsWrittenInPlaceWithANote)
{
    // Root passes the folder's permission checks, so taking away the write bit would not stop it.
    // Under root the program is run as nobody instead, and where runuser cannot do that the test
    // is skipped.
    const bool root = ::geteuid() == 0;
    if (root && std::system("runuser -u nobody -- true") != 0)
        GTEST_SKIP() << "runuser cannot run a command as nobody here";
    WriteFile(folder.Path("good.pap"), WorkedTape);
    WriteFile(folder.Path("good.bin"), WorkedBytes);
    const std::string old = test::CountingBytes(100);
    const struct {
        const char* input;
        const char* output;
    } cases[] = {{"good.pap", "prog.bin"}, {"good.bin", "prog.pap"}, {"good.pap", "prog.kim"}};
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        // A first run under normal conditions yields the expected content. The output is then
        // refilled with the old bytes and opened to all users, so that nobody can write the file
        // though not the folder. These runs also create the capture files, which could not be
        // created once the folder is closed.
        ASSERT_EQ(Run({c.input, c.output}).status, 0) << c.output;
        expected.push_back(ReadFile(folder.Path(c.output)));
        WriteFile(folder.Path(c.output), old);
        std::filesystem::permissions(folder.Path(c.output), std::filesystem::perms(0666));
    }
    // Taken before the folder is closed; the same list at the end proves that neither new.bin nor
    // a helper file appeared.
    const auto names = folder.Names();
    const std::filesystem::perms folderPermissions = std::filesystem::status(folder.Path("")).permissions();
    // 0555 still lets the program enter and list the folder but not add, rename or remove names in
    // it.
    if (!root)
        std::filesystem::permissions(folder.Path(""), std::filesystem::perms(0555));
    // Results are only collected while the folder is closed and checked after its permissions are
    // back, so no failing check can leave it in a state that cannot be cleaned up.
    std::vector<Result> results;
    for (const auto& c : cases)
        results.push_back(Run({c.input, c.output}, "", root ? "runuser -u nobody -- " : ""));
    // A new output there is still refused.
    const Result refused = Run({"good.pap", "new.bin"}, "", root ? "runuser -u nobody -- " : "");
    std::filesystem::permissions(folder.Path(""), folderPermissions);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string output = cases[i].output;
        EXPECT_EQ(results[i].status, 0) << output << ": " << results[i].err;
        EXPECT_EQ(ReadFile(folder.Path(output)), expected[i]) << output;
        EXPECT_NE(results[i].out.find("Writing " + output +
                                      " in place: its folder is not writable, so the old content is lost if the "
                                      "write fails\n"),
                  std::string::npos)
            << results[i].out;
        EXPECT_NE(results[i].out.find("finished"), std::string::npos) << output;
    }
    EXPECT_EQ(refused.status, 1);
    // The number is taken from EACCES, permission denied, instead of being written out.
    EXPECT_EQ(refused.err, "Error " + std::to_string(EACCES) + " opening file new.bin\n");
    EXPECT_EQ(folder.Names(), names);
}

// An image needs its size: a pipe or a FIFO is refused up front, and one
// with no writer does not keep zeltoconv waiting.
TEST_F(ZeltoconvTest, PipeOrFifoAsImageIsRefused)
{
    // Standard input gets a .bin name through a link, so the program takes the pipe for an image.
    std::filesystem::create_symlink("/dev/stdin", folder.Path("stdin.bin"));
    test::MakeFifo(folder.Path("fifo.bin"));
    for (const auto& [input, feed] : {std::pair{"stdin.bin", "printf abc"}, {"fifo.bin", "true"}}) {
        // The second argument is a command whose output is piped into the program. In the FIFO row
        // it is just true, since nothing ever writes to the FIFO and a plain open for reading
        // would block. The timeout turns such a hang into a different exit status and thus a
        // failed check.
        const Result result = Run({input, "out.pap"}, feed, "timeout 20 ");
        EXPECT_EQ(result.status, 1) << input;
        EXPECT_EQ(result.err, std::string("Error opening file ") + input + "\n");
        EXPECT_FALSE(test::FileExists(folder.Path("out.pap")));
    }
}

// Started without standard input and output, zeltoconv must not let the
// files it opens take their descriptors: the log would land in them.
TEST_F(ZeltoconvTest, ClosedStandardStreamsKeepTheLogOutOfTheFiles)
{
    WriteFile(folder.Path("good.pap"), WorkedTape);
    WriteFile(folder.Path("bad.pap"), ";030200A90060010F\r\n;0000010001");
    // Builds its own command because Run captures standard output, which has to be closed here. A
    // new file takes the lowest free descriptor, so with 0 and 1 closed the input and output could
    // become 0 and 1, and log lines would go into the tape or image. A run ended by a signal
    // yields -1, which matches neither expected status.
    const auto convert = [this](const std::string& input, const std::string& output) {
        const std::string command = "'" ZELTOCONV_PATH "' '" + folder.Path(input) + "' '" + folder.Path(output) +
                                    "' 0<&- 1>&- 2>'" + folder.Path("stderr") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Having no standard output at all is not a failure, unlike a log that cannot be written, as
    // in the test after this one.
    EXPECT_EQ(convert("good.pap", "good.bin"), 0);
    EXPECT_EQ(ReadFile(folder.Path("good.bin")), WorkedBytes);
    EXPECT_EQ(convert("bad.pap", "bad.bin"), 1);
    EXPECT_FALSE(test::FileExists(folder.Path("bad.bin")));
    // The shell empties this file at the start of a run, so it holds the second run's message
    // alone, and no log text was diverted to it.
    EXPECT_EQ(ReadFile(folder.Path("stderr")), "Checksum error in " + folder.Path("bad.pap") + "\n");
    // The input would show log text here if it had been open on the log's descriptor.
    EXPECT_EQ(ReadFile(folder.Path("bad.pap")), ";030200A90060010F\r\n;0000010001");
}

// The conversion itself has nothing to stop it here; only the log goes to a device that refuses
// writes. Status 1 keeps a script from taking a run with a lost log for a success.
TEST_F(ZeltoconvTest, LogThatCannotBePrintedIsAFailure)
{
    WriteFile(folder.Path("a.bin"), WorkedBytes);
    const std::string command = "\"" ZELTOCONV_PATH "\" \"" + folder.Path("a.bin") + "\" \"" +
                                folder.Path("a.pap") + "\" > /dev/full 2> /dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}
#endif

}  // namespace
}  // namespace zelto
