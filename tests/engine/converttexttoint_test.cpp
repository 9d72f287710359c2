/*
 * Runs ConvertTextToInt over a table of texts, each with an upper limit and the result it must
 * give. One parameterized test takes every row: it calls the converter with a recording reporter,
 * then checks the error flag, the messages and the number. A rejected text is either no number,
 * which leaves the caller's variable alone, or a number out of range, which is stored all the
 * same; the row's message tells the two apart.
 */
#include "convert/converttexttoint.h"
#include "recordingreporter.h"

#include <gtest/gtest.h>

#include <string>

namespace zelto {
namespace {

// Also decides what the test expects in Num, so a row with this message must use this constant.
const std::string NotANumber = "Not a valid number, hex or decimal expected";

struct NumberText {
    std::string text;
    // The largest value accepted. The smallest is 0, as the row with "-1" shows.
    std::int32_t limit;
    bool accepted;
    std::int32_t value;   // when accepted, or when only out of range
    std::string message;  // when rejected
};

// gtest finds this through the namespace of NumberText and uses it to name the row in a failure.
// The quotes make blank and empty texts visible.
void PrintTo(const NumberText& number, std::ostream* out)
{
    *out << '"' << number.text << "\" limit " << number.limit;
}

class ConvertTextToIntTable : public ::testing::TestWithParam<NumberText> {};

TEST_P(ConvertTextToIntTable, ParsesOrRejects)
{
    const NumberText& c = GetParam();
    test::RecordingReporter reporter;
    // No row has -7 as its value, so finding it afterwards proves that nothing was stored.
    std::int32_t Num = -7;
    bool CvError = c.accepted;  // the opposite of what must come out
    ConvertTextToInt(c.text, Num, c.limit, CvError, reporter);
    EXPECT_EQ(CvError, !c.accepted);
    if (c.accepted) {
        EXPECT_TRUE(reporter.messages.empty());
        EXPECT_EQ(Num, c.value);
    } else {
        // Compares the whole list, so a second message would fail as well.
        EXPECT_EQ(reporter.messages, std::vector<std::string>{c.message});
        // A text that is no number leaves the caller's value alone.
        EXPECT_EQ(Num, c.message == NotANumber ? -7 : c.value);
    }
}

const std::string OutOf65535 = "Number out of range, maximum 65535";
const std::string OutOfMax = "Number out of range, maximum 2147483647";
constexpr std::int32_t Max = 2147483647;

// Hex digits fill 32 bits and wrap: "$FFFFFFFF" is -1 and out of range, while "-$FFFFFFFF" is 1
// and passes. Decimal does not wrap, so "2147483648" is no number. The length counts leading
// blanks: 251 + 4 = 255 characters pass, 256 do not. An empty text is 0, but a lone blank is an
// error.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ConvertTextToIntTable,
    ::testing::Values(
        // Every notation of 0x0200.
        NumberText{"$0200", 0xFFFF, true, 0x200, ""}, NumberText{"0x200", 0xFFFF, true, 0x200, ""},
        NumberText{"0X200", 0xFFFF, true, 0x200, ""}, NumberText{"x200", 0xFFFF, true, 0x200, ""},
        NumberText{"X200", 0xFFFF, true, 0x200, ""}, NumberText{"512", 0xFFFF, true, 0x200, ""},
        NumberText{"&1000", 0xFFFF, true, 0x200, ""}, NumberText{"%1000000000", 0xFFFF, true, 0x200, ""},
        NumberText{"$fFfF", 0xFFFF, true, 0xFFFF, ""}, NumberText{"0", 0xFFFF, true, 0, ""},
        NumberText{"", 0xFFFF, true, 0, ""}, NumberText{"-0", 0xFFFF, true, 0, ""},
        NumberText{"+$10", 0xFFFF, true, 16, ""}, NumberText{" \t $200", 0xFFFF, true, 0x200, ""},
        NumberText{"0000000000000000512", 0xFFFF, true, 512, ""},
        NumberText{std::string(251, ' ') + "$200", 0xFFFF, true, 0x200, ""},
        // Syntax errors.
        NumberText{std::string(252, ' ') + "$200", 0xFFFF, false, 0, NotANumber},
        NumberText{"20O", 0xFFFF, false, 0, NotANumber}, NumberText{"$", 0xFFFF, false, 0, NotANumber},
        NumberText{"0x", 0xFFFF, false, 0, NotANumber}, NumberText{"$200 ", 0xFFFF, false, 0, NotANumber},
        NumberText{" ", 0xFFFF, false, 0, NotANumber}, NumberText{"-", 0xFFFF, false, 0, NotANumber},
        NumberText{"$-1", 0xFFFF, false, 0, NotANumber}, NumberText{"+-1", 0xFFFF, false, 0, NotANumber},
        NumberText{"%102", 0xFFFF, false, 0, NotANumber}, NumberText{"&8", 0xFFFF, false, 0, NotANumber},
        NumberText{"$G", 0xFFFF, false, 0, NotANumber}, NumberText{"1e3", 0xFFFF, false, 0, NotANumber},
        NumberText{"\n12", 0xFFFF, false, 0, NotANumber}, NumberText{"0b101", 0xFFFF, false, 0, NotANumber},
        NumberText{"１２", 0xFFFF, false, 0, NotANumber},
        // The 32-bit bounds.
        NumberText{"2147483647", Max, true, Max, ""},
        NumberText{"2147483648", Max, false, 0, NotANumber},
        NumberText{"-2147483648", Max, false, -2147483647 - 1, OutOfMax},
        NumberText{"-2147483649", Max, false, 0, NotANumber},
        NumberText{"$7FFFFFFF", Max, true, Max, ""},
        NumberText{"$80000000", Max, false, -2147483647 - 1, OutOfMax},
        NumberText{"$FFFFFFFF", 0xFFFF, false, -1, OutOf65535},
        NumberText{"$100000000", 0xFFFF, false, 0, NotANumber},
        NumberText{"-$FFFFFFFF", 0xFFFF, true, 1, ""},
        // The range after the parse.
        NumberText{"$FFFF", 0xFFFF, true, 0xFFFF, ""}, NumberText{"$10000", 0xFFFF, false, 0x10000, OutOf65535},
        NumberText{"65536", 0xFFFF, false, 65536, OutOf65535}, NumberText{"-1", 0xFFFF, false, -1, OutOf65535}));

}  // namespace
}  // namespace zelto
