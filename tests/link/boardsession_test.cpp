// The board dialogue against a simulated KIM-1 in simulated time.

#include "boardsession.h"
#include "convert/imagefiles.h"
#include "convert/selectioncommands.h"
#include "formats/hextext.h"
#include "formats/papertape/papertapeformat.h"
#include "lowlatency.h"
#include "monitormemory.h"
#include "monitorsession.h"
#include "oneblock.h"
#include "outcomeprinting.h"
#include "readtime.h"
#include "recordingobserver.h"
#include "simulatedboard.h"
#include "tapeimage.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>
#include <ostream>

namespace zelto {
namespace {

using test::RecordingObserver;
using test::SimulatedBoard;

const link::LinkOutcome Done = link::LinkOutcome::Done();


class BoardSessionTest : public ::testing::Test {
protected:
    // An image of size bytes at start, prepared as if read from prog.bin.
    link::TapeImage Prepare(std::size_t size, std::uint16_t start = 0x0200)
    {
        request.file = "prog.bin";
        request.startAddr = start;
        std::string failure;
        const std::optional<link::TapeImage> tape =
            link::PrepareTapeFrom(test::OneBlock(test::CountingBytes(size), start), request.file, failure);
        EXPECT_TRUE(tape) << failure;
        return tape.value_or(link::TapeImage{});
    }

    link::LinkOutcome Send(const link::TapeImage& tape)
    {
        return link::SendProgram(board, request, tape, observer);
    }

    bool BoardHolds(const link::TapeImage& tape) const
    {
        for (const MemoryBlock& block : tape.image.Blocks()) {
            for (std::size_t i = 0; i < block.bytes.size(); ++i) {
                if (board.memory[static_cast<std::uint16_t>(block.address + i)] != block.bytes[i])
                    return false;
            }
        }
        return true;
    }

    // The index, counted over everything sent, of character offset of
    // record, when the records are sent once in order after the wake (DEL
    // and the digits that time the echo), L and CR.
    static int CharacterOf(const link::TapeImage& tape, std::size_t record, std::size_t offset)
    {
        constexpr std::size_t WakeChars = 8;
        std::size_t index = WakeChars + 2;
        for (std::size_t r = 0; r < record; ++r)
            index += tape.records[r].text.size();
        return static_cast<int>(index + offset);
    }

    test::TempFolder folder;
    SimulatedBoard board;
    RecordingObserver observer;
    link::SendRequest request = [] {
        link::SendRequest r;
        r.port = "/dev/ttyKIM";
        // The monitor's own dialogue: the fast loader's has its tests.
        r.monitorOnly = true;
        return r;
    }();
};

struct SendCase {
    bool verify;
    std::optional<std::int32_t> go;
    int baud;
};

void PrintTo(const SendCase& c, std::ostream* out)
{
    *out << (c.verify ? "verified" : "unverified") << (c.go ? " with Go" : "") << " at " << c.baud;
}

class SendTest : public BoardSessionTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendTest, LoadsThePaceTheBoardNeedsAndStarts)
{
    const SendCase& c = GetParam();
    board = SimulatedBoard(c.baud);
    request.baud = c.baud;
    request.verify = c.verify;
    request.goAddr = c.go;
    const link::TapeImage tape = Prepare(100);
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_EQ(board.violations, std::vector<std::string>{});
    EXPECT_EQ(board.startedAt, c.go ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*c.go)) : std::nullopt);
    EXPECT_EQ(observer.Logged("Read-back matches $0200-$0263"), c.verify);
    EXPECT_TRUE(observer.Logged("Loaded $0200-$0263 into the board"));
    EXPECT_EQ(observer.lastProgress, std::make_pair(5, 5));
    // The end address cells that the read-back used are as they were.
    EXPECT_EQ(board.memory[0x17F7], 0);
    EXPECT_EQ(board.memory[0x17F8], 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, SendTest,
                         ::testing::Values(SendCase{true, std::nullopt, 9600}, SendCase{true, 0x0200, 9600},
                                           SendCase{false, std::nullopt, 9600}, SendCase{false, 0x0210, 9600},
                                           SendCase{true, std::nullopt, 4800}, SendCase{true, 0x0200, 2400},
                                           SendCase{false, std::nullopt, 300}, SendCase{true, std::nullopt, 110}));

struct LongFrameCase {
    const char* name;
    test::AdapterDelay delay;
    bool markParity;
    double charDelayMs;
    int baud;
    bool longFrames;
};

void PrintTo(const LongFrameCase& c, std::ostream* out)
{
    *out << c.name;
}

class LongFrameTest : public BoardSessionTest, public ::testing::WithParamInterface<LongFrameCase> {};

// The mark parity bit only where the records go on the schedule, the port
// has it, and no character delay asks for more time than the board's own.
TEST_P(LongFrameTest, TheParityBitGoesOnlyWhereTheScheduleUsesIt)
{
    const LongFrameCase& c = GetParam();
    board = SimulatedBoard(c.baud, c.delay);
    board.noMarkParity = !c.markParity;
    request.baud = c.baud;
    request.charDelayMs = c.charDelayMs;
    request.verify = false;
    const link::TapeImage tape = Prepare(100);
    ASSERT_EQ(Send(tape), Done) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_EQ(board.violations, std::vector<std::string>{});
    EXPECT_EQ(board.SendsLongFrames(), c.longFrames);
    // A 100-byte load has 100 first digits, each followed back to back.
    if (c.longFrames) {
        EXPECT_GE(board.backToBack, 100);
    } else {
        EXPECT_EQ(board.backToBack, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, LongFrameTest,
    ::testing::Values(LongFrameCase{"NoAdapter", {}, true, 0, 9600, false},
                      LongFrameCase{"Adapter", {1000, 370}, true, 0, 9600, true},
                      LongFrameCase{"AdapterAt2400", {16000, 370}, true, 0, 2400, true},
                      LongFrameCase{"AdapterWithoutMarkParity", {1000, 370}, false, 0, 9600, false},
                      LongFrameCase{"AdapterWithCharacterDelay", {1000, 370}, true, 0.5, 9600, false}),
    [](const ::testing::TestParamInfo<LongFrameCase>& info) { return std::string(info.param.name); });

TEST_F(BoardSessionTest, AnImageThatRunsPastFFFFIsLoadedAndReadBackOnFrom0000)
{
    const link::TapeImage tape = Prepare(48, 0xFFF0);
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_TRUE(observer.Logged("Read-back matches $FFF0-$001F"));
    EXPECT_EQ(board.violations, std::vector<std::string>{});
}

TEST_F(BoardSessionTest, TooShortGapsAreMisreadByTheSimulatedBoard)
{
    // Proves that the pacing tests can fail: 0.4 ms less than the gap.
    request.charDelayMs = -0.4;
    request.verify = false;
    Send(Prepare(48));
    EXPECT_FALSE(board.violations.empty());
}

TEST_F(BoardSessionTest, ATapeFileIsLoadedAtItsOwnAddress)
{
    test::TempFolder folder;
    const std::string path = folder.Path("prog.pap");
    test::WriteFile(path, ";030300A90060010F\r\n;0000010001");
    std::string failure;
    std::vector<std::string> notes;
    const std::optional<link::TapeImage> image = link::PrepareTape(path, 0x0200, notes, failure);
    ASSERT_TRUE(image) << failure;
    ASSERT_EQ(image->image.Blocks().size(), 1u);
    EXPECT_EQ(image->image.Blocks().front().address, 0x0300);
    ASSERT_EQ(Send(*image), Done);
    EXPECT_EQ(board.memory[0x0300], 0xA9);
    EXPECT_EQ(board.memory[0x0301], 0x00);
    EXPECT_EQ(board.memory[0x0302], 0x60);
}

// A program in two blocks, code and the interrupt vectors, goes in one
// load, each record at its own address, and is read back block by block.
TEST_F(BoardSessionTest, AProgramOfSeveralBlocksGoesInOneLoad)
{
    MemoryImage program = test::OneBlock(test::CountingBytes(40), 0x0200, "prog.hex line 1");
    const std::string vectors("\x00\x1C\x00\x02\x00\x1C", 6);
    ASSERT_EQ(program.Add(0x17FA, reinterpret_cast<const std::uint8_t*>(vectors.data()), vectors.size(), "prog.hex line 4"),
              std::nullopt);
    std::string failure;
    request.file = "prog.hex";
    request.verify = true;
    const std::optional<link::TapeImage> tape = link::PrepareTapeFrom(program, request.file, failure);
    ASSERT_TRUE(tape) << failure;
    EXPECT_EQ(tape->records.size(), 3u);
    EXPECT_EQ(tape->endRecord, ";0000030003");
    ASSERT_EQ(Send(*tape), Done);
    EXPECT_TRUE(BoardHolds(*tape));
    EXPECT_TRUE(observer.Logged("Loading 3 records into $0200-$0227 and $17FA-$17FF"));
    EXPECT_TRUE(observer.Logged("Read-back matches $0200-$0227 and $17FA-$17FF"));
    EXPECT_EQ(board.violations, std::vector<std::string>{});
}

TEST_F(BoardSessionTest, ADamagedTapeIsRefusedWithTheReadersMessage)
{
    test::TempFolder folder;
    const std::string path = folder.Path("bad.pap");
    test::WriteFile(path, ";030300A90060010E\r\n;0000010001");
    std::string failure;
    std::vector<std::string> notes;
    EXPECT_FALSE(link::PrepareTape(path, 0x0200, notes, failure));
    EXPECT_EQ(failure, "Checksum error in " + path);
}

TEST_F(BoardSessionTest, AnImageBeyondTheBoardsMemoryIsRefused)
{
    struct Case {
        std::size_t size;
        std::uint16_t start;
        bool fits;
    };
    // All of memory fits from any start, its addresses running on from
    // 0000; one byte more would overwrite its own start.
    for (const Case& c : {Case{0x10000, 0x0000, true}, Case{0x10000, 0x0200, true}, Case{0x10001, 0x0000, false},
                          Case{0x10001, 0x0200, false}, Case{0x20000, 0xFF00, false}}) {
        test::TempFolder folder;
        const std::string path = folder.Path("big.bin");
        test::WriteFile(path, test::CountingBytes(c.size));
        std::string failure;
        std::vector<std::string> notes;
        const std::optional<link::TapeImage> tape = link::PrepareTape(path, c.start, notes, failure);
        EXPECT_EQ(tape.has_value(), c.fits) << c.size << " at " << c.start;
        if (c.fits) {
            ASSERT_TRUE(tape);
            EXPECT_EQ(tape->image.ByteCount(), c.size);
        } else {
            // Refused once the file is past all of memory, not read to its end.
            EXPECT_EQ(failure, path + " is larger than 65536 bytes, more than a program for the board's 64 KiB needs");
        }
    }
}

struct AdapterCase {
    const char* name;
    test::AdapterDelay delay;
    // Whether the port can add a mark parity bit (long frames).
    bool markParity = true;
};

void PrintTo(const AdapterCase& c, std::ostream* out)
{
    *out << c.name;
}

SimulatedBoard BoardFor(const AdapterCase& c)
{
    SimulatedBoard board(9600, c.delay);
    board.noMarkParity = !c.markParity;
    return board;
}

// The faults of the line with and without a USB adapter between the host
// and the board.
class RecoveryTest : public BoardSessionTest, public ::testing::WithParamInterface<AdapterCase> {
protected:
    RecoveryTest() { board = BoardFor(GetParam()); }
};

TEST_P(RecoveryTest, NoiseInAMiddleRecordIsLoadedAgainFromThatRecord)
{
    const link::TapeImage tape = Prepare(72);
    board.noise[CharacterOf(tape, 1, 20)] = 0x01;
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_EQ(board.errs, 1);
    EXPECT_EQ(board.loadsStarted, 2);
    EXPECT_TRUE(observer.Logged("The board refused record 2 of 3 at $0218, loading again from it"));
    EXPECT_EQ(board.violations, std::vector<std::string>{});
    // What was on its way when the ERR came was lost in the board's print:
    // the command loop read the next L first.
    EXPECT_EQ(board.FirstReadsAfterErrs(), "L");
}

TEST_P(RecoveryTest, AnErrWhosePromptIsChangedOnTheWayBackEndsTheLoadAllTheSame)
{
    const link::TapeImage tape = Prepare(72);
    board.noise[CharacterOf(tape, 1, 20)] = 0x01;
    request.verify = false;
    ASSERT_EQ(Send(tape), Done);
    // The cell displays as the host heard them: the wake's prompt, then
    // the one after the ERR; its last blank is changed in the run again.
    std::vector<std::size_t> cells;
    for (std::size_t end = 1; end <= board.heard.size(); ++end) {
        if (link::CellAtEnd(board.heard.substr(0, end)))
            cells.push_back(end - 1);
    }
    ASSERT_GE(cells.size(), 2u);

    board = BoardFor(GetParam());
    observer = RecordingObserver();
    board.noise[CharacterOf(tape, 1, 20)] = 0x01;
    board.returnNoise[static_cast<int>(cells[1])] = 0x01;
    ASSERT_EQ(Send(tape), Done) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_EQ(board.errs, 1);
    // The next L, not digits that would complete a record in a loader
    // that has left.
    EXPECT_EQ(board.FirstReadsAfterErrs(), "L");
}

TEST_P(RecoveryTest, ARecordRefusedThreeTimesEndsTheSend)
{
    const link::TapeImage tape = Prepare(72);
    // The same digit of record 2 in each of the three loads.
    board.recordMisreads[{0x0218, 20}] = 0x01;
    // Every echo was right: any data byte's second digit may have been the
    // one misread, and stored 255 bytes further on.
    EXPECT_EQ(Send(tape), link::LinkOutcome::Failed("the board did not take record 2 of 3 at $0218 in three tries: it "
                                                    "answered ERR; the board may have changed $0317-$032E outside the load"));
    EXPECT_EQ(board.errs, 3);
    EXPECT_EQ(board.FirstReadsAfterErrs(), "LL");
}

TEST_P(RecoveryTest, ASilentCorruptionIsFoundByTheReadBackAndMended)
{
    const link::TapeImage tape = Prepare(72);
    // Two low digits of record 2's data moved by +1 and -1: the checksum
    // still holds, so the board takes the record without a word.
    const std::string& text = tape.records[1].text;
    std::vector<std::size_t> up;
    std::vector<std::size_t> down;
    for (std::size_t i = 8; i < text.size() - 4; i += 2) {
        const char c = text[i];
        if (c == '0' || c == '2' || c == '4' || c == '6' || c == '8')
            up.push_back(i);
        if (c == '1' || c == '3' || c == '5' || c == '7' || c == '9')
            down.push_back(i);
    }
    ASSERT_FALSE(up.empty() || down.empty());
    board.misreads[CharacterOf(tape, 1, up[0])] = 0x01;
    board.misreads[CharacterOf(tape, 1, down[0])] = 0x01;

    request.verify = false;
    ASSERT_EQ(Send(tape), Done);
    EXPECT_FALSE(BoardHolds(tape)) << "the corruption must pass the load unseen";

    board = BoardFor(GetParam());
    board.misreads[CharacterOf(tape, 1, up[0])] = 0x01;
    board.misreads[CharacterOf(tape, 1, down[0])] = 0x01;
    request.verify = true;
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_TRUE(observer.Logged("Memory differs in record 2 of 3 at $0218, sending it again"));
}

TEST_P(RecoveryTest, AMisreadRecordMarkIsFoundByTheEchoWithoutReadBack)
{
    const link::TapeImage tape = Prepare(72);
    board.noise[CharacterOf(tape, 1, 0)] = 0x01;  // ';' becomes ':', the record is skipped
    request.verify = false;
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_TRUE(observer.Logged("The echo of record 2 of 3 at $0218 differed, it goes again"));
    // The record sent again counts once: the progress ends at its total.
    EXPECT_TRUE(observer.ProgressWithinTotal()) << ::testing::PrintToString(observer.progress);
    EXPECT_EQ(observer.lastProgress, std::make_pair(3, 3));
}

TEST_P(RecoveryTest, ALostEchoIsRecoveredFromAndTheRecordGoesAgain)
{
    const link::TapeImage tape = Prepare(72);
    ASSERT_EQ(Send(tape), Done);
    const std::size_t record = board.heard.find(tape.records[1].text);
    ASSERT_NE(record, std::string::npos);

    board = BoardFor(GetParam());
    observer = RecordingObserver();
    board.returnLost = {static_cast<int>(record + 20)};
    request.verify = false;
    ASSERT_EQ(Send(tape), Done) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(BoardHolds(tape));
    // At the echo's pace the board is brought back to its prompt; on the
    // schedule the echoes after the lost one differ.
    EXPECT_TRUE(observer.Logged("Record 2 of 3 at $0218 did not get through (the echo of '5' was lost (character 21 "
                                "of the record)), loading again from it") ||
                observer.Logged("The echo of record 2 of 3 at $0218 differed, it goes again"))
        << ::testing::PrintToString(observer.log);
}

TEST_P(RecoveryTest, MemoryThatStaysWrongNamesItsFirstAddress)
{
    // A cell that keeps nothing written to it, as ROM or a missing chip.
    const link::TapeImage tape = Prepare(72);
    board.readOnly.insert(0x0221);
    EXPECT_EQ(Send(tape), link::LinkOutcome::Failed("the board's memory at $0221 still differs from the tape after three rounds"));
    EXPECT_EQ(board.loadsStarted, 4);
}

TEST_P(RecoveryTest, ASilentPortIsNoAnswer)
{
    board.silent = true;
    EXPECT_EQ(Send(Prepare(10)), link::LinkOutcome::Failed(link::NoAnswerMessage("/dev/ttyKIM")));
}

TEST_P(RecoveryTest, APortLostMidSendEndsIt)
{
    board.lostAt = 40;
    EXPECT_EQ(Send(Prepare(72)), link::LinkOutcome::Failed("the port went away"));
}

TEST_P(RecoveryTest, CancelFinishesTheRecordAndLeavesTheLoader)
{
    const link::TapeImage tape = Prepare(120);
    observer.cancelAfter = 2;
    // At the echo's pace record 3 has not started when record 2 is taken;
    // on the schedule it is on its way and is finished.
    const bool streamed = GetParam().delay.Active();
    const std::uint16_t stopped = streamed ? 0x0248 : 0x0230;
    EXPECT_EQ(Send(tape), link::LinkOutcome::Cancelled(std::string("The load was cancelled at record ") +
                                                       (streamed ? "4" : "3") + " of 5 at $" + Hex4Text(stopped)));
    EXPECT_FALSE(observer.Logged("cancelled")) << "told once, as the outcome";
    EXPECT_EQ(board.errs, 1);  // the end record with a wrong checksum
    EXPECT_EQ(board.memory[stopped], 0);
    EXPECT_EQ(board.memory[stopped - 1], tape.image.Blocks().front().bytes[stopped - 1 - 0x0200]);
    EXPECT_EQ(board.violations, std::vector<std::string>{});
}

TEST_P(RecoveryTest, AMisreadCommandIsTypedAgain)
{
    // "17F7 " opens the end address cell before the read-back; its second
    // digit misread opens 16F7 instead.
    const link::TapeImage tape = Prepare(24);
    const int afterLoad = CharacterOf(tape, 1, 0) + static_cast<int>(tape.endRecord.size());
    board.misreads[afterLoad + 1] = 0x01;
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_EQ(board.memory[0x17F7], 0);
}

TEST_P(RecoveryTest, ALoadOverTheEndAddressCellsEndsWithTheImagesValues)
{
    // $17F5-$17FF: $11 at $17F7 and $18 at $17F8, their low digits misread
    // 1 down and 1 up, so that the checksum holds and the board takes them.
    const link::TapeImage tape = Prepare(11, 0x17F5);
    board.misreads[CharacterOf(tape, 0, 7 + 2 * 2 + 1)] = 0x01;
    board.misreads[CharacterOf(tape, 0, 7 + 2 * 3 + 1)] = 0x01;
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_TRUE(observer.Logged("Memory differs in record 1 of 1 at $17F5, sending it again"));
    EXPECT_TRUE(observer.Logged("Read-back matches $17F5-$17FF"));
}

TEST_P(RecoveryTest, AStrayStoreOutsideTheLoadIsNamed)
{
    const link::TapeImage tape = Prepare(48);
    board.memory[0x02FF] = 0xAA;
    // The first data byte's second digit, '3', becomes '#' on the line: the
    // monitor stores the byte at $0200 + $FF and answers ERR.
    board.noise[CharacterOf(tape, 0, 8)] = 0x10;
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_NE(board.memory[0x02FF], 0xAA);
    EXPECT_TRUE(observer.Logged("The board may have stored a stray byte outside the load, in $02FF"));
    EXPECT_EQ(observer.log.back(), "Loaded $0200-$022F into the board; the board may have changed $02FF outside the load");
}

TEST_P(RecoveryTest, ARecordAStrayStoreMayHaveChangedCountsOnceInTheProgress)
{
    const link::TapeImage tape = Prepare(600);
    // A data byte's second digit misread as a non-digit: the monitor stores
    // the byte $FF further on, inside the load; the records there go again.
    board.misreads[CharacterOf(tape, 0, 20)] = 0x01;
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_TRUE(observer.ProgressWithinTotal()) << ::testing::PrintToString(observer.progress);
    EXPECT_NE(std::find(observer.progress.begin(), observer.progress.end(), std::make_pair(25, 25)),
              observer.progress.end());
}

struct LostCase {
    const char* name;
    std::size_t record;
    std::size_t offset;  // of the character lost
    const char* told;
    // Through a 1 ms adapter in long frames, where the record before is not
    // yet answered when the loss shows: it takes the blame.
    const char* toldAhead = nullptr;
};

class LostTest : public BoardSessionTest, public ::testing::WithParamInterface<std::tuple<LostCase, AdapterCase>> {
protected:
    LostTest() { board = BoardFor(std::get<1>(GetParam())); }
};

TEST_P(LostTest, ALostCharacterIsRecoveredFromAsFromAnErr)
{
    const LostCase& c = std::get<0>(GetParam());
    const link::TapeImage tape = Prepare(72);
    const int lost = CharacterOf(tape, c.record, c.offset);
    board.lost = {lost};
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
    const bool ahead = c.toldAhead && std::string(std::get<1>(GetParam()).name) == "Adapter1ms";
    EXPECT_TRUE(observer.Logged(ahead ? c.toldAhead : c.told)) << ::testing::PrintToString(observer.log);
    if (!board.SendsLongFrames()) {
        EXPECT_EQ(board.violations, std::vector<std::string>{});
    }
    // In long frames the characters after it went back to back where the
    // link's places in the record allow, which are one off from the
    // loader's: it may misread them, in the record it then fails. (The
    // model counts the characters that reached it: the lost one is not.)
    const int recordLength = static_cast<int>(tape.records[c.record].text.size());
    for (const std::string& violation : board.violations) {
        const int character = std::stoi(violation.substr(violation.find(' ') + 1));
        EXPECT_TRUE(character >= lost && character < lost + recordLength) << violation;
    }
    // But for the bit time the monitor measured at the wake.
    std::array<std::uint8_t, 0x10000> untouched{};
    SimulatedBoard fresh;
    untouched[0x17F2] = fresh.memory[0x17F2];
    untouched[0x17F3] = fresh.memory[0x17F3];
    EXPECT_TRUE(std::equal(board.memory.begin() + 0x0248, board.memory.end(), untouched.begin() + 0x0248))
        << "nothing stored outside the load";
    EXPECT_EQ(board.FirstReadsAfterErrs(), std::string(static_cast<std::size_t>(board.errs), 'L'));
}

// 40 ms: an adapter slower than the print that ends a load lasts, for which
// the characters on their way are too many unless the window holds them back.
const auto AdapterCases = ::testing::Values(AdapterCase{"NoAdapter", {}}, AdapterCase{"Adapter1ms", {1000, 370}},
                                            AdapterCase{"Adapter16ms", {16000, 820}},
                                            AdapterCase{"Adapter40ms", {40000, 130}},
                                            // A port without mark parity (macOS): 11-bit frames.
                                            AdapterCase{"Adapter1msNoMarkParity", {1000, 370}, false});

INSTANTIATE_TEST_SUITE_P(
    Dialogue, LostTest,
    ::testing::Combine(::testing::Values(LostCase{"RecordMark", 1, 0,
                               "Record 2 of 3 at $0218 did not get through (the echo of ';' was lost (character 1 of "
                               "the record)), loading again from it",
                               "Record 1 of 3 at $0200 did not get through (the echo of ';' was lost (character 1 of "
                               "the next record)), loading again from it"},
                      LostCase{"Count", 1, 2,
                               "Record 2 of 3 at $0218 did not get through (the echo of '8' was lost (character 3 of "
                               "the record)), loading again from it"},
                      LostCase{"DataDigit", 1, 20,
                               "Record 2 of 3 at $0218 did not get through (the echo of '5' was lost (character 21 "
                               "of the record)), loading again from it"},
                      LostCase{"LastChecksumDigit", 2, 58, "Record 3 of 3 at $0230 did not get through (the echo of"}),
                       AdapterCases),
    [](const ::testing::TestParamInfo<std::tuple<LostCase, AdapterCase>>& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

struct CountCase {
    const char* name;
    // Record 2's ";18": the bits of its count digits the CPU misreads.
    std::uint8_t high;
    std::uint8_t low;
};

class CountTest : public BoardSessionTest, public ::testing::WithParamInterface<std::tuple<CountCase, AdapterCase>> {
protected:
    CountTest() { board = BoardFor(std::get<1>(GetParam())); }
};

// A count the CPU misreads with its echo right: the loader's record ends
// elsewhere than the link's, and what the link sent meanwhile must not
// reach the command loop when the loader answers.
TEST_P(CountTest, ACountMisreadUnseenReachesNothingIntoTheCommandLoop)
{
    const CountCase& c = std::get<0>(GetParam());
    const link::TapeImage tape = Prepare(72);
    if (c.high != 0)
        board.misreads[CharacterOf(tape, 1, 1)] = c.high;
    if (c.low != 0)
        board.misreads[CharacterOf(tape, 1, 2)] = c.low;
    request.verify = false;
    ASSERT_EQ(Send(tape), Done) << ::testing::PrintToString(observer.log);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_GE(board.errs, 1);
    EXPECT_EQ(board.FirstReadsAfterErrs(), std::string(static_cast<std::size_t>(board.errs), 'L'));
    EXPECT_EQ(board.violations, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, CountTest,
    ::testing::Combine(::testing::Values(CountCase{"Shorter", 0, 0x08},  // $10
                                         CountCase{"None", 0x01, 0x08},  // $00: an end record
                                         CountCase{"Longer", 0, 0x01}),  // $19
                       AdapterCases),
    [](const ::testing::TestParamInfo<std::tuple<CountCase, AdapterCase>>& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

TEST_F(BoardSessionTest, ALineThatGoesDeadMidSendSaysWhatWasLost)
{
    const link::TapeImage tape = Prepare(72);
    for (int i = CharacterOf(tape, 1, 20); i < 5000; ++i)
        board.lost.insert(i);
    EXPECT_EQ(Send(tape), link::LinkOutcome::Failed("the board on /dev/ttyKIM does not start its loader: the echo of "
                                                    "'L' was lost"));
}

struct SpeedCase {
    int port;
    int board;
    bool garbled;  // what comes back makes no sense, or else nothing does
};

void PrintTo(const SpeedCase& c, std::ostream* out)
{
    *out << "port " << c.port << ", board " << c.board;
}

class SpeedTest : public BoardSessionTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedTest, ABoardThatTalksAtAnotherSpeedIsToldSo)
{
    const SpeedCase& c = GetParam();
    board = SimulatedBoard(c.port);
    board.WakeAt(c.board);
    request.baud = c.port;
    EXPECT_EQ(Send(Prepare(10)), link::LinkOutcome::Failed(c.garbled ? link::SpeedMismatchMessage("/dev/ttyKIM", c.port)
                                                                     : link::NoAnswerMessage("/dev/ttyKIM")));
    EXPECT_EQ(observer.Logged("Note: the KIM-1 monitor cannot talk at " + std::to_string(c.port) +
                              " baud; its TTY line works up to 9600"),
              c.port > 9600);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, SpeedTest,
                         ::testing::Values(SpeedCase{9600, 2400, true}, SpeedCase{9600, 300, true},
                                           SpeedCase{4800, 1200, true},
                                           // The board reads the host's characters as ones it ignores.
                                           SpeedCase{2400, 9600, false},
                                           // Nothing works at all at 19200.
                                           SpeedCase{19200, 19200, false}));

TEST_F(BoardSessionTest, ALoadIntoRomOrAbsentMemoryFailsItsReadBackAsOnTheBoard)
{
    struct Case {
        std::uint16_t start;
        std::vector<test::AddressRange> absent;
        const char* failure;
    };
    for (const Case& c :
         {Case{0x1800, {}, "the board's memory at $1800 still differs from the tape after three rounds"},
          Case{0x16F8, {}, "the board's memory at $1700 still differs from the tape after three rounds"},
          Case{0x0400, {{0x0400, 0x13FF}}, "the board's memory at $0400 still differs from the tape after three rounds"}}) {
        board = SimulatedBoard();
        board.absent = c.absent;
        EXPECT_EQ(Send(Prepare(24, c.start)), link::LinkOutcome::Failed(c.failure));
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogue, RecoveryTest, AdapterCases,
                         [](const ::testing::TestParamInfo<AdapterCase>& info) { return std::string(info.param.name); });

TEST_P(RecoveryTest, ALateEchoIsToldOnceWithWhatItCostsAndHowToLowerIt)
{
    const link::TapeImage tape = Prepare(48);
    ASSERT_EQ(Send(tape), Done);
    const auto told = std::count_if(observer.log.begin(), observer.log.end(), [](const std::string& line) {
        return line.find("The board's echo takes ") == 0;
    });
    // Only a latency that costs noticeably is worth the user's while.
    const bool slow = GetParam().delay.latencyUs >= 16000;
    EXPECT_EQ(told, slow ? 1 : 0);
    if (slow) {
        EXPECT_TRUE(observer.Logged(" more than its time on the line: the adapter holds what the board sends, and each "
                                    "answer the link waits for comes that much later. To lower it, "));
        EXPECT_TRUE(observer.Logged(link::LatencyAdvice("/dev/ttyKIM")));
    }
}

TEST_F(BoardSessionTest, ALateEchoOnAPortThatIsNoUsbAdaptersGetsNoAdviceOnTheAdapter)
{
    board = SimulatedBoard(9600, {16000});
    board.usbAdapter = false;
    ASSERT_EQ(Send(Prepare(48)), Done);
    EXPECT_TRUE(observer.Logged("each answer the link waits for comes that much later"));
    EXPECT_FALSE(observer.Logged("To lower it"));
}

struct GoCase {
    const char* name;
    // The bit that noise flips in the first, second, third G typed.
    std::vector<std::uint8_t> flips;
    bool started;
};

void PrintTo(const GoCase& c, std::ostream* out)
{
    *out << c.name;
}

class GoTest : public BoardSessionTest, public ::testing::WithParamInterface<GoCase> {};

TEST_P(GoTest, AMisreadGIsTypedAgainAndAStartIsReportedOnlyWhenItHappened)
{
    const GoCase& c = GetParam();
    request.verify = false;
    request.goAddr = 0x0210;
    const link::TapeImage tape = Prepare(48);
    // Where the G goes in a run without noise; each try before it opens
    // the cell again with "0210 ", then types G.
    ASSERT_EQ(Send(tape), Done);
    const int g = static_cast<int>(board.received.rfind('G'));
    ASSERT_EQ(board.received.substr(static_cast<std::size_t>(g) - 5), "0210 G");

    board = SimulatedBoard();
    observer = RecordingObserver();
    for (std::size_t attempt = 0; attempt < c.flips.size(); ++attempt)
        board.noise[g + static_cast<int>(attempt) * 6] = c.flips[attempt];
    const link::LinkOutcome outcome = Send(tape);
    EXPECT_TRUE(BoardHolds(tape));
    EXPECT_EQ(board.violations, std::vector<std::string>{});
    if (c.started) {
        ASSERT_EQ(outcome, Done);
        EXPECT_EQ(board.startedAt, 0x0210);
        EXPECT_TRUE(observer.Logged("Started the program at $0210"));
    } else {
        EXPECT_EQ(outcome, link::LinkOutcome::Failed(
                               "the board on /dev/ttyKIM did not take G to start the program at $0210 in three tries"));
        EXPECT_EQ(board.startedAt, std::nullopt);
        EXPECT_FALSE(observer.Logged("Started the program"));
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogue, GoTest,
                         ::testing::Values(GoCase{"Clean", {}, true},
                                           GoCase{"IgnoredOnce", {0x08}, true},  // 'O'
                                           GoCase{"DigitOnce", {0x01}, true},    // 'F'
                                           GoCase{"Twice", {0x20, 0x02}, true},  // 'g', 'E'
                                           GoCase{"ThreeTimes", {0x08, 0x01, 0x10}, false}),
                         [](const ::testing::TestParamInfo<GoCase>& info) { return std::string(info.param.name); });

struct ReceiveCase {
    std::int32_t from;
    std::int32_t to;
    const char* output;
};

void PrintTo(const ReceiveCase& c, std::ostream* out)
{
    *out << Hex4Text(c.from) << "-" << Hex4Text(c.to) << " to " << c.output;
}

class ReceiveTest : public BoardSessionTest, public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(ReceiveTest, WritesExactlyTheRangeAndPutsTheEndAddressBack)
{
    const ReceiveCase& c = GetParam();
    for (std::size_t a = 0; a < board.memory.size(); ++a)
        board.memory[a] = static_cast<std::uint8_t>(a * 7 + 3);
    board.SetBitTimeCells();
    board.memory[0x17F7] = 0x34;
    board.memory[0x17F8] = 0x12;
    const std::array<std::uint8_t, 0x10000> before = board.memory;
    link::ReceiveRequest receive{"/dev/ttyKIM", 9600, {{c.from, c.to}}, folder.Path(c.output), true};
    ASSERT_EQ(link::ReceiveMemory(board, receive, observer), Done);
    EXPECT_EQ(board.memory, before);
    EXPECT_EQ(board.violations, std::vector<std::string>{});

    std::string expected;
    for (std::int32_t a = c.from; a <= c.to; ++a)
        expected += static_cast<char>(before[static_cast<std::size_t>(a)]);
    std::string got = test::ReadFile(receive.output);
    if (KindOfPath(receive.output).kind == FileKind::PaperTape) {
        std::string failure;
        std::vector<std::string> notes;
        const std::optional<link::TapeImage> image = link::PrepareTape(receive.output, 0, notes, failure);
        ASSERT_TRUE(image) << failure;
        ASSERT_EQ(image->image.Blocks().size(), 1u);
        EXPECT_EQ(image->image.Blocks().front().address, c.from);
        got.assign(image->image.Blocks().front().bytes.begin(), image->image.Blocks().front().bytes.end());
    }
    EXPECT_EQ(got, expected);
}

// Several ranges go into one file of several blocks, each read as one is.
TEST_F(BoardSessionTest, SeveralRangesBecomeTheBlocksOfOneTape)
{
    for (std::size_t a = 0; a < board.memory.size(); ++a)
        board.memory[a] = static_cast<std::uint8_t>(a * 7 + 3);
    board.SetBitTimeCells();
    const std::array<std::uint8_t, 0x10000> before = board.memory;
    test::TempFolder folder;
    const link::ReceiveRequest receive{"/dev/ttyKIM", 9600, {{0x17FA, 0x17FF}, {0x0200, 0x0230}}, folder.Path("two.pap"), true};
    ASSERT_EQ(link::ReceiveMemory(board, receive, observer), Done);
    EXPECT_EQ(board.memory, before);
    EXPECT_TRUE(observer.Logged("Wrote $0200-$0230 and $17FA-$17FF to " + receive.output));
    MemoryImage image;
    std::vector<std::string> notes;
    std::string failure;
    ASSERT_TRUE(ReadImageFile(receive.output, ReadOptions{}, image, notes, failure)) << failure;
    ASSERT_EQ(image.Blocks().size(), 2u);
    for (const MemoryBlock& block : image.Blocks()) {
        const auto start = before.begin() + block.address;
        EXPECT_EQ(block.bytes, std::vector<std::uint8_t>(start, start + static_cast<std::ptrdiff_t>(block.bytes.size())));
    }
    EXPECT_EQ(image.Blocks()[0].address, 0x0200);
    EXPECT_EQ(image.Blocks()[1].address, 0x17FA);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, ReceiveTest,
                         ::testing::Values(ReceiveCase{0x0200, 0x0263, "memory.bin"},
                                           ReceiveCase{0x0200, 0x0263, "memory.pap"},
                                           ReceiveCase{0x0300, 0x0300, "one.bin"},
                                           ReceiveCase{0xFF80, 0xFFFF, "top.bin"},
                                           ReceiveCase{0xFFF0, 0xFFFF, "top.pap"},
                                           ReceiveCase{0x17F0, 0x1810, "around.bin"}));

// A receive of $0200-$0DFF: 128 records, dumped in parts of 42 records
// (each with its end record) from $0200, $05F0, $09E0 and $0DD0.
class PartsTest : public BoardSessionTest {
protected:
    PartsTest()
    {
        for (std::size_t a = 0; a < board.memory.size(); ++a)
            board.memory[a] = static_cast<std::uint8_t>(a * 5 + 1);
        board.SetBitTimeCells();
        board.memory[0x17F7] = 0x34;
        board.memory[0x17F8] = 0x12;
    }

    link::LinkOutcome Receive() { return link::ReceiveMemory(board, receive, observer); }

    std::size_t Dumps() const { return static_cast<std::size_t>(std::count(board.received.begin(), board.received.end(), 'Q')); }

    bool EndAddressKept() const { return board.memory[0x17F7] == 0x34 && board.memory[0x17F8] == 0x12; }

    link::ReceiveRequest receive{"/dev/ttyKIM", 9600, {{0x0200, 0x0DFF}}, folder.Path("memory.bin"), true};
};

TEST_F(PartsTest, ABadRecordIsReadAgainWithItsPartOnly)
{
    board.damagedRecords = {43 + 6};  // in the part from $05F0
    ASSERT_EQ(Receive(), Done);
    EXPECT_EQ(Dumps(), 5u);
    // The part of memory is named, not a file of the link's own.
    EXPECT_TRUE(observer.Logged("The dump of $05F0-$09DF failed its check (Checksum error in the dump), reading it again"))
        << ::testing::PrintToString(observer.log);
    const std::string got = test::ReadFile(receive.output);
    ASSERT_EQ(got.size(), 0x0C00u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), board.memory.begin() + 0x0200,
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    EXPECT_TRUE(observer.ProgressWithinTotal());
    EXPECT_EQ(observer.lastProgress, std::make_pair(128, 128));
    EXPECT_TRUE(EndAddressKept());
}

TEST_F(PartsTest, AReceiveSaysAtItsStartAboutHowLongItTakes)
{
    const struct {
        int baud;
        std::int32_t to;
        const char* told;
    } cases[] = {
        {9600, 0x0200, "Reading $0200-$0200, about 1 s at 9600 baud"},
        {9600, 0x0DFF, "Reading $0200-$0DFF, about 11 s at 9600 baud"},
        {300, 0x0DFF, "Reading $0200-$0DFF, about 6 min at 300 baud"},
        {2400, 0x21FF, "Reading $0200-$21FF, about 2 min at 2400 baud"},
    };
    for (const auto& c : cases) {
        board = SimulatedBoard(c.baud);
        observer = RecordingObserver();
        receive.baud = c.baud;
        receive.ranges.front().to = c.to;
        ASSERT_EQ(Receive(), Done) << c.told;
        EXPECT_TRUE(observer.Logged(c.told)) << c.told;
        // Near what the board's pace makes of it.
        const auto count = static_cast<std::size_t>(c.to - receive.ranges.front().from + 1);
        const double ratio = static_cast<double>(link::ExpectedReadTime(count, c.baud).count()) /
                             static_cast<double>(board.Now().count());
        EXPECT_GT(ratio, 0.85) << c.told;
        EXPECT_LT(ratio, 1.15) << c.told;
    }
}

TEST_F(PartsTest, CancelStopsAfterThePartInProgressAndIsNoSuccess)
{
    observer.cancelAfter = 50;
    EXPECT_EQ(Receive(), link::LinkOutcome::Cancelled("The receive was cancelled"));
    EXPECT_FALSE(observer.Logged("cancelled")) << "told once, as the outcome";
    EXPECT_FALSE(observer.Logged("read-back"));
    EXPECT_EQ(Dumps(), 2u);
    EXPECT_FALSE(test::FileExists(receive.output));
    EXPECT_TRUE(EndAddressKept());
    EXPECT_EQ(board.violations, std::vector<std::string>{});
}

struct WayOut {
    const char* name;
    bool send;  // the read-back of a send, or else a receive
    std::set<int> damagedRecords;
    std::optional<int> cancelAfter;
    link::LinkEnd end;
    const char* failure;
};

void PrintTo(const WayOut& c, std::ostream* out)
{
    *out << c.name;
}

class WayOutTest : public PartsTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WayOutTest, TheEndAddressCellsArePutBack)
{
    const WayOut& c = GetParam();
    board.damagedRecords = c.damagedRecords;
    observer.cancelAfter = c.cancelAfter;
    const link::LinkOutcome outcome = c.send ? link::SendProgram(board, request, Prepare(72), observer) : Receive();
    EXPECT_EQ(outcome, link::LinkOutcome({c.end, c.failure}));
    EXPECT_TRUE(EndAddressKept());
    EXPECT_EQ(board.violations, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, WayOutTest,
    ::testing::Values(WayOut{"ReceiveCancelled", false, {}, 10, link::LinkEnd::Cancelled, "The receive was cancelled"},
                      // The second record of each of the three dumps from $05F0.
                      WayOut{"ReceiveDumpDamaged", false, {45, 88, 131}, std::nullopt, link::LinkEnd::Failed,
                             "the board's dump of $05F0-$09DF failed its check three times: Checksum error in the dump"},
                      // After the four records sent, the read-back's first record, three times.
                      WayOut{"ReadBackDumpDamaged", true, {5, 9, 13}, std::nullopt, link::LinkEnd::Failed,
                             "the board's dump of $0200-$0247 failed its check three times: Checksum error in the dump"}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

TEST_F(PartsTest, APortThatIsGoneIsNotAskedToPutTheCellsBack)
{
    // Lost as the second part's Q goes out.
    ASSERT_EQ(Receive(), Done);
    const std::size_t secondQ = board.received.find('Q', board.received.find('Q') + 1);
    ASSERT_NE(secondQ, std::string::npos);
    board = SimulatedBoard();
    board.lostAt = static_cast<int>(secondQ);
    EXPECT_EQ(Receive(), link::LinkOutcome::Failed("the port went away"));
    EXPECT_TRUE(board.gone);
    EXPECT_EQ(board.writesAfterGone, 0);
}

TEST_F(BoardSessionTest, ALoaderLeftOpenIsEndedBeforeTheWake)
{
    // An earlier run stopped in the middle of a load.
    board.Write(0x7F);
    while (board.Read(board.Now() + link::Micros{100000})) {
    }
    board.Write('L');
    board.Read(board.Now() + link::Micros{100000});
    const link::TapeImage tape = Prepare(30);
    ASSERT_EQ(Send(tape), Done);
    EXPECT_TRUE(BoardHolds(tape));
}

// A line that never goes quiet: a board still running a program that
// greets 30 times a second, or an adapter that delivers a stream of NULs.
struct ChatterCase {
    const char* name;
    test::Kim1BoardOptions::Chatter chatter;
};

void PrintTo(const ChatterCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeepsSendingTest : public BoardSessionTest, public ::testing::WithParamInterface<ChatterCase> {
protected:
    // A send, then a receive, each on a board that keeps sending; the
    // simulated time each took.
    std::vector<std::pair<link::LinkOutcome, link::Micros>> SendAndReceive()
    {
        std::vector<std::pair<link::LinkOutcome, link::Micros>> ends;
        const link::TapeImage tape = Prepare(48);
        for (const bool send : {true, false}) {
            board = SimulatedBoard();
            board.chatter = GetParam().chatter;
            const link::ReceiveRequest receive{"/dev/ttyKIM", 9600, {{0x0200, 0x02FF}}, folder.Path("memory.bin"), true};
            const link::LinkOutcome outcome = send ? Send(tape) : link::ReceiveMemory(board, receive, observer);
            ends.emplace_back(outcome, board.Now());
            EXPECT_FALSE(test::FileExists(receive.output));
        }
        return ends;
    }
};

TEST_P(KeepsSendingTest, SendAndReceiveEndWithTheMessageThatSaysSo)
{
    for (const auto& [outcome, took] : SendAndReceive()) {
        EXPECT_EQ(outcome, link::LinkOutcome::Failed(link::KeepsSendingMessage("/dev/ttyKIM")));
        // Some seconds: as long as the board's longest answer to the link.
        EXPECT_LT(took, link::Micros{20000000});
    }
}

TEST_P(KeepsSendingTest, AStopEndsTheWaitAtOnce)
{
    observer.cancel = true;
    for (const auto& [outcome, took] : SendAndReceive()) {
        EXPECT_EQ(outcome, link::LinkOutcome::Cancelled(link::CancelledWhileSendingMessage("/dev/ttyKIM")));
        EXPECT_LT(took, link::Micros{1000000});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, KeepsSendingTest,
    ::testing::Values(ChatterCase{"AProgramThatGreets", {"HELLO WORLD\r\n", 1e6 / 30}},
                      ChatterCase{"AStreamOfNuls", {std::string(1, '\0'), 1200}}),
    [](const ::testing::TestParamInfo<ChatterCase>& info) { return std::string(info.param.name); });

struct DisplayNoiseCase {
    const char* name;
    std::int32_t from;
    std::int32_t to;
    std::uint16_t cell;  // whose first display noise changes
};

void PrintTo(const DisplayNoiseCase& c, std::ostream* out)
{
    *out << c.name;
}

class DisplayNoiseTest : public PartsTest, public ::testing::WithParamInterface<DisplayNoiseCase> {};

TEST_P(DisplayNoiseTest, ADigitChangedOnTheWayBackInACellDisplayIsNotTaken)
{
    const DisplayNoiseCase& c = GetParam();
    receive.ranges = {{c.from, c.to}};
    const std::array<std::uint8_t, 0x10000> before = board.memory;
    // Where the cell's first display comes in a run without noise.
    ASSERT_EQ(Receive(), Done);
    const std::size_t shown = board.heard.find(Hex4Text(c.cell) + " " + Hex2Text(before[c.cell]) + " ");
    ASSERT_NE(shown, std::string::npos);

    board = SimulatedBoard();
    std::copy(before.begin(), before.end(), board.memory.begin());
    // The low data digit, one bit off: still a digit.
    board.returnNoise[static_cast<int>(shown) + 6] = 0x01;
    ASSERT_EQ(Receive(), Done);
    EXPECT_EQ(board.memory, before);
    const std::string got = test::ReadFile(receive.output);
    EXPECT_EQ(got, std::string(before.begin() + c.from, before.begin() + c.to + 1));
}

INSTANTIATE_TEST_SUITE_P(Dialogue, DisplayNoiseTest,
                         ::testing::Values(DisplayNoiseCase{"TopOfMemory", 0xFFF0, 0xFFFF, 0xFFF1},
                                           DisplayNoiseCase{"EndAddressNoted", 0x0200, 0x0263, 0x17F7}),
                         [](const ::testing::TestParamInfo<DisplayNoiseCase>& info) { return std::string(info.param.name); });

TEST(MonitorMemory, ALoadOverWhatTheMonitorNeedsIsRefusedUnlessAnyMemoryIsAllowed)
{
    struct Case {
        std::uint16_t start;
        std::size_t size;
        bool anyMemory;
        std::optional<std::string> problem;
    };
    const std::string needs = ", which the board needs while it loads";
    for (const Case& c : {
             Case{0x0200, 0x1500, false, std::nullopt},  // $0200-$16FF
             Case{0x0000, 0x00EF, false, std::nullopt},
             Case{0x0000, 0x00F0, false,
                  "the load into $0000-$00EF would write over the monitor's zero page cells $00EF-$00FF" + needs},
             Case{0x0100, 0x00F1, false, "the load into $0100-$01F0 would write over the top of the stack $01F0-$01FF" + needs},
             Case{0x16FF, 2, false, "the load into $16FF-$1700 would write over the I/O $1700-$177F" + needs},
             Case{0x1780, 0x67, false, std::nullopt},  // to $17E6
             Case{0x1780, 0x68, false, "the load into $1780-$17E7 would write over the monitor's cells $17E7-$17F4" + needs},
             Case{0x17F5, 11, false, std::nullopt},  // the end address and the vectors
             Case{0x17FF, 2, false, "the load into $17FF-$1800 would write over the monitor's ROM $1800-$1FFF" + needs},
             Case{0xFFF0, 0x20, false, std::nullopt},  // on to $000F
             Case{0xFFF0, 0x100, false,
                  "the load into $FFF0-$00EF would write over the monitor's zero page cells $00EF-$00FF" + needs},
             Case{0x0200, 0x10000, false,
                  "the load into $0200-$01FF would write over the monitor's zero page cells $00EF-$00FF, the top of the "
                  "stack $01F0-$01FF, the I/O $1700-$177F, the monitor's cells $17E7-$17F4, the monitor's ROM "
                  "$1800-$1FFF" + needs},
             Case{0x0200, 0x10000, true, std::nullopt},
         }) {
        link::SendRequest request;
        request.anyMemory = c.anyMemory;
        link::TapeImage tape;
        tape.image = test::OneBlock(std::string(c.size, '\0'), c.start);
        EXPECT_EQ(link::MonitorMemoryProblem(request, tape), c.problem) << Hex4Text(c.start) << " " << c.size;
    }
}

}  // namespace
}  // namespace zelto
