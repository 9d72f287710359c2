// The range the terminals ask for before a receive, and the commands' keys.

#include "boardaddress.h"
#include "terminalcommandtable.h"

#include <gtest/gtest.h>

#include <set>

namespace zelto::link {
namespace {

TEST(BoardRange, TwoAddressesTheFirstNotAboveTheSecond)
{
    struct Case {
        const char* text;
        std::optional<std::pair<std::int32_t, std::int32_t>> range;
    };
    // Digits are hexadecimal with or without a $ or 0x prefix, and extra blanks are ignored. Equal
    // addresses make a valid range of one byte, while 10000 is one past the top.
    const Case cases[] = {
        {"0200 02FF", {{0x0200, 0x02FF}}},
        {"  $0300   0x3ff ", {{0x0300, 0x03FF}}},
        {"17FA 17FA", {{0x17FA, 0x17FA}}},
        {"0000 FFFF", {{0x0000, 0xFFFF}}},
        {"0300 0200", std::nullopt},
        {"0200", std::nullopt},
        {"", std::nullopt},
        {"0200 0300 0400", std::nullopt},
        {"0200-0300", std::nullopt},
        {"0200 10000", std::nullopt},
        {"0200 G", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<BoardRange> range = ParseBoardRange(c.text);
        // Stops at a mismatch, so the block below may read c.range whenever range is set.
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.text;
        if (range) {
            EXPECT_EQ(range->from, c.range->first) << c.text;
            EXPECT_EQ(range->to, c.range->second) << c.text;
        }
    }
    // The proposed text must itself pass the parser.
    EXPECT_TRUE(ParseBoardRange(ProposedBoardRange));
}

TEST(TerminalCommandTable, EachKeyNamesItsOwnCommandInEitherCase)
{
    std::set<char> keys;
    for (const TerminalCommandRow& row : TerminalCommandTable()) {
        // insert yields false for a key already in the set, so two rows sharing a key fail here.
        EXPECT_TRUE(keys.insert(row.key).second) << row.name;
        EXPECT_EQ(TerminalCommandOfKey(row.key), row.command) << row.name;
        // Moves a lower-case letter to its capital, 'l' to 'L'; a key that is no lower-case letter
        // would break this sum.
        EXPECT_EQ(TerminalCommandOfKey(static_cast<char>(row.key - 'a' + 'A')), row.command) << row.name;
    }
    // Fails as soon as a command takes z as its key; pick another unused letter then.
    EXPECT_FALSE(TerminalCommandOfKey('z'));
}

}  // namespace
}  // namespace zelto::link
