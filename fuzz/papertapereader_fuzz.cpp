// Arbitrary bytes as a paper tape. Besides not crashing, the reader must
// give the same for the tape with a line end after every character, which
// changes nothing but keeps every record off its fast path. And a tape
// that the reader accepts must survive being written again: the writer,
// started at the address the reader reported, gives a tape that reads back
// to the same bytes.

#include "converttobinary.h"
#include "converttopapertape.h"
#include "recordingreporter.h"
#include "testfiles.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

using namespace zelto;

const test::TempFolder& Folder()
{
    static const test::TempFolder folder;
    return folder;
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

bool Accepted(const ConversionOutcome& outcome, const test::RecordingReporter& reporter)
{
    return outcome.finished && reporter.messages.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SelectionState read{Folder().Path("in.pap"), "PAP", Folder().Path("out.bin"), "BIN", DefaultStartAddr};
    const std::string tape(reinterpret_cast<const char*>(data), size);
    std::string noisy;
    for (const char c : tape)
        noisy += {c, '\n'};
    test::WriteFile(read.InputFileName, noisy);
    test::RecordingReporter noisyReader;
    const ConversionOutcome noisyOutcome = ConvertToBinary(read, noisyReader);
    const std::string noisyImage = test::ReadFile(read.OutputFileName);

    test::WriteFile(read.InputFileName, tape);
    test::RecordingReporter reader;
    const ConversionOutcome readOutcome = ConvertToBinary(read, reader);
    if (readOutcome.finished != noisyOutcome.finished || readOutcome.tapeStartAddr != noisyOutcome.tapeStartAddr ||
        reader.messages != noisyReader.messages || reader.log != noisyReader.log ||
        test::ReadFile(read.OutputFileName) != noisyImage)
        Fail("noise between the characters changes nothing");
    if (!Accepted(readOutcome, reader))
        return 0;
    if (!readOutcome.tapeStartAddr)
        Fail("a tape read to its end has a start address");

    const std::string image = test::ReadFile(read.OutputFileName);
    if (image.empty() || static_cast<std::int64_t>(image.size()) > MaxPaperTapeImageSize)
        return 0;
    if (reader.log.size() != 2)
        Fail("an accepted tape logs the start address and the end");

    const SelectionState write{read.OutputFileName, "BIN", Folder().Path("again.pap"), "PAP",
                               *readOutcome.tapeStartAddr};
    test::RecordingReporter writer;
    if (!Accepted(ConvertToPaperTape(write, writer), writer))
        Fail("the writer takes what the reader gave");

    const SelectionState back{write.OutputFileName, "PAP", Folder().Path("back.bin"), "BIN", DefaultStartAddr};
    test::RecordingReporter rereader;
    const ConversionOutcome backOutcome = ConvertToBinary(back, rereader);
    if (!Accepted(backOutcome, rereader))
        Fail("the reader takes what the writer wrote");
    if (test::ReadFile(back.OutputFileName) != image)
        Fail("the tape written again reads back to the same bytes");
    if (backOutcome.tapeStartAddr != write.StartAddr)
        Fail("the tape written again starts at the same address");
    return 0;
}
