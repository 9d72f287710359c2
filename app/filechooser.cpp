#include "filechooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace zelto {

namespace {

// Icons and type names from the file's name alone. Qt's own provider reads
// a file to tell its type, and a file such as /proc/kmsg keeps such a read
// waiting for ever, with the window frozen behind the dialog.
// The plain icons come from the style, so that the dialog never has to
// scale an empty picture.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        const IconType kind = info.isDir() ? Folder : File;
        if (kind == Folder)
            return icon(kind);
        return QIcon::fromTheme(MimeTypeOf(info).iconName(), icon(kind));
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        const QMimeType mimeType = MimeTypeOf(info);
        return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
    }

private:
    QMimeType MimeTypeOf(const QFileInfo& info) const
    {
        return mimeTypes_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase mimeTypes_;
};

// Hides the completion lists that dialog left up. The name field's list can
// stay up once the dialog has closed, and then takes the window's next
// click and its keyboard.
void HideCompletionsOf(const QWidget& dialog)
{
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        if (completer->popup()->isVisible())
            completer->popup()->hide();
    }
}

}  // namespace

FileChooser::FileChooser(QWidget* parent, const QString& objectName, QFileDialog::AcceptMode mode,
                         const QString& title, const QStringList& nameFilters,
                         const QString& defaultSuffix)
    : parent_(parent),
      objectName_(objectName),
      mode_(mode),
      title_(title),
      nameFilters_(nameFilters),
      defaultSuffix_(defaultSuffix)
{
}

FileChooser::~FileChooser()
{
    // The dialog asks the icon provider until it is gone.
    delete dialog_;
}

QFileDialog& FileChooser::Dialog()
{
    if (dialog_)
        return *dialog_;
    iconProvider_ = std::make_unique<NameOnlyIconProvider>();
    dialog_ = new QFileDialog(parent_, title_);
    dialog_->setObjectName(objectName_);
    dialog_->setAcceptMode(mode_);
    dialog_->setFileMode(QFileDialog::AnyFile);
    // The descriptions already name the extension; the patterns stay hidden.
    QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // Qt's own dialog: a Linux desktop has no single system dialog, and the
    // tests drive this one.
    options |= QFileDialog::DontUseNativeDialog;
#endif
    dialog_->setOptions(options);
    dialog_->setIconProvider(iconProvider_.get());
    ShowFilters();
    return *dialog_;
}

void FileChooser::ShowFilters()
{
    dialog_->setNameFilters(nameFilters_);
    dialog_->selectNameFilter(nameFilters_.front());
    dialog_->setDefaultSuffix(defaultSuffix_);
}

void FileChooser::PutFirst(const QString& suffix)
{
    const QString pattern = QStringLiteral("*.") + suffix;
    const auto found = std::find_if(nameFilters_.begin(), nameFilters_.end(), [&pattern](const QString& filter) {
        return filter.section(QLatin1Char('('), -1).chopped(1).split(QLatin1Char(' ')).contains(pattern);
    });
    if (suffix == defaultSuffix_ && found == nameFilters_.begin())
        return;
    if (found != nameFilters_.end())
        std::rotate(nameFilters_.begin(), found, found + 1);
    defaultSuffix_ = suffix;
    // Otherwise the filter the user picked last time stays selected.
    if (dialog_)
        ShowFilters();
}

std::optional<QString> FileChooser::Choose(const QString& proposedName)
{
    QFileDialog& dialog = Dialog();
    dialog.setDirectory(lastChosen_.isEmpty() ? QDir::currentPath() : QFileInfo(lastChosen_).absolutePath());
    // A proposal with a folder in it opens that folder instead.
    dialog.selectFile(proposedName);
    const int result = dialog.exec();
    HideCompletionsOf(dialog);
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    lastChosen_ = QDir::toNativeSeparators(dialog.selectedFiles().front());
    return lastChosen_;
}

QString NameFilter(const QString& description, const QString& pattern)
{
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QString AllFilesFilter()
{
    return NameFilter(QStringLiteral("All files"), QStringLiteral("*"));
}

}  // namespace zelto
