#include "formats/filekinds.h"

#include "formats/binary/binaryfile.h"
#include "formats/cassette/cassettefiles.h"
#include "formats/papertape/papertapefile.h"

#include <array>

namespace zelto {

namespace {

// One row a kind. A tag that no row names is a raw binary.
const std::array<KindOfFile, 4> Kinds{{
    {FileKind::Binary, {"BIN"}, "Binary", "binary", "Binary image", false, false, ReadBinaryFile, WriteBinaryFile},
    {FileKind::PaperTape, {"PAP"}, "Papertape", "papertape", "KIM-1 paper tape", true, true, ReadPaperTapeFile,
     WritePaperTapeFile},
    {FileKind::Recording, {"WAV", "FLAC", "AIF", "AIFF", "OGG", "OGA", "OPUS", "MP3"}, "Cassette audio", "cassette audio",
     "KIM-1 cassette audio", true, true, ReadRecordingFile, WriteRecordingFile},
    {FileKind::MameCassette, {"KIM"}, "MAME cassette", "MAME cassette", "MAME cassette", true, false,
     ReadKimContainerFile, WriteKimContainerFile},
}};

}  // namespace

std::span<const KindOfFile> FileKinds()
{
    return Kinds;
}

const KindOfFile& KindOfTag(const std::string& tag)
{
    for (const KindOfFile& kind : Kinds) {
        for (const std::string& own : kind.tags) {
            if (own == tag)
                return kind;
        }
    }
    return Kinds.front();
}

const KindOfFile& KindOfPath(const std::string& path)
{
    return KindOfTag(TypeTagOf(path));
}

std::string TypeTagOf(const std::string& path)
{
    const std::size_t nameStart = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart))
        return {};
    std::string tag = path.substr(dot + 1);
    for (char& c : tag) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return tag;
}

}  // namespace zelto
