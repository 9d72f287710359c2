#pragma once

#include <QString>

namespace zelto {

// The default browser the way a freedesktop.org desktop finds it: the
// first program named in BROWSER, else the program of the .desktop entry
// that `xdg-mime query default text/html` names, else the first known
// browser on the search path, else xdg-open. Empty when none is found.
QString FindXdgDefaultBrowser();

// The program of a .desktop entry's Exec line: its first word, unquoted,
// without the arguments and field codes that follow.
QString ProgramOfDesktopExec(const QString& exec);

}  // namespace zelto
