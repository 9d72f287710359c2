// The terminal window against the board model on a pseudo-terminal: keys
// and a paste typed at the board's pace, a text file typed, a program sent
// and memory received over the open port, what it shows saved, and a board
// that goes away.

#include "kim1board.h"
#include "linkrequest.h"
#include "terminalwindow.h"
#include "zeltotestmain.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace zelto;
using namespace zelto::test;

namespace {

constexpr int LineTimeoutMs = 30000;

std::string Memory(const Kim1Board& board, std::uint16_t from, std::size_t count)
{
    const std::vector<std::uint8_t> bytes = board.Memory(from, count);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

class TerminalWindowTest : public QObject {
    Q_OBJECT

private slots:
    void typedKeysAndAPasteLandAtTheBoardsPace()
    {
        Kim1Board board;
        TerminalWindow window(QString::fromStdString(board.PortName()), 9600);
        window.show();
        window.Wake();
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("KIM\n0000 00 ")), LineTimeoutMs);
        auto* view = window.findChild<QPlainTextEdit*>(QStringLiteral("terminalView"));
        QVERIFY(view);
        // Typed into the view, Return and all.
        QTest::keyClicks(view, QStringLiteral("0300 A9.01."));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("0302 00 \n0303 00 ")), LineTimeoutMs);
        // A paste arrives at once and goes at the board's pace.
        QApplication::clipboard()->setText(QStringLiteral("0310 11.22.33.44.55.66.77.88.\n0320 "));
        window.findChild<QPushButton*>(QStringLiteral("paste"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().endsWith(QStringLiteral("0320 \n0320 00 ")), LineTimeoutMs);
        QCOMPARE(Memory(board, 0x0300, 2), std::string("\xA9\x01"));
        QCOMPARE(Memory(board, 0x0310, 8), std::string("\x11\x22\x33\x44\x55\x66\x77\x88"));
        QCOMPARE(board.MisreadCount(), std::size_t{0});
        // The view shows the board's output as a terminal does: no NULs.
        QVERIFY(!window.Shown().contains(QChar(0)));
    }

    void typesSendsAndReceivesOverTheOpenPort()
    {
        QTemporaryDir folder;
        Kim1Board board;
        TerminalWindow window(QString::fromStdString(board.PortName()), 9600);
        window.Wake();
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("KIM")), LineTimeoutMs);
        window.TypeText("0400 5A.A5.\n");
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("0403 00 ")), LineTimeoutMs);

        const QString image = folder.filePath(QStringLiteral("prog.bin"));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xA9\x00\x85\x17\x60", 5);
        file.close();
        link::SendRequest send;
        send.port = board.PortName();
        send.file = image.toStdString();
        send.startAddr = 0x0500;
        window.Send(send);
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("*** Loaded $0500-$0504 into the board")),
                                 LineTimeoutMs);
        QCOMPARE(Memory(board, 0x0500, 5), std::string("\xA9\x00\x85\x17\x60", 5));

        link::ReceiveRequest receive;
        receive.port = board.PortName();
        receive.ranges = {{0x0400, 0x0401}};
        receive.output = folder.filePath(QStringLiteral("back.bin")).toStdString();
        window.Receive(receive);
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("*** Wrote $0400-$0401 to ")), LineTimeoutMs);
        QFile back(QString::fromStdString(receive.output));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("\x5A\xA5"));

        // The terminal goes on after them, on the same port.
        window.TypeKeys(QStringLiteral("0401 "));
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().endsWith(QStringLiteral("0401 \n0401 A5 ")), LineTimeoutMs);
    }

    void aPortThatGoesAwayEndsTheLine()
    {
        Kim1Board board;
        TerminalWindow window(QString::fromStdString(board.PortName()), 9600);
        QSignalSpy ended(&window, &TerminalWindow::LineEnded);
        window.Wake();
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("KIM")), LineTimeoutMs);
        board.Disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, LineTimeoutMs);
        QVERIFY(ended.at(0).at(0).toString().startsWith(QStringLiteral("lost the connection to the board on ")));
    }

    void aPortThatCannotBeOpenedSaysSo()
    {
        TerminalWindow window(QStringLiteral("/nonexistent/ttyKIM"), 9600);
        QSignalSpy ended(&window, &TerminalWindow::LineEnded);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, LineTimeoutMs);
        QVERIFY(window.Shown().contains(QStringLiteral("/nonexistent/ttyKIM")));
    }
};

ZELTO_TEST_MAIN(TerminalWindowTest)
#include "terminalwindow_test.moc"
