#pragma once

#include <QImage>

#include <future>
#include <vector>

namespace zelto {

// The window's board pictures and icon, decoded on a thread of their own
// while the window builds its controls: decoding the pictures is a quarter
// of the work of the window's start.
class WindowArtwork {
public:
    struct Images {
        QImage microkim;
        QImage kim1;
        // The icon in the sizes title bars and task switchers show.
        std::vector<QImage> icon;
    };

    // Starts decoding; the window's resources must be registered. An
    // object that goes away untaken waits for the decoding to end.
    WindowArtwork();

    // Waits for the images; once only.
    Images Take();

private:
    std::future<Images> decoded_;
};

}  // namespace zelto
