#include "helptopics.h"

#include <QDir>
#include <QElapsedTimer>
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
#include <utility>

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

// How long a browser's failing end still means that it could not show the
// page: a launcher fails within a second, a browser that cannot open its
// window within a few.
constexpr qint64 BrowserWatchMs = 15000;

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

void StartWatched(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                  const QObject* context, std::function<void(const QString& failure)> failed)
{
    if (program.isEmpty())
        throw std::runtime_error("Cannot execute empty command-line");
    // No parent: the window's end must not end the browser. It deletes
    // itself once the browser has ended.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(workingDirectory);
    // The program's own streams, as a detached process would have them: no
    // pipe that the window's end would break.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->start();
    if (!process->waitForStarted()) {
        const std::string failure = "Failed to execute " + program.toStdString() + " : " +
                                    std::to_string(SystemErrorNumberOf(process->errorString()));
        delete process;
        throw std::runtime_error(failure);
    }
    QElapsedTimer running;
    running.start();
    QObject::connect(process, &QProcess::finished, context,
                     [program, failed = std::move(failed), running](int exitCode, QProcess::ExitStatus status) {
                         if (running.elapsed() > BrowserWatchMs)
                             return;
                         if (status != QProcess::NormalExit)
                             failed(program + QStringLiteral(" stopped unexpectedly."));
                         else if (exitCode != 0)
                             failed(program + QStringLiteral(" ended with exit code %1.").arg(exitCode));
                     });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

QString HelpPageFailureText(const QString& failure, const QString& page)
{
    return QStringLiteral("The help page could not be shown: ") + failure + QStringLiteral("\n\nThe page is ") + page;
}

}  // namespace zelto
