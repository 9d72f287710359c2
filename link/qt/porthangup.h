#pragma once

#include <QSerialPort>

namespace zelto::link {

// Whether the system has hung the open port up: on Linux a USB adapter that
// was pulled, or a pseudo-terminal whose other side closed, stays open but
// dead, and Qt's blocking reads only time out on it.
bool PortHungUp(QSerialPort& port);

}  // namespace zelto::link
