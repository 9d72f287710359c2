#pragma once

#include "formats/hextext.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The KIM-1 paper tape format: records of upper-case hex digits, each
// number high digit first (formats/hextext.h writes and reads them).
// Everything here is inline: the reader and the writer use it for every
// character of a tape.
namespace zelto {

inline constexpr char RecordMark = ';';

// Data bytes in each record the writer makes; the reader takes 1 to 255.
inline constexpr int BytesPerRecord = 24;

// The end record counts the data records in a four-digit field.
inline constexpr std::int64_t MaxRecordCount = 0xFFFF;
inline constexpr std::int64_t MaxPaperTapeImageSize = MaxRecordCount * BytesPerRecord;

// Mark, count, address, data, checksum and CR LF of a data record.
constexpr std::size_t DataRecordLength(std::size_t dataBytes)
{
    return 1 + 2 + 4 + 2 * dataBytes + 4 + 2;
}

// The digit of the low nibble of Data: 0-9, then A-F.
constexpr char HexToChar(std::uint8_t Data)
{
    return detail::ByteDigits[Data & 0x0F][1];
}

// Upper-case digits only: a lower-case letter is no hex digit on a tape.
constexpr bool CheckHex(char HexChar)
{
    return detail::DigitValue[static_cast<unsigned char>(HexChar)] != detail::NoDigit;
}

// The value of a digit; meant for characters that passed CheckHex.
constexpr std::uint8_t ConvertFromHex(char HexChar)
{
    return detail::DigitValue[static_cast<unsigned char>(HexChar)];
}

// The format's own routines take the low digit first; the helpers of
// formats/hextext.h put them in writing order, so that nothing else has to.
constexpr void ConvertToHex(char& LowHex, char& HighHex, std::uint8_t Data)
{
    HighHex = detail::ByteDigits[Data][0];
    LowHex = detail::ByteDigits[Data][1];
}

// Byte holds the packed value when both are digits, else 0; returns validity.
constexpr bool PackHex(char LowHex, char HighHex, std::uint8_t& Byte)
{
    return ParseHex2(HighHex, LowHex, Byte);
}

// The four digit characters of a 16-bit field in writing order:
// element 0 is the most significant digit.
using Hex4T = std::array<char, 4>;

// Only the low 16 bits of Number appear.
constexpr void ConvertLongToHex(std::int32_t Number, Hex4T& Hex4)
{
    PutHex4(Hex4.data(), Number);
}

}  // namespace zelto
