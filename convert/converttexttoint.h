#pragma once

#include "convert/reporter.h"

#include <cstdint>
#include <string>

namespace zelto {

// Parses St as a signed 32-bit number: decimal, or hexadecimal ($, x, X, 0x,
// 0X), binary (%) or octal (&) after an optional sign. An empty text is 0.
// Sets CvError and shows a message when St is no number or when the number
// lies outside 0 to Limit; Num keeps the caller's value when St is no number.
void ConvertTextToInt(const std::string& St, std::int32_t& Num, std::int32_t Limit, bool& CvError,
                      Reporter& reporter);

}  // namespace zelto
