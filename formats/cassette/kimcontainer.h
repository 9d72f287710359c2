#pragma once

#include "formats/cassette/cassetteimage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// MAME's cassette container for the KIM-1: "KIM1", the start address and
// the byte count (both 16 bits, low byte first), the record's ID, then the
// bytes. MAME plays it to the board as one cassette record.
namespace zelto::tape {

inline constexpr std::size_t KimContainerHeaderSize = 9;
// The count field holds 16 bits.
inline constexpr std::size_t MaxKimContainerBytes = 0xFFFF;

// The container's file bytes. Throws std::length_error for more than
// MaxKimContainerBytes bytes.
std::vector<std::uint8_t> EncodeKimContainer(const CassetteImage& image);

// Reads the file bytes of a container named name into image. Returns
// why they are not one (a message naming the file), or nothing.
std::optional<std::string> DecodeKimContainer(const std::uint8_t* data, std::size_t size, const std::string& name,
                                              CassetteImage& image);

}  // namespace zelto::tape
