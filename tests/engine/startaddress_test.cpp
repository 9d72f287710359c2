/*
 * Runs ApplyStartAddressText on accepted and rejected texts and checks its return value, the
 * address left in the selection, and what reached the reporter.
 */
#include "convert/startaddress.h"
#include "recordingreporter.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace zelto {
namespace {

class ApplyStartAddressTextTest : public ::testing::Test {
protected:
    SelectionState selection;
    test::RecordingReporter reporter;
};

TEST_F(ApplyStartAddressTextTest, StoresAndLogsTheAddress)
{
    // Text without $ is decimal, so "512" gives 0x200 and is logged as 0200; empty text is
    // accepted as 0.
    for (const auto& [text, address, logged] :
         {std::tuple{"$0300", 0x300, "0300"}, {"512", 0x200, "0200"}, {"", 0, "0000"}, {"$ffff", 0xFFFF, "FFFF"}}) {
        reporter = {};
        // No case expects 0x1234, so a call that leaves the address alone fails.
        selection.StartAddr = 0x1234;
        EXPECT_TRUE(ApplyStartAddressText(selection, text, reporter));
        EXPECT_EQ(selection.StartAddr, address);
        EXPECT_EQ(reporter.log, std::vector<std::string>{std::string("Start address set to $") + logged});
        EXPECT_TRUE(reporter.messages.empty());
    }
}

TEST_F(ApplyStartAddressTextTest, RejectedTextPutsTheDefaultBack)
{
    // $10000 is one past the 16-bit range, and "20O" ends in the letter O.
    for (const std::string text : {"$10000", "20O", "-1"}) {
        reporter = {};
        selection.StartAddr = 0x1234;
        EXPECT_FALSE(ApplyStartAddressText(selection, text, reporter));
        EXPECT_EQ(selection.StartAddr, 0x0200);
        EXPECT_TRUE(reporter.log.empty());
        EXPECT_EQ(reporter.messages.size(), 1u);
    }
}

}  // namespace
}  // namespace zelto
