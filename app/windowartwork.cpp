#include "windowartwork.h"

#include <QString>

namespace zelto {

namespace {

WindowArtwork::Images Decode()
{
    WindowArtwork::Images images{QImage(QStringLiteral(":/microkim.jpg")), QImage(QStringLiteral(":/kim1.jpg")), {}};
    // Not the 256 pixel icon: it would take longer to decode than the rest.
    for (const int size : {16, 24, 32, 48, 64})
        images.icon.emplace_back(QStringLiteral(":/zelto-%1.png").arg(size));
    return images;
}

}  // namespace

WindowArtwork::WindowArtwork() : decoded_(std::async(std::launch::async, Decode)) {}

WindowArtwork::Images WindowArtwork::Take()
{
    return decoded_.get();
}

}  // namespace zelto
