// Help > Help Topics: the browser starts on its own in the working
// directory with the help page's absolute path; a missing or broken browser
// reaches the error dialog, one that fails to show the page a message.

#include "modalscript.h"
#include "windowdriver.h"
#include "zeltotestmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace zelto;
using namespace zelto::test;

// Each test and each data row gets its own temporary folder, an empty working directory inside it
// and a fresh window. A shell script written as the browser, or a path with no program behind it,
// goes into BROWSER. The command then runs with a ModalScript that says which dialogs may appear,
// and the rest is read back from files or from the noted message.
class HelpTopicsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsTheBrowserDetachedInTheWorkingDirectory();
    void browserFailuresShowTheErrorDialog_data();
    void browserFailuresShowTheErrorDialog();
    void aBrowserThatCannotShowThePageIsReported_data();
    void aBrowserThatCannotShowThePageIsReported();

private:
    QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Tfzelto> window_;
    QString savedCurrentPath_;
    QByteArray savedBrowser_;
    QByteArray savedPath_;
};

// The environment and current directory belong to the whole process, so they are saved here before
// a test changes them. The window is made only after the move to "work", the directory the
// expected help page paths start from.
void HelpTopicsTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(QDir(folder_->path()).mkpath("work"));
    savedCurrentPath_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(Path("work")));
    savedBrowser_ = qgetenv("BROWSER");
    savedPath_ = qgetenv("PATH");
    window_ = std::make_unique<Tfzelto>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// The window goes first, while the folder and settings it ran with still stand. The process leaves
// "work" before QTemporaryDir deletes it, or later code would run in a directory that no longer
// exists.
void HelpTopicsTest::cleanup()
{
    window_.reset();
    qputenv("BROWSER", savedBrowser_);
    qputenv("PATH", savedPath_);
    QDir::setCurrent(savedCurrentPath_);
    folder_.reset();
}

void HelpTopicsTest::startsTheBrowserDetachedInTheWorkingDirectory()
{
    // Records its arguments and folder, then stays running as the same process.
    const QString browser = Path("browser");
    // $0 is the script's own path, so its records land beside it as browser.pid, browser.args and
    // browser.cwd. exec keeps the process id, so the number from $$ later names the running sleep.
    WriteBytes(browser, "#!/bin/sh\n"
                        "echo $$ > \"$0.pid\"\n"
                        "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                        "pwd > \"$0.cwd\"\n"
                        "exec sleep 600\n");
    QVERIFY(QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // BROWSER may hold several programs separated by colons. The test passes only when the first
    // entry is split off and run.
    qputenv("BROWSER", (browser + ":/nonexistent/second").toLocal8Bit());
    WriteBytes(Path("work/zeltohelp.html"), "<html></html>");

    // With no steps to play, the script closes any dialog that appears and lists it in
    // Unexpected().
    ModalScript noDialogs({});
    QVERIFY2(RunCommand(*window_, "HelpTopics1", noDialogs), qPrintable(noDialogs.Unexpected().join(", ")));
    // The script writes .cwd last, so once it has content the .pid and .args files are complete
    // too.
    QTRY_VERIFY(QFile::exists(browser + ".cwd") && !ReadBytes(browser + ".cwd").isEmpty());
    // A browser that is already running would resolve a bare name against its own folder.
    QCOMPARE(QString::fromLocal8Bit(ReadBytes(browser + ".args")), Path("work/zeltohelp.html") + "\n");
    QCOMPARE(QString::fromLocal8Bit(ReadBytes(browser + ".cwd")).trimmed(), Path("work"));

    // The handler returned while the browser still runs.
    const QString pid = QString::fromLatin1(ReadBytes(browser + ".pid")).trimmed();
    QVERIFY(!pid.isEmpty());
    // Signal 0 is not delivered; kill only reports whether the process exists. The second kill
    // ends the sleep, which would otherwise outlive the test by up to ten minutes.
    QCOMPARE(QProcess::execute("kill", {"-0", pid}), 0);
    QCOMPARE(QProcess::execute("kill", {pid}), 0);
}

void HelpTopicsTest::browserFailuresShowTheErrorDialog_data()
{
    QTest::addColumn<QByteArray>("browserVariable");
    QTest::addColumn<QString>("message");
    // No BROWSER, no xdg-mime and no known browser on an empty search path.
    QTest::newRow("no browser") << QByteArray() << "Cannot execute empty command-line.";
    QTest::newRow("missing program") << QByteArray("/nonexistent/zelto-browser")
                                     << "Failed to execute /nonexistent/zelto-browser : 2.";
}

void HelpTopicsTest::browserFailuresShowTheErrorDialog()
{
    QFETCH(QByteArray, browserVariable);
    QFETCH(QString, message);
    qputenv("BROWSER", browserVariable);
    // "work" holds no programs, so nothing installed on the test machine can be found by name and
    // change the result. The absolute path of the second row does not depend on PATH.
    qputenv("PATH", Path("work").toLocal8Bit());
    MessageSeen seen;
    ModalScript script({PressOk(&seen)});
    QVERIFY2(RunCommand(*window_, "HelpTopics1", script), qPrintable(script.Unexpected().join(", ")));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    // Only the text before the first newline is compared, so the advice that follows the error is
    // left out.
    QCOMPARE(seen.text.section('\n', 0, 0), message);
    // A new window's log already holds one line. A count of 1 therefore means that the failed
    // start logged nothing.
    QCOMPARE(LogLines(*window_).size(), 1);
}

void HelpTopicsTest::aBrowserThatCannotShowThePageIsReported_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<QString>("failure");
    // As xdg-open ends where no program can open the page.
    QTest::newRow("exit code") << QByteArray("exit 3") << "ended with exit code 3.";
    // The shell sends the signal to itself, so the process dies by a signal instead of returning
    // an exit code, and the message must tell the two apart.
    QTest::newRow("crash") << QByteArray("kill -SEGV $$") << "stopped unexpectedly.";
}

void HelpTopicsTest::aBrowserThatCannotShowThePageIsReported()
{
    QFETCH(QByteArray, ending);
    QFETCH(QString, failure);
    const QString browser = Path("browser");
    WriteBytes(browser, "#!/bin/sh\n" + ending + "\n");
    QVERIFY(QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("BROWSER", browser.toLocal8Bit());
    MessageSeen seen;
    ModalScript script({PressOk(&seen)});
    QVERIFY2(RunCommand(*window_, "HelpTopics1", script), qPrintable(script.Unexpected().join(", ")));
    QCOMPARE(seen.title, QStringLiteral("Zelto"));
    // NoIcon is also what an unfilled MessageSeen holds, so it is the title and text that prove a
    // box was seen. The icon sets this message apart from the error dialog, which is Critical.
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    // For the "exit code" row the first line ends "/browser ended with exit code 3.", and after a
    // blank line comes the page's absolute path, so the user can open it by other means.
    QCOMPARE(seen.text, "The help page could not be shown: " + browser + " " + failure + "\n\nThe page is " +
                            Path("work/zeltohelp.html"));
    QCOMPARE(LogLines(*window_).size(), 1);
}

ZELTO_TEST_MAIN(HelpTopicsTest)
#include "helptopics_test.moc"
