/*
 * Creates a folder of its own under the system's temporary directory and deletes it, contents
 * included, on destruction.
 */
#include "scratchfolder.h"

#include <atomic>
#include <random>

namespace zelto::link {

ScratchFolder::ScratchFolder()
{
    // Shared by the whole process, so names differ even where random_device repeats its numbers.
    static std::atomic<unsigned> counter{0};
    std::random_device seed;
    // create_directory fails on a name that exists, so two runs never share.
    for (;;) {
        root_ = std::filesystem::temp_directory_path() /
                ("zeltolink-" + std::to_string(seed()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(root_))
            return;
    }
}

ScratchFolder::~ScratchFolder()
{
    // The overload with an error code reports a failed removal without throwing, since an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string ScratchFolder::Path(const std::string& name) const
{
    const std::u8string path = (root_ / name).u8string();
    return std::string(path.begin(), path.end());
}

}  // namespace zelto::link
