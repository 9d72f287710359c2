#include "modalscript.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <utility>
#include <vector>

namespace zelto::test {

namespace {

constexpr int PollIntervalMs = 10;

// The scripts alive, newest last; only the newest one plays.
std::vector<const ModalScript*>& LiveScripts()
{
    static std::vector<const ModalScript*> scripts;
    return scripts;
}

void NoteFileDialog(QFileDialog& dialog, FileDialogSeen* seen)
{
    if (!seen)
        return;
    seen->objectName = dialog.objectName();
    seen->title = dialog.windowTitle();
    seen->nameFilters = dialog.nameFilters();
    seen->selectedNameFilter = dialog.selectedNameFilter();
    seen->defaultSuffix = dialog.defaultSuffix();
    seen->folder = dialog.directory().absolutePath();
    seen->proposedName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    seen->acceptsNewNames = dialog.fileMode() == QFileDialog::AnyFile;
}

// Forgets the dialog that a step left open once it hides, so that the same
// dialog shown again is handled as new.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* widget, QPointer<QWidget>& leftOpen) : QObject(widget), leftOpen_(leftOpen)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == leftOpen_) {
            leftOpen_ = nullptr;
        }
        return false;
    }

private:
    QPointer<QWidget>& leftOpen_;
};

QString Describe(QWidget* widget)
{
    if (auto* box = qobject_cast<QMessageBox*>(widget))
        return QStringLiteral("message box: ") + box->text();
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" ") +
           widget->windowTitle();
}

}  // namespace

ModalScript::ModalScript(std::vector<Step> steps) : steps_(std::move(steps))
{
    poll_.setInterval(PollIntervalMs);
    poll_.setSingleShot(true);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        // Started anew before a step runs: a dialog that the step opens and
        // waits for (a question after a file dialog's accept) meets the next
        // step meanwhile. A timer still in its handler would not fire again.
        poll_.start();
        HandleModalWidget();
    });
    poll_.start();
    LiveScripts().push_back(this);
}

ModalScript::~ModalScript()
{
    delete hideWatcher_;
    std::erase(LiveScripts(), this);
}

void ModalScript::HandleModalWidget()
{
    // A handled dialog hides at once unless its step left it open, so any
    // other visible one is new, even when it is the same file dialog shown
    // again.
    QWidget* modal = QApplication::activeModalWidget();
    if (LiveScripts().back() != this)
        return;
    if (modal != leftOpen_)
        leftOpen_ = nullptr;
    // A step that waits (for the dialog's folder to be listed, say) lets
    // the polls go on; the dialog it handles is not new to them.
    if (!modal || !modal->isVisible() || modal == leftOpen_ || handling_.contains(modal))
        return;
    const std::size_t step = next_;
    handling_ << modal;
    const bool expected = next_ < steps_.size() && steps_[next_++](modal);
    handling_.removeOne(modal);
    if (expected) {
        // Left open by the step itself, not by one that ran while it waited
        // (No to a question keeps the file dialog open for the next step).
        if (modal->isVisible() && next_ == step + 1) {
            leftOpen_ = modal;
            delete hideWatcher_;
            hideWatcher_ = new HideWatcher(modal, leftOpen_);
        }
        return;
    }
    unexpected_ << Describe(modal);
    modal->close();
}

ModalScript::Step PressButton(QMessageBox::StandardButton button, MessageSeen* seen)
{
    return [button, seen](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->button(button))
            return false;
        if (seen) {
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            seen->width = box->width();
            seen->buttons = box->standardButtons();
            seen->defaultButton =
                box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        }
        box->button(button)->click();
        return true;
    };
}

ModalScript::Step PressOk(MessageSeen* seen)
{
    return PressButton(QMessageBox::Ok, seen);
}

ModalScript::Step TypeFileName(const QString& name, FileDialogSeen* seen)
{
    return [name, seen](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog)
            return false;
        NoteFileDialog(*dialog, seen);
        // Typed as a user types, into the focused field: a proposed file
        // selected in the listing is then dropped, as it is for the user.
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        dialog->activateWindow();
        nameEdit->setFocus(Qt::OtherFocusReason);
        // A busy machine may activate the dialog only later, and without the
        // focus the proposal would stay selected: it is dropped here as well.
        for (auto* view : dialog->findChildren<QAbstractItemView*>())
            view->clearSelection();
        nameEdit->setText(name);
        // accept() is a protected override, but a slot. The question before
        // a file is replaced meets the next step while it runs.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        return true;
    };
}

ModalScript::Step CancelFileDialog(FileDialogSeen* seen)
{
    return [seen](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog)
            return false;
        NoteFileDialog(*dialog, seen);
        dialog->reject();
        return true;
    };
}

}  // namespace zelto::test
