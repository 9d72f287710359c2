/*
 * Maps file names to the kinds of file the program reads and writes. One constant table holds, for
 * each kind, its tags, its texts and its read and write functions. A path goes through TypeTagOf
 * to an upper-case tag and through KindOfTag to a row; ExtensionText turns a tag back into an
 * extension for display. The order of rows and tags matters: the first row answers for unknown
 * tags, and a kind's first tag stands for it in BlockKindsText.
 */
#include "formats/filekinds.h"

#include "files/filemessages.h"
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
    {.kind = FileKind::Binary, .tags = {"BIN"}, .typeName = "Binary", .conversionName = "binary",
     .description = "Binary image", .carriesAddresses = false, .inText = "a raw binary", .holdsBlocks = false,
     .read = ReadBinaryFile, .write = WriteBinaryFile, .createFailure = BinaryCreateFailure},
    {.kind = FileKind::PaperTape, .tags = {"PAP"}, .typeName = "Papertape", .conversionName = "papertape",
     .description = "KIM-1 paper tape", .carriesAddresses = true, .inText = "a paper tape", .holdsBlocks = true,
     .read = ReadPaperTapeFile, .write = WritePaperTapeFile, .createFailure = TextCreateFailure},
    {.kind = FileKind::IntelHex, .tags = {"HEX", "IHX", "IHEX"}, .typeName = "Intel HEX", .conversionName = "Intel HEX",
     .description = "Intel HEX", .carriesAddresses = true, .inText = "an Intel HEX file", .holdsBlocks = true,
     .read = ReadIntelHexFile, .write = WriteIntelHexFile, .createFailure = TextCreateFailure,
     .recognizes = RecognizesIntelHex},
    {.kind = FileKind::SRecord, .tags = {"SREC", "S19", "MOT", "S28", "S37"}, .typeName = "S-records",
     .conversionName = "S-records", .description = "Motorola S-records", .carriesAddresses = true,
     .inText = "an S-record file", .holdsBlocks = true, .read = ReadSRecordFile, .write = WriteSRecordFile,
     .createFailure = TextCreateFailure, .recognizes = RecognizesSRecords},
    {.kind = FileKind::Prg, .tags = {"PRG"}, .typeName = "PRG", .conversionName = "PRG",
     .description = "PRG (load address, then the bytes)", .carriesAddresses = true, .inText = "a PRG",
     .holdsBlocks = false, .read = ReadPrgFile, .write = WritePrgFile, .createFailure = BinaryCreateFailure},
    {.kind = FileKind::Recording, .tags = {"WAV", "FLAC", "AIF", "AIFF", "OGG", "OGA", "OPUS", "MP3"},
     .typeName = "Cassette audio", .conversionName = "cassette audio", .description = "KIM-1 cassette audio",
     .carriesAddresses = true, .inText = "a recording", .holdsBlocks = true, .read = ReadRecordingFile,
     .write = WriteRecordingFile, .createFailure = TextCreateFailure},
    {.kind = FileKind::MameCassette, .tags = {"KIM"}, .typeName = "MAME cassette", .conversionName = "MAME cassette",
     .description = "MAME cassette", .carriesAddresses = true, .inText = "a MAME cassette", .holdsBlocks = false,
     .read = ReadKimContainerFile, .write = WriteKimContainerFile, .createFailure = BinaryCreateFailure},
}};

}  // namespace

// The span views the table itself, so it stays valid for the program's run and keeps the table's
// order.
std::span<const KindOfFile> FileKinds()
{
    return Kinds;
}

// The comparison is exact and the tags are in upper case, so the caller must pass them that way:
// "HEX" finds Intel HEX, while "hex" matches no row and comes out as binary. If two rows shared a
// tag, the earlier one would win.
const KindOfFile& KindOfTag(const std::string& tag)
{
    for (const KindOfFile& kind : Kinds) {
        for (const std::string& own : kind.tags) {
            if (own == tag)
                return kind;
        }
    }
    // This relies on the binary row standing first; another row put before it would take over the
    // unknown tags.
    return Kinds.front();
}

// "SREC" becomes ".srec". Only A to Z are changed, whatever the locale, so digits as in "S19" and
// the dot pass through.
std::string ExtensionText(const std::string& tag)
{
    std::string extension = "." + tag;
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension;
}

// Lists the kinds that hold several blocks, by their first tags. With the present table the result
// is ".pap, .hex, .srec or .wav".
std::string BlockKindsText()
{
    std::vector<std::string> extensions;
    for (const KindOfFile& kind : Kinds) {
        if (kind.holdsBlocks)
            extensions.push_back(ExtensionText(kind.tags.front()));
    }
    std::string text;
    // The first entry is tested before the last, so a list of one gets no " or " in front. No
    // entries give an empty text.
    for (std::size_t i = 0; i < extensions.size(); ++i)
        text += (i == 0 ? "" : i + 1 == extensions.size() ? " or " : ", ") + extensions[i];
    return text;
}

// A path without an extension yields an empty tag, which no row names, and so counts as binary.
const KindOfFile& KindOfPath(const std::string& path)
{
    return KindOfTag(TypeTagOf(path));
}

// "dump.wav" gives "WAV", without the dot. WriteRecording also picks its audio format by this tag,
// so the upper case matters beyond the table here.
std::string TypeTagOf(const std::string& path)
{
    const std::optional<std::size_t> dot = SplitLastComponent(path).extensionDot;
    if (!dot)
        return {};
    // The dot's position is an index into the whole path. For a dot at the very end, substr starts
    // at the path's length, which is allowed and gives an empty tag.
    std::string tag = path.substr(*dot + 1);
    for (char& c : tag) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return tag;
}

}  // namespace zelto
