#pragma once

#include <string>

// The messages about a file that cannot be opened, created or written, in
// the words of the conversions. Whatever else handles the files of a
// conversion (the board link) says it the same way.
namespace zelto {

inline std::string OpenFailure(const std::string& path)
{
    return "Error opening file " + path;
}

// The message for an output that cannot be created, from its name and the
// system's error number.
using CreateFailureText = std::string (*)(const std::string& path, int errorNumber);

// A binary image that cannot be created names the system's error number.
inline std::string BinaryCreateFailure(const std::string& path, int errorNumber)
{
    return "Error " + std::to_string(errorNumber) + " opening file " + path;
}

// A text output (a tape, records of hex digits) that cannot be created is
// one that cannot be opened.
inline std::string TextCreateFailure(const std::string& path, int)
{
    return OpenFailure(path);
}

// An image with no byte to convert, whatever it would become.
inline constexpr const char* EmptyImageFailure = "Empty  BIN file, nothing to convert";

// An existing output written over where it stands, as no new file can be
// made beside it to take its place once complete.
inline std::string InPlaceNote(const std::string& path)
{
    return "Writing " + path + " in place: its folder is not writable, so the old content is lost if the write fails";
}

// A file of a kind that carries its addresses, with none of them.
inline std::string NoDataFailure(const std::string& path)
{
    return path + " holds no data";
}

inline std::string ReadFailure(const std::string& path)
{
    return "Error reading file " + path;
}

inline std::string WriteFailure(const std::string& path)
{
    return "Error writing to file " + path;
}

}  // namespace zelto
