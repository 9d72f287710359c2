/*
 * Checks, outside Windows only, that EnsureStandardStreamsOpen puts the null device on whichever
 * of descriptors 0 to 2 are closed, and that IsStandardOutput recognises the file behind
 * descriptor 1 under its various names. Both tests change the process's real descriptors: they
 * park duplicates, do their work, and put the originals back with dup2 before the results are
 * compared. The first test tells files apart by what fstat and stat report, not by path.
 */
#include "files/standardstreams.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelto {
namespace {

#ifndef _WIN32
bool SameFile(const struct stat& one, const struct stat& other)
{
    // An inode number is unique only within one device, so both must agree.
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

struct stat StatusOf(int descriptor)
{
    struct stat status {};
    // A descriptor that is not open gets inode 0, so a stream left closed fails the comparison
    // with /dev/null.
    if (::fstat(descriptor, &status) != 0)
        status.st_ino = 0;
    return status;
}

// Whatever was closed is the null device afterwards; whatever was open is
// as it was.
TEST(StandardStreams, MissingOnesAreOpenedOnTheNullDevice)
{
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    for (const std::vector<int>& closed : std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1}, {1, 2}, {0, 1, 2}}) {
        int saved[3];
        struct stat before[3];
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            // Numbers from 10 up keep the duplicates clear of 0 to 2, which the test closes and
            // refills.
            saved[descriptor] = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 10);
            before[descriptor] = StatusOf(descriptor);
        }
        for (const int descriptor : closed)
            ::close(descriptor);
        EnsureStandardStreamsOpen();
        struct stat after[3];
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            // Must be read before dup2 puts the original stream over it.
            after[descriptor] = StatusOf(descriptor);
            // Back as they were, for the test's own output.
            ::dup2(saved[descriptor], descriptor);
            ::close(saved[descriptor]);
        }
        // Compared only once all three are restored, as a failure message may need the very stream
        // under test. For {0, 1}, descriptors 0 and 1 must be the null device and 2 must equal
        // before[2].
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            const bool wasClosed = std::find(closed.begin(), closed.end(), descriptor) != closed.end();
            EXPECT_TRUE(SameFile(after[descriptor], wasClosed ? null : before[descriptor]))
                << "descriptor " << descriptor << ", " << closed.size() << " closed";
        }
    }
}

// Every name of the file that standard output is counts, and no other file.
TEST(StandardStreams, StandardOutputIsKnownByAnyOfItsNames)
{
    test::TempFolder folder;
    const std::string output = folder.Path("out.bin");
    test::WriteFile(output, "");
    test::WriteFile(folder.Path("other.bin"), "");
    std::filesystem::create_hard_link(output, folder.Path("hard.bin"));
    // Leads to whatever descriptor 1 is at the time of the call, not to out.bin by name.
    std::filesystem::create_symlink("/dev/stdout", folder.Path("link.bin"));
    const int saved = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 10);
    const int opened = ::open(output.c_str(), O_WRONLY);
    ::dup2(opened, STDOUT_FILENO);
    ::close(opened);
    const struct {
        std::string path;
        bool standardOutput;
    } cases[] = {{output, true},
                 {"/dev/stdout", true},
                 {"/dev/fd/1", true},
                 {folder.Path("hard.bin"), true},
                 {folder.Path("link.bin"), true},
                 {folder.Path("other.bin"), false},
                 {folder.Path("missing.bin"), false},
                 {"/dev/null", false},
                 {"/dev/stderr", false}};
    // Answers are collected while descriptor 1 is out.bin and judged after it is restored, so no
    // failure message is written into that file.
    std::vector<bool> found;
    for (const auto& c : cases)
        found.push_back(IsStandardOutput(c.path));
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(found[i], cases[i].standardOutput) << cases[i].path;
    // The test's own standard output is no file of the folder's.
    EXPECT_FALSE(IsStandardOutput(output));
}
#endif

}  // namespace
}  // namespace zelto
