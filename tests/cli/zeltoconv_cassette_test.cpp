// zeltoconv with cassette recordings and MAME cassettes on either side,
// on recordings that the test makes with the codec and libsndfile.

#include "formats/cassette/cassettetone.h"
#include "formats/cassette/cassettewriter.h"
#include "testfiles.h"
#include "zeltoconvrun.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#ifdef __linux__
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zelto {
namespace {

using test::FileExists;
using test::ReadFile;
using test::WriteFile;

// The length is given because the second byte is zero: built from the bare literal, the string
// would end after A9.
const std::string WorkedBytes("\xA9\x00\x60", 3);
// The first record's sum is 03 + 03 + 00 + A9 + 00 + 60 = 010F, over count, address and data. The
// end record gives one record and its own sum, 0001, with no line end after it.
const std::string TapeAt0300 = ";030300A90060010F\r\n;0000010001";

// Collects the tones in memory, so that a test can cut them, or join several records, before they
// go to a file.
class Samples : public tape::CassetteSampleSink {
public:
    // Appends and never clears: records written to the same object follow each other as on a tape.
    void Write(const float* samples, std::size_t count) override { all.insert(all.end(), samples, samples + count); }
    std::vector<float> all;
};

// Taking a std::string lets the data hold zero bytes, as WorkedBytes does. A literal passed
// straight in ends at its first zero.
std::vector<std::uint8_t> Characters(const std::string& bytes, std::uint16_t address, std::uint8_t id)
{
    return tape::CassetteRecordCharacters(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), address,
                                          id);
}

// The record's tones at three times the board's speed, to keep the files small.
void AddRecord(Samples& recording, const std::vector<std::uint8_t>& characters)
{
    tape::cassette::WriteTones(characters, 3, 44100, recording);
}

// Returns nothing because the ASSERT macros need a void function. A failed one leaves only this
// function, and the calling test goes on.
void WriteRecordingFile(const std::string& path, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    // libsndfile turns the floats, full scale at 1.0, into 16-bit samples here. It returns the
    // number it wrote, so a short write shows as a smaller count.
    ASSERT_EQ(sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size())),
              static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

SF_INFO FormatOf(const std::string& path)
{
    // Zeroed first: libsndfile wants the format field 0 when it opens a file for reading, and
    // fills in the rest from the header.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << path;
    if (file != nullptr)
        sf_close(file);
    return info;
}

class ZeltoconvCassetteTest : public ZeltoconvTest {
protected:
    // Three records: ID 01 at $0200 whose checksum is wrong, then the
    // worked bytes as ID 01 at $0300, then "BB" as ID 02 at $0400.
    std::string ThreeRecords()
    {
        Samples recording;
        std::vector<std::uint8_t> damaged = Characters("\x11\x22", 0x0200, 0x01);
        // The characters end with four checksum digits and two end marks, so the fourth from the
        // end is the first digit of the high byte. The sum 02 + 00 + 11 + 22 is 0035, sent low
        // byte first as 3500; the change makes that 3590. All characters stay hex digits, so the
        // checksum is the only thing wrong.
        damaged.at(damaged.size() - 4) = '9';
        AddRecord(recording, damaged);
        AddRecord(recording, Characters(WorkedBytes, 0x0300, 0x01));
        AddRecord(recording, Characters("BB", 0x0400, 0x02));
        const std::string path = folder.Path("three.wav");
        WriteRecordingFile(path, recording.all);
        return path;
    }
};

TEST_F(ZeltoconvCassetteTest, ImageToRecordingAndBackAtEachSpeedAndFormat)
{
    // A plain image carries neither address nor ID, so both are given on the command line; the
    // ways back below pass no options and must find them in the recording.
    const std::string bin = folder.Path("prog.bin");
    WriteFile(bin, WorkedBytes);
    constexpr int Vorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    constexpr int Opus = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    constexpr int Mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    // Only the first case is spelled as a std::tuple: the list's element type is deduced from it,
    // and the braced cases are converted to that type. Names in capitals check that the extension
    // counts in either case. Opus is expected at 48000 because the codec has no 44100 Hz rate.
    for (const auto& [name, speed, wanted, rate] :
         {std::tuple{"prog.wav", "1", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100},
          {"prog.flac", "2", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100},
          {"prog.aif", "3", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100},
          {"PROG.AIFF", "2", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100}, {"prog.ogg", "1", Vorbis, 44100},
          {"prog.oga", "3", Vorbis, 44100}, {"prog.opus", "1", Opus, 48000}, {"PROG.OPUS", "3", Opus, 48000},
          {"prog.mp3", "1", Mp3, 44100}, {"prog.MP3", "3", Mp3, 44100}}) {
        const std::string recording = folder.Path(name);
        const Result written = Run({"--start", "$0300", "--id", "$7F", "--speed", speed, bin, recording});
        EXPECT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(written.err, "");
        // The whole log is compared, so a changed, added or moved line fails here. The block ends
        // at $0302 because the end address is inclusive: $0300 + 3 - 1.
        EXPECT_EQ(written.out, "Input file is " + bin + "\nInput type set to Binary\nOutput file" + recording +
                                   "\nOutput type set to Cassette audio\nStart address set to $0300\n"
                                   "Cassette ID set to 7F\nConverting to cassette audio\n"
                                   "Block $0300-$0302, 3 bytes\nWriting record ID 7F, $0300-$0302, 3 bytes, speed " + speed +
                                   "\nConverting to cassette audio finished\n");
        // Read back through libsndfile rather than zeltoconv, so that the container, codec and
        // rate are judged independently of the program's own reader.
        const SF_INFO format = FormatOf(recording);
        EXPECT_EQ(format.samplerate, rate) << name;
        EXPECT_EQ(format.channels, 1) << name;
        EXPECT_EQ(format.format, wanted) << name;

        const Result image = Run({recording, folder.Path("back.bin")});
        EXPECT_EQ(image.status, 0) << image.err;
        // The record's place is 0.50 s whatever the speed, and the speed itself is not passed in:
        // it has to be recognised from the tones. This holds for the lossy formats too.
        EXPECT_NE(image.out.find("\nFound record ID 7F, $0300-$0302, 3 bytes, speed " + std::string(speed) +
                                 ", at 0.50 s\nBlock $0300-$0302, 3 bytes\nConverting to binary finished\n"),
                  std::string::npos)
            << image.out;
        EXPECT_EQ(ReadFile(folder.Path("back.bin")), WorkedBytes) << name;

        const Result tape = Run({recording, folder.Path("back.pap")});
        EXPECT_EQ(tape.status, 0) << tape.err;
        EXPECT_EQ(ReadFile(folder.Path("back.pap")), TapeAt0300) << "the record's own address, " << name;
    }
}

TEST_F(ZeltoconvCassetteTest, TapesAndMameCassettesKeepTheirAddressAndId)
{
    const std::string bin = folder.Path("prog.bin");
    const std::string kim = folder.Path("prog.kim");
    const std::string pap = folder.Path("prog.pap");
    const std::string flac = folder.Path("prog.flac");
    WriteFile(bin, WorkedBytes);
    WriteFile(pap, TapeAt0300);
    // The container's header is nine bytes: the name KIM1, the address low byte first (00 03), the
    // length low byte first (03 00) and the ID. The explicit 9 keeps the zeros inside the literal.
    const std::string container = std::string("KIM1\x00\x03\x03\x00\x01", 9) + WorkedBytes;

    // 768 is $0300 in decimal. No ID is given, and the container shows that 01 is then used.
    EXPECT_EQ(Run({"--start", "768", bin, kim}).status, 0);
    EXPECT_EQ(ReadFile(kim), container);
    // A paper tape has an address but no cassette ID, so the address comes from the file and the
    // ID from the option.
    const Result fromTape = Run({"--id", "0x22", pap, kim});
    EXPECT_EQ(fromTape.status, 0) << fromTape.err;
    EXPECT_NE(fromTape.out.find("Block $0300-$0302, 3 bytes\nWriting record ID 22, $0300-$0302, 3 bytes\n"),
              std::string::npos)
        << fromTape.out;
    EXPECT_EQ(ReadFile(kim), std::string("KIM1\x00\x03\x03\x00\x22", 9) + WorkedBytes);

    // Puts ID 01 back in place of 22, since the steps below expect it and compare with this
    // container.
    WriteFile(kim, container);
    // Removed so that the comparison below can only pass on a tape written by this run, not on the
    // one the test made itself.
    std::filesystem::remove(pap);
    const Result toTape = Run({kim, pap});
    EXPECT_EQ(toTape.status, 0) << toTape.err;
    EXPECT_NE(toTape.out.find("Found record ID 01, $0300-$0302, 3 bytes in " + kim), std::string::npos) << toTape.out;
    EXPECT_EQ(ReadFile(pap), TapeAt0300);

    // Through a recording and back, the container is the same.
    EXPECT_EQ(Run({"--speed", "3", kim, flac}).status, 0);
    // Gone before the way back, for the same reason: the container has to be rebuilt from the
    // recording alone.
    std::filesystem::remove(kim);
    EXPECT_EQ(Run({flac, kim}).status, 0);
    EXPECT_EQ(ReadFile(kim), container);
    EXPECT_EQ(Run({flac, bin}).status, 0);
    EXPECT_EQ(ReadFile(bin), WorkedBytes);
}

// A tape holds every good record, each a block; --id picks one.
TEST_F(ZeltoconvCassetteTest, TakesEveryGoodRecordOrTheOneWithTheId)
{
    const std::string recording = ThreeRecords();
    const std::string pap = folder.Path("out.pap");

    const Result every = Run({recording, pap});
    // A record with a bad checksum does not fail the conversion as long as good ones remain; it is
    // left out and told of in the log.
    EXPECT_EQ(every.status, 0) << every.err;
    EXPECT_NE(every.out.find("fails its checksum"), std::string::npos) << "the log tells of the bad record";
    EXPECT_NE(every.out.find("Found record ID 01, $0300-$0302, 3 bytes, speed 3"), std::string::npos) << every.out;
    EXPECT_NE(every.out.find("Block $0300-$0302, 3 bytes\nBlock $0400-$0401, 2 bytes\n"), std::string::npos)
        << every.out;
    // Nothing from $0200 is on the tape. The second record's sum is 02 + 04 + 00 + 42 + 42 = 008A,
    // and the end record counts 2.
    EXPECT_EQ(ReadFile(pap), ";030300A90060010F\r\n;0204004242008A\r\n;0000020002");

    // A program recorded twice, as is usual on tape, is one block.
    Samples twice;
    AddRecord(twice, Characters(WorkedBytes, 0x0300, 0x01));
    AddRecord(twice, Characters(WorkedBytes, 0x0300, 0x01));
    WriteRecordingFile(folder.Path("twice.wav"), twice.all);
    // Both records have the same ID, address and bytes. The second is reported as a copy and adds
    // nothing, so the tape equals that of a single record.
    const Result copy = Run({folder.Path("twice.wav"), pap});
    EXPECT_EQ(copy.status, 0) << copy.err;
    EXPECT_NE(copy.out.find(", a copy of the one at 0.50 s\n"), std::string::npos) << copy.out;
    EXPECT_EQ(ReadFile(pap), TapeAt0300);

    // A kind of one run takes the first good record, telling of the others,
    // or with --fill all of them, the gap between them filled.
    const std::string bin = folder.Path("out.bin");
    const Result first = Run({recording, bin});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("Passed over record ID 02, $0400-$0401, 2 bytes, speed 3, at "), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find(": one record is taken, the first\n"), std::string::npos) << first.out;
    EXPECT_EQ(ReadFile(bin), WorkedBytes);
    const Result filled = Run({"--fill", "0xEA", recording, bin});
    EXPECT_EQ(filled.status, 0) << filled.err;
    // The first block ends before $0303 and the next starts at $0400, so 0x0400 - 0x0303 = 253
    // bytes of EA lie between them. The image is 3 + 253 + 2 = 258 bytes, $0300 to $0401.
    EXPECT_EQ(ReadFile(bin), WorkedBytes + std::string(0x0400 - 0x0303, '\xEA') + "BB");

    // The ID is read as a number, so 2 finds record 02. Only that record reaches the tape, whose
    // end record therefore counts 1.
    const Result second = Run({"--id", "2", recording, pap});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("Found record ID 02, $0400-$0401, 2 bytes, speed 3"), std::string::npos) << second.out;
    EXPECT_EQ(ReadFile(pap), ";0204004242008A\r\n;0000010001");

    // Known old content shows that a failed run leaves an existing output file untouched.
    WriteFile(pap, "old");
    const Result missing = Run({"--id", "3", recording, pap});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "No record with ID 03 in " + recording + "\n");
    EXPECT_EQ(ReadFile(pap), "old");
}

TEST_F(ZeltoconvCassetteTest, ListShowsEveryRecord)
{
    const std::string recording = ThreeRecords();
    const Result listed = Run({"--list", recording});
    // Listing is stricter than converting: the same recording gives status 0 above, but here one
    // bad record makes it 1, although all three are still listed.
    EXPECT_EQ(listed.status, 1) << "one record is bad";
    // Start of the second line, one past the first line end, so that the order of the records is
    // checked and not only their presence.
    const std::size_t secondLine = listed.out.find('\n') + 1;
    // The first 23 characters reach just into the word bytes, enough to tell the damaged record by
    // its ID and addresses.
    EXPECT_EQ(listed.out.substr(0, 23), "ID 01, $0200-$0201, 2 b") << listed.out;
    EXPECT_NE(listed.out.find(", checksum bad\n"), std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.substr(secondLine).find("ID 01, $0300-$0302, 3 bytes, speed 3, at "), 0u) << listed.out;
    EXPECT_NE(listed.out.find("ID 02, $0400-$0401, 2 bytes, speed 3, at "), std::string::npos) << listed.out;
    // One line for each record and nothing else: the complaint about the checksum goes to the
    // error stream, unlike in a conversion, where the log on the output stream has it.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3);
    EXPECT_NE(listed.err.find("fails its checksum at "), std::string::npos) << listed.err;

    Samples good;
    AddRecord(good, Characters(WorkedBytes, 0x0300, 0x01));
    WriteRecordingFile(folder.Path("good.wav"), good.all);
    const Result one = Run({"--list", folder.Path("good.wav")});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out, "ID 01, $0300-$0302, 3 bytes, speed 3, at 0.50 s, checksum good\n");
    EXPECT_EQ(one.err, "");
}

TEST_F(ZeltoconvCassetteTest, AnUnusableRecordingIsAFailureThatNamesThePlace)
{
    const std::vector<std::uint8_t> good = Characters(WorkedBytes, 0x0300, 0x01);
    std::vector<std::uint8_t> checksum = good;
    // The third character from the end is the last checksum digit. The sum 03 + 00 + A9 + 00 + 60
    // is 010C, sent as 0C01, so the change from 1 to 0 makes it wrong while it stays a hex digit.
    checksum.at(checksum.size() - 3) = '0';
    std::vector<std::uint8_t> notHex = good;
    // Past the sync characters come one start mark and six digits of ID and address; one more step
    // lands on the second digit of the first data byte, the 9 of A9.
    notHex[tape::cassette::SyncCount + 1 + 6 + 1] = 't';

    Samples silence;
    // 44100 samples at 44100 Hz are the 1.00 s that the message must give.
    silence.all.assign(44100, 0.0F);
    Samples cut;
    AddRecord(cut, good);
    // The trailer's 0.5 s of silence off, and 0.2 s of the record's end.
    cut.all.resize(cut.all.size() - 44100 * 7 / 10);
    // 44100 * 7 / 10 = 30870 samples, or 0.7 s, are gone at this point from the cut recording; the
    // remaining two keep their full length and differ in one character each.
    Samples badSum;
    AddRecord(badSum, checksum);
    Samples badDigit;
    AddRecord(badDigit, notHex);
    const std::string text = folder.Path("text.wav");
    WriteFile(text, TapeAt0300);

    for (const auto& [name, samples, message] :
         {std::tuple{"silence.wav", &silence, "No cassette record in " + folder.Path("silence.wav") + " (1.00 s of audio)"},
          {"cut.wav", &cut, std::string(" is cut off at ")},
          {"sum.wav", &badSum, std::string(" fails its checksum at ")},
          {"digit.wav", &badDigit, std::string(" has a character that is not a hex digit at ")}}) {
        const std::string recording = folder.Path(name);
        WriteRecordingFile(recording, samples->all);
        // Written anew on each pass, so that each kind of damage is checked against an untouched
        // old file.
        WriteFile(folder.Path("keep.bin"), "old");
        const Result result = Run({recording, folder.Path("keep.bin")});
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(" s"), std::string::npos) << "the place, in seconds: " << result.err;
        // The log's closing line must be missing too, so that a failed run does not read as a
        // finished one.
        EXPECT_EQ(result.out.find("finished"), std::string::npos) << name;
        EXPECT_EQ(ReadFile(folder.Path("keep.bin")), "old") << name;
    }
    // Paper tape text under an audio name: the extension chooses the audio reader, which then
    // refuses the content.
    const Result notAudio = Run({text, folder.Path("keep.kim")});
    EXPECT_EQ(notAudio.status, 1);
    // Position 0 asks for the message to start this way; the reason after the colon is left open.
    EXPECT_EQ(notAudio.err.find("Error reading audio file " + text + ": "), 0u) << notAudio.err;
    EXPECT_FALSE(FileExists(folder.Path("keep.kim")));
}

TEST_F(ZeltoconvCassetteTest, RefusedArgumentsAndKinds)
{
    const std::string bin = folder.Path("prog.bin");
    WriteFile(bin, WorkedBytes);
    // Empty is enough: the cases that name this file are refused for their arguments or their
    // kinds, not for what it holds.
    WriteFile(folder.Path("a.wav"), "");
    for (const auto& [arguments, message] : {
             std::tuple{std::vector<std::string>{"--speed", "4", bin, "p.wav"}, "zeltoconv: --speed must be 1, 2 or 3, not 4\n"},
             {std::vector<std::string>{"--id", "", bin, "p.wav"}, "zeltoconv: --id needs an ID\n"},
             {std::vector<std::string>{bin, "p.wav", "--id"}, "zeltoconv: --id needs an ID\n"},
             {std::vector<std::string>{"--list", "a.wav", "b.wav"}, "zeltoconv: --list takes a FILE and nothing else\n"},
             {std::vector<std::string>{"--list", "--id", "1", "a.wav"}, "zeltoconv: --list takes a FILE and nothing else\n"},
         }) {
        // Status 2 marks arguments that are refused; a conversion that cannot be done gives 1, as
        // in the last loop of this test.
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 2) << message;
        // Only the first line is compared, its line end included, since the usage text follows it.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), message);
        EXPECT_NE(result.err.find("Usage: zeltoconv"), std::string::npos);
    }
    const Result range = Run({"--id", "256", bin, "p.wav"});
    EXPECT_EQ(range.status, 2);
    // One past the largest byte. The comparison is exact, so here the message stands alone without
    // the usage text.
    EXPECT_EQ(range.err, "Number out of range, maximum 255\n");
    // 00 and FF are refused as typed, before anything is converted.
    for (const auto& [id, digits] : {std::pair{"0", "00"}, {"255", "FF"}, {"$FF", "FF"}}) {
        const Result setting = Run({"--id", id, bin, folder.Path("p.wav")});
        EXPECT_EQ(setting.status, 2) << id;
        EXPECT_EQ(setting.err, std::string("A cassette record's ID must be 01 to FE: the board's loader takes ") +
                                   digits + " for a setting of its own, not for a record.\n");
        // Neither line may appear in the log: the ID is refused before the setting is announced or
        // a conversion begins.
        EXPECT_EQ(setting.out.find("Converting"), std::string::npos) << setting.out;
        EXPECT_EQ(setting.out.find("Cassette ID set to"), std::string::npos) << setting.out;
        EXPECT_FALSE(FileExists(folder.Path("p.wav")));
    }

    const std::string big = folder.Path("big.bin");
    // One byte more than the 65535 that a cassette record or a MAME cassette can hold.
    WriteFile(big, std::string(65536, 'x'));
    // A paper tape can hold all 65536 bytes, and the next loop needs this one as input, hence the
    // ASSERT. No start is given, so it begins at $0200 and its end wraps: $0200 + $FFFF gives
    // $01FF.
    ASSERT_EQ(Run({big, folder.Path("big.pap")}).status, 0);
    for (const auto& [arguments, message] : {
             std::tuple{std::vector<std::string>{"--start", "0", big, "p.kim"},
              "a MAME cassette holds at most 65535 bytes"},
             {std::vector<std::string>{folder.Path("big.pap"), "p.wav"},
              "Block $0200-$01FF, 65536 bytes, too large for a cassette record, maximum 65535 bytes"},
             {std::vector<std::string>{"a.wav", "p.flac"}, "Input and output tyep should be different, nothing to convert"},
             {std::vector<std::string>{"--start", "$FFFF", bin, "p.aiff"},
              "Block $FFFF-$0001, 3 bytes runs past $FFFF, where a cassette record ends"},
         }) {
        // The addresses in the messages are 16-bit: three bytes from $FFFF would end at $10001,
        // shown as $0001. A cassette record may not wrap like that.
        const Result result = Run(arguments);
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_EQ(result.err.find(message), 0u) << result.err;
        EXPECT_FALSE(FileExists(folder.Path(arguments.back()))) << message;
    }
}

#ifndef _WIN32
// A pipe takes a recording whose header comes first; the others are
// refused before anything is written, not left with their sizes unfilled.
TEST_F(ZeltoconvCassetteTest, ARecordingGoesDownAPipeInTheFormatsThatAllowIt)
{
    const std::string bin = folder.Path("prog.bin");
    WriteFile(bin, WorkedBytes);
    for (const auto& [name, allowed] : {std::pair{"pipe.wav", true}, {"pipe.ogg", true}, {"pipe.opus", true},
                                        {"pipe.flac", false}, {"pipe.aiff", false}, {"pipe.mp3", false}}) {
        const std::string fifo = folder.Path(name);
        test::MakeFifo(fifo);
        // The reader has to be started before the program runs, because opening a FIFO for writing
        // waits until someone has it open for reading.
        auto draining = test::DrainFifo(fifo);
        const Result result = Run({"--speed", "3", bin, fifo});
        const std::optional<std::string> drained = draining.get();
        std::filesystem::remove(fifo);
        ASSERT_TRUE(drained) << name;
        if (!allowed) {
            EXPECT_EQ(result.status, 1) << name;
            EXPECT_EQ(result.err, "Error writing audio file " + fifo +
                                      ": FLAC, AIFF and MP3 complete their headers last, which an output that cannot "
                                      "seek (a pipe) does not allow; WAV, Ogg Vorbis and Opus can go there\n");
            // An empty result shows that the refusal came before the first byte, so that the
            // reader is not left with half a file.
            EXPECT_EQ(*drained, "") << name;
            continue;
        }
        EXPECT_EQ(result.status, 0) << result.err;
        // The pipe is gone by now, so this makes an ordinary file under the same name. Listing it
        // proves that what went through the pipe is a complete recording; the extension still
        // tells its format.
        WriteFile(fifo, *drained);
        const Result listed = Run({"--list", fifo});
        EXPECT_EQ(listed.status, 0) << listed.err;
        // With neither --start nor --id given, the record has the defaults, $0200 and 01.
        EXPECT_EQ(listed.out.find("ID 01, $0200-$0202, 3 bytes, speed 3, at 0.50 s, checksum good"), 0u) << listed.out;
        std::filesystem::remove(fifo);
    }
}
#endif

#ifdef __linux__
TEST_F(ZeltoconvCassetteTest, AFailedWriteLeavesTheOldRecordingAsItWas)
{
    const std::string bin = folder.Path("prog.bin");
    WriteFile(bin, std::string(200, 'x'));
    // Counts the folder's entries; the empty braces stand for the end iterator.
    const auto files = [this] { return std::distance(std::filesystem::directory_iterator(folder.Path("")), {}); };
    for (const std::string name : {"old.wav", "old.flac", "old.aiff"}) {
        const std::string old = folder.Path(name);
        WriteFile(old, "the old recording");
        // A run before the count, so that any file a run itself leaves in the folder is already
        // included and does not look like a leftover.
        Run({"--version"});
        const auto before = files();
        // A 200-byte record is 30 s of audio, more than 64 KiB.
        const Result result = Run({bin, old}, "", "trap '' XFSZ; ulimit -f 64; ");
        // Going over the size limit normally kills a process with SIGXFSZ. The shell's empty trap
        // makes the signal ignored, which the program inherits, so the write fails with an error
        // that it has to handle and report.
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.err, "Error writing to file " + old + "\n") << name;
        EXPECT_EQ(ReadFile(old), "the old recording") << name;
        EXPECT_EQ(files(), before) << "no file left over";
    }
    // Each write to /dev/full fails as on a full disk. The link gives it a name ending in .wav,
    // which chooses the output type.
    std::filesystem::create_symlink("/dev/full", folder.Path("full.wav"));
    const Result full = Run({bin, folder.Path("full.wav")});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "Error writing to file " + folder.Path("full.wav") + "\n");
}

// Starts zeltoconv with arguments, its output streams on the null device
// and every signal's action the default one, as a shell in the foreground
// would; the process's ID, or -1.
pid_t StartZeltoconv(const std::vector<std::string>& arguments)
{
    // The first word is the program's path, used both as argv[0] and as the file to start;
    // posix_spawn does not search PATH.
    std::vector<std::string> words{ZELTOCONV_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Holds pointers into words, which must neither change nor go away before the process is
    // started. The null pointer added last ends the list, as exec requires.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    // A signal that the test's own parent had ignored would stay ignored across exec. The program
    // would then run on after the kill, and the test would see a normal end.
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask is inherited as well: a blocked signal would stay pending instead of ending
    // the program.
    posix_spawnattr_setsigmask(&attributes, &none);
    // The two sets above take effect only when their flags are set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // posix_spawn returns an error number, not -1, and leaves pid unspecified when it fails, so
    // the -1 is set here.
    if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// A signal that ends zeltoconv while it writes a long recording (Ctrl+C,
// SIGTERM, SIGHUP and the others that end a program) still ends it, and
// leaves neither its new file beside the output nor a changed old one.
TEST_F(ZeltoconvCassetteTest, StopSignalLeavesNoNewFileAndTheOldRecording)
{
    // Over 600 MB of audio: about a second of writing.
    WriteFile(folder.Path("big.bin"), test::CountingBytes(65000));
    const std::string old = "the old recording";
    // True while the folder has an entry whose name starts with .zelto-, the new file that is
    // being written beside the output.
    const auto hidden = [this] {
        for (const std::string& name : folder.Names()) {
            if (name.rfind(".zelto-", 0) == 0)
                return true;
        }
        return false;
    };
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        // Restored for each signal, so that one failed pass does not spoil the next.
        WriteFile(folder.Path("big.wav"), old);
        const pid_t pid = StartZeltoconv({"--start", "0", folder.Path("big.bin"), folder.Path("big.wav")});
        ASSERT_GT(pid, 0);
        // Bounds the wait: if the new file never appears, the check after the loop fails instead
        // of the test hanging.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Waits until writing is under way, because a signal sent earlier would find no new file
        // to clean up. The poll is short so that the signal arrives well before the recording is
        // complete.
        while (!hidden() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(hidden()) << "the new file beside the output, signal " << signalNumber;
        ::kill(pid, signalNumber);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The process must have died of this very signal. An exit with a status, even a nonzero
        // one, does not count, since a shell tells the two apart.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "signal " << signalNumber;
        // The exact list of names: no new file is left, and neither the input nor the old
        // recording is lost.
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"big.bin", "big.wav"})) << "signal " << signalNumber;
        EXPECT_EQ(ReadFile(folder.Path("big.wav")), old) << "signal " << signalNumber;
    }
}
#endif

}  // namespace
}  // namespace zelto
