// The Board menu driven as a user would, against the board model on a
// pseudo-terminal: send an image and a tape, receive to both kinds of file,
// an output that cannot be created, cancel, a silent board, one that keeps
// sending, a damaged tape, a board that goes away, the window's event loop
// going on while a send runs, and the line chosen once for Send, Receive
// and the terminal.

#include "boardaddress.h"
#include "boardsteps.h"
#include "convert/reporter.h"
#include "convert/selectioncommands.h"
#include "kim1board.h"
#include "modalscript.h"
#include "monitorsession.h"
#include "terminalwindow.h"
#include "windowdriver.h"
#include "zeltotestmain.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

using namespace zelto;
using namespace zelto::test;

namespace {

// The dialogs' names as the scripted steps expect them. They differ from the names of the menu
// commands, which end in 1, such as SendToBoard1; RunTransfer and RunCommand take the latter.
const QString Send = QStringLiteral("SendToBoard");
const QString Receive = QStringLiteral("ReceiveFromBoard");
const QString Terminal = QStringLiteral("TerminalLineDialog");
// A transfer ends in seconds on the model; a silent board takes a few.
constexpr int TransferTimeoutMs = 60000;

// Fills a test program with a pattern: Image(100, 1) begins 1, 38, 75. As 37 is odd, 256 bytes in
// a row are all different, and a 24-byte record that is lost or stored in the wrong place shows up
// in a comparison. Two seeds less than 256 apart give images that differ at every position.
QByteArray Image(int size, int seed)
{
    // The bytes start out undefined, which is fine because the loop writes each one before the
    // array is returned.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 37 + seed) & 0xFF);
    return bytes;
}

std::vector<std::uint8_t> Bytes(const QByteArray& bytes)
{
    // Pointers cannot turn into bytes, so the braces select the vector's constructor from two
    // iterators. A char above 0x7F may be negative; as uint8_t it has the same bit pattern again
    // and can be compared with the board's memory.
    return {bytes.begin(), bytes.end()};
}

// The engine's conversions, quietly, for the files to compare with.
class Quiet : public Reporter {
public:
    void AppendLog(const std::string&) override {}
    // Messages still reach the test's output, because a conversion that goes wrong would otherwise
    // show up only later, as a comparison file that is missing or different.
    void ShowMessage(const std::string& text) override { qWarning("%s", text.c_str()); }
};

// Goes through the same three calls for every conversion: input, output, then the conversion
// itself. No result is returned, so a caller notices a failure by the file it goes on to read or
// open.
void Convert(const QString& input, const QString& output, std::int32_t start = DefaultStartAddr)
{
    SelectionState selection;
    selection.StartAddr = start;
    Quiet quiet;
    SelectInputFile(selection, input.toStdString(), quiet);
    SelectOutputFile(selection, output.toStdString(), quiet);
    ConvertSelection(selection, quiet);
}

// The monitor's prompt after a load has ended: KIM, then the open cell.
bool EndsAtThePrompt(const std::string& printed)
{
    // The text has to end with KIM, a line break, six NUL characters, a four-digit address and its
    // two-digit contents, for example 0200 A9, with a space after each. The $ ties this to the
    // end, so a prompt printed earlier does not count.
    static const QRegularExpression prompt(
        QStringLiteral("KIM\\r\\n\\x00{6}[0-9A-F]{4} [0-9A-F]{2} $"));
    // Latin-1 turns each byte into one character, and the size is passed along, so the NULs do not
    // cut the text short.
    return prompt.match(QString::fromLatin1(printed.data(), static_cast<qsizetype>(printed.size())))
        .hasMatch();
}

}  // namespace

// Each test gets a window and a board model of its own. A test writes its input file, opens it
// through the window, and triggers a Board menu command while a ModalScript answers the dialogs.
// RunTransfer waits for the end, after which the test compares the model's memory, the window's
// log and what the dialogs showed. The window and the model meet solely through the port name
// typed into the dialog.
class BoardMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sendsAnImageAtTheFieldsStartAddress();
    void sendsATapeAndStartsItAtGo();
    void aGoOutsideTheLoadAndADecimalStartAreNoted_data();
    void aGoOutsideTheLoadAndADecimalStartAreNoted();
    void receivesToBothKindsOfFile_data();
    void receivesToBothKindsOfFile();
    void theFastLoaderCarriesALargeProgramBothWays();
    void anOutputThatCannotBeCreatedWakesNoBoard();
    void cancelLeavesTheBoardAtItsPrompt();
    void eventsAreHandledWhileASendRuns();
    void silentBoardIsReported();
    void aBoardThatKeepsSendingIsReportedAndACancelEndsTheWait();
    void damagedTapeIsRefusedBeforeAnythingIsSent();
    void boardThatGoesAwayEndsTheSend();
    void windowDestroyedMidSendLeavesTheBoardAtItsPrompt();
    void sendWithoutAnInputAsksForOne();
    void theLineLastUsedIsProposedByEveryBoardDialog();
    void boardChoicesAreKeptForTheNextRun();

private:
    QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }
    // Asks the current board each time. A test that puts another model in board_ has to do so
    // before it builds a script with Port(), or the script would type the name of a port that is
    // gone.
    QString Port() const { return QString::fromStdString(board_->PortName()); }
    void OpenInput(const QString& path);
    // Runs a Board menu command, the dialogs it opens handled by script,
    // and waits until the transfer has ended and the script has run out.
    bool RunTransfer(const char* command, ModalScript& script);
    // Reads the window's log, so it needs a window: it must not be called after window_ has been
    // reset.
    QStringList Log() const { return LogLines(*window_); }

    // Members are destroyed from the last to the first: window, board, folder, settings. This is
    // the order cleanup uses as well, and a new member should be placed with that in mind.
    std::unique_ptr<TestSettingsFolder> settings_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Kim1Board> board_;
    std::unique_ptr<Tfzelto> window_;
};

void BoardMenuTest::init()
{
    settings_ = std::make_unique<TestSettingsFolder>();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    board_ = std::make_unique<Kim1Board>();
    window_ = std::make_unique<Tfzelto>();
    window_->show();
    // Some tests put the focus in the start address field, and a widget can only take it in an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// The window goes first, so that whatever it still has open on the port is closed while the board
// model is there. One test has already destroyed the window by now; resetting an empty pointer
// does nothing.
void BoardMenuTest::cleanup()
{
    window_.reset();
    board_.reset();
    folder_.reset();
}

void BoardMenuTest::OpenInput(const QString& path)
{
    ModalScript open({TypeFileName(path)});
    // A QVERIFY in a helper returns from the helper alone. The test is marked as failed but its
    // function runs on.
    QVERIFY(RunCommand(*window_, "Open1", open));
}

bool BoardMenuTest::RunTransfer(const char* command, ModalScript& script)
{
    QAction* action = Command(*window_, command);
    if (!action)
        return false;
    // Triggered through the event queue, because the handler may stay inside a modal dialog. The
    // function can then go on to the wait below, which keeps events running.
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
    // Looked up afresh on every poll: the progress dialog does not exist before the transfer
    // starts, and a stored pointer could outlive it.
    const auto progressShown = [this] {
        const auto* progress = window_->findChild<QDialog*>(QStringLiteral("BoardProgress"));
        return progress && progress->isVisible();
    };
    // Neither condition is enough alone. No progress is visible before the transfer has begun
    // either, and the script may be through with its steps while records are still being sent.
    const bool ended = QTest::qWaitFor([&] { return script.Finished() && !progressShown(); },
                                       TransferTimeoutMs);
    if (!script.Unexpected().isEmpty())
        qWarning("unexpected: %s", qPrintable(script.Unexpected().join(QStringLiteral("; "))));
    // A dialog that no step was written for fails the transfer even when it ended in time, so a
    // script must name every message it expects.
    return ended && script.Unexpected().isEmpty();
}

void BoardMenuTest::sendsAnImageAtTheFieldsStartAddress()
{
    const QByteArray image = Image(100, 1);
    WriteBytes(Path("prog.bin"), image);
    OpenInput(Path("prog.bin"));
    // Typed into the field, then straight to the menu: the address counts.
    auto* field = Control<QLineEdit>(*window_, "estartaddr");
    // A closed dialog may leave the window inactive on the offscreen platform.
    window_->activateWindow();
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
    // Neither Return nor Tab follows, so nothing has told the field that typing is over. The
    // address must be taken when the command is carried out, or the image would go to the default
    // address.
    field->setText(QStringLiteral("$0300"));

    BoardDialogSeen asked;
    ProgressSeen progress;
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}, {"cspeed", "9600"}}, &asked),
                        WatchProgress(&progress)});
    QVERIFY(RunTransfer("SendToBoard1", script));

    QCOMPARE(asked.fields["lfile"], QStringLiteral("prog.bin at $0300"));
    QCOMPARE(board_->Memory(0x0300, image.size()), Bytes(image));
    // The Go field was left empty: the program is loaded but not started.
    QCOMPARE(board_->StartedAt(), std::nullopt);
    QCOMPARE(progress.title, QStringLiteral("Send to board"));
    // 100 bytes: four records of 24 and one of 4.
    QCOMPARE(progress.total, 5);
    QCOMPARE(progress.done, progress.total);
    QVERIFY(progress.labels.contains(QStringLiteral("5 of 5 records")));
    // The range is inclusive: 100 bytes from $0300 end at $0300 + 99, which is $0363.
    QVERIFY2(progress.steps.contains(QStringLiteral("Loading 5 records into $0300-$0363")),
             qPrintable(progress.steps.join('\n')));
    const QStringList log = Log();
    QVERIFY2(log.contains(QStringLiteral("Start address set to $0300")), qPrintable(log.join('\n')));
    QVERIFY2(log.contains(QStringLiteral("Loaded $0300-$0363 into the board")), qPrintable(log.join('\n')));
    // Read back unless the dialog is told otherwise.
    QVERIFY2(log.contains(QStringLiteral("Read-back matches $0300-$0363")), qPrintable(log.join('\n')));

    // Receive starts from the line that Send used.
    BoardDialogSeen receiveAsked;
    ModalScript receive({CancelBoardDialog(Receive, &receiveAsked)});
    QVERIFY(RunCommand(*window_, "ReceiveFromBoard1", receive));
    QCOMPARE(receiveAsked.fields["cport"], Port());
    QCOMPARE(receiveAsked.fields["cspeed"], QStringLiteral("9600"));
}

void BoardMenuTest::aGoOutsideTheLoadAndADecimalStartAreNoted_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("go");
    QTest::addColumn<QString>("goNote");
    // Decimal 300 is $012C, and 24 bytes from there end at $0143 (323). Go $0300 is 768 and lies
    // well beyond.
    const QString outside = QStringLiteral("Note: Go $0300 lies outside $012C-$0143, the memory to be loaded");
    QTest::newRow("image, Go outside") << "prog.bin" << "0300" << outside;
    QTest::newRow("tape, Go outside") << "prog.pap" << "0300" << outside;
    QTest::newRow("image, Go at its first byte") << "prog.bin" << "012C" << "";
    // The last byte still belongs to the load and brings no note; $0144 in the row below is the
    // first address that does. Together the rows fix both ends of the range.
    QTest::newRow("image, Go at its last byte") << "prog.bin" << "0143" << "";
    QTest::newRow("image, Go just past it") << "prog.bin" << "0144"
                                           << "Note: Go $0144 lies outside $012C-$0143, the memory to be loaded";
}

// 0300 in the start field is decimal, $012C; Go 0300 is the board's hex.
// Both are carried out as asked, each with its note in the log.
void BoardMenuTest::aGoOutsideTheLoadAndADecimalStartAreNoted()
{
    QFETCH(QString, input);
    QFETCH(QString, go);
    QFETCH(QString, goNote);
    const QByteArray image = Image(24, 3);
    WriteBytes(Path("prog.bin"), image);
    // The tape is made for the same address that the field will hold. Image and tape rows thus
    // load the same range and can share the expected log lines.
    Convert(Path("prog.bin"), Path("prog.pap"), 0x012C);
    OpenInput(Path(input));
    auto* field = Control<QLineEdit>(*window_, "estartaddr");
    window_->activateWindow();
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
    field->setText(QStringLiteral("0300"));
    // Tab takes the focus away, which makes the field accept its text. The two log lines checked
    // next must be the newest, and in this order.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(Log().mid(Log().size() - 2),
             QStringList({"Start address set to $012C", "zelto: note: 0300 is decimal, $012C; write $0300 for hex"}));

    ProgressSeen progress;
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}, {"ego", go}}), WatchProgress(&progress)});
    QVERIFY(RunTransfer("SendToBoard1", script));
    // After Go the model's 6502 runs whatever is there, which may change
    // memory: the read-back before it shows the load.
    QCOMPARE(board_->StartedAt(), link::ParseBoardAddress(go.toStdString()));
    const QStringList log = Log();
    // indexOf gives -1 when the line is missing. It cannot be 0 either, as the start address lines
    // were logged before it.
    const qsizetype started = log.indexOf("Started the program at $" + go);
    QVERIFY2(started > 0 && log.contains(QStringLiteral("Read-back matches $012C-$0143")) &&
                 log.contains(QStringLiteral("Loaded $012C-$0143 into the board")),
             qPrintable(log.join('\n')));
    // Comparing the whole filtered list also catches a note that appears twice, or one that
    // appears when Go lies inside the load.
    QCOMPARE(log.filter(QStringLiteral(" lies outside ")), goNote.isEmpty() ? QStringList() : QStringList({goNote}));
}

void BoardMenuTest::sendsATapeAndStartsItAtGo()
{
    const QByteArray image = Image(30, 2);
    WriteBytes(Path("prog.bin"), image);
    // The tape carries its own address; the field's is not used.
    Convert(Path("prog.bin"), Path("prog.pap"), 0x1000);
    OpenInput(Path("prog.pap"));

    BoardDialogSeen asked;
    ProgressSeen progress;
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}, {"ego", "$1000"}, {"cverify", "off"}}, &asked),
                        WatchProgress(&progress)});
    QVERIFY(RunTransfer("SendToBoard1", script));
    QCOMPARE(asked.fields["lfile"], QStringLiteral("prog.pap"));
    QCOMPARE(board_->Memory(0x1000, image.size()), Bytes(image));
    QCOMPARE(board_->StartedAt(), std::optional<std::uint16_t>(0x1000));
    QVERIFY2(Log().contains(QStringLiteral("Started the program at $1000")), qPrintable(Log().join('\n')));
    // With cverify off, the log must not even mention a read-back, in contrast to the image test,
    // which leaves the option on.
    QVERIFY2(Log().filter(QStringLiteral("Reading back")).isEmpty(), qPrintable(Log().join('\n')));
}

void BoardMenuTest::receivesToBothKindsOfFile_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("binary image") << "dump.bin";
    QTest::newRow("paper tape") << "dump.pap";
}

void BoardMenuTest::receivesToBothKindsOfFile()
{
    QFETCH(QString, output);
    const QByteArray memory = Image(60, 3);
    // 60 bytes from $0200 end at $023B, the To address typed below.
    board_->SetMemory(0x0200, Bytes(memory));

    ProgressSeen progress;
    ModalScript script({AnswerBoardDialog(Receive, {{"cport", Port()}, {"efrom", "$0200"},
                                                    {"eto", "$023B"}, {"eoutput", Path(output)}}),
                        WatchProgress(&progress)});
    QVERIFY(RunTransfer("ReceiveFromBoard1", script));
    QCOMPARE(progress.title, QStringLiteral("Receive from board"));

    // The reference is built from the bytes put into the model, not from what was received, so a
    // fault in the transfer cannot slip into both sides.
    WriteBytes(Path("expected.bin"), memory);
    if (output.endsWith(QStringLiteral(".pap"))) {
        // The engine's own tape of those bytes at the start of the range.
        Convert(Path("expected.bin"), Path("expected.pap"));
        QCOMPARE(ReadBytes(Path(output)), ReadBytes(Path("expected.pap")));
    } else {
        // A binary file holds the bytes alone, with no address, so it must equal the memory
        // exactly.
        QCOMPARE(ReadBytes(Path(output)), memory);
    }
}

void BoardMenuTest::theFastLoaderCarriesALargeProgramBothWays()
{
    // The stack page's lower part, where the fast loader stays for the while.
    const QByteArray stack = Image(0xE0, 5);
    board_->SetMemory(0x0100, Bytes(stack));
    const QByteArray image = Image(1500, 6);
    WriteBytes(Path("big.bin"), image);
    Convert(Path("big.bin"), Path("big.pap"), 0x0200);
    OpenInput(Path("big.pap"));
    ProgressSeen sent;
    // cmonitor off takes the fast loader instead of the monitor's own load command, which the
    // cancel test chooses with on.
    ModalScript send({AnswerBoardDialog(Send, {{"cport", Port()}, {"cmonitor", "off"}}), WatchProgress(&sent)});
    QVERIFY(RunTransfer("SendToBoard1", send));
    // 1500 is $5DC, so the load runs from $0200 to $07DB.
    QVERIFY2(Log().contains(QStringLiteral("Loaded $0200-$07DB into the board, each block confirmed by the board's CRC")),
             qPrintable(Log().join('\n')));
    QCOMPARE(board_->Memory(0x0200, image.size()), Bytes(image));
    // The loader has worked in this page during the transfer and must have put back what it found
    // there.
    QCOMPARE(board_->Memory(0x0100, stack.size()), Bytes(stack));

    // Back, with the loader's own cells among the range: as they were.
    ProgressSeen received;
    ModalScript receive({AnswerBoardDialog(Receive, {{"cport", Port()}, {"efrom", "$0100"}, {"eto", "$07DB"},
                                                     {"eoutput", Path("back.bin")}, {"cmonitor", "off"}}),
                         WatchProgress(&received)});
    QVERIFY(RunTransfer("ReceiveFromBoard1", receive));
    // The top of the stack page holds what the calls left there.
    const QByteArray back = ReadBytes(Path("back.bin"));
    // The range $0100 to $07DB is one page of 256 bytes and the 1500 of the program, 1756 in all.
    // The file starts at $0100, so the program starts at offset 0x100 in it.
    QCOMPARE(back.size(), 0x100 + image.size());
    QCOMPARE(back.left(stack.size()), stack);
    QCOMPARE(back.mid(0x100), image);
    // Both transfers write to the same log, so one line from each direction makes at least two.
    QVERIFY2(Log().filter(QStringLiteral("through the fast loader")).size() >= 2, qPrintable(Log().join('\n')));
}

void BoardMenuTest::anOutputThatCannotBeCreatedWakesNoBoard()
{
    board_->SetMemory(0x0200, Bytes(Image(4, 9)));
    MessageSeen seen;
    // Refused before the board is woken: no progress to show.
    ModalScript script({AnswerBoardDialog(Receive, {{"cport", Port()}, {"efrom", "$0200"},
                                                    {"eto", "$0203"}, {"eoutput", Path("nodir/x.bin")}}),
                        PressOk(&seen)});
    QVERIFY(RunTransfer("ReceiveFromBoard1", script));
    QCOMPARE(seen.title, QStringLiteral("Zelto"));
    // 2 is the system's error number for a path that does not exist. The folder nodir is missing,
    // and the last check makes sure it was not created on the way.
    QCOMPARE(seen.text, QStringLiteral("Error 2 opening file ") + Path("nodir/x.bin"));
    // Not a single character arrived at the model: the output is tried before the port is used.
    QCOMPARE(board_->ReceivedCount(), std::size_t{0});
    QVERIFY(!QFileInfo::exists(Path("nodir")));
}

void BoardMenuTest::cancelLeavesTheBoardAtItsPrompt()
{
    // 40 records: long enough to cancel in the middle.
    const QByteArray image = Image(960, 4);
    WriteBytes(Path("long.bin"), image);
    OpenInput(Path("long.bin"));
    ProgressSeen progress;
    // The monitor's loader, which stops after its record in progress.
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}, {"cmonitor", "on"}}),
                        WatchProgress(&progress, 5)});
    QVERIFY(RunTransfer("SendToBoard1", script));

    // The record in progress is finished, then the loader is sent away.
    const QStringList log = Log();
    // The record number is captured because the exact place where the cancel takes effect depends
    // on timing.
    const QRegularExpression cancelled(QStringLiteral("^The load was cancelled at record (\\d+)"));
    const auto line = std::find_if(log.begin(), log.end(),
                                   [&](const QString& l) { return cancelled.match(l).hasMatch(); });
    QVERIFY2(line != log.end(), qPrintable(log.join('\n')));
    const int record = cancelled.match(*line).captured(1).toInt();
    // Cancel is pressed at a progress of 5, so at least that many records were counted, and a
    // number of 40 would mean that the load was completed.
    QVERIFY2(record >= 5 && record < 40, qPrintable(*line));
    QVERIFY(!log.join('\n').contains(QStringLiteral("into the board")));
    // The model counts one ERR: the loader was ended once, and the cancel did not go on sending to
    // a monitor already back at its prompt.
    QCOMPARE(board_->ErrCount(), std::size_t{1});
    QVERIFY(EndsAtThePrompt(board_->PrintedText()));
    QVERIFY(board_->Memory(0x0200, image.size()) != Bytes(image));

    // And it takes the next load.
    ProgressSeen second;
    // Nothing is typed this time; the port and the monitor's loader are kept from the cancelled
    // send.
    ModalScript again({AnswerBoardDialog(Send, {}), WatchProgress(&second)});
    QVERIFY(RunTransfer("SendToBoard1", again));
    QCOMPARE(board_->Memory(0x0200, image.size()), Bytes(image));
}

void BoardMenuTest::eventsAreHandledWhileASendRuns()
{
    WriteBytes(Path("prog.bin"), Image(480, 5));
    OpenInput(Path("prog.bin"));

    // A posted event, and whether the send still ran when it was handled.
    class Probe : public QObject {
    public:
        bool event(QEvent* event) override
        {
            // Other events go on to QObject, and only the posted User event is counted.
            if (event->type() != QEvent::User)
                return QObject::event(event);
            const auto* progress = window->findChild<QDialog*>(QStringLiteral("BoardProgress"));
            // The visible progress dialog stands for a send in progress, the same sign RunTransfer
            // goes by.
            handledWhileRunning = progress && progress->isVisible();
            ++handled;
            return true;
        }
        const QWidget* window = nullptr;
        bool handledWhileRunning = false;
        int handled = 0;
    } probe;
    // The probe lives on the stack and is declared before the script. QObject drops events still
    // waiting for it when it is destroyed.
    probe.window = window_.get();
    bool posted = false;
    ProgressSeen progress;
    int progressWhenPosted = -1;
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}, {"cmonitor", "on"}}),
                        WatchProgress(&progress, std::nullopt, [&] {
                            // The event is posted once, after the first record is done. Any
                            // earlier and the send might not be under way; more than once and the
                            // count of 1 below would be wrong.
                            if (posted || progress.done < 1)
                                return;
                            posted = true;
                            progressWhenPosted = progress.done;
                            QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
                        })});
    QVERIFY(RunTransfer("SendToBoard1", script));
    QVERIFY(posted);
    QCOMPARE(probe.handled, 1);
    QVERIFY(probe.handledWhileRunning);
    // At least one record was still to come when the event was posted. Without this, an event
    // handled right after the last record might pass as one handled during the send.
    QVERIFY(progressWhenPosted < progress.total);
}

void BoardMenuTest::silentBoardIsReported()
{
    Kim1BoardOptions options;
    options.silent = true;
    // The silent model takes the place of the one made by init. This has to come before the
    // script, which reads the new port's name.
    board_ = std::make_unique<Kim1Board>(options);
    WriteBytes(Path("prog.bin"), Image(10, 6));
    OpenInput(Path("prog.bin"));
    MessageSeen seen;
    ProgressSeen progress;
    // The steps follow the order on screen: the progress dialog appears while the board is being
    // called, and the message comes after the wait for an answer has failed.
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}}), WatchProgress(&progress),
                        PressOk(&seen)});
    QVERIFY(RunTransfer("SendToBoard1", script));
    QCOMPARE(seen.title, QStringLiteral("Zelto"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.text, QString::fromStdString(link::NoAnswerMessage(board_->PortName())));
}

void BoardMenuTest::aBoardThatKeepsSendingIsReportedAndACancelEndsTheWait()
{
    // A program left running greets 30 times a second.
    Kim1BoardOptions options;
    // 1e6 / 30 is about 33333, the time between two greetings in microseconds.
    options.chatter = {{"HELLO WORLD\r\n", 1e6 / 30}};
    board_ = std::make_unique<Kim1Board>(options);
    WriteBytes(Path("prog.bin"), Image(48, 7));
    OpenInput(Path("prog.bin"));
    MessageSeen seen;
    ProgressSeen progress;
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}}), WatchProgress(&progress), PressOk(&seen)});
    QVERIFY(RunTransfer("SendToBoard1", script));
    QCOMPARE(seen.text, QString::fromStdString(link::KeepsSendingMessage(board_->PortName())));

    // Cancelled a second into the wake, which the board talks over.
    bool enabled = false;
    // No step is given for a message: a cancel asked for by the user is noted in the log and not
    // reported in a box.
    ModalScript cancelled({AnswerBoardDialog(Send, {}), CancelProgressAfter(1000, &enabled)});
    QVERIFY(RunTransfer("SendToBoard1", cancelled));
    QVERIFY(enabled);
    QVERIFY2(Log().contains(QString::fromStdString(link::CancelledWhileSendingMessage(board_->PortName()))),
             qPrintable(Log().join('\n')));
}

void BoardMenuTest::damagedTapeIsRefusedBeforeAnythingIsSent()
{
    // The first record has 3 data bytes for $0200. Its sum is 03 + 02 + 00 + A9 + 00 + 60 = 010E,
    // but the tape says 010F, one too many. The record is otherwise well formed, so the checksum
    // is the one thing to object to.
    WriteBytes(Path("bad.pap"), QByteArray(";030200A90060010F\r\n;0000010001"));
    OpenInput(Path("bad.pap"));
    MessageSeen seen;
    // Refused before the board is woken: no progress to show.
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}}), PressOk(&seen)});
    QVERIFY(RunTransfer("SendToBoard1", script));
    QCOMPARE(seen.title, QStringLiteral("Zelto"));
    QCOMPARE(seen.text, QStringLiteral("Checksum error in ") + QDir::toNativeSeparators(Path("bad.pap")));
    // The tape is read and checked as a whole before the port is used, so none of its characters
    // reach the board.
    QCOMPARE(board_->ReceivedCount(), std::size_t{0});
}

void BoardMenuTest::boardThatGoesAwayEndsTheSend()
{
    WriteBytes(Path("prog.bin"), Image(480, 7));
    OpenInput(Path("prog.bin"));
    MessageSeen seen;
    ProgressSeen progress;
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}}),
                        WatchProgress(&progress, std::nullopt,
                                      [&] {
                                          // In the fast loader's second block.
                                          if (progress.done == 10)
                                              board_->Disconnect();
                                      }),
                        PressOk(&seen)});
    QVERIFY(RunTransfer("SendToBoard1", script));
    // Only the beginning of the message is fixed here; the text after the port name is left open.
    QVERIFY2(seen.text.startsWith(QStringLiteral("lost the connection to the board on ") + Port()),
             qPrintable(seen.text));
    QVERIFY(!Log().join('\n').contains(QStringLiteral("into the board")));

    // The window goes on: the next command runs.
    MessageSeen about;
    ModalScript after({PressOk(&about)});
    QVERIFY(RunCommand(*window_, "About1", after));
    // The same text as VersionText in tape/version.h; a new version number has to be changed here
    // too.
    QCOMPARE(about.text, QStringLiteral("ZELTO, V1.3"));
}

void BoardMenuTest::windowDestroyedMidSendLeavesTheBoardAtItsPrompt()
{
    WriteBytes(Path("long.bin"), Image(960, 8));
    OpenInput(Path("long.bin"));
    ProgressSeen progress;
    bool destroyed = false;
    ModalScript script({AnswerBoardDialog(Send, {{"cport", Port()}, {"cmonitor", "on"}}),
                        WatchProgress(&progress, std::nullopt, [&] {
                            // destroyed makes sure that the deletion is scheduled once, even if
                            // the watcher is called again at the same count.
                            if (progress.done != 3 || destroyed)
                                return;
                            destroyed = true;
                            // Not from inside the dialog's own signal.
                            QTimer::singleShot(0, [this] { window_.reset(); });
                        })});
    // RunTransfer cannot be used: it searches window_ for the progress dialog on each poll, and
    // the window disappears in the middle of this test.
    QMetaObject::invokeMethod(Command(*window_, "SendToBoard1"), &QAction::trigger, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(!window_, TransferTimeoutMs);
    // The send ends as a cancel does, with nobody left to tell.
    QTRY_VERIFY_WITH_TIMEOUT(board_->ErrCount() == 1 && EndsAtThePrompt(board_->PrintedText()),
                             TransferTimeoutMs);
}

void BoardMenuTest::sendWithoutAnInputAsksForOne()
{
    MessageSeen seen;
    ModalScript script({PressOk(&seen)});
    // The missing input is noticed before the dialog for the line is opened, so the message is the
    // one step in the script.
    QVERIFY(RunCommand(*window_, "SendToBoard1", script));
    QCOMPARE(seen.text, QStringLiteral("Please select an input file"));
    QCOMPARE(board_->ReceivedCount(), std::size_t{0});
}

void BoardMenuTest::theLineLastUsedIsProposedByEveryBoardDialog()
{
    WriteBytes(Path("prog.bin"), Image(10, 9));
    OpenInput(Path("prog.bin"));
    ProgressSeen progress;
    ModalScript send({AnswerBoardDialog(Send, {{"cport", Port()}, {"cspeed", "2400"}}), WatchProgress(&progress)});
    QVERIFY(RunTransfer("SendToBoard1", send));
    QVERIFY2(Log().contains(QStringLiteral("Loaded $0200-$0209 into the board")), qPrintable(Log().join('\n')));

    // The terminal proposes the line that Send used.
    BoardDialogSeen terminalAsked;
    ModalScript terminal({CancelBoardDialog(Terminal, &terminalAsked)});
    QVERIFY(RunCommand(*window_, "Terminal1", terminal));
    QCOMPARE(terminalAsked.fields["cport"], Port());
    QCOMPARE(terminalAsked.fields["cspeed"], QStringLiteral("2400"));

    // A line chosen for the terminal, another board's, is proposed by Send
    // and Receive in turn.
    const Kim1Board other;
    const QString otherPort = QString::fromStdString(other.PortName());
    ModalScript open({AnswerBoardDialog(Terminal, {{"cport", otherPort}, {"cspeed", "1200"}})});
    QVERIFY(RunCommand(*window_, "Terminal1", open));
    // The terminal window is a child of the main window, which is how it is found here and why it
    // would otherwise stay open until cleanup.
    auto* opened = window_->findChild<TerminalWindow*>();
    QVERIFY(opened);
    QCOMPARE(opened->windowTitle(), QStringLiteral("Terminal on %1 at 1200 baud").arg(otherPort));
    const std::pair<const char*, QString> dialogs[] = {{"SendToBoard1", Send}, {"ReceiveFromBoard1", Receive}};
    for (const auto& [command, dialog] : dialogs) {
        BoardDialogSeen asked;
        ModalScript script({CancelBoardDialog(dialog, &asked)});
        QVERIFY(RunCommand(*window_, command, script));
        QCOMPARE(asked.fields["cport"], otherPort);
        QCOMPARE(asked.fields["cspeed"], QStringLiteral("1200"));
    }
    // Closed while its board is still there.
    delete opened;
}

// The port, the speed, the read-back and the delay come back in the next
// run of the window; the files and the start address do not.
void BoardMenuTest::boardChoicesAreKeptForTheNextRun()
{
    WriteBytes(Path("prog.bin"), Image(10, 4));
    OpenInput(Path("prog.bin"));
    auto* field = Control<QLineEdit>(*window_, "estartaddr");
    field->setText(QStringLiteral("$0400"));
    ProgressSeen progress;
    ModalScript send({AnswerBoardDialog(Send, {{"cport", Port()}, {"cspeed", "2400"}, {"cverify", "off"},
                                               {"echardelay", "1.5"}}),
                      WatchProgress(&progress)});
    QVERIFY(RunTransfer("SendToBoard1", send));
    QVERIFY2(Log().contains(QStringLiteral("Loaded $0400-$0409 into the board")), qPrintable(Log().join('\n')));

    // The old window has to be gone before the new one is made. Assigning alone would build the
    // new one first, and it would read its settings while the old run was still going. settings_
    // is left as it is, since both runs must share the folder.
    window_.reset();
    window_ = std::make_unique<Tfzelto>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QCOMPARE(Control<QLineEdit>(*window_, "estartaddr")->text(), QStringLiteral("$0200"));
    QVERIFY(window_->Selection().InputFileName.empty());
    QVERIFY(window_->Selection().OutputFileName.empty());
    // The first run loaded at $0400, so $0200 shows that the address came from the default and not
    // from the settings.
    QCOMPARE(window_->Selection().StartAddr, 0x0200);

    WriteBytes(Path("other.bin"), Image(10, 5));
    OpenInput(Path("other.bin"));
    BoardDialogSeen sendAsked;
    BoardDialogSeen terminalAsked;
    ModalScript again({CancelBoardDialog(Send, &sendAsked)});
    QVERIFY(RunCommand(*window_, "SendToBoard1", again));
    ModalScript terminal({CancelBoardDialog(Terminal, &terminalAsked)});
    QVERIFY(RunCommand(*window_, "Terminal1", terminal));
    // The line is shared between the dialogs: the terminal was not opened in the first run and
    // still proposes the port and speed that Send used.
    for (const BoardDialogSeen* asked : {&sendAsked, &terminalAsked}) {
        QCOMPARE(asked->fields["cport"], Port());
        QCOMPARE(asked->fields["cspeed"], QStringLiteral("2400"));
    }
    QCOMPARE(sendAsked.fields["cverify"], QStringLiteral("off"));
    QCOMPARE(sendAsked.fields["echardelay"], QStringLiteral("1.5"));
    // The label agrees with the new run's file and default address, so nothing of the first
    // selection is left in the Send dialog.
    QCOMPARE(sendAsked.fields["lfile"], QStringLiteral("other.bin at $0200"));
}

ZELTO_TEST_MAIN(BoardMenuTest)

#include "boardmenu_test.moc"
