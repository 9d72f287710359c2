#pragma once

#include <QString>
#include <QStringList>

namespace zelto {

// Starts program with arguments in workingDirectory as a process of its
// own, without a shell and without waiting for it. Throws
// std::runtime_error when program is empty or cannot be started.
void StartDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDirectory);

}  // namespace zelto
