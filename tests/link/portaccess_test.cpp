// What the link tells of a port that the system refuses.

#include "portaccess.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelto {
namespace {

// Checks both halves of the advice for a refused port: the hint's text for a given group, and the
// group found from a device's mode bits, tried on a plain temporary file.
TEST(PortAccess, TheHintNamesThePortsGroupAndHowToJoinIt)
{
#ifndef __linux__
    GTEST_SKIP() << "the way to join a group is the system's own";
#endif
    EXPECT_EQ(link::JoinGroupHint("dialout"),
              ": the port is for the group dialout; join it with sudo usermod -aG dialout $USER, then log in again");
    EXPECT_EQ(link::JoinGroupHint(std::nullopt), "");
}

TEST(PortAccess, TheGroupIsTheDevicesWhereItsMembersMayReadAndWrite)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no groups for its ports";
#else
    test::TempFolder folder;
    const std::string device = folder.Path("ttyKIM");
    test::WriteFile(device, "");
    // The new file normally takes the process's effective group. The name is copied into the cases
    // because a later getgrgid call may overwrite this result.
    const group* own = getgrgid(getegid());
    ASSERT_NE(own, nullptr);
    const struct {
        mode_t mode;
        std::optional<std::string> group;
    } cases[] = {{0660, std::string(own->gr_name)}, {0620, std::nullopt}, {0600, std::nullopt}, {0666, std::string(own->gr_name)}};
    for (const auto& c : cases) {
        // chmod ignores the umask, so the mode is exact: 0620 gives the group write without read,
        // hence no group.
        ASSERT_EQ(chmod(device.c_str(), c.mode), 0);
        EXPECT_EQ(link::PortGroup(device), c.group) << std::oct << c.mode;
    }
    EXPECT_EQ(link::PortGroup(folder.Path("none")), std::nullopt);
#endif
}

}  // namespace
}  // namespace zelto
