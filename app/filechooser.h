#pragma once

#include <QFileDialog>
#include <QFileIconProvider>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zelto {

// One of the window's file dialogs. It accepts names of files that do not
// exist yet, asks before a save replaces a file that exists, adds the
// default extension to a name typed without one, and starts in the folder
// of the file it last returned (the working directory before the first
// time).
// The dialog itself is built when it is first shown: building one lists
// the working folder on threads of its own, which the window's start does
// not wait for.
class FileChooser {
public:
    FileChooser(QWidget* parent, const QString& objectName, QFileDialog::AcceptMode mode,
                const QString& title, const QStringList& nameFilters, const QString& defaultSuffix);
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;
    ~FileChooser();

    // Shows the dialog proposing proposedName; the full path the user chose,
    // or nothing when the dialog was cancelled.
    std::optional<QString> Choose(const QString& proposedName);

    // Makes the filter for files with suffix the first one, selected when
    // the dialog opens, and suffix the default extension.
    void PutFirst(const QString& suffix);

    // The path Choose last returned, or that was taken as if chosen; empty
    // before the first choice.
    const QString& LastChosen() const { return lastChosen_; }
    // Takes path as the last choice, as if the user had chosen it.
    void TakeAsChosen(const QString& path) { lastChosen_ = path; }

private:
    QFileDialog& Dialog();
    void ShowFilters();

    QWidget* parent_;
    QString objectName_;
    QFileDialog::AcceptMode mode_;
    QString title_;
    QStringList nameFilters_;
    QString defaultSuffix_;
    std::unique_ptr<QFileIconProvider> iconProvider_;
    QFileDialog* dialog_ = nullptr;
    QString lastChosen_;
};

// A filter entry showing description and matching pattern, such as
// "Binary file (.BIN)" for "*.bin".
QString NameFilter(const QString& description, const QString& pattern);

// The filter entry for every file: images are often named .img, .o65 or .rom.
QString AllFilesFilter();

}  // namespace zelto
