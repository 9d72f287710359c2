/*
 * Tries three places in a fixed order and returns the first that holds a regular file, so the
 * order of the array is the order of preference.
 */
#include "helppage.h"

#include <QDir>
#include <QFileInfo>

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
        // A directory of that name does not count; cleanPath then folds the "..", so /opt/z/bin
        // gives /opt/z/share/zelto/zeltohelp.html.
        if (QFileInfo(candidate).isFile())
            return QDir::toNativeSeparators(QDir::cleanPath(candidate));
    }
    return QDir::toNativeSeparators(QDir::cleanPath(inWorkingFolder));
}

}  // namespace zelto
