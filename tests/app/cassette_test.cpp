// The window with cassettes: recordings and MAME cassettes through File >
// Open and File > Save, the record dialog, and what Convert logs.

#include "formats/cassette/recordingfile.h"
#include "modalscript.h"
#include "windowdriver.h"
#include "zeltotestmain.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace zelto;
using namespace zelto::test;

namespace {

// The length is explicit because the second byte is zero, where a plain C string would end.
const QByteArray ExampleImage("\xA9\x00\x60", 3);

// What the record dialog offered when it opened.
struct RecordDialogSeen {
    QString idText;
    // Zero-based, so index 0 is speed 1; -1 remains if no dialog was noted.
    int speedIndex = -1;
    QString title;
};

// A step for the record dialog: notes what it offers, then types idText,
// picks the speed and presses OK, or presses Cancel when accept is false.
ModalScript::Step AnswerRecordDialog(const QString& idText, int speed, RecordDialogSeen* seen, bool accept = true)
{
    return [=](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (!dialog || dialog->objectName() != QStringLiteral("CassetteRecordDialog"))
            return false;
        auto* id = dialog->findChild<QLineEdit*>(QStringLiteral("cassetteId"));
        auto* speeds = dialog->findChild<QComboBox*>(QStringLiteral("cassetteSpeed"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // Checked before anything is touched, so a dialog lacking one of these is left as it was.
        if (!id || !speeds || !buttons)
            return false;
        // Must come before the fields are overwritten, or the tests would see their own input
        // instead of the offered values.
        if (seen)
            *seen = {id->text(), speeds->currentIndex(), dialog->windowTitle()};
        id->setText(idText);
        // Speeds count from 1 and entries from 0, so speed 3 selects index 2.
        speeds->setCurrentIndex(speed - 1);
        // The click is direct, so the dialog's handlers run before the step returns. The fields
        // are filled in for Cancel too, so it is pressed on a dialog with edited values.
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        return true;
    };
}

}  // namespace

// Qt Test runs init and cleanup around each test slot, so each test starts with new settings, an
// empty folder and a new window. The tests drive the window through its controls and check the
// log, the files written and the dialogs shown.
class CassetteWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void imageBecomesARecordingWithTheIdAndSpeedAsked();
    void theIdAndSpeedAreKeptForTheNextRun();
    void recordingBecomesATapeAtItsAddressWithoutAsking();
    void mameCassettesNeedNoDialog();
    void failuresShowTheirMessageAndWriteNothing();

private:
    QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }
    // Leaves out the first log line, so the tests compare only what follows it.
    QStringList LogAfterStart() const { return LogLines(*window_).mid(1); }
    void ClickConvert() { QTest::mouseClick(Control<QPushButton>(*window_, "bconvert"), Qt::LeftButton); }
    // The records on the recording at path.
    std::vector<tape::CassetteRecord> Records(const QString& path);

    // Declared first, so it is destroyed after the window that uses the settings.
    std::unique_ptr<TestSettingsFolder> settings_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Tfzelto> window_;
};

void CassetteWindowTest::init()
{
    // The settings folder must exist before the window is built, since a new window takes over the
    // stored ID and speed. New settings are what make the defaults $01 and speed 1 predictable.
    settings_ = std::make_unique<TestSettingsFolder>();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<Tfzelto>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void CassetteWindowTest::cleanup()
{
    // The window goes before the folder, so it is gone when its files are deleted.
    window_.reset();
    folder_.reset();
}

// Collects a copy of each record the scan reports. A failed scan only warns and returns what was
// found until then, so callers must check the number of records.
std::vector<tape::CassetteRecord> CassetteWindowTest::Records(const QString& path)
{
    std::vector<tape::CassetteRecord> records;
    double seconds = 0.0;
    std::string failure;
    const bool read = tape::ScanRecording(
        path.toStdString(),
        [&](tape::CassetteRecord& record) {
            records.push_back(record);
            return true;
        },
        seconds, failure);
    if (!read)
        qWarning("%s", failure.c_str());
    return records;
}

void CassetteWindowTest::imageBecomesARecordingWithTheIdAndSpeedAsked()
{
    WriteBytes(Path("prog.bin"), ExampleImage);
    QVERIFY(ChooseFiles(*window_, Path("prog.bin"), Path("prog.wav")));
    RecordDialogSeen first;
    // The script has to exist before the click, because the dialog opens in response to it.
    ModalScript answer({AnswerRecordDialog(QStringLiteral("$22"), 2, &first)});
    ClickConvert();
    QTRY_VERIFY2(answer.Finished(), qPrintable(answer.Unexpected().join(", ")));
    // With new settings the dialog offers ID $01 and index 0, which is speed 1.
    QCOMPARE(first.idText, QStringLiteral("$01"));
    QCOMPARE(first.speedIndex, 0);
    QCOMPARE(first.title, QStringLiteral("Cassette record"));
    // The whole log is compared, in order. The block ends at $0202 because three bytes from $0200
    // occupy $0200, $0201 and $0202.
    QCOMPARE(LogAfterStart(), QStringList({
                                  "Input file is " + Path("prog.bin"),
                                  "Input type set to Binary",
                                  "Output file" + Path("prog.wav"),
                                  "Output type set to Cassette audio",
                                  "Cassette ID set to 22",
                                  "Converting to cassette audio",
                                  "Block $0200-$0202, 3 bytes",
                                  "Writing record ID 22, $0200-$0202, 3 bytes, speed 2",
                                  "Converting to cassette audio finished",
                              }));
    // Reading the audio back checks the recording itself, not just what the log claims.
    const std::vector<tape::CassetteRecord> records = Records(Path("prog.wav"));
    // QCOMPARE leaves the test on a mismatch, so records[0] is not reached when the list is empty.
    QCOMPARE(records.size(), std::size_t{1});
    QCOMPARE(records[0].id, 0x22);
    QCOMPARE(records[0].address, 0x0200);
    QCOMPARE(records[0].speed, 2);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(records[0].bytes.data()), 3), ExampleImage);

    // The dialog offers what was chosen last; Cancel converts nothing.
    const QByteArray written = ReadBytes(Path("prog.wav"));
    // Taken before the second click; an equal count afterwards shows that the cancelled run logged
    // nothing.
    const qsizetype logged = LogAfterStart().size();
    RecordDialogSeen second;
    // Types values unlike the stored ones, so writing them by mistake would change the file
    // compared below.
    ModalScript cancel({AnswerRecordDialog(QStringLiteral("$33"), 3, &second, false)});
    ClickConvert();
    QTRY_VERIFY2(cancel.Finished(), qPrintable(cancel.Unexpected().join(", ")));
    QCOMPARE(second.idText, QStringLiteral("$22"));
    // Index 1 is the speed 2 chosen in the first conversion.
    QCOMPARE(second.speedIndex, 1);
    QCOMPARE(LogAfterStart().size(), logged);
    QCOMPARE(ReadBytes(Path("prog.wav")), written);
}

void CassetteWindowTest::theIdAndSpeedAreKeptForTheNextRun()
{
    WriteBytes(Path("prog.bin"), ExampleImage);
    QVERIFY(ChooseFiles(*window_, Path("prog.bin"), Path("prog.wav")));
    ModalScript answer({AnswerRecordDialog(QStringLiteral("$7F"), 3, nullptr)});
    ClickConvert();
    QTRY_VERIFY2(answer.Finished(), qPrintable(answer.Unexpected().join(", ")));

    // The old window is destroyed before the new one is built, so anything it saves on closing is
    // there to be read. settings_ is left alone, which makes this a second run with the same
    // settings.
    window_.reset();
    window_ = std::make_unique<Tfzelto>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // A different output name, so the final check cannot be met by the file from the first run.
    QVERIFY(ChooseFiles(*window_, Path("prog.bin"), Path("again.wav")));
    RecordDialogSeen offered;
    ModalScript cancel({AnswerRecordDialog(QStringLiteral("$01"), 1, &offered, false)});
    ClickConvert();
    QTRY_VERIFY2(cancel.Finished(), qPrintable(cancel.Unexpected().join(", ")));
    QCOMPARE(offered.idText, QStringLiteral("$7F"));
    // Index 2 stands for the speed 3 chosen before the restart.
    QCOMPARE(offered.speedIndex, 2);
    QVERIFY(!QFile::exists(Path("again.wav")));
}

void CassetteWindowTest::recordingBecomesATapeAtItsAddressWithoutAsking()
{
    std::vector<std::string> notes;
    std::string failure;
    // Address $0300, ID 5 and three bytes; the log expected below repeats these values.
    const tape::CassetteImage record{0x0300, 0x05, {0xA9, 0x00, 0x60}};
    // Written directly through the library, so the window only has to read. The braces pass a
    // range of one record.
    QVERIFY(tape::WriteRecording({&record, 1}, 3, Path("old.flac").toStdString(), notes, failure));
    QVERIFY(ChooseFiles(*window_, Path("old.flac"), Path("prog.pap")));
    // A script without steps expects no dialog, so one that opens is listed as unexpected.
    ModalScript noDialogs({});
    ClickConvert();
    QVERIFY2(noDialogs.Unexpected().isEmpty(), qPrintable(noDialogs.Unexpected().join(", ")));
    // The first line holds the count 03, address 0300, the data and a checksum: 03+03+00+A9+00+60
    // = 010F. The last has count 00, one data line as 0001, and the sum 0001.
    QCOMPARE(ReadBytes(Path("prog.pap")), QByteArray(";030300A90060010F\r\n;0000010001"));
    // Skips the four lines about file names and types, which come before the conversion.
    QCOMPARE(LogAfterStart().mid(4), QStringList({
                                         "Converting to papertape",
                                         "Found record ID 05, $0300-$0302, 3 bytes, speed 3, at 0.50 s",
                                         "Block $0300-$0302, 3 bytes",
                                         "Converting to papertape finished",
                                     }));
}

void CassetteWindowTest::mameCassettesNeedNoDialog()
{
    WriteBytes(Path("prog.bin"), ExampleImage);
    QVERIFY(ChooseFiles(*window_, Path("prog.bin"), Path("prog.kim")));
    ModalScript noDialogs({});
    ClickConvert();
    QVERIFY2(noDialogs.Unexpected().isEmpty(), qPrintable(noDialogs.Unexpected().join(", ")));
    // The header is nine bytes and contains zeros, hence the explicit length. After the four
    // letters come the address $0200 and the length 3, both low byte first, so 00 02 and 03 00.
    QCOMPARE(ReadBytes(Path("prog.kim")), QByteArray("KIM1\x00\x02\x03\x00\x01", 9) + ExampleImage);
    QCOMPARE(LogLines(*window_).constLast(), QStringLiteral("Converting to MAME cassette finished"));
}

void CassetteWindowTest::failuresShowTheirMessageAndWriteNothing()
{
    WriteBytes(Path("prog.bin"), ExampleImage);
    QVERIFY(ChooseFiles(*window_, Path("prog.bin"), Path("prog.aiff")));
    MessageSeen range;
    // Two steps in order: the dialog is answered with 300, above the 255 that fits in one byte,
    // and then the resulting message is closed.
    ModalScript badId({AnswerRecordDialog(QStringLiteral("300"), 1, nullptr), PressOk(&range)});
    ClickConvert();
    QTRY_VERIFY2(badId.Finished(), qPrintable(badId.Unexpected().join(", ")));
    QCOMPARE(range.text, QStringLiteral("Number out of range, maximum 255"));
    QVERIFY(!QFile::exists(Path("prog.aiff")));

    // A file of zero bytes exists and can be chosen, but has no audio header to read.
    WriteBytes(Path("silence.wav"), "");
    QVERIFY(ChooseFiles(*window_, Path("silence.wav"), Path("out.bin")));
    MessageSeen notAudio;
    ModalScript script({PressOk(&notAudio)});
    ClickConvert();
    QTRY_VERIFY2(script.Finished(), qPrintable(script.Unexpected().join(", ")));
    // Only the beginning is compared, as the reason after the colon is not fixed by this test.
    QVERIFY2(notAudio.text.startsWith("Error reading audio file " + Path("silence.wav") + ": "),
             qPrintable(notAudio.text));
    QVERIFY(!QFile::exists(Path("out.bin")));
}

// The .moc include below is needed because a Q_OBJECT class is defined in this source file; it
// must follow the class definition.
ZELTO_TEST_MAIN(CassetteWindowTest)
#include "cassette_test.moc"
