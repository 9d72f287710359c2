#pragma once

#include <QMessageBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QFileDialog;

namespace zelto::test {

// What a test saw of a message box or error dialog.
struct MessageSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    int width = 0;
};

// What a test saw of a file dialog when it opened.
struct FileDialogSeen {
    QString objectName;
    QString title;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString defaultSuffix;
    QString folder;
    QString proposedName;
    bool acceptsNewNames = false;
};

// Plays the user's part in the modal dialogs a command opens: each step
// handles the next dialog that appears, and mostly closes it. A dialog
// that a step leaves open (a progress dialog, or one whose button press is
// still on its way) is not handled again until another one has been on
// top of it. A dialog that no step expects, or of another kind than its
// step expects, is closed and counted as unexpected. While a newer script
// lives, an older one waits.
class ModalScript {
public:
    // Returns false when the dialog is not of the kind the step handles.
    using Step = std::function<bool(QWidget*)>;

    explicit ModalScript(std::vector<Step> steps);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Every step has run, and nothing else appeared.
    bool Finished() const { return next_ == steps_.size() && unexpected_.isEmpty(); }
    const QStringList& Unexpected() const { return unexpected_; }

private:
    void HandleModalWidget();

    QTimer poll_;
    QPointer<QWidget> leftOpen_;
    // The dialogs whose steps are running, the newest last.
    QList<QWidget*> handling_;
    QPointer<QObject> hideWatcher_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QStringList unexpected_;
};

// Steps for message boxes: press a button after noting what the box showed.
ModalScript::Step PressButton(QMessageBox::StandardButton button, MessageSeen* seen = nullptr);
ModalScript::Step PressOk(MessageSeen* seen = nullptr);

// Steps for file dialogs: type name (a full path or a name) and accept, or
// cancel, after noting what the dialog showed. The question before a file
// is replaced meets the next step.
ModalScript::Step TypeFileName(const QString& name, FileDialogSeen* seen = nullptr);
ModalScript::Step CancelFileDialog(FileDialogSeen* seen = nullptr);

}  // namespace zelto::test
