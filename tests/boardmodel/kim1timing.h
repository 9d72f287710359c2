#pragma once

#include <cmath>
#include <cstdint>

// The KIM-1 monitor's timing on its TTY line, in microseconds of its 1 MHz
// 6502. Where the measurements give a range, the model takes its top: it is
// never kinder to a sender than the board. With these figures the model
// loads and fails at the paces measured on the board (see the tests).
namespace zelto::test::kim1 {

// GETCH's loop that waits for the start bit (BIT, BNE, BMI): an edge is seen
// up to one loop late.
inline constexpr double PollLoopUs = 9;

// The bit time the monitor measures from the first character's low start
// bit: it counts the low level in 22 us loops, takes off 3 counts for its
// delay routine's own cost, and then delays 22 us a count plus 84. This
// gives 106 us at 9600 baud (the line's bit is 104.2), 414 at 2400 (416.7)
// and 216 at 4800 (208.3). At 19200 the low level lasts only 2 counts: the
// count wraps, the delay is absurd and nothing works.
inline constexpr double MeasureLoopUs = 22;
inline constexpr int MeasureCountCost = 3;
inline constexpr double DelayFixedUs = 84;

// The count the monitor keeps in CNTH30:CNTL30 for its delay.
inline std::uint16_t MeasuredCount(double lowUs)
{
    const auto loops = static_cast<std::int64_t>(std::floor(lowUs / MeasureLoopUs));
    return static_cast<std::uint16_t>(loops - MeasureCountCost);
}

inline double MeasuredBitUs(double lowUs)
{
    return MeasuredCount(lowUs) * MeasureLoopUs + DelayFixedUs;
}

// GETCH samples 1.5 bit times after the edge it saw and then once a bit time
// for 8 bits; it returns 10 bit times and this much after that edge (10.4 line
// bits at 9600, 10.0 at 2400).
inline constexpr double GetchTailUs = 24;

// LOAD, from GETCH's return to the next poll.
inline constexpr double LoadSkipUs = 27;             // outside a record (CR, LF, anything)
inline constexpr double LoadSemicolonUs = 40;
inline constexpr double LoadFirstDigitUs = 129;      // 126-129
inline constexpr double LoadChecksumDigitUs = 149;   // 146-149, second digit of a checksum byte
inline constexpr double LoadHeaderDigitUs = 177;     // 171-177, second digit of the count or an address byte
inline constexpr double LoadDataDigitUs = 204;       // 200-204, second digit of a data byte
// From the return of a record's last checksum digit to its first printed
// character (ERR, or KIM after the end record): the XOFF's start bit comes
// 1.4 ms after that digit's start bit at 9600.
inline constexpr double LoadResultUs = 211;

// Not measured: the command loop's work after a character before it polls
// again or starts to print, and OUTCH's return to the loop after a text.
inline constexpr double CommandUs = 120;
inline constexpr double PrintReturnUs = 20;

}  // namespace zelto::test::kim1
