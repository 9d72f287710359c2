// Finding the default browser as a freedesktop.org desktop does, with a
// stand-in xdg-mime, desktop entries and programs in a temporary folder.

#include "xdgdefaultbrowser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zelto;

// Each test function runs in a fresh temporary folder that the environment is pointed at, so what
// is installed on the machine does not decide the result. The tests then place programs and
// entries there with WriteFile and check which one FindXdgDefaultBrowser picks, from the strongest
// source to the weakest.
class XdgDefaultBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void programOfDesktopExec_data();
    void programOfDesktopExec();
    void browserVariableComesFirst();
    void desktopEntryForHtmlComesNext();
    void knownBrowsersOnThePathComeLast();

private:
    QString Path(const QString& name) const { return QDir(folder_->path()).filePath(name); }
    void WriteFile(const QString& name, const QByteArray& text, bool executable = false);

    std::unique_ptr<QTemporaryDir> folder_;
    QList<QPair<const char*, QByteArray>> saved_;
};

// Qt Test calls this before each test function and each data row, and cleanup after it.
void XdgDefaultBrowserTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(QDir(folder_->path()).mkpath("bin") && QDir(folder_->path()).mkpath("data/applications"));
    for (const char* name : {"BROWSER", "PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
        saved_ << qMakePair(name, qgetenv(name));
    // A value inherited from the developer's session would win over the other sources.
    qunsetenv("BROWSER");
    qputenv("PATH", Path("bin").toLocal8Bit());
    qputenv("XDG_DATA_HOME", Path("data").toLocal8Bit());
    // This folder is never created. Left unset, the variable would default to the system's shared
    // folders, and their desktop entries could be found.
    qputenv("XDG_DATA_DIRS", Path("none").toLocal8Bit());
}

void XdgDefaultBrowserTest::cleanup()
{
    for (const auto& [name, value] : saved_)
        qputenv(name, value);
    // init appends to this list, so leftovers would pile up from test to test.
    saved_.clear();
    folder_.reset();
}

void XdgDefaultBrowserTest::WriteFile(const QString& name, const QByteArray& text, bool executable)
{
    QFile file(Path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable)
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void XdgDefaultBrowserTest::programOfDesktopExec_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("program");
    QTest::newRow("field code") << "/usr/bin/firefox %u" << "/usr/bin/firefox";
    // A bare name is returned as it stands; it is not looked up on the search path here.
    QTest::newRow("arguments") << "chromium --new-window %U" << "chromium";
    QTest::newRow("quoted with blank") << "\"/opt/my browser/run\" %U" << "/opt/my browser/run";
    // As text the field reads "/opt/a\"b": inside the quotes the backslash goes and the quote
    // after it stays, giving /opt/a"b.
    QTest::newRow("escaped quote") << "\"/opt/a\\\"b\" %u" << "/opt/a\"b";
    QTest::newRow("unclosed quote") << "\"/opt/a %u" << "";
    QTest::newRow("empty") << "" << "";
    // env and the assignment after it are passed over, so the first word that is no assignment is
    // the program.
    QTest::newRow("snap") << "env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop "
                             "/snap/bin/firefox %u"
                          << "/snap/bin/firefox";
    QTest::newRow("env by path") << "/usr/bin/env A=1 B_2=x \"/opt/my browser\" %u" << "/opt/my browser";
}

void XdgDefaultBrowserTest::programOfDesktopExec()
{
    QFETCH(QString, exec);
    QFETCH(QString, program);
    QCOMPARE(ProgramOfDesktopExec(exec), program);
}

// The variable holds a list separated by colons, and its first item is taken whole, blank
// included. The firefox on the search path shows that the variable outranks it, and the test
// creates no file for either item.
void XdgDefaultBrowserTest::browserVariableComesFirst()
{
    WriteFile("bin/firefox", "#!/bin/sh\n", true);
    qputenv("BROWSER", "/opt/first browser:/opt/second");
    QCOMPARE(FindXdgDefaultBrowser(), QStringLiteral("/opt/first browser"));
}

void XdgDefaultBrowserTest::desktopEntryForHtmlComesNext()
{
#ifndef Q_OS_UNIX
    QSKIP("the stand-in xdg-mime is a shell script");
#endif
    // The script answers this one question only; with other arguments it prints nothing and fails.
    WriteFile("bin/xdg-mime", "#!/bin/sh\n[ \"$*\" = 'query default text/html' ] && echo web.desktop\n", true);
    // A known browser on the path that must lose to the desktop entry.
    WriteFile("bin/firefox", "#!/bin/sh\n", true);
    WriteFile("bin/webview", "#!/bin/sh\n", true);
    // The program of the main entry, not of an action, found on the search path.
    WriteFile("data/applications/web.desktop", "[Desktop Entry]\n"
                                               "Name=Web\n"
                                               "Exec=webview --private %u\n"
                                               "[Desktop Action other]\n"
                                               "Exec=other %u\n");
    QCOMPARE(FindXdgDefaultBrowser(), Path("bin/webview"));
}

// The steps build on each other in one folder: every program added either takes over from the one
// before or must leave the result alone.
void XdgDefaultBrowserTest::knownBrowsersOnThePathComeLast()
{
#ifndef Q_OS_UNIX
    QSKIP("the stand-in programs are shell scripts");
#endif
    // With an empty search path folder and no xdg-mime, the result is an empty string.
    QCOMPARE(FindXdgDefaultBrowser(), QString());
    WriteFile("bin/xdg-open", "#!/bin/sh\n", true);
    QCOMPARE(FindXdgDefaultBrowser(), Path("bin/xdg-open"));
    // xdg-open counts only as long as no known browser is there, so adding chromium displaces it.
    WriteFile("bin/chromium", "#!/bin/sh\n", true);
    QCOMPARE(FindXdgDefaultBrowser(), Path("bin/chromium"));
    // An entry that names no file of the desktop falls through to the path.
    WriteFile("bin/xdg-mime", "#!/bin/sh\necho gone.desktop\n", true);
    QCOMPARE(FindXdgDefaultBrowser(), Path("bin/chromium"));
}

QTEST_GUILESS_MAIN(XdgDefaultBrowserTest)
#include "xdgdefaultbrowser_test.moc"
