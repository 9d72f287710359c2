#pragma once

#include <filesystem>
#include <string>

namespace zelto::link {

// A private folder for the tapes and images that a send or a receive makes
// on its way, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    // The UTF-8 path of name inside the folder.
    std::string Path(const std::string& name) const;

private:
    std::filesystem::path root_;
};

}  // namespace zelto::link
