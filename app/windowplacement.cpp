/*
 * Fits a window by treating each axis alone.
 */
#include "windowplacement.h"

#include <algorithm>

namespace zelto {

namespace {

int PlaceOnAxis(int start, int length, int availableStart, int availableLength)
{
    // Must precede the clamp, which is undefined when its upper bound is below the lower.
    if (length >= availableLength)
        return availableStart;
    // Start 1600, length 500 in 0 to 1920 gives 1420.
    return std::clamp(start, availableStart, availableStart + availableLength - length);
}

}  // namespace

QPoint PlaceOnScreen(const QRect& frame, const QRect& available)
{
    return {PlaceOnAxis(frame.x(), frame.width(), available.x(), available.width()),
            PlaceOnAxis(frame.y(), frame.height(), available.y(), available.height())};
}

}  // namespace zelto
