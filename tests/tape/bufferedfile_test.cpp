/*
 * Checks the buffered file classes in both directions: bytes written in small pieces must read
 * back unchanged, and a failed write must leave the output refusing everything after it.
 */
#include "bufferedfile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <string>

namespace zelto {
namespace {

TEST(BufferedFile, BytesCrossBufferBoundariesUnchanged)
{
    test::TempFolder folder;
    // Three full buffers and 17 bytes, so the last buffer is only partly filled when Close has to
    // write it out.
    const std::string bytes = test::CountingBytes(3 * FileBufferSize + 17);
    int errorNumber = 0;
    OutputByteFile out;
    ASSERT_TRUE(out.Create(folder.Path("f"), errorNumber));
    for (std::size_t i = 0; i < bytes.size(); i += 10)
        ASSERT_TRUE(out.WriteBytes(bytes.data() + i, std::min<std::size_t>(10, bytes.size() - i)));
    ASSERT_TRUE(out.Close());

    InputByteFile in;
    ASSERT_TRUE(in.Open(folder.Path("f"), FileMode::ReadRegularFile));
    EXPECT_EQ(in.Size(), static_cast<std::int64_t>(bytes.size()));
    std::string back(bytes.size(), '\0');
    std::uint8_t chunk[7];
    for (std::size_t i = 0; i < bytes.size();) {
        // A read may give fewer than 7 bytes, so i advances by what came; the check below stops an
        // endless loop at zero.
        const std::size_t read = in.ReadBytes(chunk, 7);
        ASSERT_GT(read, 0u);
        back.replace(i, read, reinterpret_cast<const char*>(chunk), read);
        i += read;
    }
    std::uint8_t extra = 0;
    EXPECT_FALSE(in.ReadByte(extra));
    EXPECT_EQ(back, bytes);
    in.Close();
}

#ifdef __linux__
TEST(BufferedFile, WritesStayRefusedOnceOneFailed)
{
    int errorNumber = 0;
    OutputByteFile out;
    ASSERT_TRUE(out.Create("/dev/full", errorNumber));
    std::size_t accepted = 0;
    while (out.WriteByte(0x41))
        ++accepted;
    // /dev/full opens but refuses data, so one buffer fills before the first failure shows.
    EXPECT_EQ(accepted, FileBufferSize);
    EXPECT_FALSE(out.WriteByte(0x41));
    EXPECT_FALSE(out.WriteBytes("AB", 2));
    EXPECT_FALSE(out.Flush());
    EXPECT_FALSE(out.Close());
}
#endif

}  // namespace
}  // namespace zelto
