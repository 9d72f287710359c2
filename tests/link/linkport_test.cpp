// The link's Qt side against the KIM-1 model through a pseudo-terminal:
// BoardLink's signals and Cancel, and the port with a pacing that is too
// fast for the board.

#include "boardlink.h"
#include "formats/hextext.h"
#include "kim1board.h"
#include "linktiming.h"
#include "monitorsession.h"
#include "serialportline.h"
#include "serialports.h"
#include "tapeimage.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

namespace zelto {

namespace link {

// Found by the test framework beside the type, for readable failures.
void PrintTo(LinkEnd end, std::ostream* out)
{
    *out << (end == LinkEnd::Done ? "Done" : end == LinkEnd::Failed ? "Failed" : "Cancelled");
}

}  // namespace link

namespace {

using test::Kim1Board;

// What a BoardLink run told, collected until it finished.
struct LinkRun {
    std::vector<std::string> log;
    std::vector<std::pair<int, int>> progress;
    std::optional<link::LinkEnd> outcome;
    std::string message;

    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
};

// Cancels when the progress reaches that many records.
std::function<void(link::BoardLink&, int)> CancelAt(int records)
{
    return [records](link::BoardLink& boardLink, int done) {
        if (done == records)
            boardLink.Cancel();
    };
}

// A cancel asked for at record 2 crosses threads twice, the progress and
// then the cancel, while the load goes on: on a busy machine it may come
// hundreds of milliseconds later. A load this long is still going then.
constexpr int LongLoadRecords = 40;
constexpr std::size_t LongLoad = 24 * LongLoadRecords;

class LinkPortTest : public ::testing::Test {
protected:
    link::SendRequest Request(const Kim1Board& board, std::size_t size)
    {
        image = test::CountingBytes(size);
        link::SendRequest request;
        request.port = board.PortName();
        request.file = folder.Path("prog.bin");
        // The monitor's dialogue, record by record.
        request.monitorOnly = true;
        test::WriteFile(request.file, image);
        return request;
    }

    // Starts a send and runs the event loop until it finishes; atProgress
    // is called at each count of records done.
    using ProgressStep = std::function<void(link::BoardLink&, int done)>;
    LinkRun Send(const link::SendRequest& request, const ProgressStep& atProgress = {})
    {
        return Run([&](link::BoardLink& boardLink) { return boardLink.StartSend(request); }, atProgress);
    }

    LinkRun Receive(const link::ReceiveRequest& request, const ProgressStep& atProgress)
    {
        return Run([&](link::BoardLink& boardLink) { return boardLink.StartReceive(request); }, atProgress);
    }

    template <typename Start>
    LinkRun Run(const Start& start, const ProgressStep& atProgress)
    {
        LinkRun run;
        link::BoardLink boardLink;
        QEventLoop loop;
        QObject::connect(&boardLink, &link::BoardLink::LogLine, [&](const QString& line) { run.log.push_back(line.toStdString()); });
        QObject::connect(&boardLink, &link::BoardLink::Progress, [&](int done, int total) {
            run.progress.emplace_back(done, total);
            if (atProgress)
                atProgress(boardLink, done);
        });
        QObject::connect(&boardLink, &link::BoardLink::Finished, [&](const link::LinkOutcome& outcome) {
            run.outcome = outcome.end;
            run.message = outcome.message;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        EXPECT_TRUE(start(boardLink));
        EXPECT_TRUE(boardLink.IsBusy());
        EXPECT_FALSE(start(boardLink)) << "one run at a time";
        loop.exec();
        EXPECT_FALSE(boardLink.IsBusy());
        return run;
    }

    std::string Memory(const Kim1Board& board, std::uint16_t from, std::size_t count) const
    {
        const std::vector<std::uint8_t> bytes = board.Memory(from, count);
        return std::string(bytes.begin(), bytes.end());
    }

    test::TempFolder folder;
    std::string image;
};

TEST_F(LinkPortTest, ASendReportsItsProgressAndFinishesOnItsThread)
{
    Kim1Board board;
    const link::SendRequest request = Request(board, 120);
    const LinkRun run = Send(request);
    ASSERT_EQ(run.outcome, link::LinkEnd::Done) << run.message;
    EXPECT_EQ(run.message, "");
    EXPECT_EQ(run.progress.front(), std::make_pair(0, 5));
    EXPECT_EQ(run.progress.back(), std::make_pair(5, 5));
    EXPECT_TRUE(run.Logged("Loaded $0200-$0277 into the board"));
    EXPECT_TRUE(run.Logged("Read-back matches $0200-$0277"));
    EXPECT_EQ(Memory(board, 0x0200, image.size()), image);
    EXPECT_EQ(board.MisreadCount(), 0u);
}

TEST_F(LinkPortTest, CancelLeavesTheBoardAtItsPromptAfterTheRecordInProgress)
{
    Kim1Board board;
    const link::SendRequest request = Request(board, LongLoad);
    const LinkRun cancelled = Send(request, CancelAt(2));
    ASSERT_EQ(cancelled.outcome, link::LinkEnd::Cancelled) << cancelled.message;
    // The cancel may come before record 3 is sent or records later; a
    // record in progress is finished, the next is not.
    int record = 0;
    ASSERT_EQ(std::sscanf(cancelled.message.c_str(), "The load was cancelled at record %d of", &record), 1)
        << cancelled.message;
    ASSERT_TRUE(record >= 3 && record <= LongLoadRecords) << cancelled.message;
    const auto loaded = static_cast<std::size_t>(24 * (record - 1));
    EXPECT_EQ(cancelled.message, "The load was cancelled at record " + std::to_string(record) + " of " +
                                     std::to_string(LongLoadRecords) + " at $" +
                                     Hex4Text(static_cast<std::int32_t>(0x0200 + loaded)));
    EXPECT_FALSE(cancelled.Logged(cancelled.message)) << "told once, as the outcome";
    EXPECT_EQ(board.ErrCount(), 1u) << "the end record with a wrong checksum";
    EXPECT_EQ(Memory(board, 0x0200, loaded), image.substr(0, loaded));
    EXPECT_EQ(Memory(board, static_cast<std::uint16_t>(0x0200 + loaded), 24), std::string(24, '\0'));

    // The board is back in its command loop: the next send needs no reset.
    // Other bytes over the same cells, two records.
    const std::string other(48, '\xA5');
    test::WriteFile(request.file, other);
    const LinkRun again = Send(request);
    ASSERT_EQ(again.outcome, link::LinkEnd::Done) << again.message;
    EXPECT_EQ(Memory(board, 0x0200, other.size()), other);
    EXPECT_EQ(board.MisreadCount(), 0u);
}

TEST_F(LinkPortTest, ACancelThatMeetsALostPortIsAFailureWithItsMessage)
{
    // The board cannot be left at its prompt: no cancel to tell, the lost
    // port to show.
    Kim1Board board;
    const LinkRun run = Send(Request(board, LongLoad), [&](link::BoardLink& boardLink, int done) {
        if (done != 2)
            return;
        boardLink.Cancel();
        board.Disconnect();
    });
    EXPECT_EQ(run.outcome, link::LinkEnd::Failed);
    EXPECT_EQ(run.message, link::LostConnectionMessage(board.PortName()));
}

TEST_F(LinkPortTest, CancelStopsAReceiveAfterThePartInProgressAndPutsTheEndAddressBack)
{
    Kim1Board board;
    board.SetMemory(0x17F7, {0x34, 0x12});
    // 128 records, dumped 42 at a time.
    const link::ReceiveRequest request{board.PortName(), 9600, {{0x0200, 0x0DFF}}, folder.Path("memory.bin"), true};
    const LinkRun run = Receive(request, CancelAt(10));
    EXPECT_EQ(run.outcome, link::LinkEnd::Cancelled);
    EXPECT_EQ(run.message, "The receive was cancelled");
    EXPECT_FALSE(run.Logged(run.message));
    EXPECT_FALSE(test::FileExists(request.output));
    ASSERT_FALSE(run.progress.empty());
    EXPECT_LE(run.progress.back().first, 42);
    EXPECT_EQ(board.Memory(0x17F7, 2), std::vector<std::uint8_t>({0x34, 0x12}));
    EXPECT_EQ(board.MisreadCount(), 0u);
}

TEST_F(LinkPortTest, ADamagedTapeOrAnImageTooLargeIsRefusedBeforeThePortIsOpened)
{
    link::SendRequest request;
    request.port = folder.Path("no-such-port");
    request.file = folder.Path("empty.pap");
    test::WriteFile(request.file, "");
    const LinkRun run = Send(request);
    EXPECT_EQ(run.outcome, link::LinkEnd::Failed);
    EXPECT_EQ(run.message, "Error reading or invalid character in file " + request.file);

    // The window's Board menu shows the same message, from the same link.
    request.file = folder.Path("big.bin");
    test::WriteFile(request.file, test::CountingBytes(0x10001));
    const LinkRun tooLarge = Send(request);
    EXPECT_EQ(tooLarge.outcome, link::LinkEnd::Failed);
    EXPECT_EQ(tooLarge.message,
              request.file + " is larger than 65536 bytes, more than a program for the board's 64 KiB needs");
}

TEST_F(LinkPortTest, ARequestOutsideTheAddressRangeIsRefused)
{
    link::ReceiveRequest receive{folder.Path("no-such-port"), 9600, {{0x0300, 0x02FF}}, folder.Path("out.bin")};
    link::SendRequest send;
    send.port = receive.port;
    send.file = folder.Path("prog.bin");
    send.goAddr = 0x10000;
    EXPECT_EQ(link::RequestProblem(receive), "each range to receive must run up from its start within $0000-$FFFF");
    EXPECT_EQ(link::RequestProblem(send), "the start and Go addresses must lie within $0000-$FFFF");
    const LinkRun run = Send(send);
    EXPECT_EQ(run.outcome, link::LinkEnd::Failed);
    EXPECT_EQ(run.message, "the start and Go addresses must lie within $0000-$FFFF");
}

TEST(SerialPortLineTest, AReadDueNowSeesOutputThatCameMeanwhile)
{
    // The check that the board is printing before a character goes out.
    Kim1Board board;
    link::SerialPortLine line(board.PortName(), 9600);
    ASSERT_EQ(line.OpenFailure(), "");
    EXPECT_FALSE(line.Read(line.Now()));
    line.Write(0x7F);  // echoed at once, then the prompt
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(line.Read(line.Now()), std::optional<std::uint8_t>(0x7F));
}

// A driver's low-latency flag, shared with the test that looks at it.
class SharedFlag : public link::LatencyFlag {
public:
    explicit SharedFlag(std::shared_ptr<std::optional<bool>> on) : on_(std::move(on)) {}
    std::optional<bool> Get() override { return *on_; }
    bool Set(bool on) override
    {
        *on_ = on;
        return true;
    }

private:
    std::shared_ptr<std::optional<bool>> on_;
};

TEST(SerialPortLineTest, TheLowLatencyFlagIsOnWhileThePortIsOpenAndThenAsItWas)
{
    Kim1Board board;
    auto flag = std::make_shared<std::optional<bool>>(false);
    std::optional<std::intptr_t> handle;
    {
        link::SerialPortLine line(board.PortName(), 9600, [&](std::intptr_t native) {
            handle = native;
            return std::make_unique<SharedFlag>(flag);
        });
        EXPECT_EQ(*flag, true);
        EXPECT_TRUE(line.LowLatency());
        line.Write(0x7F);
        EXPECT_EQ(line.Read(line.Now() + link::Micros{1000000}), 0x7F);
    }
    EXPECT_EQ(*flag, false);
    ASSERT_TRUE(handle);
    EXPECT_GE(*handle, 0) << "the port's own descriptor";
}

TEST(SerialPortLineTest, APseudoTerminalHasNoLowLatencyFlag)
{
    // What the system's layer makes of a port that is no serial driver's.
    Kim1Board board;
    link::SerialPortLine line(board.PortName(), 9600);
    EXPECT_FALSE(line.LowLatency());
}

TEST(SerialPortChoice, TheOnlyPortIsTakenAndSeveralAreNamed)
{
    EXPECT_EQ(link::OnlySerialPort({{"/dev/ttyUSB0", "FT232R USB UART"}}).port, "/dev/ttyUSB0");
    const link::PortChoice none = link::OnlySerialPort({});
    EXPECT_FALSE(none.port);
    EXPECT_EQ(none.message, "no serial port found: connect the board's adapter or name the port with --port");
    const link::PortChoice two = link::OnlySerialPort({{"/dev/ttyS0", ""}, {"/dev/ttyUSB0", "FT232R USB UART"}});
    EXPECT_FALSE(two.port);
    EXPECT_EQ(two.message, "several serial ports found (/dev/ttyS0, /dev/ttyUSB0): name one with --port");
}

TEST_F(LinkPortTest, BackToBackCharactersAreMisreadByTheModel)
{
    // Proves that the model bites: the tape written without waiting for
    // the echoes, in 8N2 frames only, as a terminal's paste would.
    Kim1Board board;
    const link::SendRequest request = Request(board, 48);
    std::string failure;
    std::vector<std::string> notes;
    const std::optional<link::TapeImage> tape = link::PrepareTape(request.file, 0x0200, notes, failure);
    ASSERT_TRUE(tape);
    {
        link::SerialPortLine line(board.PortName(), 9600);
        link::MonitorSession session(line, link::TimingFor(9600), board.PortName());
        session.Wake();
        session.StartLoad();
        for (const link::TapeRecord& record : tape->records) {
            for (const char c : record.text)
                line.Write(static_cast<std::uint8_t>(c));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_GT(board.MisreadCount(), 0u);
    EXPECT_NE(Memory(board, 0x0200, image.size()), image);
}

}  // namespace
}  // namespace zelto

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
