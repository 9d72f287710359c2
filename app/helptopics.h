#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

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
// own, without a shell and without waiting for it; it goes on when the
// window goes. Throws std::runtime_error when program is empty or cannot be
// started. Should it end with a failure in its first seconds, as a browser
// or launcher that cannot show the page does, failed is called with what
// failed, while context lives; an end after that is the browser's own.
void StartWatched(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                  const QObject* context, std::function<void(const QString& failure)> failed);

// The message for a help page that the browser could not show: what failed
// and where the page is, for the user to open it some other way.
QString HelpPageFailureText(const QString& failure, const QString& page);

}  // namespace zelto
