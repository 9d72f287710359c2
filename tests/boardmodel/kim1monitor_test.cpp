#include "kim1monitor.h"

#include "formats/hextext.h"
#include "programs/BitEcho2400.h"
#include "programs/BitEcho9600.h"
#include "programs/BrkProgram.h"
#include "programs/HelloProgram.h"
#include "programs/LineProgram.h"
#include "tapetext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelto::test {
namespace {

// Built by count, because a literal of NULs would end at the first one. NewLine below is made from
// this string, so this definition has to stay ahead of it.
const std::string Nuls(6, '\0');
const std::string NewLine = "\r\n" + Nuls;
const std::string Xoff = "\x13";

// Eight characters of line end and NULs, seven of cell ("0200 00") and a space make 16 characters.
std::string Display(std::string_view cell)
{
    return NewLine + std::string(cell) + " ";
}

// The whole prompt is 27 characters: 8 for the line end, 3 for KIM and 16 for the cell. The
// default cell is the one a board shows that has had no address typed yet.
std::string Prompt(std::string_view cell = "0000 00")
{
    return NewLine + "KIM" + Display(cell);
}

// Sets the rate and the stop bits and leaves the other fields at their defaults, so a test that
// wants parity sets it on the result.
LineFraming Framing(double baud, int stopBits = 1)
{
    LineFraming framing;
    framing.baud = baud;
    framing.stopBits = stopBits;
    return framing;
}

// Bytes whose digits cover 0-9 and A-F in every position.
std::vector<std::uint8_t> Program(std::size_t length)
{
    // 37 has no factor in common with 256, so the first 256 bytes all differ and a byte stored in
    // the wrong place shows. The row starts 5B, 80, A5, CA.
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 0x5B);
    return bytes;
}

// Cuts the bytes into records of 24, the last one shorter if need be, and ends with a record that
// carries their number. 96 bytes at $0200 give records at $0200, $0218, $0230 and $0248 and an end
// record of 4; no bytes give the end record alone.
std::string Tape(std::uint16_t address, const std::vector<std::uint8_t>& bytes)
{
    std::string tape;
    std::uint16_t records = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 24, ++records) {
        const std::size_t length = std::min<std::size_t>(24, bytes.size() - at);
        tape += Record(static_cast<std::uint16_t>(address + at),
                       std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                 bytes.begin() + static_cast<std::ptrdiff_t>(at + length)));
    }
    return tape + EndRecord(records);
}

// A host on the board's line in simulated time.
class Host {
public:
    explicit Host(LineFraming framing = Framing(9600), Kim1BoardOptions options = {}) : board(std::move(options))
    {
        // Has to come before the first character, since the framing applies only to what is sent
        // and decoded from then on.
        board.SetFraming(framing);
    }

    // Puts text on the line from now on, gapUs idle after each character.
    void Send(std::string_view text, double gapUs = 0)
    {
        // A character starts at the present or when the line is free again, whichever is later, so
        // a text queues up behind what was sent before. The gap also follows the last character
        // and holds back the next Send. The present itself does not move here; Run does that.
        for (const char c : text)
            lineFreeUs_ = board.Receive(std::max(nowUs_, lineFreeUs_), static_cast<std::uint8_t>(c)) + gapUs;
    }

    // Starts a character onto the line at startUs.
    void SendAt(double startUs, char c) { lineFreeUs_ = board.Receive(startUs, static_cast<std::uint8_t>(c)); }

    // Lets the line and the board run until what is sent has passed and the
    // board had time for a few lines of text.
    void Run(double characters = 60)
    {
        // Counts 11 bits a character at the slower of the two bit times, as the board prints at
        // its own measured rate. At 9600 baud with a board bit of 106 us, 60 characters are about
        // 70 ms. Before anything is measured the board's bit counts as 0 and the host's rate
        // decides.
        nowUs_ = std::max(nowUs_, lineFreeUs_) + characters * 11 * std::max(1e6 / board.Framing().baud, BoardBitUs());
        board.AdvanceTo(nowUs_);
        for (const LineByte& byte : board.TakeLineOutput())
            received += static_cast<char>(byte.byte);
    }

    // Sends text a character at a time, each when the board is done with
    // the one before.
    void Type(std::string_view text)
    {
        // The 40 characters of waiting are longer than the 27 of a full prompt, so the answer to
        // one key is out before the next key starts. A longer print, such as a dump, needs its own
        // Run.
        for (const char c : text) {
            Send(std::string_view(&c, 1));
            Run(40);
        }
    }

    // Wakes the board with DEL and takes its prompt.
    void Wake()
    {
        Send("\x7f");
        Run();
        // Drops the echo of the DEL along with the prompt, so a test's expected text starts at its
        // own first key. The DEL still counts as character 0 and read 0 on the board.
        received.clear();
    }

    // What the board meant to print, taken before the line and the UART: it stays readable where
    // the received text is garbled by a wrong bit time or an overlap.
    std::string Printed() const
    {
        std::string text;
        for (const LineByte& byte : board.Printed())
            text += static_cast<char>(byte.byte);
        return text;
    }

    // Looks at the cells as held, not as the monitor would read them, so absent memory shows its
    // stored value here. The address wraps from $FFFF to $0000.
    std::vector<std::uint8_t> Memory(std::uint16_t from, std::size_t count) const
    {
        std::vector<std::uint8_t> bytes(count);
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = board.Peek(static_cast<std::uint16_t>(from + i));
        return bytes;
    }

    bool Saw(MonitorEvent::Kind kind) const
    {
        return std::any_of(board.Events().begin(), board.Events().end(),
                           [kind](const MonitorEvent& event) { return event.kind == kind; });
    }

    double NowUs() const { return nowUs_; }

    Kim1Monitor board;
    std::string received;  // what the host's UART decoded

private:
    double BoardBitUs() const { return board.BoardBitUs().value_or(0); }

    // The line is idle for the first 1000 us, so the first start bit is a real fall from high to
    // low.
    double nowUs_ = 1000;
    double lineFreeUs_ = 0;
};

TEST(Kim1Prompt, DelWakesTheMonitorWithItsPrompt)
{
    Host host;
    host.Send("\x7f");
    host.Run();
    EXPECT_EQ(host.received, "\x7f" + Prompt());
    EXPECT_EQ(host.board.MisreadCount(), 0u);
    EXPECT_EQ(host.board.ReceivedCount(), 1u);
}

TEST(Kim1Echo, EachCharacterComesBackAsItsFramePasses)
{
    Kim1Monitor board;
    board.SetFraming(Framing(9600, 2));
    const double endUs = board.Receive(1000, 'U');
    // A start bit, eight data bits and two stop bits: 11 bits of 104.17 us, about 1145.8 us.
    EXPECT_NEAR(endUs - 1000, 11 * 1e6 / 9600, 1e-6);
    // Known as soon as the character is on the line; due when it has passed.
    board.AdvanceTo(1000);
    const std::vector<LineByte> echo = board.TakeLineOutput();
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(echo[0].byte, 'U');
    EXPECT_EQ(echo[0].us, endUs);
}

// The start bit's low level lasts one bit time only if bit 0, which is sent first, is 1. 'A' ($41)
// is low for one bit, 'B' ($42) for two and a space ($20) for six.
struct FirstCharacterCase {
    char first;
    bool prompts;
};

class Kim1FirstCharacter : public testing::TestWithParam<FirstCharacterCase> {};

TEST_P(Kim1FirstCharacter, OnlyBitZeroSetMeasuresTheBitTime)
{
    Host host;
    host.Send(std::string(1, GetParam().first));
    host.Run();
    // Both sides are truth values, so an even character has to fail to give a readable prompt; the
    // test does not pin down what garbage comes instead.
    EXPECT_EQ(host.received == std::string(1, GetParam().first) + Prompt(), GetParam().prompts) << host.received;
    EXPECT_EQ(std::abs(*host.board.BoardBitUs() - 106) < 1, GetParam().prompts);
    // Never taken as a command: the board prints its prompt all the same.
    EXPECT_EQ(host.Printed(), Prompt());
}

INSTANTIATE_TEST_SUITE_P(Characters, Kim1FirstCharacter,
                         testing::Values(FirstCharacterCase{'\x7f', true}, FirstCharacterCase{'\r', true},
                                         FirstCharacterCase{'A', true}, FirstCharacterCase{'U', true},
                                         FirstCharacterCase{'B', false}, FirstCharacterCase{' ', false}));

class Kim1PromptBaud : public testing::TestWithParam<double> {};

TEST_P(Kim1PromptBaud, ThePromptWorksFrom110To9600)
{
    // Two stop bits make the host's frame 11 bits long, the same spacing the board gives its
    // printed characters.
    Host host(Framing(GetParam(), 2));
    host.Send("\x7f");
    host.Run();
    EXPECT_EQ(host.received, "\x7f" + Prompt());
}

INSTANTIATE_TEST_SUITE_P(Rates, Kim1PromptBaud, testing::Values(110.0, 300.0, 1200.0, 2400.0, 4800.0, 9600.0));

TEST(Kim1Prompt, NothingWorksAt19200)
{
    Host host(Framing(19200));
    host.Send("\x7f");
    host.Run();
    // The echo is made by hardware and needs no measured bit time, so the DEL itself comes back
    // even though the prompt does not.
    EXPECT_EQ(host.received.substr(0, 1), "\x7f");
    EXPECT_NE(host.received, "\x7f" + Prompt());
    // A bit lasts 52 us at this rate, so the board's measure is more than nineteen times too long.
    EXPECT_GT(*host.board.BoardBitUs(), 1000.0);
}

TEST(Kim1Prompt, TheBoardsBitIsSlightlySlowAt9600)
{
    Host host;
    host.Wake();
    // The host's bit is 104.17 us, so the board runs about 1.8 percent slow; over a frame of ten
    // bits that adds up to some 18 us.
    EXPECT_NEAR(*host.board.BoardBitUs(), 106, 0.5);
    const std::vector<LineByte>& printed = host.board.Printed();
    ASSERT_GE(printed.size(), 2u);
    // OUTCH: a bit time of delay, then ten bits.
    EXPECT_NEAR(printed[1].us - printed[0].us, 11 * 106, 0.5);
}

// lateUs is how much of the start bit has gone by when the CPU looks at the line again. It has to
// stay below one bit time (104 us), or the CPU would no longer meet the start bit.
struct LatenessCase {
    double lateUs;
    char sent;
    bool readRight;
};

class Kim1LateEdge : public testing::TestWithParam<LatenessCase> {};

TEST_P(Kim1LateEdge, ALateEdgeIsSampledLate)
{
    Host host;
    host.Wake();
    host.Send("1");
    // Moves the board no further than the start of the "1", and ReadyUs then tells when the CPU
    // polls after it. A digit prints nothing, so that poll is not put off by any output.
    host.board.AdvanceTo(host.NowUs());
    // The next start bit begins this long before the CPU polls again.
    const double readyUs = host.board.ReadyUs();
    host.SendAt(readyUs - GetParam().lateUs, GetParam().sent);
    host.Run();
    const CpuRead& read = host.board.Reads().back();
    // The CPU takes the low level it finds at its poll for a fresh edge and times its samples from
    // there, so the whole lateness is carried into each sample.
    EXPECT_EQ(read.edgeUs, readyUs);
    EXPECT_EQ(read.right, GetParam().readRight);
    EXPECT_EQ(read.value == GetParam().sent, GetParam().readRight);
    EXPECT_EQ(host.board.MisreadCount(), GetParam().readRight ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Lateness, Kim1LateEdge,
                         testing::Values(LatenessCase{0, 'F', true}, LatenessCase{30, 'F', true},
                                         LatenessCase{30, '5', true}, LatenessCase{30, ';', true},
                                         LatenessCase{39, 'F', false}, LatenessCase{45, '5', false},
                                         LatenessCase{45, '0', false}));

// gapUs is idle time on top of the frame, and loads says whether a whole tape gets through without
// a misread or an ERR.
struct PacingCase {
    double baud;
    int stopBits;
    double gapUs;
    bool loads;
    // A parity bit that is always 1 or 0 makes 12 bits a character with 2
    // stop bits, which the board takes as 8N3.
    Parity parity = Parity::None;
    // The gap only after a byte's second digit, none after a ';' or a first.
    bool gapAfterSecondDigitsOnly = false;
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter; without
// it a failure would show raw bytes. The first case reads "9600 8N1 +220 us".
void PrintTo(const PacingCase& pacing, std::ostream* out)
{
    const char* parity = pacing.parity == Parity::Mark ? "M" : pacing.parity == Parity::Space ? "S" : "N";
    *out << pacing.baud << " 8" << parity << pacing.stopBits << " +" << pacing.gapUs << " us"
         << (pacing.gapAfterSecondDigitsOnly ? " after second digits" : "");
}

class Kim1LoadPacing : public testing::TestWithParam<PacingCase> {};

TEST_P(Kim1LoadPacing, TheLoaderKeepsUpOnlyWithEnoughTimeBetweenStartBits)
{
    const PacingCase& pacing = GetParam();
    LineFraming framing = Framing(pacing.baud, pacing.stopBits);
    framing.parity = pacing.parity;
    Host host(framing);
    host.Send("\x7f");
    host.Run();
    // The host's UART reads the board's output in each of these framings.
    EXPECT_EQ(host.received, "\x7f" + Prompt());
    host.received.clear();
    host.Type("L");
    const std::vector<std::uint8_t> program = Program(96);
    const std::string tape = Tape(0x0200, program);
    // Index of the last ';', from which the digits are counted. In ";18..." the '1' is at distance
    // 1 and gets no gap, while the '8' at distance 2 is a second digit and does.
    std::size_t mark = 0;
    for (std::size_t i = 0; i < tape.size(); ++i) {
        if (tape[i] == ';')
            mark = i;
        const bool secondDigit = i > mark && (i - mark) % 2 == 0;
        host.Send(tape.substr(i, 1), !pacing.gapAfterSecondDigitsOnly || secondDigit ? pacing.gapUs : 0);
    }
    host.Run();
    // Looks at memory, the end record and the ERR count together, because a lost ';' skips a
    // record without an ERR and would otherwise pass for a load.
    const bool loaded = host.Memory(0x0200, program.size()) == program && host.Saw(MonitorEvent::Kind::LoadEnd) &&
                        host.board.ErrCount() == 0;
    EXPECT_EQ(loaded, pacing.loads);
    EXPECT_EQ(host.board.MisreadCount() == 0, pacing.loads) << host.board.MisreadCount();
}

// At 9600 8N1 a frame takes 1042 us, so a gap of 220 gives 1262 us and loads while 200 gives 1242
// us and does not. With two stop bits it is 1146 + 120 against 1146 + 100. Time alone does not
// decide: at 300 baud a frame takes 33 ms, yet back to back it loads with two stop bits and fails
// with one.
INSTANTIATE_TEST_SUITE_P(
    Paces, Kim1LoadPacing,
    testing::Values(
        // At 9600 the next start bit must come about 1.26 ms after the one before.
        PacingCase{9600, 1, 220, true}, PacingCase{9600, 1, 200, false}, PacingCase{9600, 2, 120, true},
        PacingCase{9600, 2, 100, false},
        // Back to back.
        PacingCase{300, 1, 0, false}, PacingCase{1200, 1, 0, false}, PacingCase{2400, 1, 0, false},
        PacingCase{4800, 1, 0, false}, PacingCase{9600, 1, 0, false}, PacingCase{110, 2, 0, true},
        PacingCase{300, 2, 0, true}, PacingCase{1200, 2, 0, true}, PacingCase{2400, 2, 0, true},
        PacingCase{4800, 2, 0, false}, PacingCase{9600, 2, 0, false},
        // 12 bits: at 9600 time enough for the monitor's work after a ';' or
        // a first digit, not after a second digit.
        PacingCase{9600, 2, 50, true, Parity::Mark, true}, PacingCase{9600, 2, 50, true, Parity::Space, true},
        PacingCase{9600, 2, 0, false, Parity::Mark}));

// Loads at a pace the board keeps up with.
void Load(Host& host, const std::string& tape)
{
    host.Type("L");
    host.received.clear();
    // At 9600 8N1 the start bits come 1342 us apart, above the 1.26 ms the loader needs. The
    // received text was cleared before this, so it starts with the echo of the tape.
    host.Send(tape, 300);
    host.Run();
}

TEST(Kim1Load, AGoodEndRecordPrintsKimAndOpensItsAddressField)
{
    Host host;
    host.Wake();
    const std::string tape = Record(0x0200, {0xA9, 0x01}) + EndRecord(1);
    Load(host, tape);
    EXPECT_EQ(host.Memory(0x0200, 2), (std::vector<std::uint8_t>{0xA9, 0x01}));
    // The end record for one record has 0001 in its address field, and that becomes the open cell
    // the prompt shows.
    EXPECT_EQ(host.received, tape + Xoff + " KIM" + Display("0001 00"));
    EXPECT_EQ(host.board.OpenCell(), 0x0001);
    EXPECT_EQ(host.board.ErrCount(), 0u);
}

TEST(Kim1Load, ABadChecksumPrintsErrAfterStoringTheRecord)
{
    Host host;
    host.Wake();
    std::string bad = Record(0x0300, {0x11, 0x22, 0x33});
    bad.resize(bad.size() - 2);  // a line end would garble the ERR
    // Swaps the last checksum digit for another hex digit, so the record keeps its form and only
    // the sum is wrong: 006C becomes 0060.
    bad.back() = bad.back() == '0' ? '1' : '0';
    Load(host, bad);
    // Data goes into memory as it is read, before the checksum is known. That leaves the open cell
    // one past the third byte, at $0303.
    EXPECT_EQ(host.received, bad + Xoff + " ERR" + Xoff + " KIM" + Display("0303 00"));
    EXPECT_EQ(host.Memory(0x0300, 3), (std::vector<std::uint8_t>{0x11, 0x22, 0x33}));
    EXPECT_EQ(host.board.ErrCount(), 1u);
    EXPECT_FALSE(host.Saw(MonitorEvent::Kind::LoadEnd));

    // ERR starts about 1.4 ms after the last checksum digit's start bit.
    const CpuRead& lastDigit = host.board.Reads()[host.board.Reads().size() - 1];
    // Finds the first character printed after the last read. Nothing follows the last digit on the
    // line, so the last read is that digit.
    const auto err = std::find_if(host.board.Printed().begin(), host.board.Printed().end(),
                                  [&](const LineByte& byte) { return byte.us > lastDigit.edgeUs; });
    ASSERT_NE(err, host.board.Printed().end());
    EXPECT_EQ(err->byte, 0x13);
    EXPECT_NEAR(err->us - lastDigit.edgeUs, 1400, 20);

    // The load is over: what follows goes to the command loop.
    host.Type("0200 ");
    EXPECT_EQ(host.board.OpenCell(), 0x0200);
}

// Between its last read and the end of the ERR it then prints the CPU does
// not poll: a character that came meanwhile is lost whole, not misread.
TEST(Kim1Load, ACharacterRightAfterABadChecksumIsLostInTheErr)
{
    Host host(Framing(9600, 2));
    host.Wake();
    std::string bad = Record(0x0300, {0x11, 0x22, 0x33});
    bad.resize(bad.size() - 2);  // no line end
    bad.back() = bad.back() == '0' ? '1' : '0';
    host.Type("L");
    // Paced as the board needs, but the ';' right behind the last digit.
    host.Send(bad.substr(0, bad.size() - 1), 300);
    // With no gap the ';' starts 1146 us after the last digit does, before the ERR begins at about
    // 1400 us, and is still on the line when it does.
    host.Send(bad.substr(bad.size() - 1) + ";", 0);
    host.Run();
    ASSERT_EQ(host.board.ErrCount(), 1u);
    // The ';' was sent last, so it has the highest index among the received characters.
    const std::size_t after = host.board.ReceivedCount() - 1;
    EXPECT_EQ(host.board.MisreadCharacters(), std::vector<std::size_t>{after});
    EXPECT_TRUE(host.board.LostWhilePrinting(after));
}

TEST(Kim1Load, TheEndRecordsChecksumIsCheckedAndItsCountIsNot)
{
    Host host;
    host.Wake();
    // One record was sent but the end record says 7. Its own checksum fits, so it is accepted and
    // 7 becomes the open cell.
    Load(host, Record(0x0200, {0x42}) + EndRecord(7));
    EXPECT_TRUE(host.Saw(MonitorEvent::Kind::LoadEnd));
    EXPECT_EQ(host.board.OpenCell(), 0x0007);

    Host other;
    other.Wake();
    // The fields 00, 00 and 01 add up to 0001, so the 0002 given here is wrong and the end record
    // gets an ERR.
    Load(other, Record(0x0200, {0x42}) + ";0000010002\r\n");
    EXPECT_EQ(other.board.ErrCount(), 1u);
    EXPECT_FALSE(other.Saw(MonitorEvent::Kind::LoadEnd));
}

TEST(Kim1Load, ALostSemicolonSkipsTheRecordWithoutAWord)
{
    Host host;
    host.Wake();
    std::string second = Record(0x0218, {0x55, 0x66});
    // Between records the loader waits for a ';' and passes over anything else, so the digits
    // after this '+' are not taken as data. The two cells at $0218 stay 00, and only a look at
    // memory shows the loss.
    second[0] = '+';
    Load(host, Record(0x0200, {0x11}) + second + Record(0x0230, {0x77}) + EndRecord(3));
    EXPECT_TRUE(host.Saw(MonitorEvent::Kind::LoadEnd));
    EXPECT_EQ(host.board.ErrCount(), 0u);
    EXPECT_EQ(host.Memory(0x0200, 1), std::vector<std::uint8_t>{0x11});
    EXPECT_EQ(host.Memory(0x0218, 2), (std::vector<std::uint8_t>{0x00, 0x00}));
    EXPECT_EQ(host.Memory(0x0230, 1), std::vector<std::uint8_t>{0x77});
}

TEST(Kim1Load, ANonDigitTakesItsPlaceAndShiftsNothing)
{
    // As second digit of a data byte it stores at the address + $FF.
    Host host;
    host.Wake();
    // In the record the ';' is at 0, the count at 1, the address at 3 and the data from 7 on, so
    // the second byte's digits are at 9 and 10. Digits shift into a value that still holds the
    // byte before: after 12, a 4 alone makes 24, and a 5 alone makes 25.
    std::string record = Record(0x0300, {0x12, 0x45, 0x67});
    record[10] = 'x';  // "45" -> "4x": $24 at $0301 + $FF
    Load(host, record);
    EXPECT_EQ(host.Memory(0x0300, 3), (std::vector<std::uint8_t>{0x12, 0x00, 0x67}));
    EXPECT_EQ(host.Memory(0x0400, 1), std::vector<std::uint8_t>{0x24});
    EXPECT_EQ(host.board.ErrCount(), 1u);

    // As first digit it only leaves the old digit in place.
    Host first;
    first.Wake();
    record = Record(0x0300, {0x12, 0x45});
    record[9] = 'x';  // "45" -> "x5": $25
    Load(first, record);
    EXPECT_EQ(first.Memory(0x0300, 2), (std::vector<std::uint8_t>{0x12, 0x25}));
    EXPECT_EQ(first.board.ErrCount(), 1u);
}

TEST(Kim1Memory, RomAndIoKeepNothingAndAbsentMemoryReadsAsTheBus)
{
    Kim1BoardOptions options;
    options.absent = {{0x0400, 0x13FF}};
    Host host(Framing(9600), options);
    // Poke sets a cell directly, so it can fill ROM and I/O, which the loader's own writes leave
    // unchanged.
    host.board.Poke(0x1800, 0xD8);  // the ROM's first byte
    host.board.Poke(0x1700, 0x5A);
    host.Wake();
    // The three records run across an edge of RAM, into the ROM at $1800, the absent range at
    // $0400 and the I/O at $1700. The loader gives no ERR for bytes that are not kept, so the load
    // still ends well.
    Load(host, Record(0x17FE, {0x11, 0x22, 0x33, 0x44}) + Record(0x03FF, {0x55, 0x66}) +
                   Record(0x16FF, {0x77, 0x88}) + EndRecord(3));
    ASSERT_TRUE(host.Saw(MonitorEvent::Kind::LoadEnd));
    EXPECT_EQ(host.Memory(0x17FE, 4), (std::vector<std::uint8_t>{0x11, 0x22, 0xD8, 0x00}));
    EXPECT_EQ(host.Memory(0x03FF, 1), std::vector<std::uint8_t>{0x55});
    EXPECT_EQ(host.Memory(0x16FF, 2), (std::vector<std::uint8_t>{0x77, 0x5A}));

    struct Case {
        const char* typed;
        const char* shown;
    };
    // Absent memory reads as the high byte of its own address: 04 at $0400 and 13 at $13FF.
    for (const Case& c : {Case{"0400 ", "0400 04"}, Case{"13FF ", "13FF 13"}, Case{"1800 ", "1800 D8"},
                          Case{"1700 ", "1700 5A"}, Case{"03FF ", "03FF 55"}}) {
        host.received.clear();
        host.Type(c.typed);
        EXPECT_EQ(host.received, c.typed + Display(c.shown)) << c.typed;
    }
    // A dump reads absent memory the same way.
    host.Type("17F7 18.04.");
    // The keys before this stored 18 at $17F7 and 04 at $17F8, an end address of $0418, so the
    // dump from $0400 is a single record of 24 bytes.
    host.received.clear();
    host.Type("0400 Q");
    host.Run(200);
    const std::string record = Record(0x0400, std::vector<std::uint8_t>(24, 0x04));
    // The dump puts its line end ahead of a record, so the two characters that end a tape record
    // are cut off for the search.
    EXPECT_NE(host.received.find(NewLine + record.substr(0, record.size() - 2)), std::string::npos) << host.received;
}

TEST(Kim1Load, OnlyAnEndRecordOrAnErrLeavesTheLoader)
{
    Host host;
    host.Wake();
    // G, Q and DEL are commands at the prompt, but in the loader they are just characters passed
    // over while it waits for a ';'.
    Load(host, "\x7f 0200 G\r\n" + Record(0x0200, {0x99}) + "\x7fQ" + EndRecord(1));
    EXPECT_FALSE(host.board.StartedAt());
    EXPECT_FALSE(host.Saw(MonitorEvent::Kind::DumpEnd));
    EXPECT_EQ(host.Memory(0x0200, 1), std::vector<std::uint8_t>{0x99});
    EXPECT_TRUE(host.Saw(MonitorEvent::Kind::LoadEnd));
    EXPECT_EQ(host.board.MisreadCount(), 0u);
}

TEST(Kim1Load, ARecordMayComeAnywhereAndAgain)
{
    Host host;
    host.Wake();
    // Records are stored in the order they come, so the second one for $0200 overwrites 02 with
    // 03.
    Load(host, Record(0x0400, {0x04}) + Record(0x0200, {0x02}) + Record(0x0200, {0x03}) + EndRecord(3));
    EXPECT_EQ(host.Memory(0x0200, 1), std::vector<std::uint8_t>{0x03});
    EXPECT_EQ(host.Memory(0x0400, 1), std::vector<std::uint8_t>{0x04});
}

struct CommandCase {
    const char* typed;
    const char* lastDisplay;
};

class Kim1Command : public testing::TestWithParam<CommandCase> {};

TEST_P(Kim1Command, TheCommandLoopOpensAndStoresCells)
{
    Host host;
    host.board.Poke(0x01FF, 0xEE);
    host.Wake();
    host.Type(GetParam().typed);
    const std::string expected = Display(GetParam().lastDisplay);
    ASSERT_GE(host.received.size(), expected.size());
    // Compares only the tail, the last cell shown, since the received text also holds the echoes
    // and the earlier displays.
    EXPECT_EQ(host.received.substr(host.received.size() - expected.size()), expected) << host.received;
}

// Digits shift into a 16-bit value, so of 123456 the last four count. The signs ':' and '?' pass
// as A and F and '@' as 9, while small letters and Z change nothing. A '.' stores and steps on, a
// CR steps on and a LF steps back, with a wrap from FFFF to 0000.
INSTANTIATE_TEST_SUITE_P(
    Commands, Kim1Command,
    testing::Values(CommandCase{"0200 ", "0200 00"}, CommandCase{"12:4 ", "12A4 00"},
                    CommandCase{"?@@@ ", "F999 00"}, CommandCase{"123456 ", "3456 00"},
                    CommandCase{"0300 abcZ ", "0300 00"}, CommandCase{"0200 A5.", "0201 00"},
                    CommandCase{"0200 A5.\n", "0200 A5"}, CommandCase{"0200 \r", "0201 00"},
                    CommandCase{"0200 \n", "01FF EE"}, CommandCase{"FFFF \r", "0000 00"}));

TEST(Kim1Command, EachCellCommandPrintsSixteenCharacters)
{
    Host host;
    host.Wake();
    for (const char* command : {"0200 ", ".", "\r", "\n"}) {
        host.received.clear();
        host.Type(command);
        // The echo of the command plus one Display, whichever of the four commands it was.
        EXPECT_EQ(host.received.size(), std::string(command).size() + 16) << command;
    }
}

TEST(Kim1Command, GRunsTheOpenCellAndPrintsNothing)
{
    Host host;
    host.Wake();
    host.Type("0200 ");
    host.received.clear();
    host.Type("G");
    EXPECT_EQ(host.board.StartedAt(), 0x0200);
    EXPECT_EQ(host.received, "G");
    // The program runs: the monitor answers no more.
    host.Type("\x7f");
    // The DEL still comes back through the hardware echo, but no prompt follows it.
    EXPECT_EQ(host.received, "G\x7f");
}

// Puts a program where it goes and starts it there with G.
void Start(Host& host, const ProgramImage& program)
{
    std::copy(program.bytes.begin(), program.bytes.end(), host.board.Memory().begin() + program.address);
    host.Wake();
    host.Type(Hex4Text(program.address) + " ");
    host.received.clear();
    host.Type("G");
}

TEST(Kim1Program, HelloPrintsThroughOutchAndCrlfAndJumpsBackToTheMonitor)
{
    Host host;
    Start(host, HelloProgram);
    host.Run();
    EXPECT_EQ(host.received, "GHELLO" + NewLine + Prompt("0200 A2"));
    EXPECT_EQ(host.board.StartedAt(), 0x0200);
    // The monitor reads again.
    host.received.clear();
    host.Type("0201 ");
    EXPECT_EQ(host.received, "0201 " + Display("0201 00"));
    EXPECT_EQ(host.board.MisreadCount(), 0u);
}

TEST(Kim1Program, CharactersAProgramHadOnTheLineAreItsOwnAndNoneOfThemMisread)
{
    // At $0300, one program that polls the TTY line and one that only
    // spins: the first takes what the host sends, to the second it is lost.
    const ProgramImage polls{0x0300, {0x2C, 0x40, 0x17, 0x4C, 0x00, 0x03}};
    const ProgramImage spins{0x0300, {0xEA, 0x4C, 0x00, 0x03}};
    for (const bool polling : {true, false}) {
        Host host;
        Start(host, polling ? polls : spins);
        host.Run();
        const std::size_t before = host.board.MisreadCount();
        host.Send("HELLO");
        host.Run();
        EXPECT_EQ(host.board.TakenByProgramCount(), polling ? 5u : 0u) << polling;
        EXPECT_EQ(host.board.MisreadCount() - before, polling ? 0u : 5u) << polling;
    }
}

TEST(Kim1Program, OutchTakesTheBoardsTimeForEachCharacter)
{
    Host host;
    Start(host, HelloProgram);
    host.Run();
    const std::vector<LineByte>& printed = host.board.Printed();
    const auto h = std::find_if(printed.begin(), printed.end(), [](const LineByte& byte) { return byte.byte == 'H'; });
    ASSERT_NE(h, printed.end());
    // A bit time of delay and ten bits a character, and the program's few
    // cycles between two calls.
    EXPECT_GT((h + 1)->us - h->us, 11 * 106.0);
    EXPECT_LT((h + 1)->us - h->us, 11 * 106.0 + 40);
}

TEST(Kim1Program, ABrkThroughSaveLeavesTheBoardAtItsPromptWithTheRegistersSaved)
{
    Host host;
    Start(host, BrkProgram);
    host.Run();
    // The open cell is where BRK left the program: two past it.
    const auto after = static_cast<std::uint16_t>(BrkProgram.address + BrkProgram.bytes.size());
    EXPECT_EQ(host.received, "G" + Prompt(Hex4Text(after) + " 00"));
    EXPECT_EQ(host.Memory(0x00F3, 3), (std::vector<std::uint8_t>{0x42, 0xA5, 0x5A}));  // ACC, YREG, XREG
    EXPECT_EQ(host.Memory(0x00F2, 1), std::vector<std::uint8_t>{0xFF});  // SPUSER
    host.received.clear();
    host.Type("\r");
    EXPECT_EQ(host.received, "\r" + Display(Hex4Text(static_cast<std::uint16_t>(after + 1)) + " 00"));
}

TEST(Kim1Program, AProgramInAnotherPartOfTheRomLeavesTheBoardDeaf)
{
    Host host;
    // JMP $1F6A, the keyboard's GETKEY, which the model does not serve.
    Start(host, ProgramImage{0x0200, {0x4C, 0x6A, 0x1F}});
    host.Run();
    host.Type("\x7f");
    EXPECT_EQ(host.received, "G\x7f");
}

TEST(Kim1Program, TheLineProgramReadsThroughGetchAndAnswersUntilQReturnsToTheMonitor)
{
    Host host;
    Start(host, LineProgram);
    host.Run();
    EXPECT_EQ(host.received, "G\r\nHELLO FROM 0200\r\n");
    host.received.clear();
    // The hardware echoes each key; the program answers the line.
    host.Type("AB 1\r");
    EXPECT_EQ(host.received, "AB 1\r\r\nREAD AB 1\r\n");
    host.received.clear();
    host.Type("Q\r");
    EXPECT_EQ(host.received, "Q\r" + Prompt("0200 20"));
    host.received.clear();
    host.Type("0201 ");
    EXPECT_EQ(host.received, "0201 " + Display("0201 " + Hex2(LineProgram.bytes[1])));
    EXPECT_EQ(host.board.MisreadCount(), 0u);
}

TEST(Kim1Program, AKeySentWhileTheProgramPrintsIsLost)
{
    Host host;
    Start(host, LineProgram);
    host.Run();
    host.Type("X");
    host.Send("\r");
    host.Run(3);
    // While it prints its answer.
    host.Send("Y");
    host.Run();
    host.received.clear();
    host.Type("\r");
    EXPECT_EQ(host.received, "\r\r\nREAD \r\n");
    EXPECT_EQ(host.board.MisreadCount(), 1u);
}

struct BitEchoCase {
    const char* name;
    const ProgramImage* program;
    double baud;
    int stopBits;
    bool answers;
};

void PrintTo(const BitEchoCase& c, std::ostream* out)
{
    *out << c.name << " at " << c.baud;
}

class Kim1BitBanged : public testing::TestWithParam<BitEchoCase> {};

// The program reads port A bit 7 and drives port B bit 0 itself, its bits
// timed by its instructions' cycles: only a CPU whose cycles are right, on
// the line model's levels, answers right.
TEST_P(Kim1BitBanged, AProgramThatTimesItsBitsInCyclesTalksOnTheLine)
{
    const BitEchoCase& c = GetParam();
    Host host(Framing(c.baud, c.stopBits));
    Start(host, *c.program);
    host.Run();
    const std::string text = "HELLO, KIM-1 ~\x7f\x01";
    std::string expected;
    for (const char key : text) {
        host.Send(std::string(1, key));
        host.Run(4);
        expected += key;
        expected += static_cast<char>(key + 1);
    }
    EXPECT_EQ(host.received == "G" + expected, c.answers) << host.received;
}

INSTANTIATE_TEST_SUITE_P(Rates, Kim1BitBanged,
                         testing::Values(BitEchoCase{"9600", &BitEcho9600, 9600, 1, true},
                                         BitEchoCase{"9600", &BitEcho9600, 9600, 2, true},
                                         BitEchoCase{"2400", &BitEcho2400, 2400, 1, true},
                                         BitEchoCase{"2400", &BitEcho2400, 2400, 2, true},
                                         // Each at the other's speed.
                                         BitEchoCase{"9600", &BitEcho9600, 2400, 1, false},
                                         BitEchoCase{"2400", &BitEcho2400, 9600, 1, false}));

TEST(Kim1Command, DelReprintsThePromptAndKeepsTheOpenCell)
{
    Host host;
    host.Wake();
    host.Type("0234 ");
    host.received.clear();
    host.Type("\x7f");
    EXPECT_EQ(host.received, "\x7f" + Prompt("0234 00"));
}

TEST(Kim1Command, ACharacterSentWhileItPrintsIsLostAndGarblesBoth)
{
    Host host;
    host.Wake();
    host.Type("0200");
    host.received.clear();
    host.Send(" ");
    // Long enough to get the display under way. The "5" then starts 3000 us before the last
    // printed character, about two and a half of the board's characters of 1166 us.
    host.Run(2);
    // While it prints the cell, "5" overlaps its output.
    host.SendAt(host.board.Printed().back().us - 3000, '5');
    host.Run();
    // The line is low whenever either side holds it low, so overlapping characters merge and the
    // host can decode neither of them.
    EXPECT_EQ(host.received.find(Display("0200 00")), std::string::npos);
    EXPECT_EQ(host.received.find('5'), std::string::npos);
    EXPECT_EQ(host.board.MisreadCount(), 1u);
    host.received.clear();
    host.Type(" ");
    // Had the 5 been taken as a digit, this would open $2005 instead of $0200.
    EXPECT_EQ(host.received, " " + Display("0200 00"));
}

TEST(Kim1Noise, AFlippedBitReachesTheBoardAndItsEcho)
{
    Kim1BoardOptions options;
    options.flips.push_back({1, 0});  // the first character after DEL
    Host host(Framing(9600), options);
    host.Wake();
    host.Type("4 ");
    // '4' is $34 and '5' is $35, one flip of bit 0 apart. The flip is on the line itself, so the
    // echo and the CPU agree on the 5 and nothing counts as misread.
    EXPECT_EQ(host.received, "5 " + Display("0005 00"));
    EXPECT_EQ(host.board.MisreadCount(), 0u);
}

TEST(Kim1Noise, AMisreadByTheCpuLeavesTheEchoRight)
{
    Kim1BoardOptions options;
    options.misreads.push_back({1, 0});  // the first character after DEL
    Host host(Framing(9600), options);
    host.Wake();
    host.Type("4 ");
    // The echo says 4 went by; the board took 5.
    EXPECT_EQ(host.received, "4 " + Display("0005 00"));
    // Read 0 is the DEL, so read 1 is the character that was misread.
    EXPECT_EQ(host.board.Reads()[1].value, '5');
    EXPECT_EQ(host.board.MisreadCount(), 0u);
}

TEST(Kim1Silent, ASwitchedOffBoardNeitherEchoesNorAnswers)
{
    Kim1BoardOptions options;
    options.silent = true;
    Host host(Framing(9600), options);
    host.Send("\x7f 0200 ");
    host.Run();
    EXPECT_EQ(host.received, "");
    // Characters sent to a silent board are still counted: the DEL, two spaces and four digits.
    EXPECT_EQ(host.board.ReceivedCount(), 7u);
}

// SetEnd goes before Dump, which wakes the board, opens the start address and sends Q, leaving the
// received text to start with the echo of the Q.
class Kim1Dump : public testing::Test {
protected:
    void SetEnd(std::uint16_t end)
    {
        // The monitor takes the end address low byte first: $021A is 1A at $17F7 and 02 at $17F8.
        host.board.Poke(0x17F7, static_cast<std::uint8_t>(end));
        host.board.Poke(0x17F8, static_cast<std::uint8_t>(end >> 8));
    }

    void Dump(std::string_view start, double characters = 300)
    {
        host.Wake();
        host.Type(std::string(start) + " ");
        host.received.clear();
        host.Send("Q");
        host.Run(characters);
    }

    Host host;
};

TEST_F(Kim1Dump, WholeRecordsWithTheirNulsUpToTheEndAddress)
{
    host.board.Poke(0x0200, 0xAB);
    host.board.Poke(0x0219, 0xCD);
    SetEnd(0x021A);
    Dump("0200");
    // The end address does not cut a record short: the second one runs from $0218 through $022F
    // although the end is $021A. The checksum adds the count, both address bytes and the data: 18
    // + 02 + 00 + AB = C5.
    EXPECT_EQ(host.received, "Q" + NewLine + ";180200AB" + std::string(46, '0') + "00C5" + NewLine + ";18021800CD" +
                                 std::string(44, '0') + "00FF" + NewLine + ";0000020002");
    EXPECT_TRUE(host.Saw(MonitorEvent::Kind::DumpEnd));
    // No prompt; the open cell is the record count.
    host.received.clear();
    host.Type("\r");
    // The CR steps on from the record count 0002, so the cell shown is 0003.
    EXPECT_EQ(host.received, "\r" + Display("0003 00"));
}

TEST_F(Kim1Dump, AnEndAddressOf0000DumpsNothing)
{
    SetEnd(0x0000);
    Dump("0200");
    // Even with nothing to dump the end record is sent, with a count of 0.
    EXPECT_EQ(host.received, "Q" + NewLine + ";0000000000");
}

TEST_F(Kim1Dump, ARecordThatCrossesFfffWrapsAndRunsThroughAllMemory)
{
    SetEnd(0xFFF8);
    // 2731 records of 67 characters, line ends included, are about 183000 characters, so the usual
    // 300 would stop far too early.
    Dump("FFF0", 200000);
    const std::size_t records = static_cast<std::size_t>(std::count(host.received.begin(), host.received.end(), ';'));
    // The first record covers $FFF0 to $0007 and so steps over the end address. From $0008 up to
    // $FFF8 there are 65520 bytes, 2730 more records. The one added is the ';' of the end record.
    EXPECT_EQ(records, 2731u + 1);
    EXPECT_EQ(host.received.substr(1 + NewLine.size(), 7), ";18FFF0");
    // Skips the Q, the first line end, the 59 characters of the first record and the second line
    // end.
    EXPECT_EQ(host.received.substr(1 + 2 * NewLine.size() + 59, 7), ";180008");
    // 2731 is $0AAB, and 0A + AB gives the checksum B5.
    EXPECT_EQ(host.received.substr(host.received.size() - 11), ";000AAB00B5");
}

TEST(Kim1Output, XoffAndNulsComeThroughAsTheyAre)
{
    Host host;
    host.Wake();
    Load(host, EndRecord(0));
    // The search goes by the string's length and does not stop at a NUL, so the six NULs after the
    // line end are compared too.
    EXPECT_NE(host.received.find(Xoff + " KIM\r\n" + Nuls), std::string::npos);
}

}  // namespace
}  // namespace zelto::test
