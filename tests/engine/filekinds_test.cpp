/*
 * Checks, for six file extensions, that the matching entry in the table of file kinds reports
 * unreadable and uncreatable files in its own words. The kind is looked up from a path, then asked
 * to read a missing file and to write onto a directory. Both calls share one failure string, which
 * is checked after each of them.
 */
#include "formats/filekinds.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace zelto {
namespace {

// Every kind names a file it cannot read, and a file it cannot create in
// its own message, and writes nothing there.
TEST(FileKinds, EachNamesAFileThatCannotBeReadOrCreated)
{
    test::TempFolder folder;
    MemoryImage image;
    const std::vector<std::uint8_t> code{0xA9, 0x01, 0x60};
    ASSERT_EQ(image.Add(0x0200, code.data(), code.size(), "test"), std::nullopt);
    const std::string numbered = "Error " + std::to_string(EISDIR) + " opening file ";
    struct Case {
        const char* extension;
        // The start of the message, to which the path is added. Three of the kinds put the
        // system's error number in it and three do not.
        std::string cannotCreate;
    };
    for (const Case& c : {Case{"bin", numbered}, Case{"pap", "Error opening file "}, Case{"hex", "Error opening file "},
                          Case{"s19", "Error opening file "}, Case{"prg", numbered}, Case{"kim", numbered}}) {
        const std::string missing = folder.Path(std::string("missing.") + c.extension);
        const std::string taken = folder.Path(std::string("folder.") + c.extension);
        // A directory under the output's name makes creation fail with EISDIR, and its emptiness
        // afterwards shows that nothing was put inside.
        std::filesystem::create_directory(taken);
        const KindOfFile& kind = KindOfPath(missing);
        std::vector<std::string> notes;
        std::string failure;
        MemoryImage read;
        EXPECT_FALSE(kind.read(missing, ReadOptions{}, read, notes, failure)) << c.extension;
        EXPECT_EQ(failure, "Error opening file " + missing);
        EXPECT_FALSE(kind.write(image, taken, WriteOptions{}, notes, failure)) << c.extension;
        EXPECT_EQ(failure, c.cannotCreate + taken);
        // Asks for the message directly, without a file operation, so it must match what the
        // failed write reported.
        EXPECT_EQ(kind.createFailure(taken, EISDIR), c.cannotCreate + taken) << "the table's own message";
        EXPECT_TRUE(std::filesystem::is_empty(taken)) << c.extension;
    }
}

}  // namespace
}  // namespace zelto
