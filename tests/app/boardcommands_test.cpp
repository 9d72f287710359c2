// The Board menu's handlers run from the link's signals. A failure in one
// must reach the error dialog instead of unwinding through Qt, so this test
// runs on a plain application object with no catch of its own, and keeps
// the settings the Board dialog saves in a folder of its own.

#include "boardcommands.h"
#include "boardsteps.h"
#include "convert/reporter.h"
#include "modalscript.h"
#include "zeltotestmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

private:
    const TestSettingsFolder settingsFolder_;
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

    // The transfer still ends and reports its own failure while the error
    // dialog is open: OK is pressed only then. Pressed at once, the end could
    // come after the dialog on a busy machine, and the progress dialog would
    // be left on screen.
    MessageSeen failure;
    const ModalScript::Step pressOk = PressButton(QMessageBox::Ok, &failure);
    const ModalScript::Step pressOkAtTheEnd = [&](QWidget* widget) {
        if (!qobject_cast<QMessageBox*>(widget))
            return false;
        auto* wait = new QTimer(widget);
        connect(wait, &QTimer::timeout, widget, [&, wait, widget] {
            if (reporter.messages.empty())
                return;
            wait->stop();
            pressOk(widget);
        });
        wait->start(10);
        return true;
    };
    const QString noPort = QDir(folder.path()).filePath(QStringLiteral("no-such-port"));
    ModalScript script({AnswerBoardDialog(QStringLiteral("SendToBoard"), {{"cport", noPort}, {"cspeed", "9600"}}),
                        pressOkAtTheEnd});
    commands.SendToBoard(selection);
    QTRY_VERIFY_WITH_TIMEOUT(script.Finished() && failure.icon != QMessageBox::NoIcon, 20000);
    QCOMPARE(failure.icon, QMessageBox::Critical);
    QVERIFY2(failure.text.startsWith(QStringLiteral("The log is full.\n\n")), qPrintable(failure.text));
    QCOMPARE(reporter.messages.size(), std::size_t{1});
}

QTEST_MAIN(BoardCommandsTest)
#include "boardcommands_test.moc"
