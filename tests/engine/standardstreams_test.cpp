#include "files/standardstreams.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

struct stat StatusOf(int descriptor)
{
    struct stat status {};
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
            saved[descriptor] = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 10);
            before[descriptor] = StatusOf(descriptor);
        }
        for (const int descriptor : closed)
            ::close(descriptor);
        EnsureStandardStreamsOpen();
        struct stat after[3];
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            after[descriptor] = StatusOf(descriptor);
            // Back as they were, for the test's own output.
            ::dup2(saved[descriptor], descriptor);
            ::close(saved[descriptor]);
        }
        for (int descriptor = 0; descriptor < 3; ++descriptor) {
            const bool wasClosed = std::find(closed.begin(), closed.end(), descriptor) != closed.end();
            EXPECT_TRUE(SameFile(after[descriptor], wasClosed ? null : before[descriptor]))
                << "descriptor " << descriptor << ", " << closed.size() << " closed";
        }
    }
}
#endif

}  // namespace
}  // namespace zelto
