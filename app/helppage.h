#pragma once

#include <QString>

namespace zelto {

// The help page that Help hands to the browser, as an absolute path: the
// zeltohelp.html in workingFolder, else the one installed with the program
// (share/zelto beside the prefix that holds programFolder), else the build's
// copy beside the program. When there is none, the name in workingFolder,
// so that the browser says what is missing.
QString HelpPagePath(const QString& workingFolder, const QString& programFolder);

}  // namespace zelto
