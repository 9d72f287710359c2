/*
 * Checks that bytes pass unchanged through OutputByteFile and InputByteFile when the data is
 * several buffers long, and that an output file stays failed after its first refused write. The
 * first test mixes the copying calls with those that work directly in the buffer, on both the
 * writing and the reading side.
 */
#include "files/bufferedfile.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace zelto {
namespace {

TEST(BufferedFile, BytesCrossBufferBoundariesUnchanged)
{
    test::TempFolder folder;
    const std::string bytes = test::CountingBytes(3 * FileBufferSize + 17);
    int errorNumber = 0;
    OutputByteFile out;
    ASSERT_TRUE(out.Create(folder.Path("f"), errorNumber));
    // In runs, and in place: what is put into the room without Commit stays out.
    for (std::size_t i = 0; i < bytes.size(); i += 20) {
        const std::size_t run = std::min<std::size_t>(10, bytes.size() - i);
        ASSERT_TRUE(out.WriteBytes(bytes.data() + i, run));
        // May be 0 at the end of the data; the room is then asked for and filled, but nothing is
        // committed.
        const std::size_t placed = std::min<std::size_t>(10, bytes.size() - i - run);
        char* room = out.Room(30);
        ASSERT_NE(room, nullptr);
        // All 30 bytes are filled though at most 10 are committed, so an X in the file would show
        // that Commit took too many.
        std::fill(room, room + 30, 'X');
        std::copy_n(bytes.data() + i + run, placed, room);
        out.Commit(placed);
    }
    ASSERT_TRUE(out.Close());

    InputByteFile in;
    ASSERT_TRUE(in.Open(folder.Path("f"), FileMode::ReadRegularFile));
    EXPECT_EQ(in.Size(), static_cast<std::int64_t>(bytes.size()));
    // Byte by byte and in runs read in place, across the buffer's end.
    std::string back;
    std::uint8_t byte = 0;
    while (back.size() < bytes.size()) {
        ASSERT_TRUE(in.ReadByte(byte));
        back += static_cast<char>(byte);
        const std::size_t run = std::min<std::size_t>(700, bytes.size() - back.size());
        // Buffered has to bring the whole run together in memory, even where it straddles the
        // buffer's end, because Next is then read as one block.
        ASSERT_GE(in.Buffered(run), run);
        back.append(reinterpret_cast<const char*>(in.Next()), run);
        in.Skip(run);
    }
    EXPECT_EQ(in.Buffered(1), 0u);
    EXPECT_FALSE(in.ReadByte(byte));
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
    // Bytes are accepted until the buffer is full; the next one forces a write, which /dev/full
    // refuses.
    EXPECT_EQ(accepted, FileBufferSize);
    EXPECT_FALSE(out.WriteByte(0x41));
    EXPECT_FALSE(out.WriteBytes("AB", 2));
    EXPECT_EQ(out.Room(2), nullptr);
    EXPECT_FALSE(out.Flush());
    EXPECT_FALSE(out.Close());
}
#endif

}  // namespace
}  // namespace zelto
