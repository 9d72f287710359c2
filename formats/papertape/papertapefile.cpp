/*
 * Connects the paper tape's text reader and writer to whole files, with the tape held in memory
 * between the two steps.
 */
#include "formats/papertape/papertapefile.h"

#include "files/filemessages.h"
#include "files/wholefile.h"
#include "formats/papertape/tapereader.h"
#include "formats/papertape/tapewriter.h"

namespace zelto {

bool ReadPaperTapeFile(const std::string& path, const ReadOptions&, MemoryImage& image, std::vector<std::string>&,
                       std::string& failure)
{
    // A FIFO does as a tape: the reader needs no size.
    std::string text;
    // Runs are added one by one, so a tape refused for an overlap can leave its earlier runs in
    // image.
    return ReadWholeFile(path, FileMode::Read, text, failure) && ReadPaperTapeText(text, path, image, failure);
}

bool WritePaperTapeFile(const MemoryImage& image, const std::string& path, const WriteOptions&,
                        std::vector<std::string>& notes, std::string& failure)
{
    std::string tape;
    // The tape is complete before the file is touched.
    if (!WritePaperTapeText(image, path, tape, failure))
        return false;
    return WriteWholeFile(tape, path, KindOfPath(path).createFailure, notes, failure);
}

}  // namespace zelto
