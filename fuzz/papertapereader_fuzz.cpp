// Arbitrary bytes as a paper tape, read in memory. Besides not crashing,
// the reader must give the same for the tape with a line end after every
// character, which changes nothing but keeps every record off its fast
// path. And a tape that the reader accepts must survive being written
// again: the writer, started at the address the reader reported, gives a
// tape that reads back to the same bytes, and whose records are the tape.

#include "formats/papertape/papertapeformat.h"
#include "formats/papertape/tapereader.h"
#include "formats/papertape/tapewriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace zelto;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string name = "in.pap";
    const std::string tape(reinterpret_cast<const char*>(data), size);
    std::string noisy;
    for (const char c : tape)
        noisy += {c, '\n'};
    TapeContents noisyContents;
    std::string noisyFailure;
    const bool noisyRead = ReadPaperTapeText(noisy, name, noisyContents, noisyFailure);

    TapeContents contents;
    std::string failure;
    const bool read = ReadPaperTapeText(tape, name, contents, failure);
    if (read != noisyRead || failure != noisyFailure ||
        (read && (contents.image != noisyContents.image || contents.startAddr != noisyContents.startAddr)))
        Fail("noise between the characters changes nothing");
    if (read != failure.empty())
        Fail("a message exactly when the tape is refused");
    if (!read || contents.image.empty() || static_cast<std::int64_t>(contents.image.size()) > MaxPaperTapeImageSize)
        return 0;

    std::string again;
    if (!WritePaperTapeText(contents.image, contents.startAddr, "out.bin", again, failure))
        Fail("the writer takes what the reader gave");
    TapeContents back;
    if (!ReadPaperTapeText(again, "again.pap", back, failure))
        Fail("the reader takes what the writer wrote");
    if (back.image != contents.image)
        Fail("the tape written again reads back to the same bytes");
    if (back.startAddr != contents.startAddr)
        Fail("the tape written again starts at the same address");

    // The records come from a memory image, which holds 64 KiB.
    MemoryImage image;
    if (image.Add(static_cast<std::uint16_t>(contents.startAddr), contents.image.data(), contents.image.size(), "in.pap"))
        return 0;
    PaperTapeRecords records;
    if (!WritePaperTapeRecords(image, "out.bin", records, failure))
        Fail("the writer gives the records of what it takes");
    std::string joined;
    for (const PaperTapeRecord& record : records.data)
        joined += record.text + "\r\n";
    if (joined + records.end != again)
        Fail("the records are the tape");
    return 0;
}
