#include "porthangup.h"

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace zelto::link {

#ifdef Q_OS_UNIX

bool PortHungUp(QSerialPort& port)
{
    pollfd descriptor{static_cast<int>(port.handle()), POLLIN, 0};
    return poll(&descriptor, 1, 0) == 1 && (descriptor.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

#else

// Windows reports a removed port as a failed read, which Qt turns into its
// resource error.
bool PortHungUp(QSerialPort&)
{
    return false;
}

#endif

}  // namespace zelto::link
