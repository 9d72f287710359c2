#include "straystores.h"

#include "formats/hextext.h"
#include "kim1monitordialect.h"

namespace zelto::link {

namespace {

std::uint8_t HexByte(char high, char low)
{
    std::uint8_t byte = 0;
    ParseHex2(high, low, byte);
    return byte;
}

// The fields of a record's text that the link sent itself.
std::uint16_t RecordAddress(const std::string& text)
{
    return static_cast<std::uint16_t>(HexByte(text[3], text[4]) * 256 + HexByte(text[5], text[6]));
}

std::size_t RecordCount(const std::string& text)
{
    return HexByte(text[1], text[2]);
}

}  // namespace

void NoteStray(const std::string& text, std::size_t at, std::uint8_t echo, std::string& trouble,
               std::vector<CellRange>& strays)
{
    trouble += " (character " + std::to_string(at + 1) + " of the record)";
    // ';', count, address: then two digits a data byte up to the checksum.
    constexpr std::size_t FirstData = 7;
    const std::size_t checksum = text.size() - 4;
    if (at < FirstData || at >= checksum || (at - FirstData) % 2 == 0 || MonitorTakesAsDigit(echo))
        return;
    // The board got what came back: a second data digit that is none
    // leaves the loader's index at $FF, and it stores the byte there.
    strays.push_back({static_cast<std::uint16_t>(RecordAddress(text) + (at - FirstData) / 2 + 0xFF), 1});
}

void NoteUnseenStrays(const std::string& text, std::vector<CellRange>& strays)
{
    strays.push_back({static_cast<std::uint16_t>(RecordAddress(text) + 0xFF), RecordCount(text)});
}

}  // namespace zelto::link
