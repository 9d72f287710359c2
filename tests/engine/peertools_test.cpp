// The kinds that other tools write and read: 64tass assembles a program of
// two blocks into each of them, which the readers here take; srec_cat
// reads what the writers here write, and what it writes of that comes back
// the same. Debian's 64tass and srecord packages (scripts/deps.sh); a
// missing tool fails the tests.

#include "formats/filekinds.h"
#include "imageblocks.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace zelto {
namespace {

using test::Block;
using test::BlocksOf;
using namespace std::string_literals;

const std::string Source = R"(        * = $0200
start   ldx #$00
loop    lda text,x
        sta $1700,x
        inx
        cpx #len
        bne loop
        jmp start
text    .text "KIM-1 two blocks, code and vectors"
len     = * - text
        * = $17fa
        .word start, $1c1f, start
)";

const std::string Text = "KIM-1 two blocks, code and vectors";
const std::string Code = "\xA2\x00\xBD\x10\x02\x9D\x00\x17\xE8\xE0\x22\xD0\xF5\x4C\x00\x02"s + Text;
const std::string Vectors = "\x00\x02\x1F\x1C\x00\x02"s;
const std::vector<Block> Program{{0x0200, Code}, {0x17FA, Vectors}};

class PeerToolsTest : public ::testing::Test {
protected:
    // Runs program with the arguments in the test's folder; its output goes
    // to the files stdout and stderr there. Each argument is quoted for the
    // shell; none holds a quote.
    int Run(const std::string& program, const std::vector<std::string>& arguments)
    {
        std::string command = "cd '" + folder.Path("") + "' && '" + program + "'";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        command += " >stdout 2>stderr";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void SetUp() override
    {
        ASSERT_NE(std::string(TASS_PATH), "") << "64tass is not installed: scripts/deps.sh installs it";
        ASSERT_NE(std::string(SREC_CAT_PATH), "") << "srec_cat is not installed: scripts/deps.sh installs srecord";
        test::WriteFile(folder.Path("prog.asm"), Source);
    }

    void Assemble(const std::string& option, const std::string& output)
    {
        ASSERT_EQ(Run(TASS_PATH, {"--quiet", option, "-o", output, "prog.asm"}), 0)
            << test::ReadFile(folder.Path("stderr"));
    }

    // srec_cat with the arguments; it must neither fail nor warn.
    void SrecCat(const std::vector<std::string>& arguments)
    {
        ASSERT_EQ(Run(SREC_CAT_PATH, arguments), 0) << test::ReadFile(folder.Path("stderr"));
        EXPECT_EQ(test::ReadFile(folder.Path("stderr")), "");
    }

    MemoryImage Read(const std::string& name)
    {
        MemoryImage image;
        std::vector<std::string> notes;
        std::string failure;
        EXPECT_TRUE(KindOfPath(name).read(folder.Path(name), ReadOptions{}, image, notes, failure)) << failure;
        return image;
    }

    void Write(const MemoryImage& image, const std::string& name, const WriteOptions& options = {})
    {
        std::vector<std::string> notes;
        std::string failure;
        ASSERT_TRUE(KindOfPath(name).write(image, folder.Path(name), options, notes, failure)) << failure;
    }

    test::TempFolder folder;
};

TEST_F(PeerToolsTest, ReadersTakeWhat64tassWrites)
{
    Assemble("--intel-hex", "prog.hex");
    Assemble("--s-record", "prog.s19");
    Assemble("--mos-hex", "prog.pap");
    Assemble("--cbm-prg", "prog.prg");
    for (const char* name : {"prog.hex", "prog.s19", "prog.pap"})
        EXPECT_EQ(BlocksOf(Read(name)), Program) << name;
    // Its S-records end with the first address as the start.
    EXPECT_EQ(Read("prog.s19").start, 0x0200);
    // A PRG is one run: 64tass fills the gap with zeros.
    const std::string run = Code + std::string(0x17FA - 0x0200 - Code.size(), '\0') + Vectors;
    EXPECT_EQ(BlocksOf(Read("prog.prg")), (std::vector<Block>{{0x0200, run}}));

    WriteOptions zeros;
    zeros.fill = 0;
    Write(Read("prog.hex"), "again.prg", zeros);
    EXPECT_EQ(test::ReadFile(folder.Path("again.prg")), test::ReadFile(folder.Path("prog.prg")));
}

// srec_cat takes each writer's file without a warning, and what it writes
// of it in the other kind reads back to the same blocks and start.
TEST_F(PeerToolsTest, SrecCatReadsWhatTheWritersWrite)
{
    MemoryImage image = test::ImageOf(Program);
    image.start = 0x0200;
    Write(image, "ours.hex");
    Write(image, "ours.s19");
    SrecCat({"ours.hex", "-intel", "-o", "theirs.s19", "-motorola"});
    SrecCat({"ours.s19", "-motorola", "-o", "theirs.hex", "-intel"});
    for (const char* name : {"theirs.s19", "theirs.hex"}) {
        const MemoryImage back = Read(name);
        EXPECT_EQ(BlocksOf(back), Program) << name;
        EXPECT_EQ(back.start, 0x0200) << name;
    }
    SrecCat({"ours.s19", "-motorola", "-crop", "0x17FA", "0x1800", "-offset", "-0x17FA", "-o", "vectors.bin", "-binary"});
    EXPECT_EQ(test::ReadFile(folder.Path("vectors.bin")), Vectors);
    SrecCat({"ours.hex", "-intel", "-crop", "0x0200", "0x0232", "-offset", "-0x0200", "-o", "code.bin", "-binary"});
    EXPECT_EQ(test::ReadFile(folder.Path("code.bin")), Code);
}

// A block that runs on past $FFFF is written in the order of its bytes,
// the records at $0000 after those at the top: srec_cat warns that they do
// not ascend, and reads the bytes where they belong.
TEST_F(PeerToolsTest, SrecCatReadsABlockThatRunsOnToZero)
{
    const std::string bytes = test::CountingBytes(40);
    Write(test::ImageOf({{0xFFF8, bytes}}), "ours.hex");
    Write(test::ImageOf({{0xFFF8, bytes}}), "ours.s19");
    for (const auto& [name, kind] : {std::pair{"ours.hex", "-intel"}, std::pair{"ours.s19", "-motorola"}}) {
        ASSERT_EQ(Run(SREC_CAT_PATH, {name, kind, "-o", "low.bin", "-binary"}), 0)
            << test::ReadFile(folder.Path("stderr"));
        EXPECT_NE(test::ReadFile(folder.Path("stderr")).find("not in strictly ascending order"), std::string::npos);
        EXPECT_EQ(test::ReadFile(folder.Path("low.bin")).substr(0, 32), bytes.substr(8)) << name;
        ASSERT_EQ(Run(SREC_CAT_PATH, {name, kind, "-crop", "0xFFF8", "0x10000", "-offset", "-0xFFF8", "-o", "high.bin",
                                      "-binary"}),
                  0);
        EXPECT_EQ(test::ReadFile(folder.Path("high.bin")), bytes.substr(0, 8)) << name;
    }
}

}  // namespace
}  // namespace zelto
