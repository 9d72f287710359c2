// Arbitrary bytes as Intel HEX, as S-records and as a PRG, read in memory.
// Besides not crashing, each reader gives a message exactly when it
// refuses, and an image that it takes survives being written again: the
// writer of the kind takes it, and its text reads back to the same blocks
// and start.

#include "formats/intelhex/intelhexfile.h"
#include "formats/prg/prgfile.h"
#include "formats/srecord/srecordfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace zelto;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

bool SameImage(const MemoryImage& a, const MemoryImage& b)
{
    if (a.start != b.start || a.Blocks().size() != b.Blocks().size())
        return false;
    for (std::size_t i = 0; i < a.Blocks().size(); ++i) {
        if (a.Blocks()[i].address != b.Blocks()[i].address || a.Blocks()[i].bytes != b.Blocks()[i].bytes)
            return false;
    }
    return true;
}

void CheckRefusal(bool read, const std::string& failure)
{
    if (read != failure.empty())
        Fail("a message exactly when the input is refused");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string failure;
    std::string text;

    MemoryImage hex;
    const bool hexRead = ReadIntelHexText(input, "in.hex", hex, failure);
    CheckRefusal(hexRead, failure);
    if (hexRead && !hex.Empty()) {
        if (!WriteIntelHexText(hex, text, failure))
            Fail("the Intel HEX writer takes what its reader gave");
        MemoryImage back;
        if (!ReadIntelHexText(text, "again.hex", back, failure) || !SameImage(back, hex))
            Fail("Intel HEX written again reads back to the same image");
    }

    failure.clear();
    text.clear();
    MemoryImage srec;
    const bool srecRead = ReadSRecordText(input, "in.s19", srec, failure);
    CheckRefusal(srecRead, failure);
    if (srecRead && !srec.Empty()) {
        if (!WriteSRecordText(srec, "in.s19", 2, text, failure))
            Fail("the S-record writer takes what its reader gave");
        MemoryImage back;
        if (!ReadSRecordText(text, "again.s19", back, failure) || !SameImage(back, srec))
            Fail("S-records written again read back to the same image");
    }

    failure.clear();
    MemoryImage prg;
    const bool prgRead = ReadPrgBytes(input, "in.prg", prg, failure);
    CheckRefusal(prgRead, failure);
    if (prgRead != (size >= 2 && size <= 2 + AddressSpaceBytes))
        Fail("a PRG is refused exactly when it is shorter than its load address or larger than the memory");
    if (prgRead && !prg.Empty() && (prg.Blocks().size() != 1 || prg.Blocks().front().bytes.size() != size - 2))
        Fail("a PRG is one block of the bytes after its load address");
    return 0;
}
