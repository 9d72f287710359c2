// Arbitrary bytes as a paper tape. Besides not crashing, a tape that the
// reader accepts must survive being written again: the writer, started at
// the address the reader reported, gives a tape that reads back to the
// same bytes.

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

// The four digits at the end of "Start address in NAME is HHHH".
std::int32_t ReportedStartAddress(const std::string& line)
{
    return static_cast<std::int32_t>(std::stoul(line.substr(line.size() - 4), nullptr, 16));
}

bool Accepted(const test::RecordingReporter& reporter, const char* finished)
{
    return reporter.messages.empty() && !reporter.log.empty() && reporter.log.back() == finished;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SelectionState read{Folder().Path("in.pap"), "PAP", Folder().Path("out.bin"), "BIN", DefaultStartAddr};
    test::WriteFile(read.InputFileName, std::string(reinterpret_cast<const char*>(data), size));
    test::RecordingReporter reader;
    ConvertToBinary(read, reader);
    if (!Accepted(reader, "Converting to binary finished"))
        return 0;

    const std::string image = test::ReadFile(read.OutputFileName);
    if (image.empty() || static_cast<std::int64_t>(image.size()) > MaxPaperTapeImageSize)
        return 0;
    if (reader.log.size() != 2)
        Fail("an accepted tape logs the start address and the end");

    const SelectionState write{read.OutputFileName, "BIN", Folder().Path("again.pap"), "PAP",
                               ReportedStartAddress(reader.log.front())};
    test::RecordingReporter writer;
    ConvertToPaperTape(write, writer);
    if (!Accepted(writer, "Converting to papertape finished"))
        Fail("the writer takes what the reader gave");

    const SelectionState back{write.OutputFileName, "PAP", Folder().Path("back.bin"), "BIN", DefaultStartAddr};
    test::RecordingReporter rereader;
    ConvertToBinary(back, rereader);
    if (!Accepted(rereader, "Converting to binary finished"))
        Fail("the reader takes what the writer wrote");
    if (test::ReadFile(back.OutputFileName) != image)
        Fail("the tape written again reads back to the same bytes");
    if (ReportedStartAddress(rereader.log.front()) != write.StartAddr)
        Fail("the tape written again starts at the same address");
    return 0;
}
