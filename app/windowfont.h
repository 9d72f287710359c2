#pragma once

#include <QFont>

namespace zelto {

// Tahoma with characters 11 pixels high; a sans-serif face of the same
// size where Tahoma is not installed.
QFont WindowFont();

}  // namespace zelto
