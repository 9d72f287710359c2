#include "linktiming.h"

#include <cmath>

namespace zelto::link {

namespace {

// GETCH returns 10 of the board's bit times after the start edge it saw;
// its measured bit is up to 2 % slow, about 10.4 line bits at 9600.
constexpr double GetchBits = 10.4;
// The monitor's longest work between two characters of a tape: after the
// second digit of a data byte, 204 cycles at 1 MHz.
constexpr double MonitorWorkUs = 210.0;
// Margin beyond the measured figures, for a slow clone or a late poll.
constexpr double MarginUs = 100.0;
// The monitor's work after a ';' (40 cycles) or a byte's first digit
// (126-129).
constexpr double LightWorkUs = 130.0;
// A UART hands a character over once it has sampled the middle of its stop
// bit, 9.5 bits after the start edge; never sooner.
constexpr double EarliestEchoBits = 9.5;
// A bad record's ERR: GETCH's return, the checksum test, OUTCH's first
// bit delay, then the XOFF's 10-bit frame until the host has it.
constexpr double ErrReceivedBits = GetchBits + 1.0 + 10.0;
constexpr double ChecksumTestUs = 150.0;
// A host's receive path may hand the ERR over a USB frame later than the
// echo before it.
constexpr double HostJitterUs = 1000.0;

Micros Us(double microseconds)
{
    return Micros{static_cast<Micros::rep>(std::ceil(microseconds))};
}

}  // namespace

LinkTiming TimingFor(int baud, Micros extraGap)
{
    const double bit = 1e6 / baud;
    const double startSpacing = GetchBits * bit + MonitorWorkUs + MarginUs;
    LinkTiming timing;
    timing.baud = baud;
    timing.bit = Us(bit);
    timing.startSpacing = Us(startSpacing) + extraGap;
    timing.gapAfterEcho = Us(startSpacing - EarliestEchoBits * bit) + extraGap;
    timing.errWindow = Us((ErrReceivedBits - EarliestEchoBits) * bit + ChecksumTestUs + MarginUs + HostJitterUs) + extraGap;
    timing.errAfterEdge = Us(ErrReceivedBits * bit + ChecksumTestUs + MarginUs) + extraGap;
    // An echo is late by a frame at most, plus whatever the host's driver
    // holds back (a USB adapter's latency timer, 16 ms by default).
    timing.echoTimeout = Us(2 * FrameBits * bit + 100000.0);
    timing.quiet = Us(30 * bit + 30000.0);
    // At 9600 GETCH and that work take 1.21 ms of a long frame's 1.25, and a
    // start edge caught up to 30 us late is still read right. A character
    // delay asks for more time than the board's own figures.
    timing.lightWorkFitsLongFrame = extraGap == Micros{0} && GetchBits * bit + LightWorkUs <= LongFrameBits * bit;
    return timing;
}

bool LightWorkAfter(std::size_t at)
{
    // ';' at 0, then two digits a byte: a first digit at each odd place.
    return at == 0 || at % 2 == 1;
}

}  // namespace zelto::link
