#pragma once

#include <QFileIconProvider>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zelto {

// One of the window's file dialogs. It accepts names of files that do not
// exist yet, never asks before a file is replaced, adds the default
// extension to a name typed without one, and starts in the folder of the
// file it last returned (the working directory before the first time).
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

    // The path Choose last returned; empty before the first choice.
    const QString& LastChosen() const { return lastChosen_; }

private:
    std::unique_ptr<QFileIconProvider> iconProvider_;
    QFileDialog* dialog_;
    QString lastChosen_;
};

// A filter entry showing description and matching pattern, such as
// "Binary file (.BIN)" for "*.bin".
QString NameFilter(const QString& description, const QString& pattern);

// The filter entry for every file: images are often named .img, .o65 or .rom.
QString AllFilesFilter();

}  // namespace zelto
