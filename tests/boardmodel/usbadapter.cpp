/*
 * Delays traffic in both directions between host and board. Bytes from the board gather in
 * filling_ until Send stamps them with one shared arrival time and moves them to sent_, which
 * ToHost empties.
 */
#include "usbadapter.h"

#include <cmath>

namespace zelto::test {

double UsbAdapter::ToLineUs(double writtenUs) const
{
    if (!delay_.Active())
        return writtenUs;
    // With phase 250, a write at 251 gives ceil(0.001) = 1 and so 1250; one at exactly 250 is not
    // delayed.
    const double frames = std::ceil((writtenUs - delay_.framePhaseUs) / UsbFrameUs);
    return delay_.framePhaseUs + frames * UsbFrameUs;
}

void UsbAdapter::Send(double us)
{
    for (LineByte byte : filling_) {
        byte.us = us;
        sent_.push_back(byte);
    }
    filling_.clear();
}

void UsbAdapter::FromLine(const LineByte& byte)
{
    if (!delay_.Active()) {
        sent_.push_back(byte);
        return;
    }
    // A packet already due must leave first, or this byte would join it and get too early an
    // arrival time.
    if (const std::optional<double> timerUs = NextSendUs(); timerUs && *timerUs <= byte.us)
        Send(*timerUs);
    filling_.push_back(byte);
    if (filling_.size() == AdapterPacketBytes)
        Send(byte.us);
}

std::vector<LineByte> UsbAdapter::ToHost(double nowUs)
{
    if (const std::optional<double> timerUs = NextSendUs(); timerUs && *timerUs <= nowUs)
        Send(*timerUs);
    std::vector<LineByte> taken;
    taken.swap(sent_);
    return taken;
}

std::optional<double> UsbAdapter::NextSendUs() const
{
    if (filling_.empty())
        return std::nullopt;
    return filling_.front().us + delay_.latencyUs;
}

}  // namespace zelto::test
