/*
 * Checks the adapter model's timing in both directions against tables of exact moments in
 * microseconds. One group feeds bytes through FromLine and ToHost and compares their arrival
 * times, another checks how ToLineUs rounds up to a frame start, and a single test follows
 * NextSendUs while a packet fills and leaves.
 */
#include "usbadapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelto::test {
namespace {

struct PacketCase {
    const char* name;
    double latencyUs;
    std::vector<double> decodedUs;  // when the adapter's UART has each byte
    double nowUs;                   // when the host looks
    std::vector<double> arrivedUs;  // when each byte sent by then reached the host
};

void PrintTo(const PacketCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<double> Times(std::size_t count, double firstUs, double stepUs)
{
    std::vector<double> times;
    for (std::size_t i = 0; i < count; ++i)
        times.push_back(firstUs + static_cast<double>(i) * stepUs);
    return times;
}

std::vector<double> Repeated(std::size_t count, double us)
{
    return std::vector<double>(count, us);
}

std::vector<double> Joined(std::vector<double> first, const std::vector<double>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class AdapterPackets : public testing::TestWithParam<PacketCase> {};

TEST_P(AdapterPackets, TheBoardsOutputReachesTheHostInPackets)
{
    const PacketCase& c = GetParam();
    UsbAdapter adapter(AdapterDelay{c.latencyUs, 0});
    std::vector<LineByte> arrived;
    // Numbering the bytes from 0 makes a byte's position in arrived its expected value. The
    // longest case has 70 bytes, so the 8-bit counter does not wrap.
    std::uint8_t next = 0;
    for (const double us : c.decodedUs) {
        adapter.FromLine({us, next++});
        // The host looking in between changes nothing.
        for (const LineByte& byte : adapter.ToHost(us))
            arrived.push_back(byte);
    }
    // This last look lets the timer run out for bytes still held. One microsecond early, as in
    // NothingBeforeTheTimer, they stay in the adapter.
    for (const LineByte& byte : adapter.ToHost(c.nowUs))
        arrived.push_back(byte);
    std::vector<double> times;
    for (std::size_t i = 0; i < arrived.size(); ++i) {
        EXPECT_EQ(arrived[i].byte, i) << "in order, none lost";
        times.push_back(arrived[i].us);
    }
    EXPECT_EQ(times, c.arrivedUs);
}

// With 70 bytes 10 us apart, the 62nd at 610 fills the first packet, and the eight left count from
// 620, so they go at 16620. In the last case a byte comes every 1040 us: the sixteenth at 15600
// still makes the packet due at 16000, while the seventeenth at 16640 starts one due at 32640.
INSTANTIATE_TEST_SUITE_P(
    Model, AdapterPackets,
    testing::Values(
        PacketCase{"NoAdapterPassesEachAtOnce", 0, {100, 1200}, 1200, {100, 1200}},
        PacketCase{"HeldUntilTheOldestHasWaited", 16000, {100, 1200, 2300}, 16100, Repeated(3, 16100)},
        PacketCase{"NothingBeforeTheTimer", 16000, {100, 1200}, 16099, {}},
        PacketCase{"AByteAfterTheTimerStartsTheNextPacket", 1000, {0, 999, 1000, 1500}, 2000,
                   {1000, 1000, 2000, 2000}},
        PacketCase{"AFullPacketGoesAtOnce", 16000, Times(70, 0, 10), 16610, Repeated(62, 610)},
        PacketCase{"TheRestWaitsForItsOwnTimer", 16000, Times(70, 0, 10), 16620,
                   Joined(Repeated(62, 610), Repeated(8, 16620))},
        PacketCase{"SixteenMillisecondsHoldSixteenCharactersAt9600", 16000, Times(20, 0, 1040), 40000,
                   Joined(Repeated(16, 16000), Repeated(4, 32640))}),
    [](const testing::TestParamInfo<PacketCase>& info) { return std::string(info.param.name); });

TEST(UsbAdapter, TellsWhenItsPacketGoes)
{
    UsbAdapter adapter(AdapterDelay{1000, 0});
    EXPECT_EQ(adapter.NextSendUs(), std::nullopt);
    adapter.FromLine({300, 'K'});
    adapter.FromLine({1200, 'I'});
    // The oldest byte sets the time, 300 + 1000; the one at 1200 does not extend it.
    EXPECT_EQ(adapter.NextSendUs(), 1300.0);
    adapter.ToHost(1300);
    EXPECT_EQ(adapter.NextSendUs(), std::nullopt);
}

struct FrameCase {
    AdapterDelay delay;
    double writtenUs;
    double onLineUs;
};

class AdapterFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(AdapterFrames, WhatTheHostWritesWaitsForTheNextFrame)
{
    EXPECT_EQ(UsbAdapter(GetParam().delay).ToLineUs(GetParam().writtenUs), GetParam().onLineUs);
}

// A write exactly on a frame start, 250, goes at once, while one at 251 has just missed it and
// waits until 1250. A latency of 0 switches the phase off as well, so 100 stays 100.
INSTANTIATE_TEST_SUITE_P(Model, AdapterFrames,
                         testing::Values(FrameCase{{0, 250}, 100, 100},  // no adapter: at once
                                         FrameCase{{1000, 250}, 100, 250}, FrameCase{{1000, 250}, 250, 250},
                                         FrameCase{{1000, 250}, 251, 1250}, FrameCase{{16000, 0}, 4999.5, 5000}));

}  // namespace
}  // namespace zelto::test
