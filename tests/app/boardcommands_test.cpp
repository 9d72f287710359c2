// The Board menu's handlers run from the link's signals. A failure in one
// must reach the error dialog instead of unwinding through Qt, so this test
// runs on a plain application object with no catch of its own.

#include "boardcommands.h"
#include "boardsteps.h"
#include "modalscript.h"
#include "reporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace zelto;
using namespace zelto::test;

namespace {

class LogThatFails : public Reporter {
public:
    void AppendLog(const std::string&) override { throw std::runtime_error("The log is full"); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> messages;
};

}  // namespace

class BoardCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void failureInAHandlerShowsTheErrorDialog();
};

void BoardCommandsTest::failureInAHandlerShowsTheErrorDialog()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString image = QDir(folder.path()).filePath(QStringLiteral("prog.bin"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xA9\x00\x60", 3);
    file.close();

    QWidget window;
    window.show();
    LogThatFails reporter;
    BoardCommands commands(window, reporter);
    SelectionState selection;
    selection.InputFileName = image.toStdString();
    selection.InputExtension = "BIN";

    MessageSeen failure;
    const QString noPort = QDir(folder.path()).filePath(QStringLiteral("no-such-port"));
    ModalScript script({AnswerBoardDialog(QStringLiteral("SendToBoard"), {{"cport", noPort}, {"cspeed", "9600"}}),
                        PressButton(QMessageBox::Ok, &failure)});
    commands.SendToBoard(selection);
    QTRY_VERIFY_WITH_TIMEOUT(script.Finished(), 20000);
    QCOMPARE(failure.icon, QMessageBox::Critical);
    QVERIFY2(failure.text.startsWith(QStringLiteral("The log is full.\n\n")), qPrintable(failure.text));
    // The transfer still ends and reports its own failure.
    QTRY_COMPARE_WITH_TIMEOUT(reporter.messages.size(), std::size_t{1}, 20000);
}

QTEST_MAIN(BoardCommandsTest)
#include "boardcommands_test.moc"
