#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace zelto {

// Where a path's last component starts (after its last '/' or '\', both
// being separators on Windows), and the '.' in it that begins its
// extension, if it has one.
struct LastComponent {
    std::size_t start = 0;
    std::optional<std::size_t> extensionDot;
};

LastComponent SplitLastComponent(const std::string& path);

}  // namespace zelto
