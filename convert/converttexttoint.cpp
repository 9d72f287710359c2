/*
 * Turns typed text into a signed 32-bit number and checks it against a limit. ParseNumber does the
 * strict parsing and reports only success or failure; ConvertTextToInt adds the messages, the
 * error flag and the range check. Num is assigned before the range check, so it also changes when
 * the number is refused as out of range.
 */
#include "convert/converttexttoint.h"

#include <cstddef>
#include <cstdint>

namespace zelto {

namespace {

constexpr std::size_t MaxNumberTextLength = 255;

// Letters beyond the base are not refused here: 'g' gives 16, and the comparison with base in
// ParseNumber rejects it.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return -1;
}

// Leading blanks and tabs, a sign, a base prefix, digits; nothing after.
bool ParseNumber(const std::string& text, std::int32_t& number)
{
    if (text.size() > MaxNumberTextLength)
        return false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < n && text[i] == '%') {
        base = 2;
        ++i;
    } else if (i < n && text[i] == '&') {
        base = 8;
        ++i;
    }
    // A text that ends after its blanks, sign or prefix, such as "-" or "$", has no digits and is
    // refused.
    if (i == n)
        return false;
    // A number with a prefix fills all 32 bits as a two's-complement value.
    const std::uint64_t largest = base != 10 ? 0xFFFFFFFFu : negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(text[i]);
        if (digit < 0 || digit >= base)
            return false;
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit sum cannot wrap however many digits follow.
        value = value * base + static_cast<std::uint64_t>(digit);
        if (value > largest)
            return false;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    // Negating as unsigned avoids signed overflow: for -2147483648 the bits are 0x80000000, and 0
    // minus that is 0x80000000 again.
    if (negative)
        bits = 0u - bits;
    number = static_cast<std::int32_t>(bits);
    return true;
}

}  // namespace

void ConvertTextToInt(const std::string& St, std::int32_t& Num, std::int32_t Limit, bool& CvError,
                      Reporter& reporter)
{
    CvError = false;
    std::int32_t parsed = 0;
    if (!ParseNumber(St.empty() ? std::string("0") : St, parsed)) {
        reporter.ShowMessage("Not a valid number, hex or decimal expected");
        CvError = true;
        return;
    }
    Num = parsed;
    // The test for below zero also catches prefixed values with the top bit set: $FFFFFFFF has
    // become -1 by now.
    if (Num > Limit || Num < 0) {
        reporter.ShowMessage("Number out of range, maximum " + std::to_string(Limit));
        CvError = true;
    }
}

}  // namespace zelto
