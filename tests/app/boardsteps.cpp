/*
 * Builds steps that take a widget, act on it if it is the expected dialog and return true, or
 * return false to leave it unclaimed. Two of them record what a board dialog shows, then press OK
 * or Cancel; the other two attach to the progress dialog and act later, from its signals or a
 * timer. Results go through the caller's pointers, which must stay valid as long as the dialog can
 * still report.
 */
#include "boardsteps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace zelto::test {

namespace {

QDialog* BoardDialogCalled(QWidget* widget, const QString& objectName)
{
    auto* dialog = qobject_cast<QDialog*>(widget);
    return dialog && dialog->objectName() == objectName ? dialog : nullptr;
}

void NoteBoardDialog(const QDialog& dialog, BoardDialogSeen* seen)
{
    if (!seen)
        return;
    seen->title = dialog.windowTitle();
    // Emptied first, so a struct used for a second dialog keeps nothing from the first.
    seen->ports.clear();
    seen->fields.clear();
    for (const auto* edit : dialog.findChildren<QLineEdit*>()) {
        // The search is recursive and also finds the inner edit of an editable combo box; unnamed
        // edits would all land on the empty key.
        if (!edit->objectName().isEmpty())
            seen->fields[edit->objectName()] = edit->text();
    }
    for (const auto* combo : dialog.findChildren<QComboBox*>()) {
        seen->fields[combo->objectName()] = combo->currentText();
        if (combo->objectName() == QStringLiteral("cport")) {
            for (int i = 0; i < combo->count(); ++i)
                seen->ports << combo->itemText(i);
        }
    }
    for (const auto* box : dialog.findChildren<QCheckBox*>())
        seen->fields[box->objectName()] = box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    // The number is noted, not the displayed text: a box showing 2.50 is recorded as "2.5".
    for (const auto* spin : dialog.findChildren<QDoubleSpinBox*>())
        seen->fields[spin->objectName()] = QString::number(spin->value());
    for (const auto* label : dialog.findChildren<QLabel*>()) {
        if (!label->objectName().isEmpty())
            seen->fields[label->objectName()] = label->text();
    }
}

void PressLater(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    // The dialog must have a button box containing this button, since neither lookup is checked.
    QPushButton* button = dialog.findChild<QDialogButtonBox*>()->button(which);
    // Queued, so the click runs from the event loop once the step has returned.
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
}

}  // namespace

ModalScript::Step AnswerBoardDialog(const QString& objectName, const QMap<QString, QString>& fields,
                                    BoardDialogSeen* seen)
{
    return [objectName, fields, seen](QWidget* widget) {
        QDialog* dialog = BoardDialogCalled(widget, objectName);
        if (!dialog)
            return false;
        // Noted before any field is changed, so seen holds what the dialog offered.
        NoteBoardDialog(*dialog, seen);
        // QMap iterates in key order, so fields are set by object name, not in the order the
        // caller listed them.
        for (auto field = fields.begin(); field != fields.end(); ++field) {
            if (auto* edit = dialog->findChild<QLineEdit*>(field.key())) {
                edit->setText(field.value());
            } else if (auto* box = dialog->findChild<QCheckBox*>(field.key())) {
                box->setChecked(field.value() == QStringLiteral("on"));
            } else if (auto* spin = dialog->findChild<QDoubleSpinBox*>(field.key())) {
                spin->setValue(field.value().toDouble());
            } else if (auto* combo = dialog->findChild<QComboBox*>(field.key())) {
                // A fixed list needs an exact entry; findText gives -1 otherwise, which clears the
                // selection and triggers the warning below. OK is still pressed then.
                if (combo->isEditable())
                    combo->setEditText(field.value());
                else
                    combo->setCurrentIndex(combo->findText(field.value()));
                if (combo->currentText() != field.value())
                    qWarning("%s has no entry %s", qPrintable(field.key()), qPrintable(field.value()));
            } else {
                qWarning("%s has no field %s", qPrintable(objectName), qPrintable(field.key()));
                // Fields earlier in key order keep their new values, but no button is pressed.
                return false;
            }
        }
        PressLater(*dialog, QDialogButtonBox::Ok);
        return true;
    };
}

ModalScript::Step CancelBoardDialog(const QString& objectName, BoardDialogSeen* seen)
{
    return [objectName, seen](QWidget* widget) {
        QDialog* dialog = BoardDialogCalled(widget, objectName);
        if (!dialog)
            return false;
        NoteBoardDialog(*dialog, seen);
        PressLater(*dialog, QDialogButtonBox::Cancel);
        return true;
    };
}

ModalScript::Step WatchProgress(ProgressSeen* seen, std::optional<int> cancelAt,
                                std::function<void()> whileOpen)
{
    return [seen, cancelAt, whileOpen](QWidget* widget) {
        QDialog* dialog = BoardDialogCalled(widget, QStringLiteral("BoardProgress"));
        if (!dialog)
            return false;
        auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("progress"));
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("lrecords"));
        auto* step = dialog->findChild<QLabel*>(QStringLiteral("lstep"));
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("bcancel"));
        seen->title = dialog->windowTitle();
        // Seeded with the current text, because note calls back() on this list without checking
        // for empty.
        seen->labels = {label->text()};
        const auto note = [=] {
            seen->done = bar->value();
            seen->total = bar->maximum();
            // Only changes are kept: texts A, A, B, A are listed as A, B, A.
            if (seen->labels.back() != label->text())
                seen->labels << label->text();
            if (seen->steps.isEmpty() || seen->steps.back() != step->text())
                seen->steps << step->text();
            if (whileOpen)
                whileOpen();
            // The bar may jump past the limit, so with cancelAt 3 a move from 2 to 5 still
            // cancels.
            if (cancelAt && bar->value() >= *cancelAt && cancel->isEnabled())
                QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
        };
        // The connection ends with the dialog. A bar that never changes value leaves done and
        // total at -1.
        QObject::connect(bar, &QProgressBar::valueChanged, dialog, note);
        return true;
    };
}

ModalScript::Step CancelProgressAfter(int milliseconds, bool* enabled)
{
    return [milliseconds, enabled](QWidget* widget) {
        QDialog* dialog = BoardDialogCalled(widget, QStringLiteral("BoardProgress"));
        if (!dialog)
            return false;
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("bcancel"));
        // With the button as context, the timer is dropped if the dialog goes first, and *enabled
        // keeps its old value.
        QTimer::singleShot(milliseconds, cancel, [cancel, enabled] {
            *enabled = cancel->isEnabled();
            // Clicking a disabled button does nothing, and a click may disable it, so the state is
            // read beforehand.
            cancel->click();
        });
        return true;
    };
}

}  // namespace zelto::test
