#include "formats/filekinds.h"

#include "files/lastcomponent.h"
#include "formats/binary/binaryfile.h"
#include "formats/cassette/cassettefiles.h"
#include "formats/intelhex/intelhexfile.h"
#include "formats/papertape/papertapefile.h"
#include "formats/prg/prgfile.h"
#include "formats/srecord/srecordfile.h"

#include <array>

namespace zelto {

namespace {

// One row a kind. A tag that no row names is a raw binary.
const std::array<KindOfFile, 7> Kinds{{
    {FileKind::Binary, {"BIN"}, "Binary", "binary", "Binary image", false, false, ReadBinaryFile, WriteBinaryFile},
    {FileKind::PaperTape, {"PAP"}, "Papertape", "papertape", "KIM-1 paper tape", true, true, ReadPaperTapeFile,
     WritePaperTapeFile},
    {FileKind::IntelHex, {"HEX", "IHX", "IHEX"}, "Intel HEX", "Intel HEX", "Intel HEX", true, true, ReadIntelHexFile,
     WriteIntelHexFile, RecognizesIntelHex},
    {FileKind::SRecord, {"SREC", "S19", "MOT", "S28", "S37"}, "S-records", "S-records", "Motorola S-records", true,
     true, ReadSRecordFile, WriteSRecordFile, RecognizesSRecords},
    {FileKind::Prg, {"PRG"}, "PRG", "PRG", "PRG (load address, then the bytes)", true, false, ReadPrgFile,
     WritePrgFile},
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
    const std::optional<std::size_t> dot = SplitLastComponent(path).extensionDot;
    if (!dot)
        return {};
    std::string tag = path.substr(*dot + 1);
    for (char& c : tag) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return tag;
}

}  // namespace zelto
