#pragma once

#include <QStringList>

namespace zelto {

// The file dialogs' filters: a raw binary and the paper tape as the window
// has always named them, every other kind from the table of kinds, and
// all files last. Open offers the binary first, Save the tape.
QStringList OpenFilters();
QStringList SaveFilters();

}  // namespace zelto
