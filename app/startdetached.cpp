#include "startdetached.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <stdexcept>
#include <string>

namespace zelto {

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
