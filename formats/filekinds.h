#pragma once

#include "convert/selectionstate.h"

#include <string>

namespace zelto {

// What a file holds, by its type tag: a paper tape (PAP), a cassette
// recording (WAV, FLAC, AIF, AIFF), MAME's cassette container (KIM), or
// else a binary image.
enum class FileKind { Binary, PaperTape, Recording, MameCassette };

inline FileKind KindOfTag(const std::string& tag)
{
    if (tag == PaperTape)
        return FileKind::PaperTape;
    if (tag == "WAV" || tag == "FLAC" || tag == "AIF" || tag == "AIFF")
        return FileKind::Recording;
    if (tag == "KIM")
        return FileKind::MameCassette;
    return FileKind::Binary;
}

}  // namespace zelto
