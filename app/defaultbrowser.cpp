#include "defaultbrowser.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#include <shlwapi.h>
#elif !defined(Q_OS_MACOS)
#include "xdgdefaultbrowser.h"
#endif

namespace zelto {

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

}  // namespace zelto
