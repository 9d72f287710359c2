#include "zeltoapplication.h"

#include "dialogs.h"

#include <exception>

namespace zelto {

ZeltoApplication::ZeltoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Only the name: a display name would be appended to every window title.
    setApplicationName(QString::fromLatin1(ApplicationTitle));
}

bool ZeltoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ShowUnexpectedFailure(QString::fromUtf8(failure.what()));
        return false;
    }
}

}  // namespace zelto
