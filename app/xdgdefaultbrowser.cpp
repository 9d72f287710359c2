#include "xdgdefaultbrowser.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace zelto {

namespace {

constexpr int XdgMimeTimeoutMs = 5000;

// BROWSER holds a colon-separated list of programs; the first one counts.
QString BrowserFromEnvironment()
{
    return qEnvironmentVariable("BROWSER").section(QLatin1Char(':'), 0, 0).trimmed();
}

QString DesktopEntryForHtml()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    if (!query.waitForFinished(XdgMimeTimeoutMs) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(query.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The Exec value of the [Desktop Entry] group; other groups (actions)
// have their own.
QString ExecOfDesktopFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream lines(&file);
    bool inDesktopEntry = false;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inDesktopEntry = line == QLatin1String("[Desktop Entry]");
        } else if (inDesktopEntry && line.startsWith(QLatin1String("Exec"))) {
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
            if (key == QLatin1String("Exec"))
                return line.section(QLatin1Char('='), 1).trimmed();
        }
    }
    return {};
}

QString BrowserFromDesktopEntry()
{
    const QString entry = DesktopEntryForHtml();
    if (entry.isEmpty())
        return {};
    const QString desktopFile =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    if (desktopFile.isEmpty())
        return {};
    const QString program = ProgramOfDesktopExec(ExecOfDesktopFile(desktopFile));
    if (program.isEmpty())
        return {};
    const QString onPath = QStandardPaths::findExecutable(program);
    return onPath.isEmpty() ? program : onPath;
}

QString KnownBrowserOnPath()
{
    // xdg-open comes last: it is a launcher that asks the desktop again.
    static const char* const knownBrowsers[] = {
        "x-www-browser", "firefox", "firefox-esr", "chromium", "chromium-browser",
        "google-chrome", "google-chrome-stable", "microsoft-edge", "brave-browser", "vivaldi",
        "opera", "epiphany", "falkon", "konqueror", "xdg-open",
    };
    for (const char* name : knownBrowsers) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

}  // namespace

QString ProgramOfDesktopExec(const QString& exec)
{
    const QString text = exec.trimmed();
    if (!text.startsWith(QLatin1Char('"'))) {
        qsizetype end = 0;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        return text.left(end);
    }
    // A quoted program: a backslash keeps the character after it.
    QString program;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            return program;
        if (c == QLatin1Char('\\') && i + 1 < text.size())
            program += text.at(++i);
        else
            program += c;
    }
    return {};
}

QString FindXdgDefaultBrowser()
{
    for (QString (*source)() : {BrowserFromEnvironment, BrowserFromDesktopEntry, KnownBrowserOnPath}) {
        const QString browser = source();
        if (!browser.isEmpty())
            return browser;
    }
    return {};
}

}  // namespace zelto
