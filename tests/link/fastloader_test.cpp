// The fast loader's machine code on the KIM-1 model's 6502, in simulated
// time, against the host's side of its dialogue.

#include "fastloader.h"
#include "linktiming.h"
#include "loader/fastloadercode.h"
#include "monitorsession.h"
#include "simulatedboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zelto {
namespace {

using test::SimulatedBoard;

// Below its own stack and the monitor's calls at the top of the stack page.
static_assert(link::loadercode::LoaderAddress + link::loadercode::Loader.size() <= 0x01F0);

std::vector<std::uint8_t> Counting(std::size_t count, std::uint8_t from)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(from + i * 7);
    return bytes;
}

TEST(LoaderCrc, IsCrc16Ccitt)
{
    const std::string check = "123456789";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(check.data());
    EXPECT_EQ(link::LoaderCrc(link::LoaderCrcStart, bytes, check.size()), 0x29B1);
    // On from a CRC: a message followed by its CRC leaves 0, as the
    // loader checks a header.
    const std::uint8_t withCrc[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0x29, 0xB1};
    EXPECT_EQ(link::LoaderCrc(link::LoaderCrcStart, withCrc, sizeof withCrc), 0);
}

TEST(LoaderFor, SetsTheBitCountOrRefusesASpeedItsDelayCannotMake)
{
    const std::uint16_t at = link::loadercode::LoaderBitCount - link::loadercode::LoaderAddress;
    // 82 cycles and 22 a count: 104 us at 9600, 3338 at 300.
    EXPECT_EQ(link::LoaderFor(9600)->at(at), 1);
    EXPECT_EQ(link::LoaderFor(300)->at(at), 148);
    EXPECT_FALSE(link::LoaderFor(110)) << "its count would not fit a byte";
    EXPECT_FALSE(link::LoaderFor(19200)) << "shorter than the delay's own cycles";
}

struct LoaderCase {
    const char* name;
    int baud;
    test::AdapterDelay adapter;
    // 8N1, back to back, as the link sends to the loader where the port
    // can; else 8N2. Through an adapter the link's frames have a parity bit,
    // which the loader's answers, back to back in 8N1, have not: the link
    // always leaves them for 8N1 there.
    bool shortFrames = false;
};

class FastLoaderTest : public ::testing::TestWithParam<LoaderCase> {
protected:
    FastLoaderTest()
        : board(GetParam().baud, GetParam().adapter),
          session(board, link::TimingFor(GetParam().baud), "/dev/ttyKIM")
    {
    }

    // The loader in the stack page as the monitor would have stored it,
    // started with G.
    link::FastLoader Start()
    {
        session.Wake();
        session.LearnEchoDelay();
        loaderBytes = *link::LoaderFor(GetParam().baud);
        std::copy(loaderBytes.begin(), loaderBytes.end(), board.memory.begin() + link::loadercode::LoaderAddress);
        session.Go(link::loadercode::LoaderAddress);
        if (GetParam().shortFrames)
            board.UseShortFrames();
        return link::FastLoader(board, link::TimingFor(GetParam().baud), session.EchoDelay(), nullptr);
    }

    SimulatedBoard board;
    link::MonitorSession session;
    std::vector<std::uint8_t> loaderBytes;
};

TEST_P(FastLoaderTest, StoresAndReadsBackBlocksAndLeavesToThePrompt)
{
    link::FastLoader loader = Start();
    ASSERT_TRUE(loader.Hello());
    const std::vector<std::uint8_t> block = Counting(300, 0x11);
    ASSERT_TRUE(loader.Write(0x0400, block));
    EXPECT_TRUE(std::equal(block.begin(), block.end(), board.memory.begin() + 0x0400));
    EXPECT_EQ(board.memory[0x0400 + block.size()], 0) << "nothing past the block";
    // Every byte value, across a page, and a block of one.
    std::vector<std::uint8_t> all(256);
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::uint8_t>(255 - i);
    ASSERT_TRUE(loader.Write(0x05F0, all));
    ASSERT_TRUE(loader.Write(0x0800, {0xFF}));
    EXPECT_EQ(loader.Read(0x0400, block.size()), block);
    EXPECT_EQ(loader.Read(0x05F0, all.size()), all);
    EXPECT_EQ(loader.Read(0x0800, 1), std::vector<std::uint8_t>{0xFF});
    EXPECT_TRUE(loader.Ping());
    loader.Leave();
    session.Wake();
    EXPECT_TRUE(std::equal(loaderBytes.begin(), loaderBytes.end(), board.memory.begin() + link::loadercode::LoaderAddress))
        << "the stack above it left the loader whole";
}

TEST_P(FastLoaderTest, AWriteTheMemoryDoesNotKeepFailsItsCheck)
{
    board.readOnly = {0x0410};
    link::FastLoader loader = Start();
    ASSERT_TRUE(loader.Hello());
    EXPECT_FALSE(loader.Write(0x0400, Counting(32, 1)));
    EXPECT_FALSE(loader.Write(0x1C00, Counting(8, 1))) << "the monitor's ROM";
    // The loader goes on: the next block is stored.
    EXPECT_TRUE(loader.Write(0x0500, Counting(32, 1)));
    loader.Leave();
    session.Wake();
}

TEST_P(FastLoaderTest, DelAtItsHeaderTakesTheBoardBackToThePrompt)
{
    link::FastLoader loader = Start();
    ASSERT_TRUE(loader.Hello());
    // The wake's DEL, as a later run sends it to a loader left running.
    session.Wake();
    EXPECT_FALSE(loader.Ping()) << "the monitor answers no hello";
}

INSTANTIATE_TEST_SUITE_P(FastLoader, FastLoaderTest,
                         ::testing::Values(LoaderCase{"At300", 300, {}}, LoaderCase{"At1200", 1200, {}},
                                           LoaderCase{"At2400", 2400, {}}, LoaderCase{"At4800", 4800, {}},
                                           LoaderCase{"At9600", 9600, {}},
                                           LoaderCase{"Adapter16msAt2400In8N1", 2400, {16000, 820}, true},
                                           LoaderCase{"At300In8N1", 300, {}, true},
                                           LoaderCase{"At2400In8N1", 2400, {}, true},
                                           LoaderCase{"At4800In8N1", 4800, {}, true},
                                           LoaderCase{"At9600In8N1", 9600, {}, true},
                                           LoaderCase{"Adapter16msAt9600In8N1", 9600, {16000, 820}, true}),
                         [](const ::testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelto
