// Throughput of both conversions through real files: the writer counts
// image bytes, the reader counts tape bytes. The output is removed before
// each run, outside the timing, so that a file system's extra work for a
// replaced file (ext4 writes the new one out at once) does not hide the
// converter.

#include "convert/converttobinary.h"
#include "convert/converttopapertape.h"
#include "formats/intelhex/intelhexfile.h"
#include "formats/papertape/papertapeformat.h"
#include "formats/srecord/srecordfile.h"
#include "testfiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

namespace {

// Drops log lines and turns a shown message into an exception, so a conversion that reports a
// problem ends the run instead of being timed as a success.
class SilentReporter : public zelto::Reporter {
public:
    void AppendLog(const std::string&) override {}
    void ShowMessage(const std::string& text) override { throw std::runtime_error(text); }
};

// The files of one benchmark. The folder is declared before the two selections because their
// initializers ask it for paths; moving it below them would use it before it is constructed.
struct Files {
    explicit Files(std::size_t imageSize)
    {
        // All members are initialized by now, so the body can run a real conversion: image.bin
        // becomes image.pap, which is the input of the tape selection and whose size on disk is
        // the byte count for the reader.
        zelto::test::WriteFile(image.InputFileName, zelto::test::CountingBytes(imageSize));
        zelto::ConvertToPaperTape(image, reporter);
        tapeSize = static_cast<std::int64_t>(std::filesystem::file_size(image.OutputFileName));
    }

    zelto::test::TempFolder folder;
    zelto::SelectionState image{folder.Path("image.bin"), "BIN", folder.Path("image.pap"), "PAP", 0x0200};
    zelto::SelectionState tape{folder.Path("image.pap"), "PAP", folder.Path("back.bin"), "BIN", 0x0200};
    SilentReporter reporter;
    std::int64_t tapeSize = 0;
};

// The first removal may find no file, as with back.bin, which the constructor never writes; remove
// then returns false without throwing.
void RemoveOutput(benchmark::State& state, const zelto::SelectionState& selection)
{
    state.PauseTiming();
    std::filesystem::remove(selection.OutputFileName);
    state.ResumeTiming();
}

void BM_ConvertToPaperTape(benchmark::State& state)
{
    Files files(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        RemoveOutput(state, files.image);
        zelto::ConvertToPaperTape(files.image, files.reporter);
    }
    // The library wants the total over all iterations: 1,000 runs of a 4,096-byte image count as
    // 4,096,000 bytes.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ConvertToBinary(benchmark::State& state)
{
    Files files(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        RemoveOutput(state, files.tape);
        zelto::ConvertToBinary(files.tape, files.reporter);
    }
    state.SetBytesProcessed(state.iterations() * files.tapeSize);
}

// Real time also counts waiting for the file system, which CPU time would leave out of the rate.
BENCHMARK(BM_ConvertToPaperTape)->Arg(4096)->Arg(zelto::MaxPaperTapeImageSize)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ConvertToBinary)->Arg(4096)->Arg(zelto::MaxPaperTapeImageSize)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The 64 KiB of the board's memory as records of each kind and back, in
// memory: the readers count the text's bytes, the writers the image's.
zelto::MemoryImage WholeMemory()
{
    const std::string bytes = zelto::test::CountingBytes(zelto::AddressSpaceBytes);
    zelto::MemoryImage image;
    image.Add(0x0000, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "bench");
    return image;
}

bool WriteIntelHex(const zelto::MemoryImage& image, std::string& text, std::string& failure)
{
    return zelto::WriteIntelHexText(image, text, failure);
}

// Fixes the name and the number argument, so that the function fits RecordsWriter and one
// benchmark can drive either format.
bool WriteSRecords(const zelto::MemoryImage& image, std::string& text, std::string& failure)
{
    return zelto::WriteSRecordText(image, "64k.s19", 2, text, failure);
}

using RecordsWriter = bool (*)(const zelto::MemoryImage&, std::string&, std::string&);
using RecordsReader = bool (*)(std::string_view, const std::string&, zelto::MemoryImage&, std::string&);

void BM_WriteRecords(benchmark::State& state, RecordsWriter write)
{
    const zelto::MemoryImage image = WholeMemory();
    std::string failure;
    for (auto _ : state) {
        // A new string each time makes the growth of the text part of the measurement.
        std::string text;
        if (!write(image, text, failure))
            throw std::runtime_error(failure);
        // Without a visible use of the result, the optimizer could drop work whose outcome nobody
        // reads.
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(zelto::AddressSpaceBytes));
}

// The writer makes the input text once, before the timed loop; only the reader is measured, each
// pass into an empty image.
void BM_ReadRecords(benchmark::State& state, RecordsWriter write, RecordsReader read)
{
    std::string text;
    std::string failure;
    write(WholeMemory(), text, failure);
    for (auto _ : state) {
        zelto::MemoryImage image;
        if (!read(text, "bench", image, failure))
            throw std::runtime_error(failure);
        benchmark::DoNotOptimize(image.Blocks().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The second argument only names the case, as in BM_WriteRecords/IntelHex; those after it are
// passed on behind the state.
BENCHMARK_CAPTURE(BM_WriteRecords, IntelHex, WriteIntelHex)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadRecords, IntelHex, WriteIntelHex, zelto::ReadIntelHexText)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WriteRecords, SRecords, WriteSRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadRecords, SRecords, WriteSRecords, zelto::ReadSRecordText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
