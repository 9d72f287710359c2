#pragma once

#include "files/progressobserver.h"
#include "files/wholefile.h"
#include "formats/memoryimage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

enum class FileKind { Binary, PaperTape, IntelHex, SRecord, Prg, Recording, MameCassette };

// Where a program goes unless it says otherwise: the KIM-1's free memory
// above the stack page.
inline constexpr std::int32_t DefaultStartAddr = 0x0200;

// What reading a file takes besides its name.
struct ReadOptions {
    // Where a raw binary's first byte belongs; the other kinds carry their
    // addresses.
    std::int32_t startAddr = DefaultStartAddr;
    // The one cassette record to take from a recording, else every good one
    // (or the first, when the image goes where only one run of bytes fits).
    std::optional<std::uint8_t> id;
    bool everyRecord = true;
    // Whether a raw binary may come through a pipe or a FIFO, read to its
    // end; else it must be a file with a size, never waited on in the open.
    bool streamed = false;
    // Where reading a recording tells how far it has got, if anywhere.
    ProgressObserver* progress = nullptr;
};

// What writing a file takes besides the image.
struct WriteOptions {
    // Fills the gaps between blocks of a kind that holds one run of bytes;
    // without it an image of several blocks is refused there.
    std::optional<std::uint8_t> fill;
    // The ID of the first cassette record written (the next block's is one
    // more), else the one read, else 01.
    std::optional<std::uint8_t> id;
    // A recording at 1, 2 or 3 times the board's own speed.
    int speed = 1;
};

// Reads the file at path into image, the lines for the log about what it
// found into notes. False, with the message naming the file (and the line)
// in failure, at the first fault.
using ImageReader = bool (*)(const std::string& path, const ReadOptions& options, MemoryImage& image,
                             std::vector<std::string>& notes, std::string& failure);

// Writes image to path. The output takes its name only when all of it is
// written; until then an existing one stays. False, with the message in
// failure, when it cannot.
using ImageWriter = bool (*)(const MemoryImage& image, const std::string& path, const WriteOptions& options,
                             std::vector<std::string>& notes, std::string& failure);

// One kind of file: the one place that knows its extensions, its names and
// how it is read and written.
struct KindOfFile {
    FileKind kind;
    // Its type tags: extensions in upper case, the usual one first.
    std::vector<std::string> tags;
    // The log's name for it ("Input type set to Papertape") and the one in
    // "Converting to papertape".
    const char* typeName;
    const char* conversionName;
    // The window's file filter shows it as "description (*.ext ...)".
    const char* description;
    // False for a raw binary: its address comes from the start address.
    bool carriesAddresses;
    // Its name inside a sentence: "a raw binary", "an Intel HEX file".
    const char* inText;
    // Whether it holds several blocks; else they must be one run of bytes.
    bool holdsBlocks;
    ImageReader read;
    ImageWriter write;
    // The message for a file of it that cannot be created.
    CreateFailureText createFailure;
    // Whether text is plainly a file of this kind (every line one of its
    // records), for a note when it comes under another kind's name; nullptr
    // for a kind that is no text.
    bool (*recognizes)(std::string_view text) = nullptr;
};

// Every kind, the raw binary first.
std::span<const KindOfFile> FileKinds();

// The kind that a type tag (an extension in upper case) names; a raw
// binary for every tag no kind names.
const KindOfFile& KindOfTag(const std::string& tag);

// A type tag as the extension a file name carries: "HEX" is ".hex".
std::string ExtensionText(const std::string& tag);

// The usual extensions of the kinds that hold blocks: ".pap, .hex, .srec or
// .wav".
std::string BlockKindsText();

// The kind that a path's extension names.
const KindOfFile& KindOfPath(const std::string& path);

// The extension of the path's last component, without its dot, in upper
// case; empty when the name has no dot.
std::string TypeTagOf(const std::string& path);

}  // namespace zelto
