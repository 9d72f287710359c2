// The Board menu's dialogs on their own: what they return, what they
// refuse, and that they open again with the values last given.

#include "boardprogressdialog.h"
#include "boardsteps.h"
#include "modalscript.h"
#include "receivefromboarddialog.h"
#include "sendtoboarddialog.h"
#include "terminalwindow.h"
#include "windowdriver.h"
#include "zeltotestmain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

using namespace zelto;
using namespace zelto::test;

namespace {

// The dialog's object name. typeThenReturn compares it with the open widget's objectName(), and a
// data row carries it as plain text to choose which dialog is tested, so it has to match the name
// the dialog gives itself.
const QString Send = QStringLiteral("SendToBoard");
const QString Receive = QStringLiteral("ReceiveFromBoard");

}  // namespace

// Each test builds its dialog on window_, writes down beforehand what the user will do as a
// ModalScript, and then calls Ask, which comes back once the script has closed the dialog. An
// accepted dialog returns its choices and a cancelled one returns nullopt. The tests then check
// three things: that the script ran to its end, what Ask returned, and what the fields showed when
// the dialog opened. The port names are made up and are compared as text.
class BoardDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sendReturnsTheLineAndTheGoAddress();
    void sendShowsTheFileAndWhereItGoes();
    void sendRemembersItsValuesAndCancelAsksNothing();
    void sendOffersTheReadBackAndTheCharacterDelay();
    void sendRefusesABadGoAddressAndKeepsAsking_data();
    void sendRefusesABadGoAddressAndKeepsAsking();
    void addressesAreHexadecimalAsTheBoardShowsThem_data();
    void addressesAreHexadecimalAsTheBoardShowsThem();
    void anEmptyPortIsRefused();
    void returnInThePortFieldTakesThePortTypedOrProposed_data();
    void returnInThePortFieldTakesThePortTypedOrProposed();
    void receiveReturnsTheRangeAndTheOutput();
    void receiveRefusesABadRange_data();
    void receiveRefusesABadRange();
    void receiveBrowsesForTheOutputAndKeepsWhatWasTyped();
    void receiveBrowsingAsksBeforeReplacingAFile();
    void progressShowsNoMoreDoneThanThereAre_data();
    void progressShowsNoMoreDoneThanThereAre();

private:
    std::unique_ptr<TestSettingsFolder> settings_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QWidget> window_;
};

// Qt Test runs this before every test function and again for each data row. If a QVERIFY fails
// here, the test function itself is not run.
void BoardDialogsTest::init()
{
    // A new settings folder for each run keeps the values saved by one test from turning up as
    // another's defaults. The first test relies on this: it expects 9600 on opening, while others
    // leave 1200 or 2400 behind.
    settings_ = std::make_unique<TestSettingsFolder>();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<QWidget>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

// This runs after a failed test as well. The dialogs are locals of the test functions with window_
// as their parent, so they are gone before the window is deleted; a dialog that outlived its test
// would be deleted by its parent while on the stack.
void BoardDialogsTest::cleanup()
{
    window_.reset();
    folder_.reset();
}

void BoardDialogsTest::sendReturnsTheLineAndTheGoAddress()
{
    SendToBoardDialog dialog(window_.get());
    BoardDialogSeen seen;
    // The script must exist before Ask is called, because Ask does not return while the dialog is
    // open. The fields named here are filled in and the others are left as the dialog proposes
    // them.
    ModalScript script({AnswerBoardDialog(
        Send, {{"cport", "/dev/pts/77"}, {"cspeed", "2400"}, {"ego", "$0300"}}, &seen)});
    const auto choices = dialog.Ask(QStringLiteral("/work/prog.bin"), 0x0200);
    // Checked before the result, so that a dialog that never opened is told apart from one that
    // returned the wrong values.
    QVERIFY(script.Finished());
    QVERIFY(choices);
    QCOMPARE(choices->port, QStringLiteral("/dev/pts/77"));
    QCOMPARE(choices->speed, 2400);
    QCOMPARE(choices->go, std::optional<std::uint16_t>(0x0300));
    // seen holds the dialog as it was before the answer was typed. That is why the speed compared
    // below is 9600 although 2400 was chosen and returned.
    QCOMPARE(seen.title, QStringLiteral("Send to board"));
    // The board's monitor speeds, 9600 unless changed.
    QCOMPARE(seen.fields["cspeed"], QStringLiteral("9600"));
    QCOMPARE(dialog.findChild<QComboBox*>("cspeed")->count(), 8);

    // No Go address: the program is only loaded.
    ModalScript again({AnswerBoardDialog(Send, {{"ego", "  "}})});
    // The port is not given again: the dialog object still has the one from the first round. Two
    // blanks in the Go field count as empty, so they give nullopt and no error message.
    const auto noGo = dialog.Ask(QStringLiteral("/work/prog.bin"), 0x0200);
    QVERIFY(again.Finished());
    QVERIFY(noGo);
    QCOMPARE(noGo->go, std::nullopt);
}

void BoardDialogsTest::sendShowsTheFileAndWhereItGoes()
{
    SendToBoardDialog dialog(window_.get());
    BoardDialogSeen image;
    BoardDialogSeen tape;
    ModalScript script({CancelBoardDialog(Send, &image), CancelBoardDialog(Send, &tape)});
    // The second argument is the load address shown for an image, which holds none itself. A tape
    // is asked about with nullopt, and its label is then the bare file name. The folder is left
    // out of the label in both cases.
    QCOMPARE(dialog.Ask(QDir(folder_->path()).filePath("prog.bin"), 0xFF00), std::nullopt);
    QCOMPARE(dialog.Ask(QDir(folder_->path()).filePath("prog.pap"), std::nullopt), std::nullopt);
    QVERIFY(script.Finished());
    QCOMPARE(image.fields["lfile"], QStringLiteral("prog.bin at $FF00"));
    QCOMPARE(tape.fields["lfile"], QStringLiteral("prog.pap"));
}

void BoardDialogsTest::sendRemembersItsValuesAndCancelAsksNothing()
{
    SendToBoardDialog dialog(window_.get());
    ModalScript first({AnswerBoardDialog(
        Send, {{"cport", "/dev/ttyUSB7"}, {"cspeed", "1200"}, {"ego", "0x1C00"}})});
    QVERIFY(dialog.Ask(QStringLiteral("a.bin"), 0x0200));
    QVERIFY(first.Finished());

    BoardDialogSeen seen;
    ModalScript second({CancelBoardDialog(Send, &seen)});
    // Cancel returns nothing, yet the fields still open with the values accepted the time before.
    QCOMPARE(dialog.Ask(QStringLiteral("a.bin"), 0x0200), std::nullopt);
    QVERIFY(second.Finished());
    QCOMPARE(seen.fields["cport"], QStringLiteral("/dev/ttyUSB7"));
    QCOMPARE(seen.fields["cspeed"], QStringLiteral("1200"));
    // The Go address comes back as it was typed, with its 0x prefix, and is not rewritten in the $
    // form.
    QCOMPARE(seen.fields["ego"], QStringLiteral("0x1C00"));
}

void BoardDialogsTest::sendRefusesABadGoAddressAndKeepsAsking_data()
{
    QTest::addColumn<QString>("go");
    QTest::addColumn<QString>("message");
    // All rows expect the same message: the dialog does not say which part of the text was wrong.
    const QString hex = QStringLiteral("Please type a hexadecimal address from 0000 to FFFF (0200, $0200 or 0x0200)");
    QTest::newRow("not a number") << "$12G4" << hex;
    // $10000 is 65536, the first value that no longer fits in 16 bits.
    QTest::newRow("too large") << "$10000" << hex;
    QTest::newRow("negative") << "-1" << hex;
    // Octal 1000 is 512, or $0200, which would be a fine address. It is the notation that is
    // refused here, not the value.
    QTest::newRow("octal") << "&1000" << hex;
    QTest::newRow("two prefixes") << "$0x200" << hex;
}

void BoardDialogsTest::sendRefusesABadGoAddressAndKeepsAsking()
{
    QFETCH(QString, go);
    QFETCH(QString, message);
    SendToBoardDialog dialog(window_.get());
    MessageSeen refused;
    BoardDialogSeen secondTry;
    // The refusal leaves the user in the dialog, so the script needs three steps: the bad address,
    // OK on the message, and the same dialog again with a good one. The last step gives no port,
    // so the port typed in the first try has to survive the refusal.
    ModalScript script({AnswerBoardDialog(Send, {{"cport", "/dev/pts/9"}, {"ego", go}}),
                        PressOk(&refused),
                        AnswerBoardDialog(Send, {{"ego", "0200"}}, &secondTry)});
    const auto choices = dialog.Ask(QStringLiteral("a.bin"), 0x0200);
    QVERIFY2(script.Finished(), qPrintable(script.Unexpected().join('\n')));
    QCOMPARE(refused.title, QStringLiteral("Zelto"));
    QCOMPARE(refused.text, message);
    QCOMPARE(refused.icon, QMessageBox::NoIcon);
    // The refused text is still in the field, where the user can correct it instead of typing it
    // all again.
    QCOMPARE(secondTry.fields["ego"], go);
    QVERIFY(choices);
    QCOMPARE(choices->go, std::optional<std::uint16_t>(0x0200));
}

void BoardDialogsTest::addressesAreHexadecimalAsTheBoardShowsThem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("address");
    // Bare digits are hexadecimal too: 0200 is 512, not two hundred.
    QTest::newRow("bare") << "0200" << 0x0200;
    QTest::newRow("dollar") << "$0200" << 0x0200;
    QTest::newRow("0x") << "0x0200" << 0x0200;
    // Fewer than four digits are filled up with zeros on the left, and the case of the letters
    // does not matter, so 1fe becomes $01FE.
    QTest::newRow("short, lower case") << "1fe" << 0x01FE;
    QTest::newRow("spaces around") << " 0300 " << 0x0300;
    QTest::newRow("top") << "FFFF" << 0xFFFF;
}

void BoardDialogsTest::addressesAreHexadecimalAsTheBoardShowsThem()
{
    QFETCH(QString, typed);
    QFETCH(int, address);
    // Each row goes through both dialogs, so that Send and Receive cannot come to read the same
    // text differently.
    SendToBoardDialog send(window_.get());
    ModalScript sendScript({AnswerBoardDialog(Send, {{"cport", "/dev/pts/9"}, {"ego", typed}})});
    const auto go = send.Ask(QStringLiteral("a.bin"), 0x0200);
    QVERIFY2(sendScript.Finished(), qPrintable(sendScript.Unexpected().join('\n')));
    QVERIFY(go);
    // The data column is an int, while go is an optional 16-bit value. QCOMPARE wants the same
    // type on both sides, hence the cast.
    QCOMPARE(go->go, std::optional<std::uint16_t>(static_cast<std::uint16_t>(address)));

    ReceiveFromBoardDialog receive(window_.get());
    ModalScript receiveScript({AnswerBoardDialog(
        Receive, {{"cport", "/dev/pts/9"}, {"efrom", typed}, {"eto", typed}, {"eoutput", "a.bin"}})});
    const auto range = receive.Ask(QString());
    QVERIFY2(receiveScript.Finished(), qPrintable(receiveScript.Unexpected().join('\n')));
    QVERIFY(range);
    // The same text was typed in both fields. From equal to To is a valid range of one byte.
    QCOMPARE(range->from, address);
    QCOMPARE(range->to, address);
}

void BoardDialogsTest::anEmptyPortIsRefused()
{
    ReceiveFromBoardDialog dialog(window_.get());
    MessageSeen refused;
    // The other fields are valid, so the blank port is the one thing left to refuse. The dialog
    // stays open after the message, and the last step has to cancel it or Ask would not return.
    ModalScript script({AnswerBoardDialog(Receive, {{"cport", " "}, {"efrom", "0"}, {"eto", "1"},
                                                    {"eoutput", "a.bin"}}),
                        PressOk(&refused), CancelBoardDialog(Receive)});
    QCOMPARE(dialog.Ask(QString()), std::nullopt);
    QVERIFY(script.Finished());
    QCOMPARE(refused.text, QStringLiteral("Please choose the serial port of the board"));
}

// Return in the port field, as a user types: the port typed, and the one
// proposed when the dialog opens again, is the one taken, whatever port
// the system lists first.
void BoardDialogsTest::returnInThePortFieldTakesThePortTypedOrProposed_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::newRow("Terminal") << "TerminalLineDialog";
    QTest::newRow("Send to board") << Send;
}

void BoardDialogsTest::returnInThePortFieldTakesThePortTypedOrProposed()
{
    QFETCH(QString, dialogName);
    TerminalLineDialog terminal(window_.get());
    SendToBoardDialog send(window_.get());
    // The two dialogs are different classes, so the conditional needs the cast to settle on their
    // common base. The reference gives access to Port and SetLine, which the checks below use for
    // either dialog.
    BoardDialog& dialog = dialogName == Send ? static_cast<BoardDialog&>(send) : terminal;
    // Send returns an optional and the terminal a bool. Both are brought down to whether the
    // dialog was accepted.
    const auto ask = [&] {
        return dialogName == Send ? send.Ask(QStringLiteral("a.bin"), 0x0200).has_value() : terminal.Ask();
    };
    // Types into the port field and presses Return; a dialog that stays
    // open after it is cancelled.
    const auto typeThenReturn = [dialogName](const QString& typed, QString* proposed) {
        // A script step returns true once it has dealt with the widget, and false for a widget
        // that is not its own. The name and the text are captured by value because the step is
        // used after this call has returned; proposed points into the test and must outlive the
        // script.
        return [dialogName, typed, proposed](QWidget* widget) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (!dialog || dialog->objectName() != dialogName)
                return false;
            auto* port = dialog->findChild<QComboBox*>(QStringLiteral("cport"));
            *proposed = port->currentText();
            // Queued, so that the step returns first and the keys are pressed from the dialog's
            // own event loop. With the dialog as context object, the call is dropped if the dialog
            // is destroyed before it runs.
            QMetaObject::invokeMethod(
                dialog,
                [dialog, port, typed] {
                    // An empty text means that the proposed port is left untouched and Return
                    // alone is pressed.
                    if (!typed.isEmpty()) {
                        // Selecting everything makes the first key replace the old port; otherwise
                        // the new name would be added to it.
                        port->lineEdit()->selectAll();
                        QTest::keyClicks(port->lineEdit(), typed);
                    }
                    QTest::keyClick(port->lineEdit(), Qt::Key_Return);
                    // If Return did not close the dialog, it is rejected here. Ask then returns
                    // false and the test fails at once instead of waiting for ever.
                    if (dialog->isVisible())
                        dialog->reject();
                },
                Qt::QueuedConnection);
            return true;
        };
    };
    // This name is also the beginning of others, such as /dev/pts/12. Had the field completed the
    // typed text from its list, Port would differ from it.
    const QString typed = QStringLiteral("/dev/pts/1");
    QString proposed;
    ModalScript typing({typeThenReturn(typed, &proposed)});
    QVERIFY(ask());
    QVERIFY2(typing.Finished(), qPrintable(typing.Unexpected().join('\n')));
    QCOMPARE(dialog.Port(), typed);

    ModalScript reopened({typeThenReturn(QString(), &proposed)});
    QVERIFY(ask());
    QVERIFY2(reopened.Finished(), qPrintable(reopened.Unexpected().join('\n')));
    QCOMPARE(proposed, typed);
    QCOMPARE(dialog.Port(), typed);

    // The line chosen elsewhere, proposed as if typed.
    dialog.SetLine(QStringLiteral("/dev/pts/2"), 1200);
    ModalScript fromElsewhere({typeThenReturn(QString(), &proposed)});
    QVERIFY(ask());
    QVERIFY2(fromElsewhere.Finished(), qPrintable(fromElsewhere.Unexpected().join('\n')));
    QCOMPARE(dialog.Port(), QStringLiteral("/dev/pts/2"));
}

void BoardDialogsTest::sendOffersTheReadBackAndTheCharacterDelay()
{
    SendToBoardDialog dialog(window_.get());
    BoardDialogSeen first;
    ModalScript defaults({AnswerBoardDialog(Send, {{"cport", "/dev/pts/5"}}, &first)});
    const auto plain = dialog.Ask(QStringLiteral("a.bin"), 0x0200);
    QVERIFY(defaults.Finished());
    QVERIFY(plain);
    // The button box belongs to the dialog, not to one run of it, so the label can still be read
    // after Ask has returned.
    QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Send"));
    QCOMPARE(first.fields["cverify"], QStringLiteral("on"));
    QCOMPARE(first.fields["echardelay"], QStringLiteral("0"));
    QVERIFY(plain->verify);
    QCOMPARE(plain->charDelayMs, 0.0);

    // The port is again left out and kept from the first send. The delay is a fraction of a
    // millisecond figure, so it must not be rounded to a whole number on its way.
    ModalScript changed({AnswerBoardDialog(Send, {{"cverify", "off"}, {"echardelay", "2.5"}})});
    const auto slower = dialog.Ask(QStringLiteral("a.bin"), 0x0200);
    QVERIFY(changed.Finished());
    QVERIFY(slower);
    QVERIFY(!slower->verify);
    QCOMPARE(slower->charDelayMs, 2.5);

    // Kept for the next send.
    BoardDialogSeen again;
    ModalScript reopened({CancelBoardDialog(Send, &again)});
    QCOMPARE(dialog.Ask(QStringLiteral("a.bin"), 0x0200), std::nullopt);
    QVERIFY(reopened.Finished());
    QCOMPARE(again.fields["cverify"], QStringLiteral("off"));
    QCOMPARE(again.fields["echardelay"], QStringLiteral("2.5"));
}

void BoardDialogsTest::receiveReturnsTheRangeAndTheOutput()
{
    const QDir folder(folder_->path());
    // The dialog shows paths with the platform's own separators, so the expected names are
    // converted before they are compared.
    const auto inFolder = [&folder](const char* name) { return QDir::toNativeSeparators(folder.filePath(name)); };
    // A file of the proposed name is there already: the proposal is another.
    WriteBytes(folder.filePath("received.pap"), "kept");
    ReceiveFromBoardDialog dialog(window_.get());
    BoardDialogSeen seen;
    // No output is typed: the name the dialog proposes is the one that must come back in choices.
    ModalScript script({AnswerBoardDialog(
        Receive, {{"cport", "/dev/pts/3"}, {"efrom", "$0200"}, {"eto", "$FFFF"}}, &seen)});
    const auto choices = dialog.Ask(folder.path());
    QVERIFY(script.Finished());
    QVERIFY(choices);
    QCOMPARE(seen.title, QStringLiteral("Receive from board"));
    QCOMPARE(seen.fields["eoutput"], inFolder("received-2.pap"));
    QCOMPARE(choices->port, QStringLiteral("/dev/pts/3"));
    QCOMPARE(choices->speed, 9600);
    QCOMPARE(choices->from, 0x0200);
    // To is the last address received, not the one after it. The top of memory can thus be given
    // as $FFFF and still fits in 16 bits.
    QCOMPARE(choices->to, 0xFFFF);
    QCOMPARE(choices->output, inFolder("received-2.pap"));

    // Once the receive has written it, the next proposal is a new name again.
    WriteBytes(folder.filePath("received-2.pap"), "received");
    BoardDialogSeen again;
    // From is not typed and stays at $0200 from the first round. With To set to $0200 as well, the
    // range is a single byte.
    ModalScript second({AnswerBoardDialog(Receive, {{"eto", "$0200"}, {"eoutput", inFolder("mine.bin")}}, &again)});
    const auto single = dialog.Ask(folder.path());
    QVERIFY(second.Finished());
    QCOMPARE(again.fields["efrom"], QStringLiteral("$0200"));
    QCOMPARE(again.fields["eto"], QStringLiteral("$FFFF"));
    // received.pap and received-2.pap both exist by now, so the proposal moves on to the next free
    // number.
    QCOMPARE(again.fields["eoutput"], inFolder("received-3.pap"));
    QVERIFY(single);
    QCOMPARE(single->from, single->to);

    // A name the user gave stays, even once it exists.
    WriteBytes(folder.filePath("mine.bin"), "received");
    BoardDialogSeen third;
    ModalScript keep({CancelBoardDialog(Receive, &third)});
    QCOMPARE(dialog.Ask(folder.path()), std::nullopt);
    QVERIFY(keep.Finished());
    QCOMPARE(third.fields["eoutput"], inFolder("mine.bin"));
}

void BoardDialogsTest::receiveRefusesABadRange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    const QString hex = QStringLiteral("Please type a hexadecimal address from 0000 to FFFF (0200, $0200 or 0x0200)");
    QTest::newRow("from no number") << "$02Z0" << "$0300" << "a.bin" << hex;
    // Without a prefix, 10000 is still hexadecimal, 65536, and too large. Read as decimal it would
    // be $2710 and would pass, so this row also pins down the base.
    QTest::newRow("to out of range") << "$0200" << "10000" << "a.bin" << hex;
    // Read as the board's hex: 0300 lies above 0299.
    QTest::newRow("from above to, bare hex") << "0300" << "0299" << "a.bin" << "From must not lie above To";
    // From is one above To, the smallest range that is the wrong way round. Equal addresses are
    // accepted, as the tests above show.
    QTest::newRow("from above to") << "$0301" << "$0300" << "a.bin"
                                   << "From must not lie above To";
    QTest::newRow("no output") << "$0200" << "$0300" << ""
                               << "Please select an output file";
    // Not $0000: a range the user never asked for.
    QTest::newRow("no from") << "" << "$0300" << "a.bin" << "Please type the address to receive from";
    // Both fields are unusable here, and the message is about From: it is checked before To. A
    // blank counts as empty, not as a malformed number.
    QTest::newRow("blank from") << " " << "" << "a.bin" << "Please type the address to receive from";
    QTest::newRow("no to") << "$0200" << "" << "a.bin" << "Please type the last address to receive";
    QTest::newRow("neither") << "" << "" << "a.bin" << "Please type the address to receive from";
}

void BoardDialogsTest::receiveRefusesABadRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, output);
    QFETCH(QString, message);
    ReceiveFromBoardDialog dialog(window_.get());
    MessageSeen refused;
    // The port is always filled in, so that its own refusal cannot hide the one under test. Each
    // row expects one message and then cancels the dialog, which is still open.
    ModalScript script({AnswerBoardDialog(Receive, {{"cport", "/dev/pts/3"}, {"efrom", from},
                                                    {"eto", to}, {"eoutput", output}}),
                        PressOk(&refused), CancelBoardDialog(Receive)});
    QCOMPARE(dialog.Ask(QString()), std::nullopt);
    QVERIFY2(script.Finished(), qPrintable(script.Unexpected().join('\n')));
    QCOMPARE(refused.title, QStringLiteral("Zelto"));
    QCOMPARE(refused.text, message);
}

void BoardDialogsTest::receiveBrowsesForTheOutputAndKeepsWhatWasTyped()
{
    ReceiveFromBoardDialog dialog(window_.get());
    const QString chosen = QDir(folder_->path()).filePath("dump.bin");
    FileDialogSeen browsed;
    BoardDialogSeen afterBrowsing;
    ModalScript script(
        {[](QWidget* widget) {
             // Browse..., as a click on it would.
             auto* browse = widget->findChild<QPushButton*>("bbrowse");
             // Returning false tells the script that this widget is not the Receive dialog,
             // instead of using a null button.
             if (!browse)
                 return false;
             // The click opens the file dialog and does not return until that is closed. Queued,
             // it lets this step finish first, so that the script can go on to the step that types
             // the file name.
             QMetaObject::invokeMethod(browse, &QPushButton::click, Qt::QueuedConnection);
             return true;
         },
         TypeFileName(chosen, &browsed), CancelBoardDialog(Receive, &afterBrowsing)});
    QCOMPARE(dialog.Ask(folder_->path()), std::nullopt);
    QVERIFY2(script.Finished(), qPrintable(script.Unexpected().join('\n')));
    QCOMPARE(browsed.title, QStringLiteral("Save file as"));
    QCOMPARE(browsed.nameFilters,
             QStringList({"Papertape file (.PAP) (*.pap)", "Binary file (.BIN) (*.bin)",
                          "All files (*)"}));
    QCOMPARE(browsed.folder, QDir(folder_->path()).absolutePath());
    // The file dialog starts from the name already in the output field, in the folder given to
    // Ask.
    QCOMPARE(browsed.proposedName, QStringLiteral("received.pap"));
    QCOMPARE(afterBrowsing.fields["eoutput"], QDir::toNativeSeparators(chosen));
}

void BoardDialogsTest::receiveBrowsingAsksBeforeReplacingAFile()
{
    ReceiveFromBoardDialog dialog(window_.get());
    const QString existing = QDir(folder_->path()).filePath("dump.bin");
    WriteBytes(existing, "kept");
    const ModalScript::Step browse = [](QWidget* widget) {
        auto* button = widget->findChild<QPushButton*>("bbrowse");
        if (!button)
            return false;
        QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        return true;
    };
    MessageSeen question;
    BoardDialogSeen refused;
    BoardDialogSeen replaced;
    // No on the question leads back to the file dialog, not to the Receive dialog. It therefore
    // takes a cancel of its own before the output field can be looked at, and that field must
    // still hold its first proposal.
    ModalScript script({browse, TypeFileName(existing), PressButton(QMessageBox::No, &question), CancelFileDialog(),
                        CancelBoardDialog(Receive, &refused)});
    QCOMPARE(dialog.Ask(folder_->path()), std::nullopt);
    QVERIFY2(script.Finished(), qPrintable(script.Unexpected().join('\n')));
    QCOMPARE(question.text, QStringLiteral("dump.bin already exists.\nDo you want to replace it?"));
    QCOMPARE(refused.fields["eoutput"], QDir::toNativeSeparators(QDir(folder_->path()).filePath("received.pap")));

    ModalScript yes({browse, TypeFileName(existing), PressButton(QMessageBox::Yes), CancelBoardDialog(Receive, &replaced)});
    QCOMPARE(dialog.Ask(folder_->path()), std::nullopt);
    QVERIFY2(yes.Finished(), qPrintable(yes.Unexpected().join('\n')));
    QCOMPARE(replaced.fields["eoutput"], QDir::toNativeSeparators(existing));
    // Yes only puts the name in the field. The file keeps its contents, since browsing writes
    // nothing.
    QCOMPARE(ReadBytes(existing), QByteArray("kept"));
}

void BoardDialogsTest::progressShowsNoMoreDoneThanThereAre_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("value");
    QTest::newRow("part") << 1 << 3 << "1 of 3 records" << 1;
    QTest::newRow("all") << 3 << 3 << "3 of 3 records" << 3;
    // Four of three is shown as three, and in the next row minus one is shown as zero: the count
    // is held between 0 and the total.
    QTest::newRow("one past") << 4 << 3 << "3 of 3 records" << 3;
    QTest::newRow("below nothing") << -1 << 3 << "0 of 3 records" << 0;
}

void BoardDialogsTest::progressShowsNoMoreDoneThanThereAre()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, label);
    QFETCH(int, value);
    BoardProgressDialog dialog(window_.get(), QStringLiteral("Send to board"));
    // This first call puts the bar at 0 of total. QProgressBar ignores a value outside its range,
    // so a count of 4 passed on unchanged would leave the bar at 0, and the check of its value
    // below would notice.
    dialog.ShowProgress(0, total);
    dialog.ShowProgress(done, total);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lrecords"))->text(), label);
    const auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progress"));
    QCOMPARE(bar->maximum(), total);
    QCOMPARE(bar->value(), value);
}

ZELTO_TEST_MAIN(BoardDialogsTest)

#include "boarddialogs_test.moc"
