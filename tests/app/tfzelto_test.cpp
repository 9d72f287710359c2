// The window driven as a user would: its start state, the file dialogs,
// Convert in both directions, the start address field, About.

#include "formats/filekinds.h"
#include "logtimestamp.h"
#include "modalscript.h"
#include "windowdriver.h"
#include "zeltotestmain.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFontMetrics>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTemporaryDir>

#include <memory>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace zelto;
using namespace zelto::test;

namespace {

// The worked example: A9 00 60 at 0x0200 and its tape.
const QByteArray ExampleImage("\xA9\x00\x60", 3);
// Both records check by adding their bytes: 03+02+00+A9+00+60 is 10E hex, written as 010E. The
// closing record has a byte count of 00, then the record count 0001 and its sum 0001. Moving the
// image to another address changes the address and the sum with it, which later tests rely on.
const QByteArray ExampleTape(";030200A90060010E\r\n;0000010001");

}  // namespace

// Qt Test runs each private slot as a test, once for each row of the slot with the same name and
// "_data", with init() before and cleanup() after every run. So each row gets a new window, a new
// log and an empty folder, and no test can lean on what another one chose. The tests act through
// widgets found by object name, and judge by the log, the message boxes, Selection() and the bytes
// on disk.
class TfzeltoTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithItsControlsMenusAndOneLogLine();
    void menusOpenFromTheKeyboard_data();
    void menusOpenFromTheKeyboard();
    void convertBeforeAnyChoiceAsksForFiles();
    void equalTypeTagsConvertNothing_data();
    void equalTypeTagsConvertNothing();
    void inputTagAloneChoosesTheDirection_data();
    void inputTagAloneChoosesTheDirection();
    void convertsBothWaysThroughTheDialogs();
    void fileDialogs_data();
    void fileDialogs();
    void cancelledDialogChangesNothing();
    void saveAsksBeforeReplacingAFileAndConvertDoesNot();
    void saveProposesTheInputAsTheOtherKind_data();
    void saveProposesTheInputAsTheOtherKind();
#ifdef Q_OS_LINUX
    void fileDialogsOpenNoFileToShowIt();
#endif
    void startAddressIsCheckedWhenTheFieldIsLeft_data();
    void startAddressIsCheckedWhenTheFieldIsLeft();
    void addressTypedBeforeClickingConvertIsUsed();
    void addressShownIsUsedAfterTheNameCompletionStayedUp();
    void newLogLinesComeIntoViewWhereverTheCaretIs();
    void fieldIsNotCheckedWhenTheWindowOrAMenuTakesTheKeyboard();
    void failedConversionShowsItsMessage();
    void failedConversionKeepsTheOldOutput();
    void aboutShowsTheVersion();
    void inputNamedOnTheCommandLineIsChosenAsOpenWould();
#ifdef Q_OS_LINUX
    void inputThatIsNoRegularFileIsRefused_data();
    void inputThatIsNoRegularFileIsRefused();
#endif

private:
    // Gives a full path, because the working folder is the subfolder "start" and a bare name would
    // land there instead. The expected log lines and messages are built from the same full path.
    QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }
    // Drops the first line, which holds a time stamp, so index 0 is the first line a test caused.
    // Choosing an input and an output logs four lines, which is why many tests look at mid(4) for
    // what Convert added.
    QStringList LogAfterStart() const { return LogLines(*window_).mid(1); }
    // Gives the start address field the keyboard, as a click into it would.
    QLineEdit* FocusAddressField();
    // Puts text into the start address field and leaves it with Tab.
    void LeaveAddressField(const QString& text);

    std::unique_ptr<TestSettingsFolder> settings_;
    // Declared before the window, so that on destruction the window goes first and the folder it
    // may still point into goes after it.
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Tfzelto> window_;
    QString savedCurrentPath_;
    // The time stamp read just before the window is made; the start test compares the first log
    // line with it and with a later reading.
    QString stampBefore_;
};

void TfzeltoTest::init()
{
    settings_ = std::make_unique<TestSettingsFolder>();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("start")));
    // Saved before the change below, since cleanup() has to take the process out of the temporary
    // folder again.
    savedCurrentPath_ = QDir::currentPath();
    // The working folder differs from the folder that holds the test files. That lets
    // fileDialogs() tell a dialog that starts in the working folder from one that starts where the
    // last file was chosen.
    QVERIFY(QDir::setCurrent(Path(QStringLiteral("start"))));
    stampBefore_ = CurrentLogTimeStamp();
    // The file dialogs once scaled empty icons at every start.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^QPixmap")));
    window_ = std::make_unique<Tfzelto>();
    window_->show();
    // Widgets receive the keyboard focus only in an active window, and nearly all tests depend on
    // focus moving, so none may begin before this.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void TfzeltoTest::cleanup()
{
    // The window goes while its folder still exists. The working folder is restored before the
    // temporary one is removed, so the process is not left standing in a deleted folder.
    window_.reset();
    QDir::setCurrent(savedCurrentPath_);
    folder_.reset();
}

QLineEdit* TfzeltoTest::FocusAddressField()
{
    // A closed dialog may leave the window inactive on the offscreen platform.
    window_->activateWindow();
    auto* field = Control<QLineEdit>(*window_, "estartaddr");
    field->setFocus(Qt::MouseFocusReason);
    // The focus arrives through the event loop, so it is waited for. Null reports a timeout,
    // because QVERIFY cannot be used in a function that returns a value; callers check the pointer
    // themselves.
    return QTest::qWaitFor([field] { return field->hasFocus(); }) ? field : nullptr;
}

void TfzeltoTest::LeaveAddressField(const QString& text)
{
    // A failing QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test runs on to its own checks.
    QLineEdit* field = FocusAddressField();
    QVERIFY(field);
    // setText() replaces the whole content without any key events; it is the Tab below that makes
    // the window check and store the address.
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Tab);
}

void TfzeltoTest::startsWithItsControlsMenusAndOneLogLine()
{
    QCOMPARE(window_->windowTitle(), QStringLiteral("Zeltotape Conversion"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Zelto"));
    // The central widget is measured, not the window, so the height of the menu bar, which varies
    // with the platform, does not enter into it.
    QCOMPARE(window_->centralWidget()->size(), QSize(574, 386));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which is what
    // lets the fixed positions below hold.
    QCOMPARE(window_->minimumSize(), window_->maximumSize());
    QCOMPARE(window_->font().pixelSize(), 11);

    const struct {
        const char* name;
        QRect geometry;
    } controls[] = {
        {"estartaddr", {48, 40, 73, 21}}, {"bconvert", {48, 80, 73, 25}},
        {"log", {48, 152, 465, 169}},     {"microkim", {240, 0, 105, 137}},
        {"kim1", {408, 0, 105, 137}},
    };
    for (const auto& control : controls) {
        const QWidget* widget = Control<QWidget>(*window_, control.name);
        QVERIFY2(widget, control.name);
        QCOMPARE(widget->geometry(), control.geometry);
    }
    QCOMPARE(Control<QLabel>(*window_, "Label1")->text(), QStringLiteral("Start address BIN file"));
    QCOMPARE(Control<QLabel>(*window_, "Label1")->pos(), QPoint(48, 16));
    QCOMPARE(Control<QLabel>(*window_, "Label3")->text(), QStringLiteral("Log"));
    QCOMPARE(Control<QLabel>(*window_, "Label3")->pos(), QPoint(48, 120));
    QCOMPARE(Control<QPushButton>(*window_, "bconvert")->text(), QStringLiteral("Convert"));
    QCOMPARE(Control<QLineEdit>(*window_, "estartaddr")->text(), QStringLiteral("$0200"));

    // The pictures fill their boxes as far as their proportions allow, in
    // the screen's pixels (ctest runs this on a screen of twice the density
    // too).
    const struct {
        const char* name;
        QSize stored;
    } pictures[] = {{"microkim", {344, 435}}, {"kim1", {320, 416}}};
    // At a ratio of 1 the 344x435 picture in the 105x137 box is limited by its width: 105*435/344
    // gives 105x132. The 320x416 one is limited by its height: 137*320/416 gives 105x137. At a
    // ratio of 2 the box counts as 210x274 and the first picture becomes 210x265.
    const qreal pixelRatio = window_->devicePixelRatioF();
    for (const auto& picture : pictures) {
        const QPixmap shown = Control<QLabel>(*window_, picture.name)->pixmap();
        QVERIFY2(!shown.isNull(), picture.name);
        QCOMPARE(shown.devicePixelRatio(), pixelRatio);
        QCOMPARE(shown.size(), picture.stored.scaled(QSize(105, 137) * pixelRatio, Qt::KeepAspectRatio));
    }
    QVERIFY(!window_->windowIcon().isNull());

    // Joining object name and caption lets one comparison cover the names, the captions with their
    // Alt letters, the order, and that there is no further menu.
    QStringList menus;
    for (const QAction* menu : Control<QMenuBar>(*window_, "MainMenu1")->actions())
        menus << menu->menu()->objectName() + QLatin1Char('=') + menu->text();
    QCOMPARE(menus, QStringList({QStringLiteral("File1=&File"), QStringLiteral("Board1=&Board"),
                                 QStringLiteral("Help=&Help")}));
    // Lists a menu's entries in the same "name=caption" form, in the order shown.
    const auto itemsOf = [this](const char* menu) {
        QStringList items;
        for (const QAction* item : Control<QMenu>(*window_, menu)->actions())
            items << item->objectName() + QLatin1Char('=') + item->text();
        return items;
    };
    QCOMPARE(itemsOf("File1"), QStringList({"Open1=Open", "Save1=Save", "Savelog1=Save log", "Exit1=Exit"}));
    QCOMPARE(itemsOf("Help"), QStringList({"HelpTopics1=Help Topics", "About1=About"}));
    QCOMPARE(itemsOf("Board1"), QStringList({"SendToBoard1=Send to board...",
                                             "ReceiveFromBoard1=Receive from board...", "Terminal1=Terminal..."}));
    QCOMPARE(Command(*window_, "Open1")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(Command(*window_, "Save1")->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(Command(*window_, "Exit1")->shortcut(), QKeySequence(QKeySequence::Quit));
    QCOMPARE(Command(*window_, "HelpTopics1")->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QVERIFY(Command(*window_, "Savelog1")->shortcut().isEmpty());

    const QStringList lines = LogLines(*window_);
    QCOMPARE(lines.size(), 1);
    // Read after the log line was written. If the clock moves on while the window is being built,
    // the line matches one of the two readings, so the test does not fail by chance.
    const QString stampAfter = CurrentLogTimeStamp();
    QVERIFY2(lines[0] == "Log Zelto " + stampBefore_ || lines[0] == "Log Zelto " + stampAfter,
             qPrintable(lines[0]));

    const SelectionState& selection = window_->Selection();
    QVERIFY(selection.InputFileName.empty() && selection.InputExtension.empty());
    QVERIFY(selection.OutputFileName.empty() && selection.OutputExtension.empty());
    QCOMPARE(selection.StartAddr, 0x0200);

    // Tab order: log, start address, Convert, and round again; leaving the
    // field stores its address.
    QWidget* log = Control<QWidget>(*window_, "log");
    // The focus settles only after events are handled, so this is retried; the Tab walk below
    // needs a known starting point.
    QTRY_COMPARE(QApplication::focusWidget(), log);
    ModalScript noDialogs({});
    // The first Tab enters the address field, the second leaves it and so logs the one address
    // line expected below, and the third returns to the log. The log must therefore hand Tab on
    // and not keep it as text.
    for (const char* next : {"estartaddr", "bconvert", "log"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Control<QWidget>(*window_, next));
    }
    QCOMPARE(LogAfterStart(), QStringList({"Start address set to $0200"}));

}

void TfzeltoTest::menusOpenFromTheKeyboard_data()
{
    // The key travels as a plain int and is cast back to Qt::Key where it is used.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menu");
    QTest::newRow("Alt+F") << int(Qt::Key_F) << "File1";
    QTest::newRow("Alt+B") << int(Qt::Key_B) << "Board1";
    QTest::newRow("Alt+H") << int(Qt::Key_H) << "Help";
}

// Typed on the window as on a keyboard, with the log or the start address
// field holding the keyboard: the menu opens and nothing is typed.
void TfzeltoTest::menusOpenFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(QString, menu);
    auto* opened = Control<QMenu>(*window_, menu.toLatin1().constData());
    auto* log = Control<QPlainTextEdit>(*window_, "log");
    auto* field = Control<QLineEdit>(*window_, "estartaddr");
    // The casts give both list entries the same type, without which the braced list has no type to
    // loop over.
    for (QWidget* focused : {static_cast<QWidget*>(log), static_cast<QWidget*>(field)}) {
        focused->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        // Sent to the native window handle and not to a widget, so Qt routes the key itself,
        // through shortcuts and the focus widget, as it does for a real keyboard.
        QTest::keyClick(window_->windowHandle(), static_cast<Qt::Key>(key), Qt::AltModifier);
        QTRY_VERIFY2(opened->isVisible(), qPrintable(focused->objectName()));
        QTest::keyClick(opened, Qt::Key_Escape);
        QTRY_VERIFY(!opened->isVisible());
        // The first Escape closes the menu but can leave the menu bar holding the keyboard. This
        // second one releases it, so the next pass can set the focus again.
        QTest::keyClick(Control<QMenuBar>(*window_, "MainMenu1"), Qt::Key_Escape);
        // Still one line: opening a menu from the address field does not count as leaving it,
        // otherwise an address line would have been added.
        QCOMPARE(LogLines(*window_).size(), 1);
        QCOMPARE(field->text(), QStringLiteral("$0200"));
    }
}

void TfzeltoTest::convertBeforeAnyChoiceAsksForFiles()
{
    MessageSeen seen;
    auto* convert = Control<QPushButton>(*window_, "bconvert");
    // The step has to be waiting before the click, since the message box it answers appears as a
    // result of that click. What the box showed is copied into seen, which is read after the box
    // is gone.
    ModalScript script({PressOk(&seen)});
    QTest::mouseClick(convert, Qt::LeftButton);
    QTRY_VERIFY(script.Finished());
    QCOMPARE(seen.title, QStringLiteral("Zelto"));
    QCOMPARE(seen.text, QStringLiteral("Please select input and output files"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // An early refusal leaves no trace in the log, not even a line that a conversion began.
    QCOMPARE(LogAfterStart(), QStringList());
}

// The input is a.bin in both rows. The second row shows that the extensions are compared without
// regard to case.
void TfzeltoTest::equalTypeTagsConvertNothing_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("same case") << "b.bin";
    QTest::newRow("other case") << "b.BIN";
}

void TfzeltoTest::equalTypeTagsConvertNothing()
{
    QFETCH(QString, output);
    WriteBytes(Path("a.bin"), ExampleImage);
    QVERIFY(ChooseFiles(*window_, Path("a.bin"), Path(output)));
    MessageSeen seen;
    ModalScript script({PressOk(&seen)});
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QTRY_VERIFY(script.Finished());
    QCOMPARE(seen.text, QStringLiteral("Input and output tyep should be different, nothing to convert"));
    QVERIFY(!QFile::exists(Path(output)));
    // The four lines come from choosing the two files; a conversion that had started would have
    // added a fifth.
    QCOMPARE(LogAfterStart().size(), 4);
}

// In the first and third rows one name has an extension that stands for neither kind. ".txt" as
// output still receives a binary image, and ".dat" as input is still read as one, so the result
// follows from the input's extension and not from the output's.
void TfzeltoTest::inputTagAloneChoosesTheDirection_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("inputBytes");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("inputType");
    QTest::addColumn<QString>("outputType");
    QTest::addColumn<QByteArray>("outputBytes");
    QTest::newRow("tape into .txt") << "prog.pap" << ExampleTape << "prog.txt" << "Papertape"
                                    << "Binary" << ExampleImage;
    QTest::newRow("upper-case tape") << "PROG.PAP" << ExampleTape << "prog.bin" << "Papertape"
                                     << "Binary" << ExampleImage;
    QTest::newRow(".dat into tape") << "prog.dat" << ExampleImage << "prog.pap" << "Binary"
                                    << "Papertape" << ExampleTape;
}

void TfzeltoTest::inputTagAloneChoosesTheDirection()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, inputBytes);
    QFETCH(QString, output);
    QFETCH(QString, inputType);
    QFETCH(QString, outputType);
    QFETCH(QByteArray, outputBytes);
    WriteBytes(Path(input), inputBytes);
    QVERIFY(ChooseFiles(*window_, Path(input), Path(output)));
    ModalScript noDialogs({});
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QVERIFY2(noDialogs.Unexpected().isEmpty(), qPrintable(noDialogs.Unexpected().join(", ")));
    const QStringList log = LogAfterStart();
    // Only the first four lines are compared, because what Convert logs after them differs with
    // the direction. The output line has no blank after "file", and the text must match exactly.
    QCOMPARE(log.mid(0, 4), QStringList({"Input file is " + Path(input), "Input type set to " + inputType,
                                         "Output file" + Path(output), "Output type set to " + outputType}));
    QCOMPARE(ReadBytes(Path(output)), outputBytes);
}

// Goes from image to tape and back with one window, so it also shows that a second choice of files
// fully replaces the first. The last file must equal the image at the start.
void TfzeltoTest::convertsBothWaysThroughTheDialogs()
{
    WriteBytes(Path("prog.bin"), ExampleImage);
    QVERIFY(ChooseFiles(*window_, Path("prog.bin"), Path("prog.pap")));
    // This empty script stays in place for both conversions and is asked only once, after the
    // second, so a dialog in either of them fails the test.
    ModalScript noDialogs({});
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QCOMPARE(ReadBytes(Path("prog.pap")), ExampleTape);
    QCOMPARE(LogAfterStart(), QStringList({
                                  "Input file is " + Path("prog.bin"),
                                  "Input type set to Binary",
                                  "Output file" + Path("prog.pap"),
                                  "Output type set to Papertape",
                                  "Converting to papertape",
                                  "Converting to papertape finished",
                              }));

    QVERIFY(ChooseFiles(*window_, Path("prog.pap"), Path("back.bin")));
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QVERIFY2(noDialogs.Unexpected().isEmpty(), qPrintable(noDialogs.Unexpected().join(", ")));
    QCOMPARE(ReadBytes(Path("back.bin")), ExampleImage);
    // Skips the six lines of the first conversion: four for the choice of files and two from
    // Convert. In this direction the logged address comes from the tape's own record, not from the
    // start address field.
    QCOMPARE(LogAfterStart().mid(6), QStringList({
                                         "Input file is " + Path("prog.pap"),
                                         "Input type set to Papertape",
                                         "Output file" + Path("back.bin"),
                                         "Output type set to Binary",
                                         "Start address in " + Path("prog.pap") + " is 0200",
                                         "Converting to binary finished",
                                     }));
}

// The suffix column serves twice: as the default extension expected of the dialog and as the
// extension of the file prepared for it. The order of the filters matters, since the first one
// must be preselected: images lead for Open, tapes for Save.
void TfzeltoTest::fileDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("proposedAgain");
    QTest::newRow("Open") << "Open1" << "OpenFile" << "Open existing file"
                          << QStringList({"Binary file (.BIN) (*.bin)", "Papertape file (.PAP) (*.pap)",
                                          "Intel HEX (*.hex *.ihx *.ihex)",
                                          "Motorola S-records (*.srec *.s19 *.mot *.s28 *.s37)",
                                          "PRG (load address, then the bytes) (*.prg)",
                                          "KIM-1 cassette audio (*.wav *.flac *.aif *.aiff *.ogg *.oga *.opus *.mp3)",
                                          "MAME cassette (*.kim)", "All files (*)"})
                          << "bin" << "chosen.bin";
    QTest::newRow("Save") << "Save1" << "SaveFile" << "Save file as"
                          << QStringList({"Papertape file (.PAP) (*.pap)", "Binary file (.BIN) (*.bin)",
                                          "Intel HEX (*.hex *.ihx *.ihex)",
                                          "Motorola S-records (*.srec *.s19 *.mot *.s28 *.s37)",
                                          "PRG (load address, then the bytes) (*.prg)",
                                          "KIM-1 cassette audio (*.wav *.flac *.aif *.aiff *.ogg *.oga *.opus *.mp3)",
                                          "MAME cassette (*.kim)", "All files (*)"})
                          << "pap" << "chosen.pap";
    // With no input chosen, Save log proposes ".txt" every time.
    QTest::newRow("Save log") << "Savelog1" << "SaveLogfile" << "Save file as"
                              << QStringList({"Logfile (.TXT) (*.txt)"}) << "txt" << ".txt";
}

// Opens each dialog twice. The first time a name without an extension is typed, which shows how
// the dialog is set up and how it completes the name. The second time it is cancelled, which shows
// what it remembers: the folder and the name it proposes.
void TfzeltoTest::fileDialogs()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    QFETCH(QString, suffix);
    QFETCH(QString, proposedAgain);
    const QByteArray name = command.toLatin1();
    QVERIFY(QDir(folder_->path()).mkpath("elsewhere"));
    // An existing file: a save dialog asks before it is replaced, under the
    // name that the default extension completes; the open dialog does not.
    const QString chosen = Path("elsewhere/chosen." + suffix);
    WriteBytes(chosen, "old");
    const bool saves = command != QStringLiteral("Open1");

    FileDialogSeen first;
    MessageSeen question;
    // The typed name has no extension, so with Save the dialog turns "elsewhere/chosen" into
    // chosen.pap. That file exists, hence the extra step for the question; Open asks nothing and
    // an extra step would stay unused.
    std::vector<ModalScript::Step> steps{TypeFileName(Path("elsewhere/chosen"), &first)};
    if (saves)
        steps.push_back(PressButton(QMessageBox::Yes, &question));
    ModalScript typeWithoutExtension(std::move(steps));
    QVERIFY2(RunCommand(*window_, name, typeWithoutExtension),
             qPrintable(typeWithoutExtension.Unexpected().join(", ")));
    if (saves) {
        QCOMPARE(question.text, "chosen." + suffix + " already exists.\nDo you want to replace it?");
        // No is the default, so pressing Return without reading keeps the old file.
        QCOMPARE(question.defaultButton, QMessageBox::No);
    }
    QCOMPARE(first.objectName, dialog);
    QCOMPARE(first.title, title);
    QCOMPARE(first.nameFilters, filters);
    // The patterns are hidden, the descriptions shown.
    QCOMPARE(first.selectedNameFilter, filters.front().section(" (*", 0, 0));
    QCOMPARE(first.defaultSuffix, suffix);
    // This holds for Open as well: a name that does not exist yet can be chosen, and it is Convert
    // that reports it.
    QVERIFY(first.acceptsNewNames);
    QCOMPARE(first.folder, Path("start"));
    QCOMPARE(QDir::currentPath(), Path("start"));

    FileDialogSeen second;
    ModalScript again({CancelFileDialog(&second)});
    QVERIFY(RunCommand(*window_, name, again));
    QCOMPARE(second.folder, Path("elsewhere"));
    QCOMPARE(second.proposedName, proposedAgain);
    // Choosing a file in another folder moves the dialog's own starting folder but must leave the
    // process's working folder alone, or relative names would change their meaning.
    QCOMPARE(QDir::currentPath(), Path("start"));
}

#ifdef Q_OS_LINUX
// To pick an icon or a type name, Qt's dialog reads the files it lists. A
// file like /proc/kmsg then blocks the window for ever; a FIFO without a
// writer would too. Nothing in the listed folder may be opened.
void TfzeltoTest::fileDialogsOpenNoFileToShowIt()
{
    const QString listed = Path(QStringLiteral("listed"));
    QVERIFY(QDir().mkpath(listed));
    // The bytes are the start of an ELF program under names that say otherwise or nothing, so a
    // lookup of the type by content would have a reason to open them. The literal is split after
    // \x7f because the E that follows is a hex digit and would be read as part of the escape.
    for (const char* name : {"prog.bin", "prog.pap", "noextension", "notes.txt"})
        WriteBytes(listed + QLatin1Char('/') + QLatin1String(name), QByteArray("\x7f" "ELF\x02\x01\x01", 7));
    QCOMPARE(mkfifo(QFile::encodeName(listed + QStringLiteral("/pipe")).constData(), 0600), 0);
    // Without IN_NONBLOCK the reading loop at the end would block once the queue is empty, and
    // would never finish.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // The watch begins only after the files and the pipe are made, so the opens that wrote them
    // are not counted. Watching the folder reports opens of its entries by name.
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(listed).constData(), IN_OPEN) >= 0);

    // Every file of the folder in view, its icon and type asked for, for a while.
    const auto showListedFolder = [&listed](QWidget* widget) {
        // A widget that is no file dialog, or one without Qt's file system model inside, gives
        // false here.
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
        if (!model)
            return false;
        // The last filter is "All files (*)" for Open and Save, which brings the whole folder into
        // view. Save log has a single filter, for *.txt, and notes.txt is there for it.
        dialog->selectNameFilter(dialog->nameFilters().constLast());
        dialog->setDirectory(listed);
        const QModelIndex folder = model->index(listed);
        // The model reads folders in a thread of its own, so the rows appear some time after
        // setDirectory(). If none ever do, the step returns false, and an empty listing cannot
        // pass for a good result.
        const bool shown = QTest::qWaitFor([&] { return model->rowCount(folder) > 0; });
        for (int row = 0; row < model->rowCount(folder); ++row) {
            // Asking for the decoration makes the model fetch the icon, and type() the type name;
            // these are the two lookups that could open a file.
            for (int column = 0; column < model->columnCount(folder); ++column)
                model->data(model->index(row, column, folder), Qt::DecorationRole);
            model->type(model->index(row, 0, folder));
        }
        // Leaves time for lookups that run on after the calls have returned; an open that came
        // after the dialog closed could otherwise be missed.
        QTest::qWait(1500);
        dialog->reject();
        return shown;
    };
    for (const char* command : {"Open1", "Save1", "Savelog1"}) {
        ModalScript script({showListedFolder});
        QVERIFY2(RunCommand(*window_, command, script), command);
    }

    QStringList opened;
    char events[4096];
    // One read can return several events, and the loop ends when a read has nothing more to give.
    for (ssize_t length; (length = read(watch, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Events without a name are the folder's own: listing it is fine.
            if (event->len > 0)
                opened << QString::fromLocal8Bit(event->name);
            // Events vary in length: a fixed head, then len bytes of name padded with zeros. For
            // "pipe" that is 16 bytes of head and 16 of name, so the next event starts 32 bytes
            // on. Stepping by the head alone would land inside the name.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QStringLiteral(", "))));
}
#endif

void TfzeltoTest::cancelledDialogChangesNothing()
{
    WriteBytes(Path("a.bin"), ExampleImage);
    QVERIFY(ChooseFiles(*window_, Path("a.bin"), Path("a.pap")));
    // A copy, not a reference, since a reference could follow the window's own state and would
    // then always compare equal.
    const SelectionState before = window_->Selection();
    const QStringList logBefore = LogLines(*window_);
    for (const char* command : {"Open1", "Save1", "Savelog1"}) {
        ModalScript cancel({CancelFileDialog()});
        QVERIFY2(RunCommand(*window_, command, cancel), command);
    }
    QCOMPARE(window_->Selection().InputFileName, before.InputFileName);
    QCOMPARE(window_->Selection().OutputFileName, before.OutputFileName);
    // The stored extension is in upper case and without its dot, though the file was named a.bin.
    QCOMPARE(window_->Selection().InputExtension, std::string("BIN"));
    QCOMPARE(window_->Selection().OutputExtension, std::string("PAP"));
    QCOMPARE(LogLines(*window_), logBefore);
    QVERIFY(!QFile::exists(Path("a.bin.txt")));
}

void TfzeltoTest::saveAsksBeforeReplacingAFileAndConvertDoesNot()
{
    WriteBytes(Path("prog.bin"), ExampleImage);
    WriteBytes(Path("out.pap"), "old");
    ModalScript open({TypeFileName(Path("prog.bin"))});
    QVERIFY(RunCommand(*window_, "Open1", open));

    // No: back in the dialog, which the user then cancels.
    MessageSeen question;
    FileDialogSeen stillOpen;
    // No does not end the dialog. It returns to the Save dialog, so a third step is needed to
    // close it; without one the command would not come back.
    ModalScript refuse({TypeFileName(Path("out.pap")), PressButton(QMessageBox::No, &question),
                        CancelFileDialog(&stillOpen)});
    QVERIFY2(RunCommand(*window_, "Save1", refuse), qPrintable(refuse.Unexpected().join(", ")));
    QCOMPARE(question.text, QStringLiteral("out.pap already exists.\nDo you want to replace it?"));
    QCOMPARE(question.buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    QCOMPARE(stillOpen.objectName, QStringLiteral("SaveFile"));
    // Neither the refused name nor the cancelled dialog may leave an output chosen, or Convert
    // would write to the file the user wanted to keep.
    QVERIFY(window_->Selection().OutputFileName.empty());
    QCOMPARE(ReadBytes(Path("out.pap")), QByteArray("old"));

    ModalScript replace({TypeFileName(Path("out.pap")), PressButton(QMessageBox::Yes)});
    QVERIFY2(RunCommand(*window_, "Save1", replace), qPrintable(replace.Unexpected().join(", ")));
    // After Yes the dialog only records the name; the file itself is replaced by Convert.
    QCOMPARE(window_->Selection().OutputFileName, Path("out.pap").toStdString());
    // Asked once: Convert replaces the file without a second question.
    ModalScript noDialogs({});
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QVERIFY2(noDialogs.Unexpected().isEmpty(), qPrintable(noDialogs.Unexpected().join(", ")));
    QCOMPARE(ReadBytes(Path("out.pap")), ExampleTape);
}

// The proposal keeps the input's base name, case included, and swaps the extension: PROG.PAP gives
// PROG.bin. Anything here that is not a tape proposes a tape, even prog.dat and the cassette.
void TfzeltoTest::saveProposesTheInputAsTheOtherKind_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("inputBytes");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("firstFilter");
    // What "hello" typed into the proposal converts to; empty: not converted.
    QTest::addColumn<QByteArray>("helloBytes");
    QTest::newRow("tape") << "prog.pap" << ExampleTape << "prog.bin" << "Binary file (.BIN)" << ExampleImage;
    QTest::newRow("upper-case tape") << "PROG.PAP" << ExampleTape << "PROG.bin" << "Binary file (.BIN)"
                                     << ExampleImage;
    QTest::newRow("image") << "prog.bin" << ExampleImage << "prog.pap" << "Papertape file (.PAP)" << ExampleTape;
    QTest::newRow("other extension") << "prog.dat" << ExampleImage << "prog.pap" << "Papertape file (.PAP)"
                                     << ExampleTape;
    QTest::newRow("cassette") << "prog.kim" << QByteArray() << "prog.pap" << "Papertape file (.PAP)"
                              << QByteArray();
}

void TfzeltoTest::saveProposesTheInputAsTheOtherKind()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, inputBytes);
    QFETCH(QString, proposed);
    QFETCH(QString, firstFilter);
    QFETCH(QByteArray, helloBytes);
    QVERIFY(QDir(folder_->path()).mkpath("elsewhere"));
    // The other kind of file comes first, after a tape chosen before.
    WriteBytes(Path("elsewhere/first.pap"), ExampleTape);
    // In the image rows this tape would call for a .bin proposal, and Save is opened and cancelled
    // so that such a proposal has been made once. The next input must then replace it with .pap.
    ModalScript openTape({TypeFileName(Path("elsewhere/first.pap"))});
    QVERIFY(RunCommand(*window_, "Open1", openTape));
    ModalScript cancel({CancelFileDialog()});
    QVERIFY(RunCommand(*window_, "Save1", cancel));

    WriteBytes(Path("elsewhere/" + input), inputBytes);
    ModalScript open({TypeFileName(Path("elsewhere/" + input))});
    QVERIFY(RunCommand(*window_, "Open1", open));
    FileDialogSeen seen;
    // Typed without folder or extension, so the resulting path shows both the folder the dialog
    // stands in and the default extension it adds.
    ModalScript save({TypeFileName(QStringLiteral("hello"), &seen)});
    QVERIFY2(RunCommand(*window_, "Save1", save), qPrintable(save.Unexpected().join(", ")));
    QCOMPARE(seen.proposedName, proposed);
    QCOMPARE(seen.folder, Path("elsewhere"));
    QCOMPARE(seen.selectedNameFilter, firstFilter);
    // Every kind, and all files.
    QCOMPARE(seen.nameFilters.size(), static_cast<qsizetype>(FileKinds().size() + 1));
    // A filter reads like "Binary file (.BIN) (*.bin)". Cutting at " (*" removes the pattern and
    // keeps the "(.BIN)" that belongs to the description.
    QCOMPARE(seen.nameFilters.front().section(" (*", 0, 0), firstFilter);
    // Takes what follows the last dot of the proposal: "PROG.bin" gives "bin", so the file
    // expected is elsewhere/hello.bin.
    const QString hello = Path("elsewhere/hello." + proposed.section('.', -1));
    QCOMPARE(window_->Selection().OutputFileName, hello.toStdString());

    // The output chosen stays proposed for the same input.
    FileDialogSeen again;
    ModalScript reopen({CancelFileDialog(&again)});
    QVERIFY(RunCommand(*window_, "Save1", reopen));
    // The name now comes from the chosen output and no longer from the input: hello.bin, not
    // prog.bin.
    QCOMPARE(again.proposedName, QFileInfo(hello).fileName());
    if (helloBytes.isEmpty())
        return;
    ModalScript noDialogs({});
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QVERIFY2(noDialogs.Unexpected().isEmpty(), qPrintable(noDialogs.Unexpected().join(", ")));
    QCOMPARE(ReadBytes(hello), helloBytes);
}

// An accepted text stays as it was typed, such as "512" for 0x0200, while the log shows it as four
// hex digits. A rejected text is replaced by $0200. A blank is accepted before the number but not
// after it, an empty field counts as 0, and "-1" is reported as out of range, not as malformed.
void TfzeltoTest::startAddressIsCheckedWhenTheFieldIsLeft_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<int>("startAddr");
    QTest::newRow("hex") << "$0200" << "Start address set to $0200" << "" << "$0200" << 0x0200;
    QTest::newRow("decimal") << "512" << "Start address set to $0200" << "" << "512" << 0x0200;
    QTest::newRow("highest") << "$FFFF" << "Start address set to $FFFF" << "" << "$FFFF" << 0xFFFF;
    QTest::newRow("blank before") << " $300" << "Start address set to $0300" << "" << " $300" << 0x0300;
    QTest::newRow("empty") << "" << "Start address set to $0000" << "" << "" << 0;
    QTest::newRow("too large") << "$10000" << "" << "Number out of range, maximum 65535" << "$0200"
                               << 0x0200;
    QTest::newRow("negative") << "-1" << "" << "Number out of range, maximum 65535" << "$0200" << 0x0200;
    QTest::newRow("letter O") << "20O" << "" << "Not a valid number, hex or decimal expected" << "$0200"
                              << 0x0200;
    QTest::newRow("blank after") << "$200 " << "" << "Not a valid number, hex or decimal expected"
                                 << "$0200" << 0x0200;
}

void TfzeltoTest::startAddressIsCheckedWhenTheFieldIsLeft()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QFETCH(QString, message);
    QFETCH(QString, fieldAfter);
    QFETCH(int, startAddr);
    // A rejected value puts the default back even after another was stored.
    LeaveAddressField(QStringLiteral("$1234"));
    // Confirms that an address other than the default is really stored, so that a later 0x0200 can
    // only come from the row being tested.
    QCOMPARE(window_->Selection().StartAddr, 0x1234);

    MessageSeen seen;
    // Rows without a message get a script without steps. No box is then expected, seen.text stays
    // empty, and it equals the empty message in the row.
    ModalScript script(message.isEmpty() ? std::vector<ModalScript::Step>{}
                                         : std::vector<ModalScript::Step>{PressOk(&seen)});
    LeaveAddressField(text);
    QTRY_VERIFY(script.Finished());
    QCOMPARE(seen.text, message);
    QCOMPARE(Control<QLineEdit>(*window_, "estartaddr")->text(), fieldAfter);
    QCOMPARE(window_->Selection().StartAddr, startAddr);
    QStringList expectedLog({QStringLiteral("Start address set to $1234")});
    if (!logged.isEmpty())
        expectedLog << logged;
    QCOMPARE(LogAfterStart(), expectedLog);
}

void TfzeltoTest::addressTypedBeforeClickingConvertIsUsed()
{
    WriteBytes(Path("prog.bin"), ExampleImage);
    QVERIFY(ChooseFiles(*window_, Path("prog.bin"), Path("prog.pap")));
    QLineEdit* field = FocusAddressField();
    QVERIFY(field);
    // With everything selected, the typed keys replace $0200 and are not added to it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("$0300"));
    ModalScript noDialogs({});
    // The click takes the focus from the field first, and that stores the address; only then does
    // Convert run. If the order were reversed, the tape would be written for 0x0200. The log lines
    // below confirm the order.
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QVERIFY2(noDialogs.Unexpected().isEmpty(), qPrintable(noDialogs.Unexpected().join(", ")));
    // The address byte 02 became 03, so the sum rises by one as well, from 010E to 010F.
    QCOMPARE(ReadBytes(Path("prog.pap")), QByteArray(";030300A90060010F\r\n;0000010001"));
    QCOMPARE(LogAfterStart().mid(4), QStringList({"Start address set to $0300", "Converting to papertape",
                                                  "Converting to papertape finished"}));

    // Clicking into the log leaves the field too.
    QVERIFY(FocusAddressField());
    // A text widget with scroll bars receives its mouse events in the viewport, so the click has
    // to go there.
    QTest::mouseClick(Control<QPlainTextEdit>(*window_, "log")->viewport(), Qt::LeftButton);
    QCOMPARE(LogAfterStart().last(), QStringLiteral("Start address set to $0300"));
    // Four lines from choosing the files, three from the field and Convert, and one from leaving
    // the field a second time with its address unchanged.
    QCOMPARE(LogAfterStart().size(), 8);
}

// File > Open with a path typed into the name field and accepted while its
// completion list is up; then an address typed and Convert clicked.
void TfzeltoTest::addressShownIsUsedAfterTheNameCompletionStayedUp()
{
    // Two names that the completion offers for "pro".
    WriteBytes(Path("prog.bin"), ExampleImage);
    WriteBytes(Path("program.bin"), ExampleImage);
    ModalScript save({TypeFileName(Path("prog.pap"))});
    QVERIFY(RunCommand(*window_, "Save1", save));
    bool completionShown = false;
    // Types into the real name field step by step, since setting the text at once would not bring
    // up the completion list. The step handles only a file dialog and returns false for any other
    // widget.
    ModalScript open({[&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog)
            return false;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The keyboard in the name field, as when the dialog opens on a desktop.
        dialog->activateWindow();
        name->setFocus();
        if (!QTest::qWaitFor([name] { return name->hasFocus(); }))
            return false;
        // Both prepared images begin with "pro", so the list has something to offer. The rest,
        // "g.bin", is typed while the list is up and completes the name prog.bin.
        QTest::keyClicks(name, Path("pro"));
        completionShown = QTest::qWaitFor([name] { return name->completer()->popup()->isVisible(); });
        QTest::keyClicks(name, QStringLiteral("g.bin"));
        // Return is sent to the name field while the list may still be open, which is the
        // situation under test.
        QTest::keyClick(name, Qt::Key_Return);
        // Not left open, whatever took the key: the checks below tell.
        if (dialog->isVisible())
            dialog->reject();
        return true;
    }});
    QVERIFY(RunCommand(*window_, "Open1", open));
    // Without this the test could pass on a run where the list never appeared, and would then
    // prove nothing.
    QVERIFY(completionShown);
    QCOMPARE(LogAfterStart().mid(2), QStringList({"Input file is " + Path("prog.bin"), "Input type set to Binary"}));

    // The window manager gives the window the keyboard again.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    auto* field = Control<QLineEdit>(*window_, "estartaddr");
    // A real click and not setFocus(): a popup left over from the dialog would catch the click,
    // and the field would never get the keyboard.
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("$0800"));
    ModalScript noDialogs({});
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QVERIFY2(noDialogs.Unexpected().isEmpty(), qPrintable(noDialogs.Unexpected().join(", ")));
    QCOMPARE(LogAfterStart().mid(4), QStringList({"Start address set to $0800", "Converting to papertape",
                                                  "Converting to papertape finished"}));
    // 03+08+00+A9+00+60 is 114 hex, so the record ends in 0114; a tape for the default address
    // would end in 010E.
    QCOMPARE(ReadBytes(Path("prog.pap")), QByteArray(";030800A900600114\r\n;0000010001"));
    // No popup is left over from the dialog to take the next click.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TfzeltoTest::newLogLinesComeIntoViewWhereverTheCaretIs()
{
    auto* log = Control<QPlainTextEdit>(*window_, "log");
    // More lines than the log shows, then a click into its first line.
    for (int line = 0; line < 30; ++line)
        window_->AppendLog("line " + std::to_string(line));
    log->verticalScrollBar()->setValue(0);
    QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The caret is now at the very start, far from the end of the log, so any scrolling seen later
    // cannot come from a caret that was already on the last line.
    QCOMPARE(log->textCursor().position(), 0);

    WriteBytes(Path("prog.bin"), ExampleImage);
    QVERIFY(ChooseFiles(*window_, Path("prog.bin"), Path("prog.pap")));
    // A separate cursor at the start of the last line. It only serves to measure where that line
    // lies and does not move the user's caret.
    const QTextCursor lastLine(log->document()->lastBlock());
    QCOMPARE(lastLine.block().text(), QStringLiteral("Output type set to Papertape"));
    QVERIFY(log->viewport()->rect().contains(log->cursorRect(lastLine)));
    // The caret stays where the user put it.
    QCOMPARE(log->textCursor().position(), 0);
}

void TfzeltoTest::fieldIsNotCheckedWhenTheWindowOrAMenuTakesTheKeyboard()
{
    QLineEdit* field = FocusAddressField();
    QVERIFY(field);
    // A text that cannot be accepted, so any check made too early would show a message box and
    // replace it with the default.
    field->setText(QStringLiteral("junk"));
    ModalScript nothingYet({});

    // A second top-level window takes the activation away and gives it back; the address field
    // loses the focus meanwhile, without the user having left it.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.close();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTRY_VERIFY(field->hasFocus());

    auto* fileMenu = Control<QMenu>(*window_, "File1");
    Control<QMenuBar>(*window_, "MainMenu1")->setActiveAction(fileMenu->menuAction());
    QTRY_VERIFY(fileMenu->isVisible());
    QTest::keyClick(fileMenu, Qt::Key_Escape);
    // Closing the menu may leave the menu bar with the keyboard, so it gets an Escape of its own
    // before the focus is expected back in the field.
    QTest::keyClick(Control<QMenuBar>(*window_, "MainMenu1"), Qt::Key_Escape);
    QTRY_VERIFY(!fileMenu->isVisible());
    QTRY_VERIFY(field->hasFocus());

    // The empty script covers both interruptions, the other window and the menu.
    QVERIFY2(nothingYet.Unexpected().isEmpty(), qPrintable(nothingYet.Unexpected().join(", ")));
    QCOMPARE(LogAfterStart(), QStringList());
    QCOMPARE(field->text(), QStringLiteral("junk"));

    // Leaving backwards counts as leaving.
    MessageSeen seen;
    ModalScript onLeaving({PressOk(&seen)});
    // A key event made by hand needs both the Backtab key and the Shift modifier, as a keyboard
    // sends them. It shows that the check was only put off and still happens on a real exit.
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(onLeaving.Finished());
    QCOMPARE(seen.text, QStringLiteral("Not a valid number, hex or decimal expected"));
}

void TfzeltoTest::failedConversionShowsItsMessage()
{
    // The open dialog takes a name that does not exist; Convert then says so.
    QVERIFY(ChooseFiles(*window_, Path("missing.bin"), Path("out.pap")));
    MessageSeen seen;
    ModalScript script({PressOk(&seen)});
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QTRY_VERIFY(script.Finished());
    QCOMPARE(seen.text, "Error opening file " + Path("missing.bin"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    // The start of the conversion is logged but no "finished" line follows, so the log tells a
    // failed run from a completed one.
    QCOMPARE(LogAfterStart().mid(4), QStringList({"Converting to papertape"}));
    // The output must not appear even as an empty file: the input has to be opened before the
    // output is created.
    QVERIFY(!QFile::exists(Path("out.pap")));
}

// A tape with a bad checksum and an empty image: the message, and the
// output that was there stays as it was.
void TfzeltoTest::failedConversionKeepsTheOldOutput()
{
    // Long enough that an output cut short, or overwritten only at its beginning, would differ in
    // the comparison at the end.
    const QByteArray old(70000, 'x');
    // The bytes of the first record add up to 010E but the record says 010F, so the tape is well
    // formed and fails on its sum alone.
    WriteBytes(Path("bad.pap"), ";030200A90060010F\r\n;0000010001");
    WriteBytes(Path("empty.bin"), {});
    for (const auto& [input, output, message] :
         {std::tuple{QStringLiteral("bad.pap"), QStringLiteral("keep.bin"), "Checksum error in " + Path("bad.pap")},
          std::tuple{QStringLiteral("empty.bin"), QStringLiteral("victim.pap"),
                     QStringLiteral("Empty  BIN file, nothing to convert")}}) {
        // Written anew in each pass and before the files are chosen, so the output already exists
        // when Convert runs.
        WriteBytes(Path(output), old);
        QVERIFY(ChooseFiles(*window_, Path(input), Path(output)));
        MessageSeen seen;
        ModalScript script({PressOk(&seen)});
        QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
        QTRY_VERIFY(script.Finished());
        QCOMPARE(seen.text, message);
        QCOMPARE(ReadBytes(Path(output)), old);
    }
}

void TfzeltoTest::aboutShowsTheVersion()
{
    MessageSeen seen;
    ModalScript script({PressOk(&seen)});
    QVERIFY(RunCommand(*window_, "About1", script));
    QCOMPARE(seen.title, QStringLiteral("Zelto"));
    QCOMPARE(seen.text, QStringLiteral("ZELTO, V1.3"));
    // Wide enough for its caption beside a title bar's icon and buttons,
    // each about two lines of text wide.
    const QFontMetrics metrics(QApplication::font());
    // Eight line heights beside the caption leave room for four items of two heights each, such as
    // an icon and three buttons. Measuring in the application's font lets the limit follow the
    // font size.
    QVERIFY2(seen.width >= metrics.horizontalAdvance(seen.title) + 8 * metrics.height(),
             qPrintable(QString::number(seen.width)));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(LogAfterStart(), QStringList());
}

void TfzeltoTest::inputNamedOnTheCommandLineIsChosenAsOpenWould()
{
    // Named from the working folder, with a step that cleans away.
    WriteBytes(Path("start/prog.pap"), ExampleTape);
    // Resolved against the working folder "start", the name goes up and back down into it. The log
    // must show the full path without the "..", in the platform's separators.
    window_->ChooseInput(QStringLiteral("../start/prog.pap"));
    QCOMPARE(LogAfterStart(), QStringList({"Input file is " + QDir::toNativeSeparators(Path("start/prog.pap")),
                                           "Input type set to Papertape"}));
    QCOMPARE(window_->Selection().InputExtension, std::string("PAP"));
    // File > Open then starts where that file is and proposes it.
    FileDialogSeen seen;
    ModalScript open({CancelFileDialog(&seen)});
    QVERIFY(RunCommand(*window_, "Open1", open));
    QCOMPARE(seen.folder, Path("start"));
    QCOMPARE(seen.proposedName, QStringLiteral("prog.pap"));
}

#ifdef Q_OS_LINUX
// One row for a tape, a cassette, an image and a sound recording, since a kind that is read in its
// own way could miss the test for a regular file.
void TfzeltoTest::inputThatIsNoRegularFileIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("FIFO tape") << "prog.pap";
    QTest::newRow("FIFO MAME cassette") << "prog.kim";
    QTest::newRow("FIFO image") << "prog.bin";
    QTest::newRow("FIFO recording") << "prog.wav";
}

// A FIFO without a writer would keep the window waiting for ever, whatever
// its kind: File > Open and the command line refuse it as Convert refuses
// an image that is no regular file, and so does Convert when the name has
// become one since it was chosen.
void TfzeltoTest::inputThatIsNoRegularFileIsRefused()
{
    QFETCH(QString, name);
    const QString fifo = Path(name);
    // The pipe gets no writer, so opening it for reading in the usual way would block the test
    // itself.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString message = "Error opening file " + fifo;
    MessageSeen opened;
    // Two steps: the name is accepted by the dialog, and the refusal follows as a message box.
    ModalScript open({TypeFileName(fifo), PressOk(&opened)});
    QVERIFY2(RunCommand(*window_, "Open1", open), qPrintable(open.Unexpected().join(", ")));
    QCOMPARE(opened.text, message);
    MessageSeen named;
    ModalScript commandLine({PressOk(&named)});
    // The same file by the other route, past the dialog; the message must be the same.
    window_->ChooseInput(fifo);
    QTRY_VERIFY(commandLine.Finished());
    QCOMPARE(named.text, message);
    // After both refusals there is still no input, and the log has no line that claims one.
    QVERIFY(window_->Selection().InputFileName.empty());
    QCOMPARE(LogAfterStart(), QStringList());

    const QString later = Path("later." + name.section('.', -1));
    // At this moment the name does not exist, which the dialog accepts. It becomes a pipe only
    // afterwards, so the check made while choosing cannot catch it and Convert has to look again.
    QVERIFY(ChooseFiles(*window_, later, Path("out.txt")));
    QCOMPARE(mkfifo(QFile::encodeName(later).constData(), 0600), 0);
    MessageSeen converted;
    ModalScript convert({PressOk(&converted)});
    QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton);
    QTRY_VERIFY(convert.Finished());
    QCOMPARE(converted.text, "Error opening file " + later);
    // The refusal comes before the output is created, so no empty file is left behind.
    QVERIFY(!QFile::exists(Path("out.txt")));
}
#endif

// The class uses Q_OBJECT and is defined in a source file and not in a header, so the code that
// moc generates for it has to be included here, after the full definition.
ZELTO_TEST_MAIN(TfzeltoTest)
#include "tfzelto_test.moc"
