// The terminal window against the board model on a pseudo-terminal: keys
// and a paste typed at the board's pace, a text file typed, a program sent
// and memory received over the open port, what it shows saved, and a board
// that goes away; every command of the terminals' table as a button.

#include "kim1board.h"
#include "linkrequest.h"
#include "modalscript.h"
#include "terminalcommandtable.h"
#include "terminalwindow.h"
#include "zeltotestmain.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace zelto;
using namespace zelto::test;

namespace {

// The waits end as soon as their condition holds, so the long limit costs time only when a test
// fails.
constexpr int LineTimeoutMs = 30000;

// Copies the board's bytes into a string that can be compared with a literal. It is built from a
// range, so zero bytes are kept and its length is always the number of bytes read.
std::string Memory(const Kim1Board& board, std::uint16_t from, std::size_t count)
{
    const std::vector<std::uint8_t> bytes = board.Memory(from, count);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

// Each test makes its own window, and all but the last connect it to a board model of their own.
// Input goes in through keys, buttons or the window's methods, and the test waits until Shown()
// holds the expected answer before it goes on, because the line works while the event loop runs.
// Results are then checked in the board's memory, in files or in the signal. The board is declared
// before the window, so the window is gone before its port is.
class TerminalWindowTest : public QObject {
    Q_OBJECT

private slots:
    void typedKeysAndAPasteLandAtTheBoardsPace()
    {
        Kim1Board board;
        TerminalWindow window(QString::fromStdString(board.PortName()), 9600);
        window.show();
        window.Wake();
        // The board's prompt shows that it is awake; the keys below are typed only after it.
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("KIM\n0000 00 ")), LineTimeoutMs);
        auto* view = window.findChild<QPlainTextEdit*>(QStringLiteral("terminalView"));
        QVERIFY(view);
        // Typed into the view, Return and all.
        QTest::keyClicks(view, QStringLiteral("0300 A9.01."));
        QTest::keyClick(view, Qt::Key_Return);
        // "0300 " opens that cell, and each "." stores a byte and moves on: A9 goes to 0300, 01 to
        // 0301. Cell 0302 is then open, and Return steps to 0303 without storing, which is the
        // text awaited here.
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("0302 00 \n0303 00 ")), LineTimeoutMs);
        // A paste arrives at once and goes at the board's pace.
        QApplication::clipboard()->setText(QStringLiteral("0310 11.22.33.44.55.66.77.88.\n0320 "));
        window.findChild<QPushButton*>(QStringLiteral("paste"))->click();
        // The eight bytes fill 0310 to 0317, and the last part of the paste opens 0320. The
        // board's answer to it can only come at the end, so this wait covers the whole paste.
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().endsWith(QStringLiteral("0320 \n0320 00 ")), LineTimeoutMs);
        // This literal has no zero byte, so its length comes out right without a count.
        QCOMPARE(Memory(board, 0x0300, 2), std::string("\xA9\x01"));
        QCOMPARE(Memory(board, 0x0310, 8), std::string("\x11\x22\x33\x44\x55\x66\x77\x88"));
        // A character lost outside the checked cells would not show in memory, so the board's own
        // count must be zero as well.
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
        // 5A goes to 0400 and A5 to 0401; the newline steps from 0402 to 0403. Waiting for 0403
        // makes sure the text is fully typed before the program is sent over the same port.
        window.TypeText("0400 5A.A5.\n");
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("0403 00 ")), LineTimeoutMs);

        const QString image = folder.filePath(QStringLiteral("prog.bin"));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given because the second byte is zero, and a plain C string would end
        // after A9. Closing the file puts the bytes on disk before the window reads them.
        file.write("\xA9\x00\x85\x17\x60", 5);
        file.close();
        link::SendRequest send;
        // The request names the port the window already holds open, so the transfer has to share
        // that connection.
        send.port = board.PortName();
        send.file = image.toStdString();
        send.startAddr = 0x0500;
        window.Send(send);
        // Five bytes from 0500 end at 0500 + 5 - 1 = 0504; the last address is included.
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("*** Loaded $0500-$0504 into the board")),
                                 LineTimeoutMs);
        QCOMPARE(Memory(board, 0x0500, 5), std::string("\xA9\x00\x85\x17\x60", 5));

        link::ReceiveRequest receive;
        receive.port = board.PortName();
        // Both ends belong to the range, so 0400 to 0401 gives two bytes, the ones typed above.
        receive.ranges = {{0x0400, 0x0401}};
        receive.output = folder.filePath(QStringLiteral("back.bin")).toStdString();
        window.Receive(receive);
        // The output file is opened only after the window reports it written.
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("*** Wrote $0400-$0401 to ")), LineTimeoutMs);
        QFile back(QString::fromStdString(receive.output));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("\x5A\xA5"));

        // The terminal goes on after them, on the same port.
        window.TypeKeys(QStringLiteral("0401 "));
        // The cell still shows the A5 typed at the start, so neither transfer disturbed it.
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().endsWith(QStringLiteral("0401 \n0401 A5 ")), LineTimeoutMs);
    }

    void offersEveryCommandOfTheTable()
    {
        Kim1Board board;
        TerminalWindow window(QString::fromStdString(board.PortName()), 9600);
        window.show();
        // The buttons' letters work in the active window.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        for (const link::TerminalCommandRow& row : link::TerminalCommandTable()) {
            // The row's name is the button's object name, so a row added to the table without a
            // button fails here.
            auto* button = window.findChild<QPushButton*>(QString::fromLatin1(row.name));
            QVERIFY2(button, row.name);
            QCOMPARE(button->text(), QString::fromLatin1(row.label));
            // Its marked letter is the key zeltolink term takes after Ctrl-].
            QVERIFY2(button->text().contains(QLatin1Char('&') + QChar::fromLatin1(row.key), Qt::CaseInsensitive),
                     row.name);
        }
        // Help lists them all, from the keyboard too.
        auto* view = window.findChild<QPlainTextEdit*>(QStringLiteral("terminalView"));
        // The key goes to the view, not the button, so the shortcut has to work while the user is
        // typing in the terminal.
        QTest::keyClick(view, Qt::Key_H, Qt::AltModifier);
        for (const link::TerminalCommandRow& row : link::TerminalCommandTable()) {
            const QString line = QStringLiteral("  %1  %2\n").arg(QChar::fromLatin1(row.key), QString::fromLatin1(row.help));
            QTRY_VERIFY2(window.Shown().contains(line), qPrintable(line));
        }
        // The window marks its own messages with "*** ". Nothing else may stand before them, and
        // the board must have received nothing: help is answered by the window alone.
        QVERIFY(window.Shown().startsWith(QStringLiteral("*** ")));
        QCOMPARE(board.ReceivedCount(), std::size_t{0});
    }

    void breaksAndCapturesWhatTheBoardPrints()
    {
        QTemporaryDir folder;
        const QString capture = folder.filePath(QStringLiteral("capture.txt"));
        QFile before(capture);
        QVERIFY(before.open(QIODevice::WriteOnly));
        // The file starts with a line of its own, so the final check can tell appending from
        // overwriting.
        before.write("before\n");
        before.close();
        Kim1Board board;
        TerminalWindow window(QString::fromStdString(board.PortName()), 9600);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QPushButton*>(QStringLiteral("break"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("*** Sent a break\n")), LineTimeoutMs);

        {
            // Appended to, as zeltolink term does: nothing asked before.
            ModalScript script({TypeFileName(capture)});
            // The script has no step for a question about replacing the file, so one would be
            // closed and leave it unfinished. The braces end the script here, so it cannot meddle
            // with later dialogs.
            window.findChild<QPushButton*>(QStringLiteral("capture"))->click();
            QTRY_VERIFY(script.Finished());
        }
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("*** Capturing to ") + capture),
                                 LineTimeoutMs);
        // The file dialog took the activation, and Alt+W reaches its button only in the active
        // window.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* view = window.findChild<QPlainTextEdit*>(QStringLiteral("terminalView"));
        QTest::keyClick(view, Qt::Key_W, Qt::AltModifier);
        // The whole prompt has to arrive before the capture is stopped, or the file could end in
        // the middle of it.
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("KIM\n0000 00 ")), LineTimeoutMs);
        // While a capture runs, the same button stops it and asks for no file.
        window.findChild<QPushButton*>(QStringLiteral("capture"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("*** Capture to ") + capture +
                                                         QStringLiteral(" stopped")),
                                 LineTimeoutMs);
        // Typed after the stop: the answer must appear in the window but not in the file.
        window.TypeKeys(QStringLiteral("0500 "));
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("0500 00 ")), LineTimeoutMs);

        QFile captured(capture);
        QVERIFY(captured.open(QIODevice::ReadOnly));
        const QByteArray text = captured.readAll();
        // The blank line is the board's own: its prompt begins with a newline, which follows the
        // one that ends "before".
        QVERIFY2(text.startsWith("before\n\nKIM\n0000 00 "), text.constData());
        // The window's own messages are shown among the board's output, but only what the board
        // prints may be captured.
        QVERIFY2(!text.contains("***") && !text.contains("0500"), text.constData());
    }

    void quitClosesTheWindowAndItsPort()
    {
        Kim1Board board;
        // Made with new because quitting deletes the window. The QPointer turns null when that
        // happens, and the wait at the end keeps events running, so a deferred delete is carried
        // out too.
        QPointer<TerminalWindow> window = new TerminalWindow(QString::fromStdString(board.PortName()), 9600);
        window->show();
        window->Wake();
        QTRY_VERIFY_WITH_TIMEOUT(window->Shown().contains(QStringLiteral("KIM")), LineTimeoutMs);
        window->findChild<QPushButton*>(QStringLiteral("quit"))->click();
        QTRY_VERIFY(window.isNull());
    }

    void aPortThatGoesAwayEndsTheLine()
    {
        Kim1Board board;
        TerminalWindow window(QString::fromStdString(board.PortName()), 9600);
        QSignalSpy ended(&window, &TerminalWindow::LineEnded);
        window.Wake();
        // The board has to answer first, so that what ends is a working line and not one still
        // being opened.
        QTRY_VERIFY_WITH_TIMEOUT(window.Shown().contains(QStringLiteral("KIM")), LineTimeoutMs);
        board.Disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, LineTimeoutMs);
        // The signal's first argument is the reason. Only its beginning is compared, as the port's
        // name follows.
        QVERIFY(ended.at(0).at(0).toString().startsWith(QStringLiteral("lost the connection to the board on ")));
    }

    void aPortThatCannotBeOpenedSaysSo()
    {
        TerminalWindow window(QStringLiteral("/nonexistent/ttyKIM"), 9600);
        // The spy is connected after the constructor has returned, so the failure must be
        // signalled later, from the event loop. A signal sent during construction would be missed
        // here, as by any other listener.
        QSignalSpy ended(&window, &TerminalWindow::LineEnded);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, LineTimeoutMs);
        // The reason must also be readable in the window and name the port that was tried.
        QVERIFY(window.Shown().contains(QStringLiteral("/nonexistent/ttyKIM")));
    }
};

ZELTO_TEST_MAIN(TerminalWindowTest)
#include "terminalwindow_test.moc"
