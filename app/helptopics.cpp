#include "helptopics.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <shlwapi.h>
#elif !defined(Q_OS_MACOS)
#include "xdgdefaultbrowser.h"
#endif

#include <stdexcept>
#include <string>

namespace zelto {

QString HelpPagePath(const QString& workingFolder, const QString& programFolder)
{
    const QString name = QStringLiteral("zeltohelp.html");
    const QString inWorkingFolder = QDir(workingFolder).absoluteFilePath(name);
    const QString candidates[] = {
        inWorkingFolder,
        QDir(programFolder).absoluteFilePath(QStringLiteral("../share/zelto/") + name),
        QDir(programFolder).absoluteFilePath(name),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QDir::toNativeSeparators(QDir::cleanPath(candidate));
    }
    return QDir::toNativeSeparators(QDir::cleanPath(inWorkingFolder));
}

#if defined(Q_OS_WIN)

QString FindDefaultBrowser()
{
    // The program that the file associations open .htm files with.
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, L".htm", L"open", path, &length) != S_OK)
        return {};
    return QString::fromWCharArray(path);
}

#elif defined(Q_OS_MACOS)

QString FindDefaultBrowser()
{
    // open hands a file to the application that Launch Services associates
    // with its type, which for .html is the default browser.
    return QStringLiteral("/usr/bin/open");
}

#else

QString FindDefaultBrowser()
{
    return FindXdgDefaultBrowser();
}

#endif

namespace {

#ifdef Q_OS_WIN
// The process is created with CreateProcess, whose error is still the
// thread's last error when the start returns.
int SystemErrorNumberOf(const QString&)
{
    return static_cast<int>(GetLastError());
}
#else
// QProcess reports a failed start only as text ending in the system's own
// description of the error; the number is the one with that description.
int SystemErrorNumberOf(const QString& errorText)
{
    constexpr int LargestErrorNumber = 16000;
    for (int number = 1; number <= LargestErrorNumber; ++number) {
        if (errorText.endsWith(QStringLiteral(": ") + qt_error_string(number)))
            return number;
    }
    return 0;
}
#endif

}  // namespace

void StartDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDirectory)
{
    if (program.isEmpty())
        throw std::runtime_error("Cannot execute empty command-line");
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    if (!process.startDetached()) {
        throw std::runtime_error("Failed to execute " + program.toStdString() + " : " +
                                 std::to_string(SystemErrorNumberOf(process.errorString())));
    }
}

}  // namespace zelto
