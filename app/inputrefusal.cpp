#include "inputrefusal.h"

#include "files/filemessages.h"

#include <QFileInfo>
#include <QString>

namespace zelto {

std::optional<std::string> InputRefusal(const std::string& path)
{
    // Asked of the name alone: opening a FIFO or a device to look is what
    // must not happen.
    const QFileInfo file(QString::fromStdString(path));
    if (!file.exists() || file.isFile())
        return std::nullopt;
    return OpenFailure(path);
}

}  // namespace zelto
