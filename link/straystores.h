#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelto::link {

// count cells from first on, running on from 0000 past FFFF.
struct CellRange {
    std::uint16_t first = 0;
    std::size_t count = 0;
};

// A changed echo at character at of a record's text the link sent: trouble
// names the character, and strays gains the stray store, if the board took
// the echo for what it got.
void NoteStray(const std::string& text, std::size_t at, std::uint8_t echo, std::string& trouble,
               std::vector<CellRange>& strays);
// Every echo of a refused record was right: the board misread a character
// unseen, and any second data digit may have been it.
void NoteUnseenStrays(const std::string& text, std::vector<CellRange>& strays);

}  // namespace zelto::link
