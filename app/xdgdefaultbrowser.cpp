#include "xdgdefaultbrowser.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

// The word of an Exec value that starts at or after position, which moves
// past it; a word in double quotes keeps its blanks, and a backslash in it
// keeps the character after it. An unclosed quote gives no word.
QString NextExecWord(const QString& exec, qsizetype& position)
{
    while (position < exec.size() && exec.at(position).isSpace())
        ++position;
    if (position < exec.size() && exec.at(position) == QLatin1Char('"')) {
        QString word;
        for (++position; position < exec.size(); ++position) {
            const QChar c = exec.at(position);
            if (c == QLatin1Char('"')) {
                ++position;
                return word;
            }
            if (c == QLatin1Char('\\') && position + 1 < exec.size())
                ++position;
            word += exec.at(position);
        }
        return {};
    }
    const qsizetype start = position;
    while (position < exec.size() && !exec.at(position).isSpace())
        ++position;
    return exec.mid(start, position - start);
}

}  // namespace

QString ProgramOfDesktopExec(const QString& exec)
{
    // Snap browsers are started as "env NAME=value ... /snap/bin/firefox %u":
    // the browser is the word after the environment settings.
    static const QRegularExpression setting(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    qsizetype position = 0;
    QString program = NextExecWord(exec, position);
    if (program == QLatin1String("env") || program.endsWith(QLatin1String("/env"))) {
        do
            program = NextExecWord(exec, position);
        while (setting.match(program).hasMatch());
    }
    return program;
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
