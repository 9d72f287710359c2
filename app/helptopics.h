#pragma once

#include <QString>
#include <QStringList>

// What Help > Help Topics needs besides the window: the page, the user's
// browser, and a way to start it.
namespace zelto {

// The help page that Help hands to the browser, as an absolute path: the
// zeltohelp.html in workingFolder, else the one installed with the program
// (share/zelto beside the prefix that holds programFolder), else the build's
// copy beside the program. When there is none, the name in workingFolder,
// so that the browser says what is missing.
QString HelpPagePath(const QString& workingFolder, const QString& programFolder);

// The program that opens web pages for this user, as the desktop would
// choose it; empty when there is none. Only its path: the arguments the
// platform suggests for it are not used.
QString FindDefaultBrowser();

// Starts program with arguments in workingDirectory as a process of its
// own, without a shell and without waiting for it. Throws
// std::runtime_error when program is empty or cannot be started.
void StartDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDirectory);

}  // namespace zelto
