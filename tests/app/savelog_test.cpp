// File > Save log through its dialog, and the error dialog when the log
// file cannot be made.

#include "logtimestamp.h"
#include "modalscript.h"
#include "windowdriver.h"
#include "zeltotestmain.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace zelto;
using namespace zelto::test;

// Each test starts with an empty temporary folder and a new window whose log holds one line. Saves
// go through the real file dialog, played by a ModalScript, and are judged by the bytes in the
// file and by the lines the log gained. A successful save adds one line to the log, a failed one
// adds none.
class SaveLogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void proposesTheInputNameWithTxtNextToTheInput();
    void writesTheShownLinesWithCrLfAndLogsTheSave();
    void emptyLogGivesAnEmptyFile();
    void logFileThatCannotBeCreatedShowsTheErrorDialog();
    void fullDiskIsAFailureNotASave();

private:
    // Gives a full path, which SaveLogAs needs: it looks for the file itself, and a bare name
    // would be sought in the process's current directory instead of the dialog's folder.
    QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }
    // File > Save log, typing name, replacing the file when the dialog
    // asks; what the dialog showed.
    FileDialogSeen SaveLogAs(const QString& name);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Tfzelto> window_;
};

void SaveLogTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    window_ = std::make_unique<Tfzelto>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void SaveLogTest::cleanup()
{
    // The window is destroyed before the folder it may have used is deleted.
    window_.reset();
    folder_.reset();
}

FileDialogSeen SaveLogTest::SaveLogAs(const QString& name)
{
    FileDialogSeen seen;
    std::vector<ModalScript::Step> steps{TypeFileName(name, &seen)};
    // This is decided before the dialog opens. A Yes step with no question to answer would leave
    // the script unfinished, and a question without its step would be closed as unexpected.
    if (QFileInfo::exists(name))
        steps.push_back(PressButton(QMessageBox::Yes));
    ModalScript script(std::move(steps));
    // A failed run only warns and does not fail the test here. If no file dialog came, seen keeps
    // its empty defaults, so callers must check the result or the file themselves.
    if (!RunCommand(*window_, "Savelog1", script))
        qWarning("Save log did not run as expected: %s", qPrintable(script.Unexpected().join(", ")));
    return seen;
}

void SaveLogTest::proposesTheInputNameWithTxtNextToTheInput()
{
    QVERIFY(QDir(folder_->path()).mkpath("work"));
    const QString input = Path("work/prog.bin");
    // prog.bin is never created: Open has to take a name with no file behind it, since the script
    // has no step for a further dialog.
    ModalScript open({TypeFileName(input)});
    QVERIFY(RunCommand(*window_, "Open1", open));

    // The log is saved outside "work" on purpose. If the dialog remembered the last save, the
    // second proposal would be log.txt in the outer folder and not prog.bin.txt in "work".
    const FileDialogSeen seen = SaveLogAs(Path("log.txt"));
    QCOMPARE(seen.folder, Path("work"));
    QCOMPARE(seen.proposedName, QStringLiteral("prog.bin.txt"));
    // Every time, not the name chosen last.
    const FileDialogSeen again = SaveLogAs(Path("log.txt"));
    QCOMPARE(again.folder, Path("work"));
    QCOMPARE(again.proposedName, QStringLiteral("prog.bin.txt"));
}

void SaveLogTest::writesTheShownLinesWithCrLfAndLogsTheSave()
{
    auto* log = Control<QPlainTextEdit>(*window_, "log");
    QString longEntry;
    // Nine words of 6 characters and 31 of 7, spaces included, make 271, or 270 once trimmed. The
    // entry has to be wider than the control, which the check for at least two wrapped lines
    // confirms.
    for (int word = 1; word <= 40; ++word)
        longEntry += QStringLiteral("word%1 ").arg(word);
    longEntry = longEntry.trimmed();
    window_->AppendLog(longEntry.toStdString());
    window_->AppendLog("Grüße µ");
    const QString firstLine = LogLines(*window_).front();

    // The clock's text may change while the save runs, so the stamp is taken on both sides and the
    // logged line may match either.
    const QString stampBefore = CurrentLogTimeStamp();
    SaveLogAs(Path("first.txt"));
    const QString stampAfter = CurrentLogTimeStamp();
    const QByteArray saved = ReadBytes(Path("first.txt"));
    // The file is UTF-8 without a byte order mark.
    QVERIFY(!saved.startsWith("\xEF\xBB\xBF"));
    QVERIFY(saved.endsWith("\r\n"));
    // Finds a line feed at the start of the text or after anything but a carriage return, so each
    // line must end in CR LF.
    QVERIFY(!QString::fromUtf8(saved).contains(QRegularExpression("(^|[^\r])\n")));
    QStringList lines = QString::fromUtf8(saved).split(QStringLiteral("\r\n"));
    // The text ends in CR LF, so the split leaves an empty last piece, which is taken off before
    // back() is used.
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.front(), firstLine);
    QCOMPARE(lines.back(), QStringLiteral("Grüße µ"));
    // The long entry as the control wraps it: several lines, none wider
    // than the control, together the whole entry.
    const QStringList wrapped = lines.mid(1, lines.size() - 2);
    QVERIFY2(wrapped.size() >= 2, qPrintable(wrapped.join(" | ")));
    const QFontMetrics metrics(log->font());
    // Trimmed because a wrapped line may keep the space it was broken at, which need not fit in
    // the control.
    for (const QString& line : wrapped)
        QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= log->viewport()->width(), qPrintable(line));
    // The lines are joined with nothing between them, so this holds only if the space at each
    // break was saved; without it two words would run together. simplified() would hide doubled
    // spaces, so the next check looks at the raw text for "word1 word2 word3".
    QCOMPARE(wrapped.join(QString()).simplified(), longEntry);
    QVERIFY(wrapped.join(QString()).contains(longEntry.section(' ', 0, 2)));

    const QStringList afterSave = LogLines(*window_);
    const QString savedLine = afterSave.back();
    QVERIFY2(savedLine == "Log file saved " + stampBefore || savedLine == "Log file saved " + stampAfter,
             qPrintable(savedLine));
    // The window's first line, the two appended entries and the save's own line. The long entry
    // counts once here, although the file holds it as several lines.
    QCOMPARE(afterSave.size(), 4);
    // The save is logged after the lines are taken, so a file never holds the line about its own
    // save.
    QVERIFY(!saved.contains("Log file saved"));

    // A second save holds the first one's line.
    SaveLogAs(Path("second.txt"));
    QVERIFY(ReadBytes(Path("second.txt")).endsWith((savedLine + "\r\n").toUtf8()));
}

void SaveLogTest::emptyLogGivesAnEmptyFile()
{
    // Also removes the line a new window starts with. The file must then have no bytes at all, not
    // a lone line end, and the one line counted afterwards is the save's own.
    Control<QPlainTextEdit>(*window_, "log")->clear();
    SaveLogAs(Path("empty.txt"));
    QVERIFY(QFile::exists(Path("empty.txt")));
    QCOMPARE(ReadBytes(Path("empty.txt")), QByteArray());
    QCOMPARE(LogLines(*window_).size(), 1);
}

void SaveLogTest::logFileThatCannotBeCreatedShowsTheErrorDialog()
{
    // The folder "missing" does not exist, so the file dialog accepts the name and the failure
    // comes only when the file is created.
    const QString path = Path("missing/log.txt");
    const QStringList logBefore = LogLines(*window_);
    MessageSeen seen;
    ModalScript script({TypeFileName(path), PressOk(&seen)});
    QVERIFY2(RunCommand(*window_, "Savelog1", script), qPrintable(script.Unexpected().join(", ")));
    QCOMPARE(seen.title, QStringLiteral("Zelto"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.text, "Unable to create file \"" + path + "\".\n\nPress OK to ignore and risk data corruption.\n"
                                            "Press Abort to kill the program.");
    QCOMPARE(seen.buttons, QMessageBox::Ok | QMessageBox::Abort);
    QCOMPARE(seen.defaultButton, QMessageBox::Ok);
    // The handler was abandoned: no "Log file saved"; the window goes on.
    QCOMPARE(LogLines(*window_), logBefore);
    // Answering a second command shows that the window still works after the abandoned handler.
    MessageSeen about;
    ModalScript stillWorking({PressOk(&about)});
    QVERIFY(RunCommand(*window_, "About1", stillWorking));
    QCOMPARE(about.text, QStringLiteral("ZELTO, V1.3"));
}

// Escape answers the error dialog as OK does: the program goes on.
void SaveLogTest::fullDiskIsAFailureNotASave()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("needs /dev/full");
    const QString path = Path("full.txt");
    // /dev/full can be opened, but writes to it fail for lack of space. The save has to write
    // through the link; putting a new file in the link's place would succeed and show no error.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    const QStringList logBefore = LogLines(*window_);
    QString text;
    // Returning false for anything but a message box makes the script close it and count it as
    // unexpected. The text is read before the key press, which dismisses the box.
    const ModalScript::Step pressEscape = [&text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (box == nullptr)
            return false;
        text = box->text();
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
    };
    // The link counts as an existing file, so the dialog asks before replacing it. That question
    // opens while the first step is still inside accept(), and the second step answers it from
    // there.
    ModalScript script({TypeFileName(path), PressButton(QMessageBox::Yes), pressEscape});
    QVERIFY2(RunCommand(*window_, "Savelog1", script), qPrintable(script.Unexpected().join(", ")));
    QCOMPARE(text, "Error writing to file " + path + ".\n\nPress OK to ignore and risk data corruption.\n"
                                                    "Press Abort to kill the program.");
    QCOMPARE(LogLines(*window_), logBefore);
    MessageSeen about;
    ModalScript stillWorking({PressOk(&about)});
    QVERIFY(RunCommand(*window_, "About1", stillWorking));
}

ZELTO_TEST_MAIN(SaveLogTest)
#include "savelog_test.moc"
