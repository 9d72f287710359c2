#pragma once

#include <QImage>

#include <future>
#include <vector>

namespace zelto {

// The window's board pictures and icon, decoded on a thread of their own
// while the window builds its controls: the pictures take about as long to
// decode as the controls take to build.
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
