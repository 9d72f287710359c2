#include "filechooser.h"

#include <QDir>
#include <QFileInfo>

namespace zelto {

FileChooser::FileChooser(QWidget* parent, const QString& objectName, QFileDialog::AcceptMode mode,
                         const QString& title, const QStringList& nameFilters,
                         const QString& defaultSuffix)
    : dialog_(new QFileDialog(parent, title))
{
    dialog_->setObjectName(objectName);
    dialog_->setAcceptMode(mode);
    dialog_->setFileMode(QFileDialog::AnyFile);
    // The descriptions already name the extension; the patterns stay hidden.
    QFileDialog::Options options = QFileDialog::DontConfirmOverwrite | QFileDialog::HideNameFilterDetails;
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // Qt's own dialog: a Linux desktop has no single system dialog, and the
    // tests drive this one.
    options |= QFileDialog::DontUseNativeDialog;
#endif
    dialog_->setOptions(options);
    dialog_->setNameFilters(nameFilters);
    dialog_->selectNameFilter(nameFilters.front());
    dialog_->setDefaultSuffix(defaultSuffix);
}

std::optional<QString> FileChooser::Choose(const QString& proposedName)
{
    dialog_->setDirectory(lastChosen_.isEmpty() ? QDir::currentPath()
                                                : QFileInfo(lastChosen_).absolutePath());
    // A proposal with a folder in it opens that folder instead.
    dialog_->selectFile(proposedName);
    if (dialog_->exec() != QDialog::Accepted || dialog_->selectedFiles().isEmpty())
        return std::nullopt;
    lastChosen_ = QDir::toNativeSeparators(dialog_->selectedFiles().front());
    return lastChosen_;
}

QString NameFilter(const QString& description, const QString& pattern)
{
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

}  // namespace zelto
