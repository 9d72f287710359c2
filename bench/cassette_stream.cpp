// Writes a recording of the given minutes straight into the cassette
// reader, chunk by chunk, and checks that every record reads back: for
// measuring the reader's peak memory on a long recording
// (bench/cassette_peak_memory.sh).

#include "cassettestream.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 60.0;
    zelto::tape::CassetteReader reader(zelto::tape::CassetteDefaultSampleRate, 1);
    zelto::bench::ReaderSink sink(reader);
    const std::size_t written = zelto::bench::WriteRecording(sink, minutes * 60);
    reader.Finish();
    sink.Count();
    std::printf("%.0f minutes, %zu records written, %zu read back good\n", reader.Seconds() / 60, written, sink.good);
    return sink.good == written ? 0 : 1;
}
