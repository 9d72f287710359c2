#pragma once

#include <QString>

namespace zelto {

// The program that opens web pages for this user, as the desktop would
// choose it; empty when there is none. Only its path: the arguments the
// platform suggests for it are not used.
QString FindDefaultBrowser();

}  // namespace zelto
