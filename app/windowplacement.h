#pragma once

#include <QPoint>
#include <QRect>

namespace zelto {

// Where a window whose frame would lie at frame goes on a screen whose free
// area is available: where it is when all of it fits, else moved no further
// than needed to lie wholly on the screen. A window larger than the screen
// goes to the free area's top-left corner, so that its menu stays in reach.
QPoint PlaceOnScreen(const QRect& frame, const QRect& available);

}  // namespace zelto
